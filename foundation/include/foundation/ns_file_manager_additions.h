// NSFileManager(Additions): folder creation with intermediate folders, emptying a folder, and the copy,
// move and removal calls in the error convention of the class surfaces. Failures carry the system's error:
// domain "NSPOSIXErrorDomain", the errno value as code, its text as description and the path under
// "NSFilePath".
#pragma once

#include <string>

#include "platform/ns_error.h"

namespace foundation {

inline constexpr const char* kNSPOSIXErrorDomain = "NSPOSIXErrorDomain";
inline constexpr const char* kNSFilePathErrorKey = "NSFilePath";

struct NSFileManagerAdditions {
    // Creates the folder and any missing parents; true when a folder is there afterwards.
    static bool createDirectoryAtPath(const std::string& path, platform::NSErrorPtr* error);
    // Removes every entry of the folder, in listing order, and keeps the folder. Stops at the first entry
    // that cannot be removed, leaving the rest.
    static bool removeContentsAtPath(const std::string& path, platform::NSErrorPtr* error);
    // Copies a file or a folder tree; fails when something already exists at the destination.
    static bool copyItemAtPath(const std::string& from, const std::string& to, platform::NSErrorPtr* error);
    // Moves a file or folder, across file systems too; fails when something exists at the destination.
    static bool moveItemAtPath(const std::string& from, const std::string& to, platform::NSErrorPtr* error);
    // Removes a file or a folder with its contents; fails when nothing is there.
    static bool removeItemAtPath(const std::string& path, platform::NSErrorPtr* error);
};

}  // namespace foundation

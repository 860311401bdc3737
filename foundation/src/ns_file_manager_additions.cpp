// NSFileManager(Additions) over std::filesystem.
#include "foundation/ns_file_manager_additions.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace foundation {

namespace fs = std::filesystem;
using platform::NSError;
using platform::NSErrorPtr;

namespace {

// Wraps std::filesystem operations so that they report through a bool and an optional NSError
// slot. Each operation checks its paths, runs the std::filesystem call with an error_code, and
// passes a failure here, which stores the message, code and path and returns false for the caller
// to pass on. A null slot just skips the report, and success leaves the slot untouched.
bool fail(NSErrorPtr* error, std::error_code ec, const std::string& path) {
    if (error) {
        platform::Dictionary info;
        info[platform::NSLocalizedDescriptionKey] = ec.message();
        info[kNSFilePathErrorKey] = path;
        *error = NSError::make(kNSPOSIXErrorDomain, ec.value(), std::move(info));
    }
    return false;
}

std::error_code errnoCode(int e) {
    return std::error_code(e, std::generic_category());
}

}  // namespace

bool NSFileManagerAdditions::createDirectoryAtPath(const std::string& path, NSErrorPtr* error) {
    if (path.empty()) return fail(error, errnoCode(ENOENT), path);
    std::error_code ec;
    fs::create_directories(path, ec);
    // Success is judged by the result and not by ec, so a directory that already exists counts as
    // created.
    if (fs::is_directory(path)) return true;
    // If ec is clear but no directory is there, ENOTDIR keeps the reported code from being zero.
    return fail(error, ec ? ec : errnoCode(ENOTDIR), path);
}

bool NSFileManagerAdditions::removeContentsAtPath(const std::string& path, NSErrorPtr* error) {
    std::error_code ec;
    fs::directory_iterator it(path, ec);
    if (ec) return fail(error, ec, path);
    // The entries are listed in full before any is deleted, since changing a directory while
    // iterating over it may or may not show in the iterator.
    std::vector<fs::path> entries;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return fail(error, ec, path);
        entries.push_back(it->path());
    }
    // A failed increment turns the iterator into the end iterator, so the loop stops and the error
    // is caught here.
    if (ec) return fail(error, ec, path);
    for (const auto& entry : entries) {
        fs::remove_all(entry, ec);
        if (ec) return fail(error, ec, entry.string());
    }
    return true;
}

bool NSFileManagerAdditions::copyItemAtPath(const std::string& from, const std::string& to,
                                            NSErrorPtr* error) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as an
    // existing item.
    if (!fs::exists(fs::symlink_status(from, ec))) return fail(error, errnoCode(ENOENT), from);
    if (fs::exists(fs::symlink_status(to, ec))) return fail(error, errnoCode(EEXIST), to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) return fail(error, ec, to);
    return true;
}

bool NSFileManagerAdditions::moveItemAtPath(const std::string& from, const std::string& to,
                                            NSErrorPtr* error) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(from, ec))) return fail(error, errnoCode(ENOENT), from);
    // Without this check, rename could silently replace a file that already exists at the target.
    if (fs::exists(fs::symlink_status(to, ec))) return fail(error, errnoCode(EEXIST), to);
    fs::rename(from, to, ec);
    if (!ec) return true;
    if (ec.value() != EXDEV) return fail(error, ec, to);
    // Another file system: copy, then remove the original only once the copy is complete.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) {
        // Cleaning up the partial copy uses its own code, so that ec still holds the reason the
        // copy failed.
        std::error_code ignored;
        fs::remove_all(to, ignored);
        return fail(error, ec, to);
    }
    fs::remove_all(from, ec);
    if (ec) return fail(error, ec, from);
    return true;
}

bool NSFileManagerAdditions::removeItemAtPath(const std::string& path, NSErrorPtr* error) {
    std::error_code ec;
    // remove_all treats a missing path as success, so absence has to be detected beforehand.
    if (!fs::exists(fs::symlink_status(path, ec))) return fail(error, errnoCode(ENOENT), path);
    fs::remove_all(path, ec);
    if (ec) return fail(error, ec, path);
    return true;
}

}  // namespace foundation

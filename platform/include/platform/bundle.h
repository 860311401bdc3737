// Bundle: the running program's identity and resource directory.
#pragma once

#include <string>

namespace platform {

// The bundle identifier of the running program (for example "com.quorvine.tolvanemac"); it names the
// folder of the program's user defaults. Until a program sets it, "com.quorvine." plus the executable name.
std::string mainBundleIdentifier();
void setMainBundleIdentifier(std::string identifier);

// The folder that holds the program's data files: $HWR_RESOURCE_DIR when set, else data/ beside the
// folder of the executable (build/bin/../data, that is build/data/ in the build tree), else, for an
// installed program, the installed resource folder (PREFIX/bin/../share/quorvine).
std::string resourceDirectory();
// The full path of resource `name`.`type` in the resource directory, or "" when there is no such file.
std::string pathForResource(const std::string& name, const std::string& type);

// The folder that holds the running executable.
std::string executableDirectory();

}  // namespace platform

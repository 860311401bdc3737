// Launching sibling programs by name from this program's folder.
#include "platform/program_launcher.h"

#include <unistd.h>

#include <filesystem>

#include "platform/bundle.h"
#include "spawn.h"

namespace platform {

namespace {
NSErrorPtr launchError(const std::string& reason) {
    return NSError::make("Launch", 1, {{NSLocalizedDescriptionKey, reason}});
}
}  // namespace

SiblingProgramLauncher::SiblingProgramLauncher(std::string directory)
    : directory_(directory.empty() ? executableDirectory() : std::move(directory)) {}

bool SiblingProgramLauncher::launchApplication(const std::string& name,
                                               const std::vector<std::string>& arguments, NSErrorPtr* error) {
    std::string program = name;
    if (program.size() > 4 && program.compare(program.size() - 4, 4, ".app") == 0)
        program.resize(program.size() - 4);
    if (program.empty() || program == "." || program == ".." || program.find('/') != std::string::npos ||
        program.find('\0') != std::string::npos) {
        if (error) *error = launchError("\"" + name + "\" is not the name of a program beside this one");
        return false;
    }
    std::string path = (std::filesystem::path(directory_) / program).string();
    if (access(path.c_str(), X_OK) != 0) {
        if (error) *error = launchError("there is no program " + program + " in " + directory_);
        return false;
    }
    return spawnDetached(path, arguments, false, error);
}

bool RecordingProgramLauncher::launchApplication(const std::string& name,
                                                 const std::vector<std::string>& arguments,
                                                 NSErrorPtr* error) {
    launches_.push_back({name, arguments});
    if (!result_ && error) *error = launchError("the launch was told to fail");
    return result_;
}

}  // namespace platform

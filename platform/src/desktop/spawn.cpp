// posix_spawn of a program with the process environment; a detached thread waits for its end.
#include "spawn.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

extern char** environ;

namespace platform {

bool spawnDetached(const std::string& program, const std::vector<std::string>& arguments, bool searchPath,
                   NSErrorPtr* error, std::function<void(int status)> ended) {
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = searchPath ? posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ)
                        : posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        if (error)
            *error = NSError::make(
                "Launch", rc,
                {{NSLocalizedDescriptionKey, "cannot start " + program + ": " + std::strerror(rc)}});
        return false;
    }
    std::thread([pid, ended = std::move(ended)] {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && ended) ended(status);
    }).detach();
    return true;
}

}  // namespace platform

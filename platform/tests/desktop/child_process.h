// Test helper: starts a helper program (a private X server or message bus) found on PATH, reads the first
// line it writes on a pipe, and ends it when the test is over.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/desktop_session.h"

extern char** environ;

namespace desktoptest {

inline std::string findOnPath(const std::string& name) {
    return testsupport::findProgram(name);
}

class ChildProcess {
  public:
    // Runs `args` (args[0] a path) with the write end of a pipe open as descriptor `fdInChild`; `{fd}` in
    // an argument is replaced by that number. Waits up to `seconds` for one line on the pipe.
    bool start(std::vector<std::string> args, int fdInChild, double seconds) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        for (auto& a : args)
            if (auto at = a.find("{fd}"); at != std::string::npos)
                a.replace(at, 4, std::to_string(fdInChild));
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], fdInChild);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // Opened in the child, after the pipe is in place: a descriptor opened here could be the very
        // number the pipe goes to, and the program's messages would then be read as its line.
        if (fdInChild != 2) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            pid_ = -1;
            return false;
        }
        std::string line;
        pollfd p{fds[0], POLLIN, 0};
        int waited = 0;
        while (line.find('\n') == std::string::npos && waited < seconds * 1000) {
            if (poll(&p, 1, 50) > 0) {
                char buf[256];
                ssize_t n = read(fds[0], buf, sizeof buf);
                if (n <= 0) break;
                line.append(buf, static_cast<std::size_t>(n));
            } else {
                waited += 50;
            }
        }
        readFd_ = fds[0];
        auto nl = line.find('\n');
        if (nl == std::string::npos) return false;
        line_ = line.substr(0, nl);
        return true;
    }
    const std::string& firstLine() const { return line_; }
    // Ends the program at once (as a crash would) and waits for it.
    void killNow() { stop(SIGKILL); }
    ~ChildProcess() {
        stop(SIGTERM);
        if (readFd_ >= 0) close(readFd_);
    }

  private:
    void stop(int signal) {
        if (pid_ <= 0) return;
        kill(pid_, signal);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    pid_t pid_ = -1;
    int readFd_ = -1;
    std::string line_;
};

}  // namespace desktoptest

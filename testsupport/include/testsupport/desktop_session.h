// Test helpers for desktop tests: a private X server (Xvfb on a free display number, ended by its process
// id), programs started with their own environment whose output is read line by line or kept in a file,
// short commands (xdotool) run to their end, and polling with a bounded time-out.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

inline std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::filesystem::path p = std::filesystem::path(dirs.substr(start, end - start)) / name;
        if (access(p.c_str(), X_OK) == 0) return p.string();
        start = end + 1;
    }
    return {};
}

// Polls `done` every 50 ms until it answers true or `seconds` pass; answers the last answer.
inline bool pollUntil(const std::function<bool()>& done, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The current environment with `changes` ("NAME=value" sets, "NAME" alone removes).
inline std::vector<std::string> environmentWith(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    auto nameOf = [](const std::string& s) { return s.substr(0, s.find('=')); };
    for (char** e = environ; *e; ++e) {
        std::string entry = *e, name = nameOf(entry);
        bool replaced = false;
        for (const auto& c : changes)
            replaced = replaced || nameOf(c) == name;
        if (!replaced) env.push_back(entry);
    }
    for (const auto& c : changes)
        if (c.find('=') != std::string::npos) env.push_back(c);
    return env;
}

class Process {
  public:
    Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process() { stop(SIGKILL); }

    // Starts `args` (args[0] a path) with `env`; standard output comes through a pipe (readLine) or goes
    // to `outFile`; standard error goes to `errFile` (or /dev/null).
    bool start(std::vector<std::string> args, const std::vector<std::string>& env,
               const std::string& outFile = {}, const std::string& errFile = {}) {
        int fds[2] = {-1, -1};
        if (outFile.empty() && pipe(fds) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (outFile.empty()) {
            posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
            posix_spawn_file_actions_addclose(&actions, fds[0]);
        } else {
            posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0600);
        }
        posix_spawn_file_actions_addopen(&actions, 2, errFile.empty() ? "/dev/null" : errFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        std::vector<char*> argv, envp;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> envCopy = env;
        for (auto& e : envCopy)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (fds[1] >= 0) close(fds[1]);
        if (rc != 0) {
            if (fds[0] >= 0) close(fds[0]);
            pid_ = -1;
            return false;
        }
        readFd_ = fds[0];
        return true;
    }

    // The next line of standard output, waiting up to `seconds`; nullopt at the end or on time-out.
    std::optional<std::string> readLine(double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (readFd_ < 0 || left.count() <= 0) return std::nullopt;
            pollfd p{readFd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char buf[512];
            ssize_t n = read(readFd_, buf, sizeof buf);
            if (n <= 0) {
                close(readFd_);
                readFd_ = -1;
                continue;
            }
            buffer_.append(buf, static_cast<std::size_t>(n));
        }
    }

    // Waits up to `seconds` for the program to end; its exit status (128 + signal), or nullopt.
    std::optional<int> waitExit(double seconds) {
        std::optional<int> status;
        pollUntil(
            [&] {
                if (pid_ <= 0) return true;
                int s = 0;
                if (waitpid(pid_, &s, WNOHANG) != pid_) return false;
                pid_ = -1;
                status = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
                return true;
            },
            seconds);
        if (status) exitStatus_ = status;
        return exitStatus_;
    }
    bool running() {
        waitExit(0);
        return pid_ > 0;
    }
    pid_t pid() const { return pid_; }
    void stop(int signal) {
        if (pid_ > 0) {
            kill(pid_, signal);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        if (readFd_ >= 0) {
            close(readFd_);
            readFd_ = -1;
        }
    }

  private:
    pid_t pid_ = -1;
    int readFd_ = -1;
    std::string buffer_;
    std::optional<int> exitStatus_;
};

// Runs a short command to its end (at most `seconds`) and answers its standard output, or nullopt when it
// failed or did not end.
inline std::optional<std::string> runCommand(const std::vector<std::string>& args,
                                             const std::vector<std::string>& env, double seconds = 10) {
    Process p;
    if (!p.start(args, env)) return std::nullopt;
    std::string out;
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        auto line =
            p.readLine(std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count());
        if (!line) break;
        out += *line + "\n";
    }
    auto status = p.waitExit(
        std::max(0.1, std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count()));
    if (!status || *status != 0) return std::nullopt;
    return out;
}

// The visible window whose title is exactly `title`, asked of xdotool (`xdotool` is its path) until it
// shows or `seconds` pass.
inline std::optional<unsigned long> findWindowTitled(const std::string& xdotool,
                                                     const std::vector<std::string>& env,
                                                     const std::string& title, double seconds) {
    std::optional<unsigned long> id;
    pollUntil(
        [&] {
            auto out = runCommand({xdotool, "search", "--onlyvisible", "--name", "^" + title + "$"}, env);
            if (out && !out->empty()) id = std::stoul(*out);
            return id.has_value();
        },
        seconds);
    return id;
}

// A private X server: Xvfb on a display number it picks itself, ended by its process id.
class PrivateXServer {
  public:
    // False when Xvfb is not installed or did not start within `seconds`.
    bool start(const std::string& screen = "1024x768x24", double seconds = 20) {
        std::string xvfb = findProgram("Xvfb");
        if (xvfb.empty()) return false;
        int fds[2];
        if (pipe(fds) != 0) return false;
        // -displayfd: the server chooses a free display number and writes it on the descriptor.
        std::vector<std::string> args = {
            xvfb, "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0", screen};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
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
        std::string number;
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        pollfd p{fds[0], POLLIN, 0};
        while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
            if (poll(&p, 1, 50) <= 0) continue;
            char buf[32];
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<std::size_t>(n));
        }
        close(fds[0]);
        if (number.find('\n') == std::string::npos) return false;
        display_ = ":" + number.substr(0, number.find('\n'));
        return true;
    }
    const std::string& display() const { return display_; }
    // Ends the server at once, as a crash of the X server would.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    ~PrivateXServer() { kill(); }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace testsupport

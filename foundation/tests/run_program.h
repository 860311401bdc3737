// Test helper: runs a program (looked up on PATH, no shell) with bytes on its standard input and answers its
// standard output, or nothing when it cannot be started or exits non-zero. Tests that compare against a
// system tool skip when the tool is missing.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace foundation {

namespace foundation_test {

inline bool programExists(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find(':', start);
        if (end == std::string::npos) end = p.size();
        std::string candidate = p.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

inline std::optional<std::vector<std::uint8_t>> runProgram(const std::vector<std::string>& args,
                                                           const std::vector<std::uint8_t>& input) {
    char inName[] = "/tmp/run-program-in-XXXXXX";
    int inFd = mkstemp(inName);
    if (inFd < 0) return std::nullopt;
    unlink(inName);
    if (!input.empty() && write(inFd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
        close(inFd);
        return std::nullopt;
    }
    lseek(inFd, 0, SEEK_SET);
    int out[2];
    if (pipe(out) != 0) {
        close(inFd);
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inFd, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) posix_spawn_file_actions_adddup2(&actions, devnull, 2);
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(inFd);
    if (devnull >= 0) close(devnull);
    if (rc != 0) {
        close(out[0]);
        return std::nullopt;
    }
    std::vector<std::uint8_t> result;
    std::uint8_t buf[4096];
    for (;;) {
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        result.insert(result.end(), buf, buf + n);
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return result;
}

inline std::string hexString(const std::vector<std::uint8_t>& bytes) {
    std::string s;
    char b[3];
    for (auto v : bytes) {
        std::snprintf(b, sizeof b, "%02x", v);
        s += b;
    }
    return s;
}

}  // namespace foundation_test

}  // namespace foundation

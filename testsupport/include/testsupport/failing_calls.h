// Runs a program of the project as a child, with its output captured, and again with one of its file writes
// failing (the library testsupport/failing_calls/failing_calls.c preloaded), so that a test can check that
// every failure is said as one and loses nothing.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/temp_dir.h"

namespace testsupport {

struct ProgramRun {
    int exitCode = -1;  // -1 when the program did not exit by itself
    std::string out, err;
};

using Environment = std::vector<std::pair<std::string, std::string>>;

inline std::string readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs `program` with `args` and the variables of `env` added to this process's environment.
inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                             const Environment& env = {}) {
    TempDir outputs("program-run");
    const auto outFile = outputs / "out", errFile = outputs / "err";
    pid_t pid = ::fork();
    if (pid == 0) {
        int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(err, 2);
        for (const auto& [name, value] : env)
            ::setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ProgramRun run;
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.out = readWholeFile(outFile);
    run.err = readWholeFile(errFile);
    return run;
}

// One run of a program with its `failAt`-th counted call failing.
struct FaultRun {
    int failAt = 0;
    std::string failedCall;  // empty when the program made fewer counted calls: no fault met it
    ProgramRun run;
};

// Runs the program once for each failAt = 1, 2, ... (at most `maxRuns` times) with that call of `calls`
// (comma-separated names, see failing_calls.c) failing with `errorNumber`, until a run meets no fault;
// `prepare` runs before each run, `check` after it.
inline void forEachFailingCall(const std::string& program, const std::vector<std::string>& args,
                               const std::string& calls, int errorNumber, int maxRuns,
                               const std::function<void()>& prepare,
                               const std::function<void(const FaultRun&)>& check,
                               const Environment& env = {}) {
    TempDir reports("failing-calls");
    for (int n = 1; n <= maxRuns; ++n) {
        if (prepare) prepare();
        const auto report = reports / ("report-" + std::to_string(n));
        Environment all = env;
        const char* asan = std::getenv("ASAN_OPTIONS");
        // The library comes before the sanitizer's run-time in the list of preloaded ones.
        all.emplace_back("ASAN_OPTIONS", std::string(asan ? asan : "") + (asan && *asan ? ":" : "") +
                                             "verify_asan_link_order=0");
        all.emplace_back("LD_PRELOAD", HWR_FAILING_CALLS_LIBRARY);
        all.emplace_back("HWR_FAIL_CALLS", calls);
        all.emplace_back("HWR_FAIL_AT", std::to_string(n));
        all.emplace_back("HWR_FAIL_ERRNO", std::to_string(errorNumber));
        all.emplace_back("HWR_FAIL_REPORT", report.string());
        FaultRun fault{n, {}, runProgram(program, args, all)};
        fault.failedCall = readWholeFile(report);
        while (!fault.failedCall.empty() && fault.failedCall.back() == '\n')
            fault.failedCall.pop_back();
        check(fault);
        if (fault.failedCall.empty()) return;
    }
}

}  // namespace testsupport

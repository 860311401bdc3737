// posix_spawn with the input file as stdin and a temporary file as stdout.
#include "hwreval/hwr_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace hwreval {

std::string siblingProgram(const std::string& name) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return name;
    return (self.parent_path() / name).string();
}

std::optional<RecognizerRun> runProgram(std::vector<std::string> args, const std::string& input,
                                        std::string* error, bool quiet) {
    auto fail = [&](const std::string& what) -> std::optional<RecognizerRun> {
        if (error) *error = what;
        return std::nullopt;
    };
    std::string outTemplate = (std::filesystem::temp_directory_path() / "hwreval-XXXXXX").string();
    const int outFd = mkstemp(outTemplate.data());
    if (outFd < 0) return fail("cannot create a temporary file");
    const std::string outPath = outTemplate;
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.empty() ? "/dev/null" : input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    if (quiet) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(outFd);
    if (rc != 0) {
        std::remove(outPath.c_str());
        return fail("cannot start " + args[0]);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    RecognizerRun run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::ifstream out(outPath);
    for (std::string line; std::getline(out, line);)
        run.lines.push_back(line);
    std::remove(outPath.c_str());
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 1))
        return fail(args[0] + " failed");
    return run;
}

std::vector<std::string> recognizerArguments(const std::string& data, std::optional<uint32_t> type,
                                             std::optional<WritingBox> box) {
    std::vector<std::string> args{"recognize", "--data", data};
    if (type) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", *type);
        args.insert(args.end(), {"--type", hex});
    }
    if (box) {
        char text[64];
        std::snprintf(text, sizeof text, "%d,%d,%d,%d", box->left, box->top, box->right, box->bottom);
        args.insert(args.end(), {"--writing-box", text});
    }
    return args;
}

std::optional<RecognizerRun> runRecognizer(const std::string& hwr, const std::string& data,
                                           const std::string& input, std::optional<uint32_t> type,
                                           std::string* error, std::optional<WritingBox> box) {
    std::vector<std::string> args{hwr};
    for (auto& a : recognizerArguments(data, type, box))
        args.push_back(std::move(a));
    return runProgram(args, input, error);
}

}  // namespace hwreval

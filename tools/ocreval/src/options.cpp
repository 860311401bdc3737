// Option reading and the program runner of ocreval's subcommands.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "eval_commands.h"
#include "toolcli/command_line.h"
#include "toolcli/ocr_language.h"

extern char** environ;

namespace ocreval {

namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

Run RunProgram(const std::vector<std::string>& argv, const std::string& outPath, const std::string& errPath) {
    Run run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return run;
    run.started = true;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readText(outPath);
    run.err = readText(errPath);
    return run;
}

std::string Usage() {
    return "usage: ocreval glyphs --lang 5|26 --font FAMILY [--misses 1]\n"
           "       ocreval lines --lang 5|6-25|28|30|32 --font FAMILY --size PT --lines N [--seed S] [--data "
           "DIR]\n"
           "                     [--dpi D] [--spacing PX] [--skip GROUPS]\n"
           "       ocreval lines --lang 1-4 --font FAMILY --size PT --lines N [--without NAMES] [--seed S]\n"
           "       ocreval chars --lang 1-4 --font FAMILY [--size PX] [--data DIR] [--misses N]\n"
           "       ocreval hangul --font FAMILY [--size PX]\n"
           "       ocreval pages --lang ID[,ID...]|all [--lines N] [--seed S] [--variants clean|all]\n"
           "                     [--faces default|held-out|dev] [--readers front,page,before,tesseract]\n"
           "                     [--before DIR] [--ceiling CER] [--data DIR] [--keep DIR] [--timing]\n"
           "                     [--confusions N]\n"
           "       ocreval version\n";
}

int UsageError(const std::string& what) {
    std::cerr << toolcli::usageLine("ocreval", what) << "\n";
    return toolcli::kUsageStatus;
}

std::optional<int> ReadOptions(const std::string& command, const std::vector<std::string>& args,
                               const std::vector<std::string>& known,
                               std::map<std::string, std::string>* options,
                               const std::vector<std::string>& flags) {
    toolcli::CommandLine line("ocreval", Usage());
    for (const std::string& name : known)
        line.option(name, [options, name](const std::string& value) { (*options)[name] = value; });
    for (const std::string& name : flags)
        line.flag(name, [options, name] { (*options)[name] = "1"; });
    if (auto status = line.parse(args, std::cout, std::cerr)) return status;
    if (!line.arguments().empty()) return line.error(std::cerr, command + " takes no " + line.arguments()[0]);
    return std::nullopt;
}

bool IntegerOption(const std::map<std::string, std::string>& options, const std::string& name, int* value) {
    auto it = options.find(name);
    if (it == options.end()) return false;
    char* end = nullptr;
    const long v = std::strtol(it->second.c_str(), &end, 10);
    if (end == it->second.c_str() || *end != 0) return false;
    *value = static_cast<int>(v);
    return true;
}

bool LanguageOption(const std::map<std::string, std::string>& options, int* id) {
    auto it = options.find("--lang");
    if (it == options.end()) return false;
    std::string error;
    const toolcli::OcrLanguage* language = toolcli::readOcrLanguage(it->second, &error);
    if (language == nullptr) {
        UsageError(error);
        return false;
    }
    *id = language->id;
    return true;
}

}  // namespace ocreval

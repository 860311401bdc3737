// The tools as built: every program prints its usage for --help and refuses an option it does not know in
// the one form, writing nothing either way (it runs in an empty folder that must stay empty).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Ran {
    int status = -1;
    std::string out, err;
};

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the program with `args` in `folder`, its home there too, standard input empty.
Ran runIn(const fs::path& folder, const std::string& program, const std::vector<std::string>& args) {
    testsupport::TempDir streams("toolcli-streams");
    const std::string outFile = (streams / "out").string(), errFile = (streams / "err").string();
    const std::string path = std::string(TOOLCLI_BIN_DIR) + "/" + program;
    std::vector<std::string> words = {path};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || chdir(folder.c_str()) != 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        setenv("HOME", folder.c_str(), 1);
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    Ran r;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.status = WEXITSTATUS(status);
    r.out = contents(outFile);
    r.err = contents(errFile);
    return r;
}

// A program, and the argument before which an unknown option is tried again: an output file, or for a
// program of subcommands one of them (none: the subcommands read their own options as they always did).
struct Program {
    std::string name;
    std::string before = "out.cpp";
};

// TOOLCLI_PROGRAMS: "NAME" or "NAME:SUBCOMMAND" or "NAME:", comma-separated.
std::vector<Program> programs() {
    std::vector<Program> all;
    std::stringstream list(TOOLCLI_PROGRAMS);
    for (std::string item; std::getline(list, item, ',');) {
        const auto colon = item.find(':');
        all.push_back(colon == std::string::npos ? Program{item}
                                                 : Program{item.substr(0, colon), item.substr(colon + 1)});
    }
    return all;
}

std::vector<std::string> left(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(ToolPrograms, HelpPrintsTheUsageAndUnknownOptionsHaveOneForm) {
    ASSERT_GE(programs().size(), 16u);
    for (const Program& p : programs()) {
        const std::string& program = p.name;
        SCOPED_TRACE(program);
        testsupport::TempDir folder("toolcli-cwd");

        const Ran help = runIn(folder.path(), program, {"--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out.rfind("usage: " + program + " ", 0), 0u) << help.out;
        EXPECT_EQ(help.out.back(), '\n');
        EXPECT_EQ(help.err, "");

        const std::string refused = program + ": unknown option --no-such-flag; see " + program + " --help\n";
        const Ran unknown = runIn(folder.path(), program, {"--no-such-flag"});
        EXPECT_EQ(unknown.status, 2);
        EXPECT_EQ(unknown.err, refused);
        EXPECT_EQ(unknown.out, "");

        // After what would be an output file, or after a subcommand, it is refused all the same.
        if (!p.before.empty()) {
            const Ran late = runIn(folder.path(), program, {p.before, "--no-such-flag=1"});
            EXPECT_EQ(late.status, 2);
            EXPECT_EQ(late.err, refused);
            EXPECT_EQ(late.out, "");
        }

        EXPECT_EQ(left(folder.path()), std::vector<std::string>{});
    }
}

}  // namespace

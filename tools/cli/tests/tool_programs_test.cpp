// The tools as built: every program prints its usage for --help and refuses an option it does not know in
// the one form, writing nothing either way (it runs in an empty folder that must stay empty).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/temp_dir.h"
#include "toolcli/ocr_language.h"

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
// program of subcommands each of them (none: the subcommands read their own options as they always did).
struct Program {
    std::string name;
    std::vector<std::string> subcommands;
    bool hasSubcommands = false;
};

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(part);
    return parts;
}

// TOOLCLI_PROGRAMS: "NAME", "NAME:SUBCOMMAND[:SUBCOMMAND...]" or "NAME:", comma-separated.
std::vector<Program> programs() {
    std::vector<Program> all;
    for (const std::string& item : split(TOOLCLI_PROGRAMS, ',')) {
        const auto colon = item.find(':');
        Program p;
        p.name = item.substr(0, colon);
        if (colon != std::string::npos) {
            p.hasSubcommands = true;
            p.subcommands = split(item.substr(colon + 1), ':');
        }
        all.push_back(p);
    }
    return all;
}

// What ocr says of --lang TEXT among the ids of `accepted` (all when empty).
std::string refusedLanguage(const std::string& text, const std::vector<int>& accepted) {
    std::string error;
    EXPECT_EQ(toolcli::readOcrLanguage(text, &error, accepted), nullptr) << text;
    return error;
}

// The languages the OCR front names (all but the alphanumeric forms).
std::vector<int> frontLanguages() {
    std::vector<int> ids;
    for (const toolcli::OcrLanguage& l : toolcli::ocrLanguages())
        if (*l.frontKey) ids.push_back(l.id);
    return ids;
}

std::vector<std::string> left(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

bool startsWith(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0;
}

// Whether `word` stands in `text` as a word of its own (after a space, before a space or a line's end).
bool namesWord(const std::string& text, const std::string& word) {
    for (auto at = text.find(" " + word); at != std::string::npos; at = text.find(" " + word, at + 1)) {
        const std::size_t after = at + 1 + word.size();
        if (after == text.size() || text[after] == ' ' || text[after] == '\n') return true;
    }
    return false;
}

// The usage --help prints: "usage: PROGRAM ...", every line ended, naming each of `words`.
void expectUsage(const Ran& help, const std::string& program, const std::vector<std::string>& words) {
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(startsWith(help.out, "usage: " + program + " ")) << help.out;
    ASSERT_FALSE(help.out.empty());
    EXPECT_EQ(help.out.back(), '\n');
    for (const std::string& word : words)
        EXPECT_TRUE(namesWord(help.out, word)) << word << " in\n" << help.out;
    EXPECT_EQ(help.err, "");
}

void expectRefused(const Ran& ran, const std::string& program) {
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.err, program + ": unknown option --no-such-flag; see " + program + " --help\n");
    EXPECT_EQ(ran.out, "");
}

TEST(ToolPrograms, HelpPrintsTheUsageAndUnknownOptionsHaveOneForm) {
    ASSERT_GE(programs().size(), 24u);
    for (const Program& p : programs()) {
        const std::string& program = p.name;
        SCOPED_TRACE(program);
        testsupport::TempDir folder("toolcli-cwd");

        // The program's usage names each subcommand the table tries.
        expectUsage(runIn(folder.path(), program, {"--help"}), program, p.subcommands);
        expectRefused(runIn(folder.path(), program, {"--no-such-flag"}), program);

        // After what would be an output file it is refused all the same.
        if (!p.hasSubcommands)
            expectRefused(runIn(folder.path(), program, {"out.cpp", "--no-such-flag=1"}), program);
        // A subcommand's --help prints a usage that names it; an option it does not take is refused before
        // it reads or writes anything.
        for (const std::string& command : p.subcommands) {
            SCOPED_TRACE(command);
            expectUsage(runIn(folder.path(), program, {command, "--help"}), program, {command});
            expectRefused(runIn(folder.path(), program, {command, "--no-such-flag=1"}), program);
        }

        EXPECT_EQ(left(folder.path()), std::vector<std::string>{});
    }
}

// hwr's subcommands read their own options; each one's --help prints its own usage all the same, and each
// refuses an option it does not take in the one form (struct in its own words) before it reads or writes
// anything.
TEST(ToolPrograms, HwrSubcommandsPrintTheirOwnUsage) {
    const std::vector<std::string> commands = {
        "info",     "dump",    "check-version", "recognize", "dict",       "line",     "page",    "online",
        "clean",    "word",    "analyze",       "beautify",  "beautify-r", "boundary", "grid",    "wordtree",
        "ai",       "learn",   "multi",         "shape",     "phrase",     "split",    "reorder", "struct",
        "complete", "correct", "userdict"};
    const std::string refused = "hwr: unknown option --no-such-flag; see hwr --help\n";
    testsupport::TempDir folder("toolcli-cwd");
    const Ran all = runIn(folder.path(), "hwr", {"--help"});
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        expectUsage(runIn(folder.path(), "hwr", {command, "--help"}), "hwr", {command});
        // The whole usage names it too.
        EXPECT_TRUE(namesWord(all.out, command)) << command;

        const Ran ran = runIn(folder.path(), "hwr", {command, "--no-such-flag"});
        EXPECT_EQ(ran.status, 2);
        EXPECT_EQ(ran.err, command == "struct" ? "hwr: struct takes [--type N] [--shape 0|1] [--tables], not "
                                                 "--no-such-flag; see hwr --help\n"
                                               : refused);
        EXPECT_EQ(ran.out, "");
    }
    // After the options and arguments a subcommand does take, a value that looks like an option and a
    // negative number, an unknown option (short or long) is refused all the same.
    const std::vector<std::vector<std::string>> after = {
        {"dump", "no-such.bin", "--no-such-flag"},
        {"check-version", "no-such.bin", "--no-such-flag"},
        {"line", "--data", "--no-such.bin", "--trace", "--no-such-flag"},
        {"recognize", "--framework", "--data", "no-such.bin", "--no-such-flag"},
        {"ai", "hit", "-1", "--data", "no-such.bin", "--ai", "ai.bin", "--no-such-flag"},
        {"reorder", "--index", "--box", "100,100", "--no-such-flag", "--data", "no-such.bin"},
        {"wordtree", "--separate", "--kind", "1", "--no-such-flag", "--data", "no-such.bin"},
        {"correct", "cat", "--completions", "2", "--no-such-flag", "--data", "no-such.bin"},
    };
    for (const std::vector<std::string>& args : after) {
        SCOPED_TRACE(args.front());
        const Ran ran = runIn(folder.path(), "hwr", args);
        EXPECT_EQ(ran.status, 2);
        EXPECT_EQ(ran.err, refused);
        EXPECT_EQ(ran.out, "");
    }
    const Ran shortOption = runIn(folder.path(), "hwr", {"info", "-x"});
    EXPECT_EQ(shortOption.status, 2);
    EXPECT_EQ(shortOption.err, "hwr: unknown option -x; see hwr --help\n");
    EXPECT_EQ(shortOption.out, "");
    EXPECT_EQ(left(folder.path()), std::vector<std::string>{});
}

// ocr's commands read their own arguments after the option check; the usage errors they find there take
// the one form too, exit 2, with nothing on stdout and no file written (also where a later argument is the
// bad one, after answers to the earlier ones could have been printed).
TEST(ToolPrograms, OcrCommandUsageErrorsHaveTheOneForm) {
    struct Case {
        std::vector<std::string> args;
        std::string what;
    };
    const std::vector<Case> cases = {
        // A missing file argument, of an engine command and of a language command.
        {{"decode", "in.jpg"}, "decode takes IN.jpg OUT.bmp [--gray] [--scale N]"},
        {{"textline", "--lang", "5"}, "textline takes IMG --lang ID [--charset N] (ID 1-32)"},
        {{"langs", "extra"}, "langs takes no arguments"},
        // A missing value.
        {{"decode", "in.jpg", "out.bmp", "--scale"}, "--scale needs a value"},
        // A bad number, and one out of range.
        {{"lines", "page.png", "--code", "x"}, "--code takes an integer, not \"x\""},
        {{"decode", "in.jpg", "out.bmp", "--scale", "9"}, "--scale takes 1 to 8"},
        // A name that is no language, and a language the command does not read (German for a CJK
        // command): the names it takes are listed.
        {{"glyph", "page.png", "--lang", "seven", "--single"},
         refusedLanguage("seven", {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 30})},
        {{"page", "page.png", "--lang", "klingon"}, refusedLanguage("klingon", {})},
        {{"prototype", "--lang", "alnum", "words"}, refusedLanguage("alnum", frontLanguages())},
        {{"char", "page.png", "--lang", "deu"}, refusedLanguage("deu", {1, 2, 3, 4})},
        {{"textline", "line.png", "--lang", "MLS_Klingon"}, refusedLanguage("MLS_Klingon", {})},
        // A bad code after good ones.
        {{"mode", "0x1005", "zz"}, "mode takes a hex number, not \"zz\""},
        {{"class", "trad", "A4A1", "xyz"}, "a code takes up to four hex digits, not \"xyz\""},
    };
    testsupport::TempDir folder("toolcli-cwd");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.what);
        const Ran ran = runIn(folder.path(), "ocr", c.args);
        EXPECT_EQ(ran.status, 2);
        EXPECT_EQ(ran.err, "ocr: " + c.what + "; see ocr --help\n");
        EXPECT_EQ(ran.out, "");
    }
    EXPECT_EQ(left(folder.path()), std::vector<std::string>{});
}

// Every program a folder of tools/ puts in bin/ is in the table above, and is there to be run.
TEST(ToolPrograms, TheTableHoldsEveryProgramOfTheTools) {
    std::vector<std::string> named;
    for (const Program& p : programs())
        named.push_back(p.name);
    const std::vector<std::string> binaries = split(TOOLCLI_TOOL_BINARIES, ',');
    ASSERT_GE(binaries.size(), 24u);
    for (const std::string& binary : binaries) {
        EXPECT_NE(std::find(named.begin(), named.end(), binary), named.end())
            << binary << " is not in the table";
        EXPECT_TRUE(fs::exists(fs::path(TOOLCLI_BIN_DIR) / binary)) << binary;
    }
}

}  // namespace

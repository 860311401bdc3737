// The shared reading of the tools' command lines: what each kind of argument becomes, and the one form of
// every usage error.
#include "toolcli/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace toolcli {
namespace {

struct Read {
    std::optional<int> status;
    std::string out, err;
    std::string title;
    std::vector<std::string> categories, arguments, rest;
    bool quiet = false;
};

Read read(const std::vector<std::string>& args) {
    Read r;
    std::ostringstream out, err;
    CommandLine line("tool", "usage: tool [--title T] [--category C]... [--quiet] FILE...\n");
    line.option("--title", &r.title)
        .option("--category", &r.categories)
        .flag("--quiet", &r.quiet)
        .flag("-q", &r.quiet)
        .rest("--then", &r.rest);
    r.status = line.parse(args, out, err);
    r.out = out.str();
    r.err = err.str();
    r.arguments = line.arguments();
    return r;
}

TEST(CommandLine, ReadsOptionsValuesAndArgumentsInTheirOrder) {
    Read r = read({"a.png", "--title", "-5 and more", "--category", "x", "b.png", "--category=y", "--quiet",
                   "-", "--", "--title"});
    ASSERT_FALSE(r.status);
    EXPECT_EQ(r.title, "-5 and more");
    EXPECT_EQ(r.categories, (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(r.quiet);
    EXPECT_EQ(r.arguments, (std::vector<std::string>{"a.png", "b.png", "-", "--title"}));
    EXPECT_EQ(r.out + r.err, "");

    Read rest = read({"-q", "--then", "--title", "t", "--no-such-flag"});
    ASSERT_FALSE(rest.status);
    EXPECT_TRUE(rest.quiet);
    EXPECT_EQ(rest.title, "");
    EXPECT_EQ(rest.rest, (std::vector<std::string>{"--title", "t", "--no-such-flag"}));
}

TEST(CommandLine, HelpPrintsTheUsageAndErrorsHaveOneForm) {
    Read help = read({"a.png", "--help", "--no-such-flag"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, "usage: tool [--title T] [--category C]... [--quiet] FILE...\n");
    EXPECT_EQ(help.err, "");

    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--no-such-flag"}, "tool: unknown option --no-such-flag; see tool --help\n"},
        {{"a.png", "--no-such-flag=3"}, "tool: unknown option --no-such-flag; see tool --help\n"},
        {{"--tit", "x"}, "tool: unknown option --tit; see tool --help\n"},  // no abbreviations
        {{"--helpme"}, "tool: unknown option --helpme; see tool --help\n"},
        {{"-x"}, "tool: unknown option -x; see tool --help\n"},
        {{"--title"}, "tool: --title needs a value; see tool --help\n"},
        {{"--quiet=yes"}, "tool: --quiet takes no value; see tool --help\n"},
        {{"--help=1"}, "tool: --help takes no value; see tool --help\n"},
        {{"--he"}, "tool: unknown option --he; see tool --help\n"},
    };
    for (const Case& c : cases) {
        Read r = read(c.args);
        EXPECT_EQ(r.status, kUsageStatus) << c.args[0];
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }

    std::ostringstream err;
    EXPECT_EQ(CommandLine("tool", "").error(err, "one file at a time"), kUsageStatus);
    EXPECT_EQ(err.str(), "tool: one file at a time; see tool --help\n");
}

TEST(CommandLine, StopsAtTheSubcommandAndReadsAgainFromTheStart) {
    std::vector<std::string> services;
    std::ostringstream out, err;
    CommandLine top("tool", "usage: tool [--service S]... COMMAND\n");
    top.option("--service", &services).stopAtArgument();
    ASSERT_FALSE(top.parse({"--service", "a", "lookup", "--engine", "3", "w"}, out, err));
    EXPECT_EQ(services, std::vector<std::string>{"a"});
    EXPECT_EQ(top.remaining(), (std::vector<std::string>{"lookup", "--engine", "3", "w"}));

    std::string engine;
    CommandLine sub("tool", top.usage());
    sub.option("--engine", &engine);
    ASSERT_FALSE(
        sub.parse(std::vector<std::string>(top.remaining().begin() + 1, top.remaining().end()), out, err));
    EXPECT_EQ(engine, "3");
    EXPECT_EQ(sub.arguments(), std::vector<std::string>{"w"});
    EXPECT_EQ(out.str() + err.str(), "");
}

}  // namespace
}  // namespace toolcli

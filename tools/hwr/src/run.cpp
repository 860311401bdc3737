// Dispatch of the hwr subcommands.
#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "commands.h"
#include "toolcli/command_line.h"

namespace hwrtool {

namespace {

// Every subcommand's usage, for --help.
const char* const kUsage =
    "usage: hwr info | dump DATA | check-version DATA | recognize --data DATA [--framework] "
    "[options]\n"
    "       hwr line | page | online | word --data DATA [--type HEX] [--box W,H] | clean [--method "
    "N]\n"
    "       hwr dict [--data DATA | --table FILE] WORD... | --list\n"
    "       hwr analyze --mode N [--data DATA] [--png FILE]\n"
    "       hwr beautify | beautify-r | boundary | grid --mode HEX --data DATA [options] | wordtree\n"
    "       hwr ai | learn | multi VERB ... --data DATA [--ai FILE | --learn FILE | --multi-ai FILE]\n"
    "       hwr shape --records FILE --data DATA | phrase --data DATA [--dict 1|2] WORD...\n"
    "       hwr split | reorder [--index] --data DATA [--type HEX] [--box W,H]\n"
    "       hwr struct [--type N] [--shape 0|1] [--tables]\n"
    "       hwr complete PREFIX... | correct WORD... --data DATA [--max N] [--completions N] "
    "[--userdict FILE]\n"
    "       hwr userdict FILE add WORD... | age | list --data DATA\n";

// Usages that several subcommands print for --help.
const char* const kLinePageUsage =
    "usage: hwr line | page --data DATA [--type HEX] [--box W,H] [--trace]\n"
    "       [--ai FILE] [--multi-ai FILE] [--learn FILE]\n"
    "Reads ink lines {\"strokes\": [[[x, y], ...], ...]} from stdin, one line (line) or page (page) "
    "each.\n";
const char* const kBeautifyUsage =
    "usage: hwr beautify --mode HEX [--option N] --data DATA [--type HEX] [--box W,H] [--eng]\n"
    "       hwr beautify-r --mode HEX [--no-beautify] [--grid W,H] [--target N] [--area W,H] --data DATA\n"
    "       hwr boundary --mode HEX --area W,H --data DATA\n"
    "       hwr grid --mode HEX --cell W,H --data DATA\n"
    "       hwr wordtree [--mode HEX] [--separate] [--kind N] --data DATA\n"
    "Options --eng: the English build's entries; --png FILE: input and output side by side; "
    "--type HEX, --box W,H: the kernel's set-up.\n"
    "Reads ink lines {\"strokes\": [...], \"chars\": [{\"box\": [l, t, r, b], \"strokes\": [...], "
    "\"text\": \"...\"}]} (chars in modes below 5, or with --recognize from page recognition).\n";
const char* const kWordListsUsage =
    "usage: hwr complete PREFIX... --data DATA [--max N] [--userdict FILE]\n"
    "       hwr correct WORD... --data DATA [--max N] [--completions N] [--userdict FILE]\n"
    "       hwr userdict FILE add WORD... | age | list --data DATA\n";

// The kernel session's valued options (kernel_session.cpp, user_files.cpp), which most subcommands pass
// on, and `more` of the subcommand's own.
std::vector<std::string> sessionAnd(std::initializer_list<const char*> more) {
    std::vector<std::string> valued = {"--data", "--type", "--box", "--ai", "--multi-ai", "--learn"};
    valued.insert(valued.end(), more.begin(), more.end());
    return valued;
}

// A subcommand: the usage its --help prints (kUsage when it has none of its own), and the options it
// takes, checked before it runs: flags, and options that take the next argument as their value. An
// unchecked subcommand refuses an option it does not know in its own words.
struct Subcommand {
    std::string name;
    const char* usage;
    std::vector<std::string> flags;
    std::vector<std::string> valued;
    bool checked = true;
};

const std::vector<Subcommand>& subcommands() {
    static const std::vector<Subcommand> all = {
        {"info", kUsage, {}, {}},
        {"dump", "usage: hwr dump DATA\n", {}, {}},
        {"check-version", "usage: hwr check-version DATA\n", {}, {}},
        {"recognize",
         "usage: hwr recognize --data DATA [--framework] [--type HEX] [--candidates N] [--box W,H]\n"
         "                     [--writing-box L,T,R,B] [--explain [--features]]\n"
         "                     [--ai FILE] [--multi-ai FILE] [--learn FILE]\n"
         "Reads ink lines {\"strokes\": [[[x, y], ...], ...]} from stdin; user files that recognition "
         "changes are written back.\n"
         "Case of the letters whose capital and small forms look alike (c o p s v w x z) is judged by\n"
         "the written height against the writing size: the resolution's (--box; at the default\n"
         "1000,1000 nearly every letter counts as large, capitals first) or the writing box's\n"
         "(--writing-box, the box the ink is written in).\n"
         "--explain adds each character's template records before the final rules (seq, code, the\n"
         "form named in DATA.forms beside the data file, off-line, pre-classification and HMM costs,\n"
         "total), its size class, the stroke range searched and whether the ink was cut at the\n"
         "998-entry list or the HMM stage gave up past its 1,000 trajectory points; --features adds\n"
         "the 96 projected features.\n",
         {"--framework", "--explain", "--features"},
         {"--data", "--type", "--candidates", "--box", "--writing-box", "--ai", "--multi-ai", "--learn"}},
        {"dict",
         "usage: hwr dict [--data DATA | --table TABLE] WORD... | --list\n",
         {"--list"},
         {"--data", "--table"}},
        {"line", kLinePageUsage, {"--trace"}, sessionAnd({})},
        {"page", kLinePageUsage, {"--trace"}, sessionAnd({})},
        {"online",
         "usage: hwr online --data DATA [--type HEX] [--box W,H] [--trace]\n"
         "       [--ai FILE] [--multi-ai FILE] [--learn FILE]\n"
         "Reads ink lines from stdin and writes each one stroke by stroke.\n",
         {"--trace"},
         sessionAnd({})},
        {"split",
         "usage: hwr split --data DATA [--type HEX] [--box W,H]\n"
         "Reads ink lines from stdin and cuts each into two characters.\n",
         {"--trace"},
         sessionAnd({})},
        {"reorder",
         "usage: hwr reorder --data DATA [--type HEX] [--box W,H] [--index]\n"
         "Reads ink lines from stdin and gives each back by its lines.\n",
         {"--trace", "--index"},
         sessionAnd({})},
        {"clean",
         "usage: hwr clean [--method N]   (1 the default, 0 the older rules; others change nothing)\n",
         {},
         {"--method"}},
        {"word",
         "usage: hwr word --data DATA [--type HEX] [--box W,H] [--single [--plain] [--autolearn "
         "N:CODES,...]\n"
         "                [--ai FILE] [--multi-ai FILE] | --line]\n"
         "Reads ink lines {\"strokes\": [[[x, y], ...], ...]} from stdin, one English word or sentence "
         "each.\n",
         {"--trace", "--single", "--plain", "--line"},
         sessionAnd({"--autolearn"})},
        {"analyze",
         "usage: hwr analyze --mode N [--data DATA] [--png FILE]\n"
         "Reads ink lines {\"strokes\": [[[x, y], ...], ...]} from stdin, one page each; N: 1 text lines, 2 "
         "tables, 4 shapes, 0xF0 a shape kind to impose.\n",
         {},
         {"--mode", "--data", "--png"}},
        {"beautify", kBeautifyUsage, {"--trace", "--eng"}, sessionAnd({"--mode", "--png", "--option"})},
        {"beautify-r",
         kBeautifyUsage,
         {"--trace", "--eng", "--no-beautify", "--recognize"},
         sessionAnd({"--mode", "--png", "--grid", "--target", "--area"})},
        {"boundary",
         kBeautifyUsage,
         {"--trace", "--eng", "--recognize"},
         sessionAnd({"--mode", "--png", "--area"})},
        {"grid",
         kBeautifyUsage,
         {"--trace", "--eng", "--recognize"},
         sessionAnd({"--mode", "--png", "--cell"})},
        {"wordtree", kBeautifyUsage, {"--trace", "--eng", "--separate"}, sessionAnd({"--mode", "--kind"})},
        {"ai",
         "usage: hwr ai add CHAR | hit INDEX [CHAR] | miss INDEX [CHAR] | remove CHAR | regress | list\n"
         "       --data DATA --ai FILE [--ink]   (add reads ink on stdin; hit and miss with --ink)\n",
         {"--trace", "--ink"},
         sessionAnd({"--records"})},
        {"learn",
         "usage: hwr learn add STRING | list | delete I | update I STRING --data DATA --learn FILE\n"
         "       (add reads ink on stdin)\n",
         {"--trace", "--ink"},
         sessionAnd({"--records"})},
        {"multi",
         "usage: hwr multi add STRING | recognize --data DATA --multi-ai FILE\n"
         "       (add reads ink on stdin; recognize reads ink lines)\n",
         {"--trace", "--ink"},
         sessionAnd({"--records"})},
        {"shape",
         "usage: hwr shape --records FILE --data DATA   (reads ink lines on stdin)\n",
         {"--trace", "--ink"},
         sessionAnd({"--records"})},
        {"phrase",
         "usage: hwr phrase --data DATA [--dict 1|2] WORD...\n",
         {"--trace"},
         sessionAnd({"--dict"})},
        {"struct", "usage: hwr struct [--type N] [--shape 0|1] [--tables] < ink lines\n", {}, {}, false},
        {"complete", kWordListsUsage, {"--trace"}, sessionAnd({"--max", "--userdict"})},
        {"correct", kWordListsUsage, {"--trace"}, sessionAnd({"--max", "--completions", "--userdict"})},
        {"userdict", kWordListsUsage, {"--trace"}, sessionAnd({"--max", "--userdict"})},
    };
    return all;
}

const Subcommand* subcommandOf(const std::string& cmd) {
    for (const Subcommand& s : subcommands())
        if (s.name == cmd) return &s;
    return nullptr;
}

bool holdsWord(const std::vector<std::string>& list, const std::string& word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

// Refuses the first argument that looks like an option and is not one of the subcommand's, before it
// reads or writes anything. A value of a valued option is skipped; "-" alone and a negative number
// ("-3", "-1,2") are arguments; the checking stops at "--".
std::optional<int> refuseUnknownOption(const Subcommand& known, const Args& args, std::ostream& err) {
    if (!known.checked) return std::nullopt;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") break;
        if (holdsWord(known.valued, a)) {
            ++i;
            continue;
        }
        const bool option = a.size() > 1 && a[0] == '-' && !std::isdigit(static_cast<unsigned char>(a[1]));
        if (option && !holdsWord(known.flags, a)) return usageError(err, "unknown option " + a);
    }
    return std::nullopt;
}

}  // namespace

int usageError(std::ostream& err, const std::string& what) {
    err << toolcli::usageLine("hwr", what) << "\n";
    return toolcli::kUsageStatus;
}

int run(const Args& argv, std::istream& in, std::ostream& out, std::ostream& err) {
    toolcli::CommandLine line("hwr", kUsage);
    line.stopAtArgument();
    if (auto status = line.parse(argv, out, err)) return *status;
    const Args& words = line.remaining();
    const Args rest(words.size() > 1 ? words.begin() + 1 : words.end(), words.end());
    const std::string cmd = words.empty() ? "" : words[0];
    const Subcommand* sub = subcommandOf(cmd);
    // A subcommand's --help (before a "--" that ends its options) prints its own usage.
    if (std::find(rest.begin(), std::find(rest.begin(), rest.end(), "--"), "--help") != rest.end()) {
        out << (sub ? sub->usage : kUsage);
        return 0;
    }
    if (sub)
        if (auto status = refuseUnknownOption(*sub, rest, err)) return *status;
    if (cmd == "info") return runInfo(rest, out, err);
    if (cmd == "dump") return runDump(rest, out, err);
    if (cmd == "check-version") return runCheckVersion(rest, out, err);
    if (cmd == "recognize" && std::find(rest.begin(), rest.end(), "--framework") != rest.end())
        return runRecognizeFramework(rest, in, out, err);
    if (cmd == "recognize") return runRecognize(rest, in, out, err);
    if (cmd == "dict") return runDict(rest, out, err);
    if (cmd == "line") return runLine(rest, in, out, err);
    if (cmd == "page") return runPage(rest, in, out, err);
    if (cmd == "online") return runOnline(rest, in, out, err);
    if (cmd == "clean") return runClean(rest, in, out, err);
    if (cmd == "word") return runWord(rest, in, out, err);
    if (cmd == "analyze") return runAnalyze(rest, in, out, err);
    // Page beautification.
    if (cmd == "beautify" || cmd == "beautify-r" || cmd == "boundary" || cmd == "grid" || cmd == "wordtree")
        return runBeautify(cmd, rest, in, out, err);
    // The user's records.
    if (cmd == "ai") return runAi(rest, in, out, err);
    if (cmd == "learn") return runLearn(rest, in, out, err);
    if (cmd == "multi") return runMulti(rest, in, out, err);
    if (cmd == "shape") return runShape(rest, in, out, err);
    if (cmd == "phrase") return runPhrase(rest, out, err);
    // Two characters from one ink line, and the ink by lines.
    if (cmd == "split") return runSplit(rest, in, out, err);
    if (cmd == "reorder") return runReorder(rest, in, out, err);
    // The structure recogniser.
    if (cmd == "struct") return runStruct(rest, in, out, err);
    // The English word lists.
    if (cmd == "complete") return runComplete(rest, out, err);
    if (cmd == "correct") return runCorrect(rest, out, err);
    if (cmd == "userdict") return runUserdict(rest, out, err);
    if (cmd.empty()) return line.error(err, "no command");
    return line.error(err, "unknown command " + cmd);
}

}  // namespace hwrtool

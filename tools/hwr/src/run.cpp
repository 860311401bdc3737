// Dispatch of the hwr subcommands.
#include <algorithm>
#include <ostream>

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

}  // namespace

int run(const Args& argv, std::istream& in, std::ostream& out, std::ostream& err) {
    toolcli::CommandLine line("hwr", kUsage);
    line.stopAtArgument();
    if (auto status = line.parse(argv, out, err)) return *status;
    const Args& words = line.remaining();
    const Args rest(words.size() > 1 ? words.begin() + 1 : words.end(), words.end());
    const std::string cmd = words.empty() ? "" : words[0];
    // Every subcommand's --help (before a "--" that ends its options) is hwr's, which gives them all.
    if (std::find(rest.begin(), std::find(rest.begin(), rest.end(), "--"), "--help") != rest.end()) {
        out << kUsage;
        return 0;
    }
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

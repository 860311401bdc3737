// Command dispatch.
#include <ostream>

#include "commands.h"
#include "toolcli/command_line.h"

namespace barcodetool {

const char* const kUsage =
    "usage: barcode read [--mode HEX] [--gray] IMAGE...   one JSON line an image\n"
    "       barcode corpus --out DIR [--seed N] [--reduced]   the test corpus and its truth.tsv\n"
    "       barcode compare DIR   our reader against ZXingReader and zbarimg on a corpus, as TSV\n";

int Run(const Args& args, std::ostream& out, std::ostream& err) {
    toolcli::CommandLine line("barcode", kUsage);
    line.stopAtArgument();
    if (auto status = line.parse(args, out, err)) return *status;
    const Args& words = line.remaining();
    if (words.empty()) return line.error(err, "no command (read, corpus, compare)");
    const Args rest(words.begin() + 1, words.end());
    if (words[0] == "read") return ReadCommand(rest, out, err);
    if (words[0] == "corpus") return CorpusCommand(rest, out, err);
    if (words[0] == "compare") return CompareCommand(rest, out, err);
    return line.error(err, "unknown command " + words[0]);
}

}  // namespace barcodetool

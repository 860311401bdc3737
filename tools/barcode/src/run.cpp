// Command dispatch.
#include <ostream>

#include "barcodetool/commands.h"
#include "toolcli/command_line.h"

namespace barcodetool {

const char* const kUsage =
    "usage: barcode read [--mode HEX] [--gray] [--explain] IMAGE...\n"
    "           PNG, JPEG, TIFF, BMP, PBM, PGM or PPM files, - for standard input; one line an image,\n"
    "           \"IMAGE: TEXT\" or \"IMAGE: no barcode\"; --explain adds the reader's trace under it\n"
    "       barcode corpus --out DIR [--seed N] [--reduced]   the test corpus and its truth.tsv\n"
    "       barcode compare DIR [--before PROGRAM]   our reader (and another build's) against ZXingReader "
    "and\n"
    "           zbarimg on a corpus or on a folder of pictures with NAME.txt beside them, as TSV\n";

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

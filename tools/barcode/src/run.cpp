// Command dispatch, and the program's memory kept between its attempts.
#include <ostream>

#include "barcodetool/commands.h"
#include "toolcli/command_line.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace barcodetool {

namespace {

// Blocks up to this many bytes come from the heap, not from a mapping of their own: every picture a
// photograph is read as (enlarged three times, in floats) fits well below it.
constexpr int kMappedFromBytes = 32 << 20;
// The heap's free top is given back to the system only beyond this many bytes.
constexpr int kTrimmedFromBytes = 1 << 30;

}  // namespace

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

void KeepFreedMemory() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kMappedFromBytes);
    mallopt(M_TRIM_THRESHOLD, kTrimmedFromBytes);
#endif
}

}  // namespace barcodetool

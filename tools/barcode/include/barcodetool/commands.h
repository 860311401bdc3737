// barcode: the barcode reader's command-line front.
//   barcode read [--mode HEX] [--gray] [--explain] IMAGE...   "IMAGE: TEXT" or "IMAGE: no barcode" a line
//   barcode corpus --out DIR [--seed N] [--reduced]   the test corpus and its truth.tsv
//   barcode compare DIR [--before PROGRAM]   our reader against ZXingReader and zbarimg, as TSV
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "barcode/barcode_decode.h"
#include "barcodetool/reader_input.h"

namespace barcodetool {

using Args = std::vector<std::string>;

// Every command's --help; usage errors say "barcode: WHAT; see barcode --help".
extern const char* const kUsage;

int Run(const Args& args, std::ostream& out, std::ostream& err);

// Each picture is read through a dozen attempts, each of whole-picture buffers made and freed: freed
// memory is kept for the next instead of being given back to the system and faulted in (and cleared)
// again. Called by the program at its start (and by the benchmark, as the program does).
void KeepFreedMemory();

struct ReadResult {
    std::optional<std::string> text;  // nothing when no code was read
    std::string error;                // set when the file could not be loaded
};

// Loads one image file ("-" for standard input) and reads it as the engine would; with `explain`, the
// reader's explanation of the read, line by line.
ReadResult ReadImageFile(const std::string& path, InputDepth depth, ocr::BarcodeMode mode,
                         std::vector<std::string>* explain = nullptr);

int ReadCommand(const Args& args, std::ostream& out, std::ostream& err);
int CorpusCommand(const Args& args, std::ostream& out, std::ostream& err);
int CompareCommand(const Args& args, std::ostream& out, std::ostream& err);

}  // namespace barcodetool

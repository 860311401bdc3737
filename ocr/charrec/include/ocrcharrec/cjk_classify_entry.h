// The classifier entries that the cell crop, the phrase passes and the `ocr` tool call: the classifier's
// input record, the Chinese cell classifier and the code-to-class mappings of the three CJK builds.
#pragma once

#include <cstdint>

#include "ocrcharrec/recog_records.h"

namespace ocr {

// One character bitmap for the CJK classifiers: byte-per-pixel rows from the top, nonzero ink.
struct CharBitmapDesc {
    std::uint16_t mode;         // 0x10/0x20 CJK classes (and read `charset`), 0x40 letters, 0x80 digits
    std::uint16_t charset;      // 0x10 traditional (Big5), 0x20 simplified (GB)
    std::uint16_t secondBlock;  // nonzero: the second CJK block is admitted
    std::uint16_t word3;
    std::uint16_t extension;  // nonzero: the extension block is admitted
    std::uint16_t nonCjk;     // nonzero: letters, digits and ASCII symbols only
    std::int16_t hints;       // 0x100 wide, 0x200 tall, 0x800 very, 0x400 small
    std::int16_t width;
    std::int16_t height;
    const std::uint8_t* pixels;
};

// Classifies a cell of a Chinese line, biased towards the characters of `codeSet` (code pairs, lead byte
// first, ended by a pair whose first byte is 0; null for none): 0, -1 no memory, -2 no data file.
int CocrRecogCharInLine(const CharBitmapDesc* desc, CharCandidates* candidates, const std::uint8_t* codeSet);

// Engine code to class index of each build's data file, -1 for none.
int CocrCodeToClass(EngineCharCode code, std::uint16_t charset);
int JocrCodeToClass(EngineCharCode code);
int KocrCodeToClass(EngineCharCode code);

}  // namespace ocr

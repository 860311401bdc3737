// A line recogniser that answers from the truth of a rendered page: for each line of the analysed tree the
// truth glyphs that its character nodes overlap, once each in reading order with their truth boxes and
// codes, and a space across each gap between two words. The page and phrase commands install it in place
// of character recognition when they are given a truth table, so that layout and packing can be checked
// end to end on known text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ocrtool {

struct TruthGlyph {
    int block = 0, paragraph = 0, line = 0, word = 0;
    int left = 0, top = 0, right = 0, bottom = 0;  // inclusive, rows from the top of the picture
    std::uint16_t code = 0;
};

// The level-6 rows of a box table; throws std::runtime_error when the file cannot be read.
std::vector<TruthGlyph> ReadTruthGlyphs(const std::string& path);
// Hands the engine the oracle over `glyphs` (kept until the next install) as its line reading.
void InstallTruthOracle(std::vector<TruthGlyph> glyphs);

// UTF-16 code of the first character of a UTF-8 text (0 when empty or malformed).
std::uint16_t FirstUtf16(const std::string& text);
void AppendUtf8(std::string& out, std::uint16_t code);

}  // namespace ocrtool

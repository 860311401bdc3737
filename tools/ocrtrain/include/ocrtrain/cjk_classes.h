// What every class of the four CJK classifier files is: its engine code, the character drawn for it and
// how it is drawn. The blocks follow the files' layouts; the blocks the layouts leave open are decided here:
// cocr_trad's extension block holds further Han characters of BIG5-HKSCS (lead bytes from 0x89), cocr_sim's
// the symbols of GB rows A1-A9 that are not yet classes, kocr's symbol block ten marks of KS row A1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ocrcharrec/cjk_data.h"

namespace ocrtrain {

enum class Drawing : std::uint8_t {
    Plain,     // the character as the font draws it
    TurnedCw,  // `source` turned a quarter clockwise: vertical forms of brackets, and ⌒ ∂ as brackets
    None,      // no character: the class owns no template
};

struct CjkClass {
    std::uint16_t code = 0;     // engine code (lead byte in the low byte); 0 for none
    std::uint32_t unicode = 0;  // what the code stands for
    std::uint32_t source = 0;   // the code point drawn
    Drawing drawing = Drawing::None;
    bool latin = false;  // letters, digits and ASCII symbols: drawn in the Latin fonts too
};

// The classes of a file in class order (layout C entries).
std::vector<CjkClass> CjkClassesOf(ocr::CjkDataFile file);

// The Unicode character of a code-page code (lead byte first) of the file's code page, 0 when it is none
// or beyond U+FFFF.
std::uint32_t CodePageToUnicode(ocr::CjkDataFile file, std::uint16_t natural);

// The ten codes of kocr's symbol block (KS X 1001, lead byte first), and of the ASCII symbol blocks.
const std::uint16_t* KocrSymbolCodes();
const std::vector<std::uint16_t>& CocrSymbolCodes(bool traditional);

}  // namespace ocrtrain

// Script classes of engine character codes, the spacing check of a recognised CJK line and the peak
// window of a size histogram.
#pragma once

#include <cstdint>

#include "ocrcore/node_tree.h"
#include "ocrcore/recog_records.h"

namespace ocr {

enum CharClass : int {
    CHAR_CLASS_BIG5_HANZI = 0,
    CHAR_CLASS_GB_HANZI = 1,
    CHAR_CLASS_SJIS_KANA_KANJI = 2,
    CHAR_CLASS_DIGIT = 3,
    CHAR_CLASS_SYMBOL = 4,
    CHAR_CLASS_LETTER = 5,
    CHAR_CLASS_OTHER = 6,
};

int IsAsciiLetter(std::uint16_t code);
int IsAsciiDigit(std::uint16_t code);
int IsAsciiSymbol(std::uint16_t code);
int IsBig5Hanzi(std::uint16_t code);
int IsBig5Symbol(std::uint16_t code);
int IsGbHanzi(std::uint16_t code);
int IsGbSymbol(std::uint16_t code);
int IsShiftJisKanaKanji(std::uint16_t code);
int CharClassOf(std::uint16_t code, std::uint32_t language);

// 1 with *flag set to 1 (Latin or digits), 2 (spaced-out characters) or 3 (a too wide character), else 0.
// Stores every character's class in its charSize/orient word.
int CheckLineSpacing(OcrNode* line, std::uint32_t language, int pageWidth, int* flag);
// Index of the peak bin of the best `window`-wide window (0 for a zero window or empty bins).
int HistogramPeakWindow(const std::uint16_t* bins, std::uint16_t count, std::uint16_t window);

}  // namespace ocr

// The neighbours that character recognition hands a line to: the Chinese, Japanese and Korean line
// recognizers and the builds of the alphabetic line recognizer. One table of entry points: the libraries
// that provide them put their own in, tests put fakes in; a recognizer that has not been provided answers 0
// (failure). The language resources' code conversions and dictionary are called by name.
#pragma once

#include <cstdint>

#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"

namespace ocr {

// The result buffer an alphabetic build fills: a u16 entry count, then entries of 10 bytes (u8 code, u8
// confidence, u16 left, right, top, bottom) or, for Arabic, Vietnamese and Thai, of 12 bytes (u16 Unicode
// code, u16 confidence, the same four u16 edges); rows counted from the top of the line image.
inline constexpr std::size_t kLineResultBytes = 6146;
inline constexpr int kLineResultEntries = 512;
inline constexpr int kArabicResultEntries = 256;

enum AlphaBuild : int {
    ALPHA_ENGLISH,
    ALPHA_ALNUM,  // takes no sub-language
    ALPHA_WESTERN,
    ALPHA_TURKISH,
    ALPHA_CYRILLIC,
    ALPHA_CENTRAL,
    ALPHA_GREEK,
    ALPHA_ARABIC,
    ALPHA_VIETNAMESE,
    ALPHA_THAI,
    ALPHA_BUILD_COUNT,
};

struct CharrecNeighbours {
    // Chinese lines (languages 1 and 2).
    int (*CocrRecogLine)(OcrNodeList* list, OcrNode* line, int readingDirection, int orientation,
                         std::uint16_t charsetFlags, int variantA, OcrImage page, int variantB,
                         int simplified, int reserved);
    // Japanese lines.
    int (*JocrRecogLine)(OcrNodeList* list, OcrNode* line, int readingDirection, int orientation,
                         std::uint16_t charsetFlags, int variantA, OcrImage page);
    // Korean lines.
    int (*KocrRecogLine)(OcrNodeList* list, OcrNode* line, int readingDirection, int orientation,
                         std::uint16_t charsetFlags, int variantB, OcrImage page);
    // RecognizeTextLine of each alphabetic build: 1 with `result` written, 0 on failure.
    int (*RecognizeTextLine[ALPHA_BUILD_COUNT])(std::uint8_t* result, std::uint16_t classMask,
                                                int subLanguage, OcrImage lineImage);
};

CharrecNeighbours& CharrecNeighbourTable();
// Puts every entry back: recognizers that fail.
void CharrecResetNeighbours();

}  // namespace ocr

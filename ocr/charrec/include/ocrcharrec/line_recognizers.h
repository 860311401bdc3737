// The recognizers that character recognition hands a line to: the Chinese, Japanese and Korean line
// recognizers and the builds of the alphabetic line recognizer, which live above it (they use its
// classifiers), behind one plain interface.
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

// The line recognizers the line driver hands a line to. The real set is the installer's
// (ocr/install, which links every recognizer and names each); a test hands in its own.
class LineRecognizers {
  public:
    virtual ~LineRecognizers() = default;
    // Chinese lines (languages 1 and 2).
    virtual int CocrRecogLine(OcrNodeList* list, OcrNode* line, int readingDirection, int orientation,
                              std::uint16_t charsetFlags, int variantA, OcrImage page, int variantB,
                              int simplified, int reserved) const = 0;
    // Japanese lines.
    virtual int JocrRecogLine(OcrNodeList* list, OcrNode* line, int readingDirection, int orientation,
                              std::uint16_t charsetFlags, int variantA, OcrImage page) const = 0;
    // Korean lines.
    virtual int KocrRecogLine(OcrNodeList* list, OcrNode* line, int readingDirection, int orientation,
                              std::uint16_t charsetFlags, int variantB, OcrImage page) const = 0;
    // RecognizeTextLine of an alphabetic build: 1 with `result` written, 0 on failure.
    virtual int RecognizeTextLine(AlphaBuild build, std::uint8_t* result, std::uint16_t classMask,
                                  int subLanguage, OcrImage lineImage) const = 0;
};

// The recognizers in use; until a set is handed in, every line fails (0).
const LineRecognizers& OcrLineRecognizers();
// Hands in the set to use from now on (kept, not owned); null: none.
void OcrUseLineRecognizers(const LineRecognizers* recognizers);

}  // namespace ocr

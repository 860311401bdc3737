// The recognition options of a mode word.
#include "ocrcore/recog_options.h"

#include "ocrcore/ocr_language.h"

namespace ocr {

void OcrDecodeRecogOptions(OcrModeMask mode, RecogOptions* options) {
    if (options == nullptr) return;
    RecogOptions o{};
    o.constant0 = 0;
    o.constant1 = 1;
    o.reservedFlag = 0;
    o.verticalText = static_cast<std::uint8_t>((mode >> 13) & 1);
    o.readingDirection = static_cast<std::uint8_t>((mode >> 14) & 3);
    o.language = static_cast<std::uint16_t>(mode & kModeLanguageBits);
    o.variantA = static_cast<std::uint16_t>((mode >> 16) & 1);
    o.variantB = static_cast<std::uint16_t>((mode >> 17) & 1);
    const bool otherScript = (mode & kModeOtherChineseScript) != 0;
    if (o.language == kOcrChineseTraditional) {
        o.outputScript = otherScript ? 0x20 : 0x10;
    } else if (o.language == kOcrChineseSimplified) {
        o.outputScript = otherScript ? 0x10 : 0x20;
    }
    if (o.language >= kOcrEnglish) {
        o.charsetFlags = static_cast<std::uint16_t>((mode >> 9) & 7);
        if (o.charsetFlags == 0) o.charsetFlags = 7;
    } else {
        std::uint16_t flags = 0;
        if (mode & kModeCjkCharset)
            flags |= o.language == kOcrChineseSimplified ? RECOG_CJK_GB : RECOG_CJK_BIG5;
        if (mode & kModeLetters) flags |= RECOG_CJK_LETTERS;
        if (mode & kModeDigits) flags |= RECOG_CJK_DIGITS;
        if ((mode & (kModeCjkCharset | kModeLetters | kModeDigits)) == 0)
            flags = o.language == kOcrChineseSimplified ? 0xE0 : 0xD0;
        if (o.language >= kOcrChineseTraditional && (mode & kModeMixedLatin)) flags |= RECOG_CJK_MIXED;
        o.charsetFlags = flags;
    }
    *options = o;
}

}  // namespace ocr

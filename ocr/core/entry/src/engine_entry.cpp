// Data directory, version, cancel flag and the mode-word converters.
#include "ocrcore/engine_entry.h"
#include "ocrcore/ocr_language.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace ocr {

namespace {

char gDataDirectory[kOcrDataDirectorySize] = {};
// Another thread may request a cancel while a stage polls, so the flag is taken by one exchange.
std::atomic<int> gCancelFlag{0};

constexpr const char* kBuildDate = "Oct 25 2016";

bool IsBig5Family(KernelCodePageId page) {
    return page == 100 || page == 101 || page == 104 || page == 105;
}
bool IsGbFamily(KernelCodePageId page) {
    return page == 102 || page == 103;
}

}  // namespace

void OcrSetDataDirectory(const char* path) {
    if (path == nullptr || path[0] == '\0') return;
    const std::size_t length = std::strlen(path);
    const char last = path[length - 1];
    const bool hasSeparator = last == '/' || last == '\\';
    if (length + (hasSeparator ? 0 : 1) + 1 > kOcrDataDirectorySize) return;
    std::memcpy(gDataDirectory, path, length);
    std::size_t end = length;
    if (!hasSeparator) gDataDirectory[end++] = '/';
    gDataDirectory[end] = '\0';
}

const char* OcrDataDirectory() {
    return gDataDirectory;
}

void OcrGetVersion(char* buffer) {
    if (buffer == nullptr) return;
    std::snprintf(buffer, kOcrVersionSize, "OcrEngine Version : %s", kBuildDate);
}

int OcrRequestCancel() {
    gCancelFlag.store(1);
    return 1;
}

int OcrTakeCancel() {
    return gCancelFlag.exchange(0) != 0 ? 1 : 0;
}

void OcrModeMaskToKernelCodes(OcrModeMask mask, KernelOptionWord* option, KernelCodePageId* inputCodePage,
                              KernelCodePageId* outputCodePage) {
    const OcrLanguageId language = LanguageOfMode(mask);
    KernelOptionWord o;
    if (language < kOcrEnglish) {
        o = ((mask >> 8) & 6) | 1;
        if (mask & kModeSymbols) {
            o |= 8;
        } else if (o == 1) {
            o = 15;
        }
    } else {
        o = (mask >> 8) & 6;
        if (mask & kModeSymbols) {
            o |= 8;
        } else if (o == 0) {
            o = 14;
        }
    }
    if (option != nullptr) *option = o;
    if (language == kOcrNoLanguage) return;

    KernelCodePageId in = 0;
    KernelCodePageId out = 0;
    const bool variantA = (mask & kModeVariantA) != 0;
    const bool variantB = (mask & kModeVariantB) != 0;
    const bool otherScript = (mask & kModeOtherChineseScript) != 0;
    switch (language) {
        case kOcrChineseTraditional:
            in = static_cast<KernelCodePageId>(100 + (variantA ? 1 : 0) + (variantB ? 4 : 0));
            out = otherScript ? 102 : in;
            break;
        case kOcrChineseSimplified:
            in = static_cast<KernelCodePageId>(102 + (variantA ? 1 : 0));
            out = otherScript ? 100 : in;
            break;
        case kOcrJapanese:
            in = out = static_cast<KernelCodePageId>(106 + (variantA ? 1 : 0));
            break;
        case kOcrKorean:
            in = out = static_cast<KernelCodePageId>(108 + (variantB ? 1 : 0));
            break;
        default:
            in = out = static_cast<KernelCodePageId>(language + 105);
            break;
    }
    if (inputCodePage != nullptr) *inputCodePage = in;
    if (outputCodePage != nullptr) *outputCodePage = out;
}

OcrModeMask KernelParamsToModeMask(const KernelParams* params) {
    if (params == nullptr) return 0;
    const std::uint16_t word = params->languageWord;
    const std::uint32_t high = word >> 8;
    // A high byte of 0 would make the language term negative; it stands for no language.
    OcrModeMask mode = high == 0 ? 0 : (high - 1) & kModeLanguageBits;
    mode |= params->variantA != 0 ? kModeVariantA | kModeHorizontal : kModeHorizontal;
    if (word & 0x10) mode |= kModeCjkCharset;
    if (word & 0x40) mode |= kModeLetters;
    if (word & 0x80) mode |= kModeDigits;
    if (word & 0x20) mode |= kModeSymbols;
    if (params->variantB != 0) mode |= kModeVariantB;
    if (mode & kModeLetters) mode |= kModeMixedLatin;
    const KernelCodePageId in = params->inputCodePage;
    const KernelCodePageId out = params->outputCodePage;
    if ((IsBig5Family(in) && IsGbFamily(out)) || (IsGbFamily(in) && IsBig5Family(out)))
        mode |= kModeOtherChineseScript;
    return mode;
}

void AsciiToU16Str(const char* source, std::uint16_t* destination) {
    if (source == nullptr || destination == nullptr) return;
    std::size_t i = 0;
    for (; source[i] != '\0'; ++i) {
        destination[i] =
            static_cast<std::uint16_t>(static_cast<std::int16_t>(static_cast<signed char>(source[i])));
    }
    destination[i] = 0;
}

}  // namespace ocr

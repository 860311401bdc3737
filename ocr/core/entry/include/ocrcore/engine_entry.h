// The process-wide face of the OCR engine: the data directory its resource loaders prefix to file names,
// the version text, the cancel flag that every long-running stage polls, and the mode word with its two
// converters to and from the parameter vocabulary of the line-image kernel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ocrcore/ocr_language.h"

namespace ocr {

using KernelCodePageId = std::uint16_t;
using KernelOptionWord = std::uint32_t;

// The line-finding direction code of a mode's text-direction bits: 16 horizontal, 32 vertical, 0 undecided.
inline constexpr std::uint16_t DirectionCodeOfMode(OcrModeMask mode) {
    switch ((mode >> kModeDirectionShift) & 3) {
        case 2:
            return 32;
        case 3:
            return 0;
        default:
            return 16;
    }
}

// The 18-byte parameter record of the line-image kernel.
struct KernelParams {
    std::uint16_t groupingFlags;  // bits 0x4000 and 0x8000 are read by the grouping
    std::uint8_t direction;       // 16, 32 or 0
    std::uint8_t reserved0;
    KernelCodePageId inputCodePage;
    KernelCodePageId outputCodePage;
    std::uint16_t languageWord;  // high byte language + 1; low byte charset option bits
    std::uint16_t unused;
    std::uint16_t variantA;
    std::uint16_t reserved1;
    std::uint16_t variantB;
};
static_assert(sizeof(KernelParams) == 18);
static_assert(offsetof(KernelParams, inputCodePage) == 4 && offsetof(KernelParams, languageWord) == 8 &&
              offsetof(KernelParams, variantB) == 16);

inline constexpr std::size_t kOcrDataDirectorySize = 264;
inline constexpr std::size_t kOcrVersionSize = 128;  // the buffer OcrGetVersion expects

// Stores the path, with '/' appended when it ends in neither '/' nor '\'. An empty path, or one that does
// not fit the 264-byte buffer with the separator and terminator, is ignored.
void OcrSetDataDirectory(const char* path);
// The stored directory ("" until set); resource loaders append their file names to it directly.
const char* OcrDataDirectory();
// Writes "OcrEngine Version : <build date>" (at most kOcrVersionSize bytes with the terminator).
void OcrGetVersion(char* buffer);

// Requests a cancel (returns 1); OcrTakeCancel answers 1 once per request and clears it. Safe to call from
// another thread than the one running the engine.
int OcrRequestCancel();
int OcrTakeCancel();

// A mode word as the kernel's option word and input and output code pages. For language 0 only the option
// word is written.
void OcrModeMaskToKernelCodes(OcrModeMask mask, KernelOptionWord* option, KernelCodePageId* inputCodePage,
                              KernelCodePageId* outputCodePage);
// A kernel parameter record as a mode word; a language word whose high byte is 0 gives language 0.
OcrModeMask KernelParamsToModeMask(const KernelParams* params);

// Widens a zero-terminated string, each byte taken as signed, and writes the terminating 0.
void AsciiToU16Str(const char* source, std::uint16_t* destination);

}  // namespace ocr

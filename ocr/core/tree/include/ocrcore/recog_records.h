// The records that character recognition shares with the engine core: the engine's 16-bit character code,
// a character's candidate list (held in every tree node), the options decoded from a mode word and the
// per-character result record handed to the engine's entries. Header only: the engine core includes it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ocr {

// Single-byte characters as their byte; double-byte characters of a CJK code page with the lead byte in
// the low byte and the trail byte in the high byte.
using EngineCharCode = std::uint16_t;

inline constexpr int kMaxCandidates = 10;

struct CharCandidates {
    std::uint16_t count;
    EngineCharCode codes[kMaxCandidates];  // best first
    std::uint16_t auxValues[kMaxCandidates];
    std::uint16_t distances[kMaxCandidates];  // ascending, lower is better
    std::uint32_t rejected;
};
static_assert(sizeof(CharCandidates) == 68);
static_assert(offsetof(CharCandidates, distances) == 42 && offsetof(CharCandidates, rejected) == 64);

// Charset bits of RecogOptions::charsetFlags.
enum RecogCharsetFlags : std::uint16_t {
    RECOG_ALPHA_LETTERS = 0x1,
    RECOG_ALPHA_DIGITS = 0x2,
    RECOG_ALPHA_SYMBOLS = 0x4,
    RECOG_CJK_BIG5 = 0x10,
    RECOG_CJK_GB = 0x20,
    RECOG_CJK_LETTERS = 0x40,
    RECOG_CJK_DIGITS = 0x80,
    RECOG_CJK_MIXED = 0x100,
};

struct RecogOptions {
    std::uint16_t constant0;  // always 0
    std::uint8_t verticalText;
    std::uint8_t readingDirection;
    std::uint16_t language;
    std::uint16_t outputScript;  // 0x10 traditional, 0x20 simplified; 0 outside Chinese
    std::uint16_t charsetFlags;
    std::uint16_t constant1;  // always 1
    std::uint16_t variantA;
    std::uint16_t reservedFlag;
    std::uint16_t variantB;
};
static_assert(sizeof(RecogOptions) == 18);
static_assert(offsetof(RecogOptions, language) == 4 && offsetof(RecogOptions, charsetFlags) == 8 &&
              offsetof(RecogOptions, variantB) == 16);

// One recognised character in page pixels with rows counted from the top. A list ends with a record whose
// edges are -1 and whose count is 0.
struct OcrCharResult {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
    std::uint16_t count;
    std::uint16_t candidates[kMaxCandidates];  // UTF-16, best first
};
static_assert(sizeof(OcrCharResult) == 40);
static_assert(offsetof(OcrCharResult, count) == 16 && offsetof(OcrCharResult, candidates) == 18);

}  // namespace ocr

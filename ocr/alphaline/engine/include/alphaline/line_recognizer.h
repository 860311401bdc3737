// The frame of one alphabetic build: start and stop (class tables, word lists), one line image to a
// result buffer, one isolated glyph. Each build's profile folder wraps these with its own tables and state.
#pragma once

#include <cstdint>

#include "alphaline/records.h"
#include "ocrcore/ocr_image.h"

namespace alphaline {

inline constexpr int kResultEntries = 512;
inline constexpr int kResultEntryBytes = 10;
// Boxes are 16-bit and 32,767 is the sort's sentinel: larger line images are refused.
inline constexpr int kMaxLineSide = 32766;

int AcquireBuild(const Profile& profile, LineRecognizerState* state, int subLanguage);
int ReleaseBuild(const Profile& profile, LineRecognizerState* state);
// 1 with `result` written (u16 count, then 10-byte entries), 0 when the line failed (buffer untouched).
int RecognizeLine(const Profile& profile, LineRecognizerState* state, std::uint8_t* result,
                  std::int32_t charset, std::int16_t subLanguage, ocr::OcrImage image);
// Output: u8 count, the codes, one confidence byte. An unclassifiable glyph gives count 0, confidence 255.
int RecognizeGlyph(const Profile& profile, LineRecognizerState* state, std::uint8_t* output,
                   std::uint16_t shapeHint, std::uint8_t charset, ocr::OcrImage image);

// The line image's width and height both lie in 1..32,766 (and its pointers are set).
bool LineSizeAccepted(const ocr::OcrImage& image);
// Writes the result buffer from the line group's components: the count, then up to 512 entries.
void WriteLineResult(const ComponentPool* pool, const ocr::OcrImage& image, std::uint8_t* result);

// The pipeline over a pool whose header the caller zeroed; non-zero when the line was recognised.
std::uint8_t RecognizeLinePipeline(LineRecognitionContext* context, ocr::OcrImage image, ComponentPool* pool,
                                   std::uint8_t charset, std::int16_t subLanguage);

// The confidence byte of a distance.
inline std::uint8_t ConfidenceOf(std::uint16_t distance) {
    return distance >= 4096 ? 255 : static_cast<std::uint8_t>(distance >> 5);
}

}  // namespace alphaline

// The line result of the builds whose characters are 16-bit codes (Thai, Vietnamese, Arabic): a u16 entry
// count, then 12-byte entries of u16 code, u16 confidence and the box as u16 x-min, x-max, top and bottom
// (rows counted from the top of the line image). A record's class may stand for several codes (a Thai
// cluster), one entry each.
#pragma once

#include <cstdint>

#include "alphaline/records.h"
#include "ocrcore/ocr_image.h"

namespace alphaline {

inline constexpr int kWideResultEntryBytes = 12;

// The codes of a class and their number, or null for a class without codes.
using ClassCodes = const std::uint16_t* (*)(int classNumber, std::uint16_t* length);

// The confidence of an entry: the best distance >> 5, or 65535 from 4096 up.
inline std::uint16_t WideConfidenceOf(std::uint16_t distance) {
    return distance > 4095 ? 65535 : static_cast<std::uint16_t>(distance >> 5);
}

// Writes the entries of the line group's records in order: a space entry as {32, 0, box}, any other
// record one entry per code of its best class (nothing for a record without candidates or whose class has
// no codes). Writing stops once `limit` entries are written, in the middle of a class's codes too. Null
// `codes`: the records' candidates are character codes already, one entry each.
// Returns the count, which is also stored in the first two bytes.
int WriteWideLineResult(const ComponentPool* pool, const ocr::OcrImage& image, std::uint8_t* result,
                        ClassCodes codes, int limit);

}  // namespace alphaline

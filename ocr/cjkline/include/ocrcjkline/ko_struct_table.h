// The Hangul structure table that the Korean classifier file carries for the verifier: 6 bytes for each of
// the 2,350 KS X 1001 syllables, made from the syllable's jamo. Plain functions, so the trainer that
// writes kocr links them without the recognizer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ocr {

inline constexpr int kHangulClasses = 2350;
inline constexpr std::size_t kHangulStructOffset = 2147608;
inline constexpr std::size_t kHangulStructBytes = 6 * kHangulClasses;

// The table in class order (class k: row 0xB0 + k / 94, cell 0xA1 + k % 94); empty when iconv has no EUC-KR.
std::vector<std::uint8_t> HangulStructTable();
// The entry of one syllable (U+AC00..U+D7A3); zeros for anything else.
void HangulStructEntryOf(char32_t syllable, std::uint8_t* out);

}  // namespace ocr

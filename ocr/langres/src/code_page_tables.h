// The built-in code-page tables, generated at build time from the system's converters (tools/ocrlangdata).
#pragma once

#include <cstdint>

namespace langres::tables {

inline constexpr int kShiftJisFirst = 0x8140, kShiftJisLast = 0xEFFC;
inline constexpr int kBig5First = 0xA140, kBig5Last = 0xF9FE;
inline constexpr int kGbkFirst = 0xA1A1, kGbkLast = 0xF7FE;

extern const std::uint16_t kTurkish[64];           // code page 1254, 0xC0-0xFF
extern const std::uint16_t kCyrillic[64];          // code page 1251, 0xC0-0xFF
extern const std::uint16_t kCentralEuropean[128];  // code page 1250, 0x80-0xFF
extern const std::uint16_t kGreek[96];             // code page 1253 letters and guillemets, 0xA0-0xFF
extern const std::uint16_t kShiftJisText[kShiftJisLast - kShiftJisFirst + 1];
extern const std::uint16_t kBig5Text[kBig5Last - kBig5First + 1];
extern const std::uint16_t kGbkText[kGbkLast - kGbkFirst + 1];

}  // namespace langres::tables

// The traditional and simplified form of every character of U+4E00..U+9FA5, as tools/chinesescript writes
// them (the generated source includes this header by that name).
#pragma once

namespace foundation::chinese_script {

inline constexpr char16_t kFirst = 0x4E00;
inline constexpr char16_t kLast = 0x9FA5;
inline constexpr int kCount = kLast - kFirst + 1;

extern const char16_t kTraditional[kCount];
extern const char16_t kSimplified[kCount];

}  // namespace foundation::chinese_script

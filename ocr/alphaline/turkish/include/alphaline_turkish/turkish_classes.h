// The Turkish build's classes (code page 1254): the codes of its own letters from class 94 on and its
// look-alike groups, read by the build's tables and by the trainer that fits its classifier.
#pragma once

#include <cstdint>

namespace alphaline::turkish {

inline constexpr const char* kCodePage = "CP1254";
inline constexpr int kClassCount = 106;

inline constexpr std::uint8_t kOwnCodes[12] = {0xC7, 0xD0, 0xD6, 0xDC, 0xDD, 0xDE,
                                               0xE7, 0xF0, 0xF6, 0xFC, 0xFD, 0xFE};

inline constexpr const char* kConfusionGroups[] = {"-_", "cC", "lI1|",     "oO0",      "pP",
                                                   "sS", "uU", "vV",       "wW",       "xX",
                                                   "zZ", "kK", "\xC7\xE7", "\xD6\xF6", "\xDE\xFE"};

}  // namespace alphaline::turkish

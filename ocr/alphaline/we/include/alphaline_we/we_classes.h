// The Western European build's classes (code page 1252): the codes of its own letters from class 94 on and
// its look-alike groups, read by the build's tables and by the trainer that fits its classifier.
#pragma once

#include <cstdint>

namespace alphaline::we {

inline constexpr const char* kCodePage = "CP1252";
inline constexpr int kClassCount = 156;
inline constexpr int kPrototypeCount = 795;

// Every letter of the page's upper half: 0xC0-0xD6, 0xD8-0xF6, 0xF8-0xFF (0xD7 and 0xF7 are signs).
inline constexpr std::uint8_t kOwnCodes[62] = {
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xE0,
    0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xF0,
    0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF};

inline constexpr const char* kConfusionGroups[] = {"-_",
                                                   "cC",
                                                   "lI1|",
                                                   "oO0",
                                                   "pP",
                                                   "sS",
                                                   "uU",
                                                   "vV",
                                                   "wW",
                                                   "xX",
                                                   "zZ",
                                                   "kK",
                                                   "B\xDF",
                                                   "\xC0\xC1",
                                                   "\xC8\xC9",
                                                   "i\xCC\xCD\xEC\xED",
                                                   "\xD2\xD3\xF2\xF3",
                                                   "\xD4\xF4",
                                                   "\xD5\xF5",
                                                   "\xD6\xF6",
                                                   "\xD9\xDA",
                                                   "\xE0\xE1",
                                                   "\xE8\xE9",
                                                   "\xF9\xFA",
                                                   "\xC7\xE7",
                                                   "\xD8\xF8",
                                                   "\xDE\xFE",
                                                   "\xCE\xEE",
                                                   "\xCF\xEF"};

}  // namespace alphaline::we

// The Cyrillic build's classes (code page 1251): the codes of its own letters from class 94 on and its
// look-alike groups, read by the build's tables and by the trainer that fits its classifier.
#pragma once

#include <cstdint>

namespace alphaline::cyrillic {

inline constexpr const char* kCodePage = "CP1251";
inline constexpr int kClassCount = 163;

inline constexpr std::uint8_t kOwnCodes[69] = {
    0xA8, 0xB8, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB,
    0xCC, 0xCD, 0xCE, 0xCF, 0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9,
    0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7,
    0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5,
    0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF, 0xAB, 0xBB, 0xB9};

inline constexpr const char* kConfusionGroups[] = {"a\xE0",
                                                   "b\xDC\xFC",
                                                   "cC\xD1\xF1",
                                                   "e\xE5",
                                                   "kK\xCA\xEA",
                                                   "lI1|",
                                                   "n\xCF\xEF",
                                                   "oO0\xCE\xEE",
                                                   "pP\xD0\xF0",
                                                   "sS",
                                                   "uU\xD6\xF6\xC8\xE8",
                                                   "vV",
                                                   "wW\xD8\xD9\xF8\xF9",
                                                   "xX\xD5\xF5",
                                                   "y\xD3\xF3",
                                                   "zZ",
                                                   "A\xC0",
                                                   "B\xC2\xE2",
                                                   "D\xC4\xE4",
                                                   "E\xC5",
                                                   "H\xCD\xED",
                                                   "M\xCC\xEC",
                                                   "T\xD2\xF2m",
                                                   "3\xC7\xE7\xDD\xFD",
                                                   "-_",
                                                   "\xC3\xE3",
                                                   "\xC6\xE6",
                                                   "\xC9\xE9",
                                                   "\xCB\xEB",
                                                   "\xD4\xF4",
                                                   "\xD7\xF7",
                                                   "\xDA\xFA",
                                                   "\xDB\xFB",
                                                   "\xDE\xFE",
                                                   "\xDF\xFF"};

}  // namespace alphaline::cyrillic

// The Central European build's classes (code page 1250): the codes of its own letters from class 94 on and
// its look-alike groups, read by the build's tables and by the trainer that fits its classifier.
#pragma once

#include <cstdint>

namespace alphaline::ce {

// Fixes the numbering of the build's classes and the sets of codes that are easily taken for one
// another. The position of a code in kOwnCodes decides its class number, so the tables and the
// fitted classifier must agree on the same order.
inline constexpr const char* kCodePage = "CP1250";
// The 94 classes before the build's own codes plus the 82 of kOwnCodes.
inline constexpr int kClassCount = 176;

// Entry i is class 94 + i: 0x8A is class 94, 0x9D at index 7 is class 101 and 0xFE is class 175.
// Inserting or reordering a code renumbers the ones after it, and a list shorter than 82 would be
// filled up with zeros without an error.
inline constexpr std::uint8_t kOwnCodes[82] = {
    0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x9A, 0x9C, 0x9D, 0x9E, 0x9F, 0xA3, 0xA5, 0xAA, 0xAF, 0xB3, 0xB5, 0xB9,
    0xBA, 0xBC, 0xBE, 0xBF, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC,
    0xCD, 0xCE, 0xCF, 0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE,
    0xDF, 0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE};

// Each string is one group of single-byte codes, and no code stands in two groups. Plain letters
// come before the \x escapes because an escape swallows any hex digits that follow: "\xDFB" would
// be one oversized escape. Where char is signed these bytes are negative, so convert them to
// unsigned before comparing them with kOwnCodes.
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
                                                   "\x8A\x9A",
                                                   "\x8C\x9C",
                                                   "\x8E\x9E",
                                                   "\x8F\x9F\xAF\xBF",
                                                   "\xAA\xBA",
                                                   "\xC6\xE6",
                                                   "\xC7\xE7",
                                                   "\xC8\xE8",
                                                   "i\xCD\xE5\xED",
                                                   "\xD3\xF3",
                                                   "\xD4\xF4",
                                                   "\xD5\xD6\xF5\xF6"};

}  // namespace alphaline::ce

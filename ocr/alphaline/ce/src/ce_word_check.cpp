// The Central European word check as the passes use it, and the word-correction class tables.
#include "alphaline_ce/ce_word_check.h"

#include <array>
#include <string_view>

namespace alphaline::ce {

namespace {

// The build's class order: a-z, A-Z, 0-9, 32 marks, then the page's own letters as runs of codes.
constexpr std::array<std::uint16_t, kWordClassCount> classCodes() {
    std::array<std::uint16_t, kWordClassCount> codes{};
    int k = 0;
    for (int c = 'a'; c <= 'z'; ++c)
        codes[k++] = static_cast<std::uint16_t>(c);
    for (int c = 'A'; c <= 'Z'; ++c)
        codes[k++] = static_cast<std::uint16_t>(c);
    for (int c = '0'; c <= '9'; ++c)
        codes[k++] = static_cast<std::uint16_t>(c);
    constexpr std::uint16_t kMarks[] = {96, 126, 33, 64,  35, 36, 37, 94, 38, 42, 40, 41, 45, 95, 61, 43,
                                        91, 123, 93, 125, 59, 58, 39, 34, 60, 44, 62, 46, 63, 47, 92, 124};
    for (std::uint16_t c : kMarks)
        codes[k++] = c;
    constexpr std::uint16_t kRuns[][2] = {{0x8A, 0x8A}, {0x8C, 0x8F}, {0x9A, 0x9A}, {0x9C, 0x9F},
                                          {0xA3, 0xA3}, {0xA5, 0xA5}, {0xAA, 0xAA}, {0xAF, 0xAF},
                                          {0xB3, 0xB3}, {0xB5, 0xB5}, {0xB9, 0xBA}, {0xBC, 0xBC},
                                          {0xBE, 0xD6}, {0xD8, 0xF6}, {0xF8, 0xFE}};
    for (const auto& run : kRuns)
        for (int c = run[0]; c <= run[1]; ++c)
            codes[k++] = static_cast<std::uint16_t>(c);
    return codes;
}

constexpr auto kClassCodes = classCodes();

// A table of the classes whose codes `members` lists.
constexpr std::array<std::uint8_t, kWordClassCount> classesOf(std::string_view members) {
    std::array<std::uint8_t, kWordClassCount> table{};
    for (char m : members)
        for (int k = 0; k < kWordClassCount; ++k)
            if (kClassCodes[k] == static_cast<std::uint8_t>(m)) table[k] = 1;
    return table;
}

}  // namespace

const std::array<std::uint8_t, kWordClassCount> RelaxedCorrectionClasses = classesOf(
    "cgoprsuvwxzCGOPSUVWXZ09-_',."
    "\x8A\x8C\x8E\x8F\x9A\x9C\x9E\x9F\xAA\xAF\xBA\xC6\xC7\xC8\xD3\xD4\xD5\xD6\xE6\xE7\xE8\xF3\xF4\xF5\xF6");
const std::array<std::uint8_t, kWordClassCount> CaseBySizeClasses = classesOf(
    "ckopsvwxzCKOPSVWXZ"
    "\x8A\x8C\x8E\x8F\x9A\x9C\x9E\x9F\xAA\xAF\xBA\xBF\xC6\xC7\xC8\xD3\xD4\xD5\xD6\xD9\xDA\xDB\xDC\xE6\xE7\xE8"
    "\xF3\xF4\xF5\xF6\xF9\xFA\xFB\xFC");
const std::array<std::uint8_t, kWordClassCount> JoinableMarkClasses = classesOf("`~!$%^*=[{]};',?/\\\"|");

namespace {

std::int32_t isBuildWord(const LineRecognitionContext*, const char* word) {
    return IsLexiconWord(BuildWordList(), word);
}

}  // namespace

WordListState& BuildWordList() {
    static WordListState list;
    return list;
}

std::int32_t LexiconWordVote(const char* word) {
    return IsLexiconWord(BuildWordList(), word) == 1 ? 1 : -1;
}

const WordHooks kWordHooks = {FoldCase1250, isBuildWord};

}  // namespace alphaline::ce

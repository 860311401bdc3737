// Which of a length's words the list generator keeps when they overflow the length's room: an even
// spread over the alphabet, picked by a fixed hash.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "even_spread.h"

namespace {

// Words of six letters in alphabetical order: aaaaaa, aaaaab, ...
std::vector<std::string> alphabeticalWords(std::size_t count) {
    std::vector<std::string> words;
    for (std::size_t i = 0; i < count; ++i) {
        std::string w(6, 'a');
        std::size_t v = i;
        for (int p = 5; p >= 0 && v > 0; --p, v /= 26)
            w[p] = static_cast<char>('a' + v % 26);
        words.push_back(w);
    }
    return words;
}

TEST(EvenSpread, HashIsTheStatedFnv1a) {
    // The published 64-bit FNV-1a values: the list must not depend on the build machine's std::hash.
    EXPECT_EQ(ocrlangdata::fnv1a64(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(ocrlangdata::fnv1a64("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(ocrlangdata::fnv1a64("foobar"), 0x85944171f73967e8ULL);
    EXPECT_EQ(ocrlangdata::fnv1a64("\xE4"), ocrlangdata::fnv1a64(std::string(1, '\xE4')));
    EXPECT_NE(ocrlangdata::fnv1a64("\xE4"), ocrlangdata::fnv1a64("\x64"));  // bytes read unsigned
}

TEST(EvenSpread, WordsThatFitAreAllKept) {
    for (const std::string& w : alphabeticalWords(300))
        EXPECT_TRUE(ocrlangdata::keptInSpread(w, 300, 300)) << w;
    for (const std::string& w : alphabeticalWords(300))
        EXPECT_FALSE(ocrlangdata::keptInSpread(w, 300, 0)) << w;
}

TEST(EvenSpread, AnOverflowKeepsAboutTheRoomFromTheWholeAlphabet) {
    // 4000 words for 1000 places: about 1000 kept, and each quarter of the alphabet keeps about a quarter of
    // them (keeping the first words offered would leave the last three quarters empty).
    constexpr std::size_t kCount = 4000, kRoom = 1000;
    const std::vector<std::string> words = alphabeticalWords(kCount);
    std::size_t kept = 0, perQuarter[4] = {};
    for (std::size_t i = 0; i < kCount; ++i)
        if (ocrlangdata::keptInSpread(words[i], kCount, kRoom)) {
            ++kept;
            ++perQuarter[i * 4 / kCount];
        }
    EXPECT_GE(kept, kRoom * 9 / 10);
    EXPECT_LE(kept, kRoom * 11 / 10);
    for (std::size_t q = 0; q < 4; ++q) {
        EXPECT_GE(perQuarter[q], kept / 4 * 8 / 10) << "quarter " << q;
        EXPECT_LE(perQuarter[q], kept / 4 * 12 / 10) << "quarter " << q;
    }
}

}  // namespace

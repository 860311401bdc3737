/*
 * Checks the mapping between characters as a reader sees them and positions in UTF-16 units. The
 * sample strings mix one-unit letters with a combining sequence and a surrogate pair, so the two
 * ways of counting drift apart and a mix-up shows. Results that have no valid position are
 * reported as NSNotFound, -1 or no value, depending on the call.
 */
#include "foundation/ns_string_utf32.h"

#include <gtest/gtest.h>

namespace foundation {

using U = NSStringUTF32;

namespace {

const std::string kAccented = "e\u0301";  // e + combining acute: one character, two units
const std::string kEmoji = "\U0001F600";  // a surrogate pair

TEST(NSStringUTF32, CountsUserPerceivedCharacters) {
    EXPECT_EQ(U::characterCount(kAccented), 1u);
    EXPECT_EQ(U::characterCount(kEmoji), 1u);
    EXPECT_EQ(U::characterCount("a" + kAccented + kEmoji + "b"), 4u);
    EXPECT_EQ(U::characterCount(""), 0u);
}

TEST(NSStringUTF32, RangesAreInUtf16Units) {
    const std::string s = "a" + kAccented + kEmoji + "b";  // units: a | e U+0301 | D83D DE00 | b
    EXPECT_EQ(U::rangeOfStringAtUTF32Index(s, 0), (NSRange{0, 1}));
    EXPECT_EQ(U::rangeOfStringAtUTF32Index(s, 1), (NSRange{1, 2}));
    EXPECT_EQ(U::rangeOfStringAtUTF32Index(s, 2), (NSRange{3, 2}));
    // The string has 4 characters, so index 4 is the first one past the end.
    EXPECT_EQ(U::rangeOfStringAtUTF32Index(s, 4), (NSRange{NSNotFound, 0}));

    // The result counts UTF-16 units: characters 1 and 2 take two units each and start at unit 1,
    // hence {1, 4}. An empty range still gets a position, so {2, 0} becomes {3, 0}.
    EXPECT_EQ(U::utf8RangeFromUTF32Range(s, {1, 2}), (NSRange{1, 4}));
    EXPECT_EQ(U::utf8RangeFromUTF32Range(s, {0, 1}), (NSRange{0, 1}));
    EXPECT_EQ(U::utf8RangeFromUTF32Range(s, {2, 0}), (NSRange{3, 0}));
    EXPECT_EQ(U::substringWithUTF32Range(s, {1, 2}), kAccented + kEmoji);
    // A range that runs past the end is cut to what is there.
    EXPECT_EQ(U::substringWithUTF32Range(s, {3, 5}), "b");
}

TEST(NSStringUTF32, IndexFromUnitPositionCountsThaiUnits) {
    const std::string latin = "a" + kAccented + "c";
    EXPECT_EQ(U::utf32IndexFromUTF8Index(latin, 0), 0);
    // Unit 2 is the combining mark and belongs to character 1. Unit 4 equals the length of the
    // string and gives -1.
    EXPECT_EQ(U::utf32IndexFromUTF8Index(latin, 2), 1);
    EXPECT_EQ(U::utf32IndexFromUTF8Index(latin, 3), 2);
    EXPECT_EQ(U::utf32IndexFromUTF8Index(latin, 4), -1);

    // "กิ" is one character of two units (consonant + vowel sign): each unit counts.
    const std::string thai = "\u0E01\u0E34x";
    EXPECT_EQ(U::utf32IndexFromUTF8Index(thai, 1), 1);
    EXPECT_EQ(U::utf32IndexFromUTF8Index(thai, 2), 2);
}

TEST(NSStringUTF32, SwapsWholeCharacters) {
    const std::string s = "a" + kAccented + kEmoji;
    EXPECT_EQ(U::swapedStringFromIndex(s, 0, 2), kEmoji + kAccented + "a");
    // The indexes may come in either order.
    EXPECT_EQ(U::swapedStringFromIndex(s, 2, 1), "a" + kEmoji + kAccented);
    EXPECT_EQ(U::swapedStringFromIndex(s, 1, 1), s);
    // Index 3 is past the last character, so there is no result, not a partly swapped string.
    EXPECT_FALSE(U::swapedStringFromIndex(s, 0, 3));
}

}  // namespace

}  // namespace foundation

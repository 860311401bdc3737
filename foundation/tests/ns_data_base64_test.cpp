/*
 * Checks Base64 encoding and decoding in the standard and web-safe alphabets, with fixed examples
 * and then against the base64 program. The fixed cases also hold down the decoder's leniency:
 * wrong lengths and non-ASCII bytes are refused, but unknown ASCII characters are not.
 */
#include "foundation/ns_data_base64.h"

#include <gtest/gtest.h>

#include "run_program.h"

namespace foundation {

using platform::Bytes;

namespace {

TEST(NSDataBase64, CodesBothAlphabets) {
    EXPECT_EQ(NSDataBase64::base64EncodedStandardString(Bytes{'a', 'b'}), "YWI=");
    // The bits of FB FF split into 62, 63 and 60, which are +, / and 8, with one = for the missing
    // byte. Only 62 and 63 differ between the alphabets.
    EXPECT_EQ(NSDataBase64::base64EncodedStandardString(Bytes{0xFB, 0xFF}), "+/8=");
    EXPECT_EQ(NSDataBase64::base64EncodedWebSafeString(Bytes{0xFB, 0xFF}), "-_8=");
    EXPECT_EQ(NSDataBase64::base64EncodedStandardString(Bytes{}), "");
    EXPECT_FALSE(NSDataBase64::base64EncodedStringWithTable(Bytes{1}, nullptr));
    EXPECT_FALSE(NSDataBase64::base64EncodedStringWithTable(Bytes{1}, "short"));

    EXPECT_EQ(NSDataBase64::dataWithBase64EncodedStandardString("YWI="), (Bytes{'a', 'b'}));
    EXPECT_EQ(NSDataBase64::dataWithBase64EncodedWebSafeString("-_8="), (Bytes{0xFB, 0xFF}));
    EXPECT_EQ(NSDataBase64::dataWithBase64EncodedStandardString(""), Bytes{});
}

TEST(NSDataBase64, DecodingRejectsLengthAndNonAsciiButNotStrangeCharacters) {
    EXPECT_FALSE(NSDataBase64::dataWithBase64EncodedStandardString("YWI"));
    // The accented letter takes two bytes in UTF-8, so the length is 4 and passes; it is the
    // non-ASCII check that refuses this input.
    EXPECT_FALSE(NSDataBase64::dataWithBase64EncodedStandardString("YW\xC3\xA9"));
    // Characters outside the alphabet count as 'A'.
    EXPECT_EQ(NSDataBase64::dataWithBase64EncodedStandardString("!!!!"), (Bytes{0, 0, 0}));
    EXPECT_EQ(NSDataBase64::dataWithBase64EncodedStandardString("YQ=="), (Bytes{'a'}));
}

TEST(NSDataBase64, DecodingTableHoldsPositionsOnly) {
    NSDataBase64::DecodingTable table;
    // Filled with 9 beforehand to show that the conversion resets the whole table: + is not in the
    // web-safe alphabet and must end as 0. That is also the position of A, which is why strange
    // characters decode as A.
    table.fill(9);
    NSDataBase64::convertBase64EncodingTable(kBase64WebSafeAlphabet, table);
    EXPECT_EQ(table['A'], 0);
    EXPECT_EQ(table['-'], 62);
    EXPECT_EQ(table['_'], 63);
    EXPECT_EQ(table['+'], 0);
}

TEST(NSDataBase64, MatchesTheBase64Command) {
    if (!foundation_test::programExists("base64")) GTEST_SKIP() << "base64 not installed";
    Bytes data;
    // Since 37 is odd, the first 256 values are all different, so every byte value occurs.
    for (int i = 0; i < 300; ++i)
        data.push_back(static_cast<std::uint8_t>(i * 37 + 11));
    // The lengths cover the empty input and each remainder by 3, and so no, one and two padding
    // characters.
    for (size_t len : {0u, 1u, 2u, 3u, 100u, 299u}) {
        Bytes part(data.begin(), data.begin() + len);
        // The option -w 0 turns off line wrapping, which would otherwise put newlines into the
        // longer outputs.
        auto out = foundation_test::runProgram({"base64", "-w", "0"}, part);
        ASSERT_TRUE(out);
        std::string expected(out->begin(), out->end());
        EXPECT_EQ(NSDataBase64::base64EncodedStandardString(part), expected) << len;
        EXPECT_EQ(NSDataBase64::dataWithBase64EncodedStandardString(expected), part) << len;
    }
}

}  // namespace

}  // namespace foundation

/*
 * Checks code point parsing on literal strings, then loads two fields from the installed Unihan
 * files, so the second test fails on a machine without them.
 */
#include "unihan/unihan.h"

#include <gtest/gtest.h>

TEST(Unihan, ParsesCodePoints) {
    EXPECT_EQ(unihan::parseCodePoint("U+4E94<kMatthews"), U'\u4E94');
    EXPECT_EQ(unihan::parseCodePoint("U+20000"), U'\U00020000');
    EXPECT_FALSE(unihan::parseCodePoint("4E94"));
    // Two characters fail the minimum length of three, before any digit is parsed.
    EXPECT_FALSE(unihan::parseCodePoint("U+"));
}

TEST(Unihan, LoadsInstalledFields) {
    std::string error;
    auto db = unihan::Database::load(unihan::defaultDirectory(), {"kBigFive", "kSimplifiedVariant"}, &error);
    ASSERT_TRUE(db) << error;
    // 國 is B0EA in Big5 and simplifies to 国.
    EXPECT_EQ(db->value(U'\u570B', "kBigFive"), "B0EA");
    EXPECT_EQ(db->codePoints(U'\u570B', "kSimplifiedVariant"), std::vector<char32_t>{U'\u56FD'});
    EXPECT_TRUE(db->field("kNoSuchField").empty());
}

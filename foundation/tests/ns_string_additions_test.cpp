/*
 * Exercises the text helpers: character classes, width, script and kana conversion, HTML clean-up,
 * pattern checks, counting and localised lookup, with a short check of string search in arrays.
 * Nearly all are static calls without shared state, so their tests just compare input and output.
 * The localisation test is the exception: it changes environment variables and the shared user
 * defaults, and has to put the defaults back before it ends.
 */
#include "foundation/ns_string_additions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "foundation/ns_array_additions.h"
#include "platform/user_defaults.h"
#include "testsupport/temp_dir.h"

namespace foundation {

using S = NSStringAdditions;

namespace {

TEST(NSStringAdditions, CharacterClasses) {
    EXPECT_FALSE(S::isAlphabetCharacter(u'0'));
    EXPECT_TRUE(S::isAlphabetCharacter(u'9'));
    EXPECT_TRUE(S::isAlphabetCharacter(u'a'));
    EXPECT_TRUE(S::isAlphabetCharacter(u'Z'));
    EXPECT_FALSE(S::isAlphabetCharacter(u'_'));
    EXPECT_TRUE(S::isCJKCharacter(0x4E00));
    // 0x9FBB and 0x9FBC sit on either side of the upper end of a range, so an off-by-one in the
    // bound shows up here.
    EXPECT_TRUE(S::isCJKCharacter(0x9FBB));
    EXPECT_FALSE(S::isCJKCharacter(0x9FBC));
    EXPECT_FALSE(S::isCJKCharacter(0xFA2E));
    EXPECT_TRUE(S::isKoreanCharacter(0xAC00));
    EXPECT_FALSE(S::isKoreanCharacter(0x3040));
    EXPECT_TRUE(S::isSymbolCharacter(u' '));
    EXPECT_TRUE(S::isSymbolCharacter(0x3001));
    EXPECT_FALSE(S::isSymbolCharacter(0x3000));
    EXPECT_TRUE(S::isInvalidCharacter(0xFFFF));

    // One matching character anywhere is enough for the whole string to count.
    EXPECT_TRUE(S::isCJK("abc\u4E2D"));
    EXPECT_FALSE(S::isCJK(""));
    EXPECT_TRUE(S::isThai("\u0E01"));
    EXPECT_TRUE(S::hasKorean("x\uD55C"));
    EXPECT_TRUE(S::hasJapanese("\u3042"));
    // An ideograph alone does not count as Japanese, though kana does.
    EXPECT_FALSE(S::hasJapanese("\u4E2D"));
    EXPECT_TRUE(S::hasInvalidCharacter("a\uFFFF"));
}

TEST(NSStringAdditions, WidthConversions) {
    // U+FF21 (full-width A), U+FF01 (full-width !), U+3000 (ideographic space)
    const std::string full = "\uFF21\uFF01\u3000";
    // The options are bit flags. Letters and digits belong to one, punctuation and the ideographic
    // space to the other, so the full-width exclamation mark stays until both are given.
    EXPECT_EQ(S::semiShapedStringWithOptions(full, S::kShapeAlphanumeric), "A\uFF01\u3000");
    EXPECT_EQ(S::semiShapedStringWithOptions(full, S::kShapeAlphanumeric | S::kShapeSymbols), "A! ");
    EXPECT_EQ(S::semiShapedStringWithOptions("\uFF10\uFF5A", S::kShapeAlphanumeric), "0z");
    EXPECT_EQ(S::fullShapedStringWithOptions("a !", S::kShapeSymbols), "a\u3000\uFF01");
    EXPECT_EQ(S::fullShapedStringWithOptions("a9~", S::kShapeAlphanumeric), "\uFF41\uFF19~");
    EXPECT_EQ(S::semiShapedStringWithOptions("plain", 3), "plain");
    // Empty input gives no value at all, not an empty string; callers have to test the result
    // before using it.
    EXPECT_FALSE(S::semiShapedStringWithOptions("", 3));
}

TEST(NSStringAdditions, ChineseScriptTables) {
    // The two directions are not exact inverses: 台 stays as it is on the way to traditional, yet 臺
    // becomes 台 on the way back.
    EXPECT_EQ(S::traditionalChineseString("国发后学台"), "國發後學台");
    EXPECT_EQ(S::simplifiedChineseString("國發後臺學"), "国发后台学");
    EXPECT_EQ(S::traditionalChineseString("abc 國"), "abc 國");
    EXPECT_EQ(S::simplifiedChineseString("ok"), "ok");
    EXPECT_FALSE(S::traditionalChineseString(""));
}

TEST(NSStringAdditions, KanaConversions) {
    // Small ヶ is converted along with the ordinary letters, and the space is passed through.
    EXPECT_EQ(S::hiraganaString("カタカナ ヶ"), "かたかな ゖ");
    EXPECT_EQ(S::katakanaString("ひらがな"), "ヒラガナ");
    // The iteration mark lies outside the converted range of letters and stays as it is.
    EXPECT_EQ(S::katakanaString("ゝ"), "ゝ");
    EXPECT_FALSE(S::hiraganaString(""));
}

TEST(NSStringAdditions, HtmlCleanUp) {
    EXPECT_EQ(S::stringByStrippingHTMLTags("<p>Hello <b>world</b></p>"), "Hello world");
    // A tag runs from the first opening bracket to the next closing one, so "<<b>" goes as a
    // single piece and "b>x" is left.
    EXPECT_EQ(S::stringByStrippingHTMLTags("<<b>b>x"), "b>x");
    // What stands between the brackets is not checked against real tag names. The spaces on both
    // sides survive, hence two in the result. An opening bracket that is never closed is kept, as
    // the next case shows.
    EXPECT_EQ(S::stringByStrippingHTMLTags("a < b and c > d"), "a  d");
    EXPECT_EQ(S::stringByStrippingHTMLTags("no tags <"), "no tags <");
    EXPECT_EQ(S::stringByStrippingHTMLTags("<i>\u4E2D</i>"), "\u4E2D");

    // The ampersand entity is decoded before the others, so its result is decoded again:
    // "&amp;lt;" becomes "&lt;" and then "<".
    EXPECT_EQ(S::stringReplacingHtmlSpecialCharacters("&amp;lt;"), "<");
    EXPECT_EQ(S::stringReplacingHtmlSpecialCharacters("&nbsp;"), " ");
    // Decimal references are resolved by code point: 8364 is 0x20AC, the euro sign, and 39 is the
    // apostrophe.
    EXPECT_EQ(S::stringReplacingHtmlSpecialCharacters("&quot;x&quot; &#8364;5 &mdash; &#39;"),
              "\"x\" \u20AC5 \u2014 '");
}

TEST(NSStringAdditions, PatternTests) {
    EXPECT_TRUE(S::isEmail("someone@example.com"));
    EXPECT_FALSE(S::isEmail("someone@example"));
    // The pattern has to cover the whole text; a valid address inside a longer string is not
    // enough.
    EXPECT_FALSE(S::isEmail("x someone@example.com"));
    EXPECT_TRUE(S::isGUID("{0F8FAD5B-D9CB-469F-A165-70867728950E}"));
    // Braces are optional: the generated form has none and passes as well.
    EXPECT_TRUE(S::isGUID(*S::GUID()));
    EXPECT_FALSE(S::isGUID("0F8FAD5B-D9CB-469F-A165"));
    EXPECT_TRUE(S::isURL("https://dict.example.com/search?q=word"));
    EXPECT_FALSE(S::isURL("ftp://example.com"));
}

TEST(NSStringAdditions, URLTestOfLongTextEndsInTime) {
    // A long run of valid characters with a bad one at the end is the worst case for a
    // backtracking pattern. The limit of 10 seconds is generous, so it trips on runaway matching
    // and not on a slow machine.
    const std::string text = "http://" + std::string(5000, 'a') + "!";
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(S::isURL(text));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(NSStringAdditions, TextHelpers) {
    EXPECT_EQ(S::stringReplacingInvlidFileNameCharacters("a\\b:c*d?e\"f<g>h|i/j"), "a_b_c_d_e_f_g_h_i_j");
    // Trimming takes the ideographic space too, but leaves the space between the words.
    EXPECT_EQ(S::stringByTrimmingUnvisibleChar(" \t\n\u3000word here\r\n"), "word here");
    EXPECT_EQ(S::stringByTrimmingUnvisibleChar("  "), "");

    // Digits are read in pairs: a single one left at the end is dropped, and reading stops at the
    // first pair that is not hexadecimal, so the 02 after "zz" is lost.
    EXPECT_EQ(S::hexToData("0aff1"), (platform::Bytes{0x0A, 0xFF}));
    EXPECT_EQ(S::hexToData("A"), platform::Bytes{});
    EXPECT_EQ(S::hexToData("01zz02"), platform::Bytes{0x01});

    // Matches do not overlap: "aaaa" holds "aa" twice, not three times.
    EXPECT_EQ(S::countOccurencesOf("aaaa", "aa", 0), 2u);
    EXPECT_EQ(S::countOccurencesOf("Ab ab AB", "ab", S::kCaseInsensitiveSearch), 3u);
    EXPECT_EQ(S::countOccurencesOf("Ab ab AB", "ab", 0), 1u);
    // The second word spells its accent as a separate combining mark. The default search treats
    // both spellings as equal, while the literal one compares the stored characters and finds one.
    EXPECT_EQ(S::countOccurencesOf("caf\u00E9 cafe\u0301", "caf\u00E9", 0), 2u);
    EXPECT_EQ(S::countOccurencesOf("caf\u00E9 cafe\u0301", "caf\u00E9", S::kLiteralSearch), 1u);
    EXPECT_EQ(S::countOccurencesOf("abc", "", 0), 0u);

    auto guid = S::GUID();
    ASSERT_TRUE(guid);
    // 32 hexadecimal digits and 4 hyphens, without braces.
    EXPECT_EQ(guid->size(), 36u);
    EXPECT_EQ(*guid, S::stringByTrimmingUnvisibleChar(*guid));
    for (char c : *guid)
        EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << *guid;
    EXPECT_NE(S::GUID(), guid);

    EXPECT_EQ(S::stringWithPoint(1, 2.5), "(x:1.000000 y:2.500000)");
    EXPECT_EQ(S::stringWithRect(1, 2, 3, 4), "(x:1.000000 y:2.000000 w:3.000000 h:4.000000)");
    EXPECT_EQ(S::stringWithSize(3, 4), "(w:3.000000 h:4.000000)");
    EXPECT_EQ(S::stringWithInteger(-7), "-7");
}

TEST(NSStringAdditions, LocalizedFromTheLanguageFolders) {
    testsupport::TempDir dir;
    // The locale variables choose the localisation; the program's language list does not.
    testsupport::ScopedEnv env{{"XDG_CONFIG_HOME", (dir / "config").string()}, {"LANGUAGE", "ja_JP"}};
    // Resetting once the variables are set keeps defaults loaded by earlier tests out of this one.
    platform::UserDefaults::resetStandardUserDefaults();
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setObject(platform::Array{"en"}, platform::kAppleLanguagesKey);

    std::filesystem::create_directories(dir / "res/ja.lproj");
    std::filesystem::create_directories(dir / "res/en.lproj");
    std::ofstream(dir / "res/ja.lproj/Localizable.strings")
        << "/* settings */\n\"Settings\" = \"\u8A2D\u5B9A\";\n"
        << "// quotes\n\"Say \\\"hi\\\"\" = \"line\\nbreak\";\n";
    std::ofstream(dir / "res/en.lproj/Menu.strings") << "\"Quit\" = \"Quit the program\";\n";
    const std::string res = (dir / "res").string();
    EXPECT_EQ(S::localizedFromTable("Settings", "Localizable", res), "\u8A2D\u5B9A");
    // Without a table name the Localizable table is used. The escaped quotes in the key and the
    // newline in the value are decoded when the file is read.
    EXPECT_EQ(S::localizedFromTable("Say \"hi\"", "", res), "line\nbreak");
    // A key that is not found comes back as its own text, so the caller always has something to
    // show; a missing resource folder below has the same effect.
    EXPECT_EQ(S::localizedFromTable("Unknown", "Localizable", res), "Unknown");
    // The Menu table exists in the English folder alone, so lookup moves on from Japanese to
    // English.
    EXPECT_EQ(S::localizedFromTable("Quit", "Menu", res), "Quit the program");
    EXPECT_EQ(S::localizedFromTable("Settings", "Localizable", (dir / "nowhere").string()), "Settings");
    // The defaults object is shared by the whole process, so the language list must not leak into
    // later tests.
    defaults.removeObjectForKey(platform::kAppleLanguagesKey);
    platform::UserDefaults::resetStandardUserDefaults();
}

TEST(NSArrayAdditions, IndexOfString) {
    // With duplicates the first position wins.
    EXPECT_EQ(NSArrayAdditions::indexOfString({"a", "b", "a"}, "a"), 0u);
    EXPECT_EQ(NSArrayAdditions::indexOfString({"a", "b"}, "b"), 1u);
    EXPECT_EQ(NSArrayAdditions::indexOfString({"a"}, "c"), NSNotFound);
    EXPECT_EQ(NSArrayAdditions::indexOfString({}, "a"), NSNotFound);
}

}  // namespace

}  // namespace foundation

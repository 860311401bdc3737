// The Vietnamese build's frame: start and stop with its word list, the lookup and its order, the
// classifier context, lines read into 12-byte entries and single glyphs.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "alphaline/classifier.h"
#include "rendered_line.h"
#include "viet_list_fixture.h"

namespace alphaline::vietnamese {
namespace {

// Low byte first: the bytes 0x06 0x00 read as 6. The caller must leave two bytes at the offset.
std::uint16_t u16At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

TEST(VietFrame, LookupsWithoutAList) {
    // The length is judged before the list: 1 and 21 units give -1 even with nothing mapped, while
    // 2 and 20, the limits themselves, get as far as the missing list and give -2.
    MapNoWordList("viet_frame_none");
    EXPECT_EQ(LookupLexiconWordWide(units(u"a")), -1);
    EXPECT_EQ(LookupLexiconWordWide(units(u"abcdefghijklmnopqrstu")), -1);
    EXPECT_EQ(LookupLexiconWordWide(units(u"ab")), -2);
    EXPECT_EQ(LookupLexiconWordWide(units(u"abcdefghijklmnopqrst")), -2);
    ReleaseLineRecognizer();
}

TEST(VietFrame, LookupsFoldTheBuildsCapitals) {
    MapVietWordList({"việt", "Nam", "tiếng", "ơn", "đi"}, "viet_frame_list");
    // With a list mapped, -1 means the word is not in it or has a length outside 2 to 20. "abcdef"
    // gives -2 because the list holds no word of six units, whereas "viet" has the length of
    // "việt" and gives -1.
    const struct {
        std::u16string word;
        int result;
    } cases[] = {
        {u"VI\u1EC6T", 0},  {u"vi\u1EC7t", 0}, {u"Vi\u1EC6t", 0}, {u"nam", 0},     {u"NAM", 0},
        {u"TI\u1EBENG", 0}, {u"\u01A0N", 0},   {u"\u0110I", 0},   {u"\u0111i", 0}, {u"viet", -1},
        {u"vi\u1EC5t", -1}, {u"abcdef", -2},   {u"a", -1},        {u"\u01A1", -1}, {u"n\u1EA1m", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LookupLexiconWordWide(units(c.word)), c.result);
    ReleaseLineRecognizer();
    EXPECT_EQ(LookupLexiconWordWide(units(u"nam")), -2);
}

TEST(VietFrame, EveryListedWordIsFoundInBothCases) {
    // Words of one length whose folded order differs from the order of their raw units.
    const std::vector<std::string> words = {"ăn", "Ăm", "an", "Ba", "bà", "Bá", "cơ", "CƯ", "đa", "Đe", "ệt"};
    // By raw units "Ba" (0x42) would come before "an" (0x61), but folded it comes after. A list
    // sorted one way and searched the other would miss some of these words.
    MapVietWordList(words, "viet_frame_order");
    for (const std::u16string w : {u"\u0103n", u"\u0103m", u"an", u"ba", u"b\u00E0", u"b\u00E1", u"c\u01A1",
                                   u"c\u01B0", u"\u0111a", u"\u0111e", u"\u1EC7t"}) {
        EXPECT_EQ(LookupLexiconWordWide(units(w)), 0);
        std::u16string upper = w;
        for (char16_t& u : upper)
            u = static_cast<char16_t>(VietToUpper(u));
        EXPECT_EQ(LookupLexiconWordWide(units(upper)), 0);
    }
    ReleaseLineRecognizer();
}

TEST(VietFrame, CompareFoldsOnlyTheGivenLength) {
    // A length of 2 hides the difference between "abc" and "abd", and length 0 makes any two words
    // equal. The units past the given length must not count, as nothing here marks where an entry
    // ends.
    const struct {
        std::u16string a, b;
        std::uint16_t length;
        int order;
    } cases[] = {
        {u"VI\u1EC6T", u"vi\u1EC7t", 4, 0},
        {u"abc", u"abd", 3, -1},
        {u"abd", u"abc", 3, 1},
        {u"abc", u"abd", 2, 0},
        {u"x", u"y", 0, 0},
        {u"\u0110", u"e", 1, 1},
        {u"\u00C0", u"\u00E1", 1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareVietWordFolded(units(c.a), units(c.b), c.length), c.order);
}

TEST(VietFrame, LoadLexiconKeepsTheFirstMapping) {
    MapVietWordList({"một"}, "viet_frame_first");
    MapVietWordList({"hai"}, "viet_frame_second_list");
    // Restarted over the second directory: the second list.
    EXPECT_EQ(LookupLexiconWordWide(units(u"hai")), 0);
    // Only the directory changes here; the recognizer is still running with the second list, so
    // neither the acquire nor the load may replace it.
    langres::OcrSetDataDirectory((TestDataDirectory("viet_frame_first").string() + "/").c_str());
    EXPECT_EQ(AcquireLineRecognizer(0), 1);
    EXPECT_EQ(LoadLexicon(kVietSubLanguage), 1);
    EXPECT_EQ(LookupLexiconWordWide(units(u"hai")), 0);
    EXPECT_EQ(LookupLexiconWordWide(units(u"m\u1ED9t")), -1);
    // One release drops the list, even after the extra acquire and load above.
    ReleaseLineRecognizer();
    // Sub-language 14 is not this build's: the load reports 1 but maps nothing, so the lookup
    // gives -2 although the directory holds "một".
    EXPECT_EQ(LoadLexicon(14), 1);
    EXPECT_EQ(LookupLexiconWordWide(units(u"m\u1ED9t")), -2);
}

TEST(VietFrame, ClassifierContext) {
    LineRecognitionContext context;
    ASSERT_TRUE(vietnamese::CreateClassifierContexts(&context));
    ASSERT_NE(context.classifier[0], nullptr);
    EXPECT_EQ(context.classifier[1], nullptr);
    EXPECT_EQ(context.classifier[0]->classCount, 230u);
    EXPECT_EQ(context.classifier[0]->featureLength, 385u);
    EXPECT_EQ(context.classifier[0]->projectedLength, 64u);
    EXPECT_EQ(context.classifier[0]->candidateLimit, 10u);
    EXPECT_EQ(context.classifier[0]->projectionShift, 7);
    EXPECT_TRUE(vietnamese::FreeClassifierContexts(&context));
}

TEST(VietFrame, BlankAndOversizedLinesAreRefusedUntouched) {
    LineImage blank(40, 20);
    // The size is a two-byte count and 512 entries of 12 bytes: 2 + 512 x 12 = 6146. The 0xAB
    // filling shows up any byte written by a refused line.
    std::vector<std::uint8_t> result(6146, 0xAB);
    EXPECT_EQ(RecognizeTextLine(result.data(), 7, 2, blank.image()), 0);
    LineImage wide(32767, 2);
    // Some ink, so that the width and not blankness is what refuses this line.
    wide.fill(0, 0, 3, 1);
    EXPECT_EQ(RecognizeTextLine(result.data(), 7, 2, wide.image()), 0);
    EXPECT_EQ(result, std::vector<std::uint8_t>(6146, 0xAB));
}

TEST(VietFrame, ComponentsTooDenseForTheirWidthFailTheLine) {
    // 20 specks over 9 columns: 20 x 14 >= 9 x 15.
    LineImage dense(9, 8);
    // Every other pixel both ways, so no two specks touch even at a corner and each stays a
    // component of its own.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j)
            dense.set(2 * i, 2 * j);
    std::vector<std::uint8_t> result(6146, 0xAB);
    EXPECT_EQ(RecognizeTextLine(result.data(), 7, 2, dense.image()), 0);
    EXPECT_EQ(result, std::vector<std::uint8_t>(6146, 0xAB));
    // 20 strokes over 100 columns are read.
    LineImage spread(100, 12);
    // Strokes two columns wide with three blank columns between them: 20 x 14 = 280 stays well
    // below 100 x 15 = 1500.
    for (int i = 0; i < 20; ++i)
        spread.fill(5 * i, 2, 5 * i + 1, 9);
    EXPECT_EQ(RecognizeTextLine(result.data(), 7, 2, spread.image()), 1);
    EXPECT_GE(u16At(result, 0), 20);
}

TEST(VietFrame, RenderedLineReadsBackInEntries) {
    MapNoWordList("viet_frame_line");
    ocrrender::RenderedPage page;
    ASSERT_TRUE(render("Vi\xE1\xBB\x87t ng\xE1\xBB\xAF", &page));
    LineImage line = lineOf(page);
    std::vector<std::uint8_t> result(6146, 0);
    ASSERT_EQ(RecognizeTextLine(result.data(), 7, 2, line.image()), 1);
    const int n = u16At(result, 0);
    ASSERT_GE(n, 6);
    std::u16string text;
    int previousLeft = -1;
    for (int e = 0; e < n; ++e) {
        // Entries follow the two-byte count, so the second one starts at byte 14. Each holds its
        // code at 0, left and right at 4 and 6, top and bottom at 8 and 10.
        const std::size_t at = 2 + 12 * e;
        text += static_cast<char16_t>(u16At(result, at));
        const int left = u16At(result, at + 4), right = u16At(result, at + 6);
        const int top = u16At(result, at + 8), bottom = u16At(result, at + 10);
        EXPECT_LE(left, right);
        // Rows count downwards from the top in the entries, unlike the component records, whose
        // yMin is the bottom row.
        EXPECT_LE(top, bottom);
        EXPECT_LT(bottom, page.height);
        // Entries run left to right and may share a left edge; the starting -1 lets the first one
        // begin at column 0.
        EXPECT_GE(left, previousLeft);
        previousLeft = left;
    }
    // The stand-in tables were drawn from this very print, so its letters read back exactly.
    EXPECT_NE(text.find(u"Vi\u1EC7t"), std::u16string::npos);
    EXPECT_NE(text.find(u"ng\u1EEF"), std::u16string::npos);
    ReleaseLineRecognizer();
}

TEST(VietFrame, SingleGlyphs) {
    ocrrender::RenderedPage page;
    ASSERT_TRUE(render("\xC6\xB0", &page));  // U+01B0
    LineImage glyph = inkOf(page);
    std::uint8_t out[16] = {};
    ASSERT_EQ(RecognizeSingleGlyph(out, 7, 2, glyph.image()), 1);
    ASSERT_GE(out[0], 1);
    // The count byte is followed by the code, low byte first, so U+01B0 shows as 0xB0.
    EXPECT_EQ(out[1], 0xB0);
    // A picture without ink is reported as a space, not as the letter of class 32.
    LineImage blank(0, 0);
    // Unlike a blank line, which RecognizeTextLine refuses with 0, a blank glyph succeeds with one
    // reading.
    ASSERT_EQ(RecognizeSingleGlyph(out, 7, 2, blank.image()), 1);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 32);
    EXPECT_EQ(out[2], 0);
}

}  // namespace
}  // namespace alphaline::vietnamese

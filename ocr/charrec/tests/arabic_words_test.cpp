// Latin words in Arabic lines: which words are read again in English, how the English reading is
// repaired from the protected Arabic characters and merged, and the pixel tests of a word's look.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "line_fixture.h"
#include "ocrcharrec/arabic_words.h"
#include "ocrcharrec/line_driver.h"
#include "ocrcore/recog_options.h"
#include "ocrcore/recog_records.h"

namespace ocr {
namespace {

using testing::FakeEntry;
using testing::Fakes;
using testing::Glyph;
using testing::Page;

PackedRect Box(int l, int t, int r, int b) {
    return PackedRect{static_cast<std::int16_t>(l), static_cast<std::int16_t>(t),
                      static_cast<std::int16_t>(r), static_cast<std::int16_t>(b)};
}

class ArabicWords : public ::testing::Test {
  protected:
    void SetUp() override { testing::InstallFakes(); }
    void TearDown() override {
        OcrUseLineRecognizers(nullptr);
        OcrResetServices();
    }
    RecogOptions Arabic() const {
        RecogOptions o{};
        OcrDecodeRecogOptions(28, &o);
        return o;
    }
    // The English build's answer: one entry per box (page rows from the bottom) within the word's box.
    static void EnglishReads(const PackedRect& word,
                             const std::vector<std::pair<char16_t, PackedRect>>& chars) {
        Fakes().entries.clear();
        for (const auto& [code, b] : chars)
            Fakes().entries.push_back(FakeEntry{
                static_cast<std::uint16_t>(code), 20, static_cast<std::uint16_t>(b.left - word.left),
                static_cast<std::uint16_t>(b.right - word.left), static_cast<std::uint16_t>(word.top - b.top),
                static_cast<std::uint16_t>(word.top - b.bottom)});
    }
};

// Characters 12 wide with 3 columns between, rows `bottom` to `bottom + height`.
std::vector<PackedRect> Row(int n, int left, int bottom, int height, int width = 12, int gap = 3) {
    std::vector<PackedRect> boxes;
    for (int i = 0; i < n; ++i)
        boxes.push_back(
            Box(left + i * (width + gap), bottom + height, left + i * (width + gap) + width - 1, bottom));
    return boxes;
}

TEST_F(ArabicWords, ALineWithoutCharactersIsLeftAlone) {
    Page page;
    const RecogOptions o = Arabic();
    EXPECT_EQ(ArabicRereadLatinWords(page.line(), page.image(), page.list(), 0, &o, 0), 1);
    EXPECT_EQ(page.line()->firstChild, nullptr);
    EXPECT_EQ(Fakes().calls, 0);
}

// An Arabic word, a space, a Latin word read with good distances, a space and an Arabic word.
struct MixedLine {
    std::vector<PackedRect> latin;
    PackedRect latinWord;
};

MixedLine AddMixedLine(Page& page, int height, const std::u16string& latin) {
    MixedLine m;
    int x = 10;
    for (const PackedRect& b : Row(3, x, 20, height))
        page.Add({0x0628, b, 30});
    x += 3 * 15;
    page.Add({' ', Box(x, 20 + height, x + 9, 20), 30});
    x += 12;
    m.latin = Row(static_cast<int>(latin.size()), x, 20, height);
    for (std::size_t i = 0; i < latin.size(); ++i)
        page.Add({latin[i], m.latin[i], 30});
    m.latinWord = Box(m.latin.front().left, 20 + height, m.latin.back().right, 20);
    x = m.latin.back().right + 4;
    page.Add({' ', Box(x, 20 + height, x + 9, 20), 30});
    x += 12;
    for (const PackedRect& b : Row(3, x, 20, height))
        page.Add({0x0645, b, 30});
    return m;
}

TEST_F(ArabicWords, ALatinWordIsReadAgainInEnglishAndMerged) {
    Page page(400, 100);
    const MixedLine m = AddMixedLine(page, 30, u"abc");
    EnglishReads(m.latinWord, {{'x', m.latin[0]}, {'y', m.latin[1]}, {'z', m.latin[2]}});
    const RecogOptions o = Arabic();
    ASSERT_EQ(ArabicRereadLatinWords(page.line(), page.image(), page.list(), 0, &o, 0), 1);
    EXPECT_EQ(Fakes().calls, 1);
    EXPECT_EQ(page.Codes(), u"\u0628\u0628\u0628 xyz \u0645\u0645\u0645");
    // The temporary group went back to the pool: the list holds the page's group alone.
    EXPECT_EQ(page.list()->firstGroup->next, nullptr);
}

TEST_F(ArabicWords, ARejectedWordUnderNineteenPixelsIsNotReadAgain) {
    Page page(400, 100);
    const MixedLine m = AddMixedLine(page, 17, u"abc");
    EnglishReads(m.latinWord, {{'x', m.latin[0]}, {'y', m.latin[1]}, {'z', m.latin[2]}});
    const RecogOptions o = Arabic();
    ASSERT_EQ(ArabicRereadLatinWords(page.line(), page.image(), page.list(), 0, &o, 0), 1);
    EXPECT_EQ(Fakes().calls, 0);
    EXPECT_EQ(page.Codes(), u"\u0628\u0628\u0628 abc \u0645\u0645\u0645");
}

TEST_F(ArabicWords, ShortEnglishResultsMergeByTheirLastCharacter) {
    struct Case {
        char16_t last;
        int width;  // of the one English character
        bool merged;
    } cases[] = {
        {'%', 12, true},   // a percent sign always
        {'7', 42, true},   // a digit 0 to 8 at least 20 wide inside the line
        {'7', 12, false},  // too narrow
        {'9', 42, false},  // not 0 to 8
        {'S', 42, false},  // no left edge moved
        {'9', 27, true},   // the line lost 15 of its 30 rows' width on the right: not accepted, merged
    };
    for (const Case& c : cases) {
        Page page(400, 100);
        const MixedLine m = AddMixedLine(page, 30, u"abc");
        // One character from the word's left edge to the right edge of one of its letters.
        const PackedRect one = Box(m.latinWord.left, m.latinWord.top, m.latinWord.left + c.width - 1, 20);
        EnglishReads(m.latinWord, {{c.last, one}});
        const RecogOptions o = Arabic();
        ASSERT_EQ(ArabicRereadLatinWords(page.line(), page.image(), page.list(), 0, &o, 0), 1);
        const std::u16string codes = page.Codes();
        EXPECT_EQ(codes.find(c.last) != std::u16string::npos, c.merged)
            << static_cast<char>(c.last) << c.width;
        EXPECT_EQ(codes.find(u"abc") == std::u16string::npos, c.merged)
            << static_cast<char>(c.last) << c.width;
    }
}

TEST_F(ArabicWords, AProtectedPercentSignIsRestoredAndItsDotDropped) {
    Page page(400, 100);
    std::vector<PackedRect> boxes = Row(3, 10, 20, 30);
    page.Add({'1', boxes[0], 30});
    page.Add({'2', boxes[1], 30});
    page.Add({0x066A, boxes[2], 30});
    const PackedRect word = Box(boxes[0].left, 50, boxes[2].right, 20);
    const PackedRect dot = Box(boxes[2].right - 1, 22, boxes[2].right, 20);
    EnglishReads(word, {{'4', boxes[0]}, {'5', boxes[1]}, {'%', boxes[2]}, {'.', dot}});
    const RecogOptions o = Arabic();
    ASSERT_EQ(ArabicRereadLatinWords(page.line(), page.image(), page.list(), 0, &o, 0), 1);
    EXPECT_EQ(Fakes().calls, 1);
    EXPECT_EQ(page.Codes(), u"45\u066A");
}

TEST_F(ArabicWords, ShortLastWordsKeepTheirArabicReading) {
    for (const std::u16string& text : {std::u16string(u"ab"), std::u16string(u"a")}) {
        Page page(400, 100);
        int x = 10;
        for (char16_t ch : text) {
            page.Add({ch, Box(x, 50, x + 11, 20), 30});
            x += 15;
        }
        const RecogOptions o = Arabic();
        ASSERT_EQ(ArabicRereadLatinWords(page.line(), page.image(), page.list(), 0, &o, 0), 1);
        EXPECT_EQ(Fakes().calls, 0);
        EXPECT_EQ(page.Codes(), text);
    }
}

TEST_F(ArabicWords, TheMergeNeedsBothEndsOfTheEnglishLine) {
    Page page(400, 100);
    for (const PackedRect& b : Row(3, 10, 20, 30))
        page.Add({0x0628, b, 30});
    Page english(400, 100);
    english.Add({'a', Box(11, 50, 21, 20)});  // no Arabic character starts at column 11
    english.Add({'b', Box(25, 50, 36, 20)});
    EXPECT_FALSE(ArabicMergeRereadWord(page.list(), page.line(), english.line()));
    EXPECT_EQ(page.Codes(), u"\u0628\u0628\u0628");
    Page matching(400, 100);
    matching.Add({'a', Box(10, 50, 21, 20)});
    matching.Add({' ', Box(22, 50, 24, 20)});
    matching.Add({'b', Box(25, 50, 36, 20)});
    EXPECT_TRUE(ArabicMergeRereadWord(page.list(), page.line(), matching.line()));
    EXPECT_EQ(page.Codes(), u"ab\u0628");
}

// ---- pixel tests --------------------------------------------------------------------------------------

TEST(ArabicWordPixels, BandRunsNeedFiveRowsOfInk) {
    Page page(200, 60);
    page.Paint(Box(10, 24, 59, 20));    // five rows
    page.Paint(Box(100, 23, 149, 20));  // four rows
    struct Case {
        int x0, x1, longest;
    } cases[] = {{0, 80, 50}, {90, 160, 0}, {30, 40, 10}};
    for (const Case& c : cases) {
        int longest = 0, previous = 0, end = 0, start = 0;
        LongestBandRun(c.x0, c.x1, 22, &longest, &previous, &end, &start, page.image());
        EXPECT_EQ(longest, c.longest) << c.x0;
        if (c.longest > 0) {
            EXPECT_EQ(end - start, c.longest);
        }
    }
    // A run reaching the end of the scan ends there; the old maximum becomes the previous one.
    int longest = 5, previous = 0, end = 0, start = 0;
    LongestBandRun(0, 40, 22, &longest, &previous, &end, &start, page.image());
    EXPECT_EQ(longest, 30);
    EXPECT_EQ(previous, 5);
    EXPECT_EQ(end, 40);
    EXPECT_EQ(start, 10);
}

TEST(ArabicWordPixels, RowProfileKeepsTheLowestOfEqualRows) {
    Page page(100, 40);
    std::uint16_t profile[10] = {};
    int row = 0, count = 0;
    RowInkProfile(profile, 10, 20, 0, 50, &row, &count, page.image());
    EXPECT_EQ(row, 0);
    EXPECT_EQ(count, 0);
    page.Paint(Box(5, 15, 24, 12));
    RowInkProfile(profile, 10, 20, 0, 50, &row, &count, page.image());
    EXPECT_EQ(row, 12);
    EXPECT_EQ(count, 20);
    EXPECT_EQ(profile[0], 0);
    EXPECT_EQ(profile[3], 20);
    // Outside the image every pixel is ink.
    EXPECT_FALSE(PixelIsBackground(-1, 5, 100, 40, 16, page.image().bits));
    EXPECT_TRUE(PixelIsBackground(1, 5, 100, 40, 16, page.image().bits));
}

TEST(ArabicWordPixels, ShapeTestsOfSmallAndPlainBoxesFail) {
    Page page(100, 60);
    page.Paint(Box(20, 40, 24, 10));  // a single bar
    const OcrImage image = page.image();
    EXPECT_FALSE(TwoBarTest(Box(10, 41, 35, 9), image));
    EXPECT_FALSE(BottomGapTest(Box(20, 13, 30, 10), image));  // under five rows
    EXPECT_FALSE(TopMarkTest(Box(20, 12, 30, 10), image));    // under three rows
    EXPECT_FALSE(RightTailTest(Box(20, 10, 30, 10), image));
    EXPECT_FALSE(LeftEdgeTest(Box(20, 10, 30, 10), image));
}

TEST(ArabicWordPixels, TwoBarsWithARightStemPassTheTwoBarTest) {
    Page page(100, 60);
    const PackedRect c = Box(0, 40, 20, 0);
    page.Paint(Box(0, 4, 19, 2));    // lower bar
    page.Paint(Box(0, 36, 19, 34));  // upper bar
    page.Paint(Box(16, 36, 19, 2));  // right stem
    page.Paint(Box(1, 30, 3, 10));   // shorter left stem
    EXPECT_TRUE(TwoBarTest(c, page.image()));
    // Without the gap between the bars the middle column holds one run.
    page.Paint(Box(9, 34, 11, 4));
    EXPECT_FALSE(TwoBarTest(c, page.image()));
}

TEST(ArabicWordPixels, WordsByTheirBaselineRun) {
    // A long thick run with no character over it looks Arabic; a word without ink does not.
    Page page(300, 80);
    page.Paint(Box(100, 26, 189, 20));
    ArabicBoxRecord chars[2] = {};
    ArabicBoxRecord word{Box(0, 50, 200, 10), 0, 1, &chars[0], nullptr};
    chars[0] = ArabicBoxRecord{Box(0, 40, 20, 10), 0, 0, nullptr, &chars[1]};
    chars[1] = ArabicBoxRecord{Box(25, 40, 45, 10), 0, 0, &chars[0], nullptr};
    EXPECT_TRUE(ArabicWordImageTest(&word, page.image()));
    Page blank(300, 80);
    EXPECT_FALSE(ArabicWordImageTest(&word, blank.image()));
}

}  // namespace
}  // namespace ocr

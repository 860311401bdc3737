#include "ocrcharrec/line_driver.h"

#include <gtest/gtest.h>

#include "line_fixture.h"
#include "ocrcharrec/post_process.h"
#include "ocrcore/recog_options.h"

namespace ocr {
namespace {

using testing::FakeEntry;
using testing::Fakes;
using testing::Glyph;
using testing::Page;

class LineDriver : public ::testing::Test {
  protected:
    void SetUp() override { testing::InstallFakes(); }
    void TearDown() override {
        OcrUseLineRecognizers(nullptr);
        OcrResetServices();
    }
};

// n entries, each `width` columns wide, side by side.
std::vector<FakeEntry> Row(int n, int width, std::uint16_t code = 'a') {
    std::vector<FakeEntry> entries;
    for (int i = 0; i < n; ++i)
        entries.push_back({code, 2, static_cast<std::uint16_t>(i * width),
                           static_cast<std::uint16_t>(i * width + width - 1), 0, 9});
    return entries;
}

TEST_F(LineDriver, TwentyOneEntriesNeedSixColumnsEach) {
    struct Case {
        int entries, columns;
        std::int32_t result;
    };
    // The reject test is count x 6 against the width of the entries' union.
    for (const Case& c : {Case{21, 126, -4}, Case{21, 127, 0}, Case{20, 100, 0}}) {
        Page page(300, 60);
        page.Add({'x', PackedRect{0, 40, 200, 10}});
        auto entries = Row(c.entries, 6);
        entries.back().x2 = static_cast<std::uint16_t>(c.columns - 1);
        Fakes().entries = entries;
        OcrCharResult records[64];
        EXPECT_EQ(OcrRecogLineChars(page.list(), page.line(), 5, records, 64, page.image()), c.result)
            << c.entries << " entries over " << c.columns;
    }
}

TEST_F(LineDriver, CancelComesFirstThenTheMissingLine) {
    OcrCharResult records[4];
    OcrRequestCancel();
    EXPECT_EQ(OcrRecogLineChars(nullptr, nullptr, 5, records, 4, OcrImage{}), -6);
    EXPECT_EQ(OcrRecogLineChars(nullptr, nullptr, 5, records, 4, OcrImage{}), -3);
    std::uint16_t text[4];
    EXPECT_EQ(OcrRecogLineText(nullptr, nullptr, 5, text, 4, OcrImage{}), -3);
}

TEST_F(LineDriver, RecordCapacityCountsTheEndRecord) {
    struct Case {
        std::uint32_t capacity;
        std::int32_t result;
        int written;
    };
    for (const Case& c : {Case{3, 0, 2}, Case{2, -4, 1}, Case{8, 0, 2}}) {
        Page page(300, 60);
        page.Add({'x', PackedRect{0, 40, 200, 10}});
        Fakes().entries = Row(2, 10, 'o');
        OcrCharResult records[8];
        EXPECT_EQ(OcrRecogLineChars(page.list(), page.line(), 5, records, c.capacity, page.image()),
                  c.result);
        for (int i = 0; i < c.written; ++i) {
            EXPECT_EQ(records[i].count, 1);
            EXPECT_EQ(records[i].candidates[0], u'o');
        }
        EXPECT_EQ(records[c.written].left, -1) << "capacity " << c.capacity;
        EXPECT_EQ(records[c.written].count, 0);
    }
}

TEST_F(LineDriver, EntriesBecomeNodesInPageCoordinates) {
    Page page(300, 100);
    page.Add({'x', PackedRect{50, 70, 149, 30}});
    Fakes().entries = {
        {'H', 3, 0, 9, 2, 38}, {' ', 0, 10, 14, 0, 40}, {'i', 4, 15, 20, 5, 38}, {7, 9, 21, 25, 0, 40}};
    RecogOptions o{};
    OcrDecodeRecogOptions(5, &o);
    OcrNode* copy = OcrCloneLine(page.list(), page.line());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(OcrRecogLineAlpha(&o, page.list(), copy, o.charsetFlags, page.image()), 1);
    EXPECT_EQ(Fakes().imageWidth, 100);
    EXPECT_EQ(Fakes().imageHeight, 41);
    EXPECT_EQ(Fakes().subLanguage, 1);
    EXPECT_EQ(copy->flags, 64);
    ASSERT_EQ(Page::CodesOf(copy), (std::u16string{u'H', u' ', u'i', 127}));
    const OcrNode* h = copy->firstChild;
    EXPECT_EQ(h->box, (PackedRect{50, 68, 59, 32}));
    EXPECT_EQ(h->next->cand.distances[0], 0);
    EXPECT_EQ(h->next->next->next->cand.distances[0], 255);
    EXPECT_EQ(copy->box, (PackedRect{50, 70, 75, 30}));
    // The caller's line keeps its one character.
    EXPECT_EQ(page.Codes(), u"x");
}

// A Thai tone mark stacked over an upper vowel can lie above the line's box (line finding of a block read at
// twice its size leaves it out): the cut of a Thai line reaches a quarter of the line's height above the box,
// up to the page's top row, and the entries come back in their page rows. Other languages cut the box.
TEST_F(LineDriver, ThaiLinesAreCutWithRoomForStackedMarksAbove) {
    struct Case {
        OcrModeMask mode;
        std::int16_t boxTop;
        int cutHeight;
        std::int16_t markTop;  // the page row of the cut's top row
        int inkRows;           // rows of the painted mark in the cut
        bool wide;             // the build's 12-byte entries
    };
    const Case cases[] = {
        {0x20, 70, 51, 80, 6, true},  // Thai: 40 / 4 rows more
        {0x20, 95, 70, 99, 6, true},  // Thai at the page's top: up to the last row
        {5, 70, 41, 70, 0, false},    // English: the box
        {0x1E, 70, 45, 70, 0, true},  // Vietnamese: a piece high above the box goes (test below)
    };
    for (const Case& c : cases) {
        testing::InstallFakes();
        Page page(300, 100);
        page.Add({'x', PackedRect{50, c.boxTop, 149, 30}});
        page.Paint(PackedRect{60, 80, 64, 75});  // the mark's ink, above the box
        // A consonant over the body and its mark in the cut's top six rows.
        const std::uint16_t markCode = c.wide ? 0x0E48 : '\'';
        Fakes().wide = c.wide;
        Fakes().entries = {{c.wide ? std::uint16_t{0x0E17} : std::uint16_t{'l'}, 3, 0, 9, 10, 40},
                           {markCode, 4, 10, 14, 0, 5}};
        RecogOptions o{};
        OcrDecodeRecogOptions(c.mode, &o);
        OcrNode* copy = OcrCloneLine(page.list(), page.line());
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(OcrRecogLineAlpha(&o, page.list(), copy, o.charsetFlags, page.image()), 1)
            << std::hex << c.mode;
        EXPECT_EQ(Fakes().imageHeight, c.cutHeight) << std::hex << c.mode;
        EXPECT_EQ(Fakes().inkRows, c.inkRows) << std::hex << c.mode;
        ASSERT_NE(copy->firstChild, nullptr);
        ASSERT_NE(copy->firstChild->next, nullptr);
        const OcrNode* mark = copy->firstChild->next;
        EXPECT_EQ(mark->cand.codes[0], markCode);
        EXPECT_EQ(mark->box.top, c.markTop) << std::hex << c.mode;
        EXPECT_EQ(mark->box.bottom, c.markTop - 5) << std::hex << c.mode;
    }
}

// A face that stacks a Vietnamese tone over a circumflex puts the tone above the line's box: the cut reaches
// a quarter of the line's height above the box and keeps there only the line's own marks, then ends at the
// top of what it kept. The line above's descenders (ink that goes on above the cut) and its dots below (a
// piece high in the room) are whitened.
TEST_F(LineDriver, VietnameseLinesKeepTheirOwnMarksAboveTheBox) {
    struct Case {
        const char* name;
        std::vector<PackedRect> ink;  // painted above the box (rows 71 to 80 are the room)
        int cutHeight;
        std::int16_t cutTop;  // the page row of the cut's top row
        int inkRows;          // rows of the cut that hold ink
    };
    const Case cases[] = {
        {"a tone just above the box", {PackedRect{60, 78, 64, 72}}, 53, 78, 7},
        {"a descender of the line above", {PackedRect{60, 90, 64, 72}}, 45, 70, 0},
        {"a dot below the line above", {PackedRect{60, 80, 63, 77}}, 45, 70, 0},
        {"a tone beside a descender", {PackedRect{60, 78, 64, 72}, PackedRect{100, 90, 104, 75}}, 53, 78, 7},
        {"no ink above", {}, 45, 70, 0},
    };
    for (const Case& c : cases) {
        testing::InstallFakes();
        Page page(300, 100);
        page.Add({'x', PackedRect{50, 70, 149, 30}});
        for (const PackedRect& r : c.ink)
            page.Paint(r);
        Fakes().wide = true;
        Fakes().entries = {{'e', 3, 0, 9, 10, 40}, {0x0301, 4, 10, 14, 0, 5}};
        RecogOptions o{};
        OcrDecodeRecogOptions(0x1E, &o);
        OcrNode* copy = OcrCloneLine(page.list(), page.line());
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(OcrRecogLineAlpha(&o, page.list(), copy, o.charsetFlags, page.image()), 1) << c.name;
        EXPECT_EQ(Fakes().imageHeight, c.cutHeight) << c.name;
        EXPECT_EQ(Fakes().inkRows, c.inkRows) << c.name;
        ASSERT_NE(copy->firstChild, nullptr);
        ASSERT_NE(copy->firstChild->next, nullptr);
        EXPECT_EQ(copy->firstChild->next->box.top, c.cutTop) << c.name;
        EXPECT_EQ(copy->box.top, c.cutTop) << c.name;
    }
}

// Line finding can leave the top rows of an Arabic line's highest dot outside its box: the cut reaches a
// quarter of the line's height above the box and keeps there only the line's own marks, as a Vietnamese cut
// does, but does not reach below the box. A dot the box clips comes back whole; the line above's descenders
// and its dots below are whitened.
TEST_F(LineDriver, ArabicLinesKeepTheirOwnDotsAboveTheBox) {
    struct Case {
        const char* name;
        std::vector<PackedRect> ink;  // painted on the page (rows 71 to 80 are the room)
        int cutHeight;
        std::int16_t cutTop;  // the page row of the cut's top row
        int inkRows;          // rows of the cut that hold ink
    };
    const Case cases[] = {
        {"a dot the box clips", {PackedRect{60, 74, 64, 66}}, 45, 74, 9},
        {"a descender of the line above", {PackedRect{60, 90, 64, 72}}, 41, 70, 0},
        {"a dot below the line above", {PackedRect{60, 80, 63, 77}}, 41, 70, 0},
        {"no ink above", {}, 41, 70, 0},
    };
    for (const Case& c : cases) {
        testing::InstallFakes();
        Page page(300, 100);
        page.Add({'x', PackedRect{50, 70, 149, 30}});
        for (const PackedRect& r : c.ink)
            page.Paint(r);
        Fakes().wide = true;
        Fakes().entries = {{0x0646, 3, 0, 9, 10, 40}, {0x0641, 4, 10, 14, 0, 5}};
        RecogOptions o{};
        OcrDecodeRecogOptions(0x1C, &o);
        OcrNode* copy = OcrCloneLine(page.list(), page.line());
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(OcrRecogLineAlpha(&o, page.list(), copy, o.charsetFlags, page.image()), 1) << c.name;
        EXPECT_EQ(Fakes().imageHeight, c.cutHeight) << c.name;
        EXPECT_EQ(Fakes().inkRows, c.inkRows) << c.name;
        EXPECT_EQ(copy->box.top, c.cutTop) << c.name;
    }
}

// On small type set solid the boxes of neighbouring lines overlap: the tail of a g of the line above or the
// top of an l of the line below reaches into the box and reads as a mark of its own. Of the box's top and
// bottom thirds, a piece that joins ink going on a third of the box past that edge and reaches no further
// into the box is whitened; the line's own letter touching a neighbour and its own marks at the edge, clipped
// by the box or not, stay.
TEST_F(LineDriver, InkOfNeighbouringLinesInTheBoxIsWhitened) {
    struct Case {
        const char* name;
        std::vector<PackedRect> ink;  // painted besides the line's own letter (the box's rows are 30 to 70)
        int inkRows;                  // rows of the cut that hold ink
    };
    const Case cases[] = {
        {"a descender of the line above", {PackedRect{60, 90, 64, 66}}, 26},
        {"an ascender of the line below", {PackedRect{60, 34, 64, 10}}, 26},
        {"both at once", {PackedRect{60, 90, 64, 66}, PackedRect{120, 34, 124, 10}}, 26},
        {"a letter of the line's own touching the line above", {PackedRect{60, 90, 64, 50}}, 36},
        {"a mark of the line's own at the box's top", {PackedRect{60, 70, 64, 66}}, 31},
        {"a mark of the line's own that the box clips", {PackedRect{60, 73, 64, 67}}, 30},
        {"a tail to the band's last row", {PackedRect{60, 90, 64, 58}}, 26},
        {"a tail one row past the band", {PackedRect{60, 90, 64, 57}}, 36},
    };
    for (const Case& c : cases) {
        testing::InstallFakes();
        Page page(300, 100);
        page.Add({'x', PackedRect{50, 70, 149, 30}});
        page.Paint(PackedRect{100, 60, 104, 35});  // the line's own letter, rows 35 to 60
        for (const PackedRect& r : c.ink)
            page.Paint(r);
        Fakes().entries = {{'l', 3, 50, 54, 10, 35}};
        RecogOptions o{};
        OcrDecodeRecogOptions(5, &o);
        OcrNode* copy = OcrCloneLine(page.list(), page.line());
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(OcrRecogLineAlpha(&o, page.list(), copy, o.charsetFlags, page.image()), 1) << c.name;
        EXPECT_EQ(Fakes().imageHeight, 41) << c.name;
        EXPECT_EQ(Fakes().inkRows, c.inkRows) << c.name;
    }
}

TEST_F(LineDriver, NoEntriesLeaveTheEmptyUnion) {
    Page page(300, 100);
    page.Add({'x', PackedRect{50, 70, 149, 30}});
    RecogOptions o{};
    OcrDecodeRecogOptions(5, &o);
    OcrNode* copy = OcrCloneLine(page.list(), page.line());
    ASSERT_EQ(OcrRecogLineAlpha(&o, page.list(), copy, 7, page.image()), 1);
    EXPECT_EQ(copy->firstChild, nullptr);
    EXPECT_EQ(copy->box, (PackedRect{32767, 0, 0, 32767}));
    OcrCharResult records[4];
    EXPECT_EQ(OcrRecogLineChars(page.list(), page.line(), 5, records, 4, page.image()), 0);
    EXPECT_EQ(records[0].left, -1);
}

TEST_F(LineDriver, PathsByLanguageAndCharset) {
    struct Case {
        OcrModeMask mode;
        int buildCalls;
        std::int32_t result;
        int subLanguage;
        std::uint16_t mask;
    };
    const Case cases[] = {
        {0, 0, 0, -1, 0},        // language 0: the CJK path without a recognizer keeps the characters
        {33, 0, -4, -1, 0},      // no build
        {0x201, 1, 0, 1, 0x40},  // Chinese without CJK bits goes to the English build
        {0x1B, 1, 0, 2, 7},      // Indonesian
        {0x10, 1, 0, 2, 7},      // Turkish
        {0x0A, 1, 0, 6, 7},      // Spanish: Western European sub-language 6
        {0x14, 1, 0, 4, 7},      // Central European sub-language 4
        {0x1D, 1, 0, 0, 20},     // alphanumeric with its own mask
        {0x0301, 0, -4, -1, 0},  // Chinese CJK path: the stand-in recognizer fails
    };
    for (const Case& c : cases) {
        testing::InstallFakes();
        Page page(300, 60);
        page.AddText(u"ab");
        Fakes().entries = Row(2, 10);
        OcrCharResult records[8];
        EXPECT_EQ(OcrRecogLineChars(page.list(), page.line(), c.mode, records, 8, page.image()), c.result)
            << std::hex << c.mode;
        EXPECT_EQ(Fakes().calls, c.buildCalls) << std::hex << c.mode;
        if (c.buildCalls > 0) {
            EXPECT_EQ(Fakes().subLanguage, c.subLanguage) << std::hex << c.mode;
            EXPECT_EQ(Fakes().mask, c.mask) << std::hex << c.mode;
        }
    }
}

TEST_F(LineDriver, CopiesGoBackToThePool) {
    Page page(300, 60);
    page.AddText(u"abc");
    const std::uint32_t inUse = page.list()->inUse;
    const std::uint32_t groups = page.list()->groupCount;
    Fakes().entries = Row(3, 10);
    OcrCharResult records[8];
    for (OcrModeMask mode : {5u, 0u, 33u, 0x40101u}) {
        OcrRecogLineChars(page.list(), page.line(), mode, records, 8, page.image());
        EXPECT_EQ(page.list()->inUse, inUse) << std::hex << mode;
        EXPECT_EQ(page.list()->groupCount, groups);
    }
    EXPECT_EQ(page.Codes(), u"abc");
}

TEST_F(LineDriver, ExhaustedPoolFailsTheCopy) {
    Page page(300, 60, 6);
    page.AddText(u"abcd");
    OcrCharResult records[8];
    EXPECT_EQ(OcrRecogLineChars(page.list(), page.line(), 0, records, 8, page.image()), -4);
    EXPECT_EQ(page.list()->inUse, 6u);
}

TEST_F(LineDriver, LanguageZeroReturnsTheLineInReadingOrder) {
    Page page(300, 60);
    page.Add({'b', PackedRect{30, 40, 39, 10}});
    page.Add({'a', PackedRect{10, 40, 19, 10}});
    OcrCharResult records[8];
    ASSERT_EQ(OcrRecogLineChars(page.list(), page.line(), 0, records, 8, page.image()), 0);
    EXPECT_EQ(records[0].candidates[0], u'a');
    EXPECT_EQ(records[0].top, 60 - 1 - 40);
    EXPECT_EQ(records[0].bottom, 60 - 1 - 10);
    EXPECT_EQ(records[1].candidates[0], u'b');
    // Reading direction 2 runs right to left.
    ASSERT_EQ(OcrRecogLineChars(page.list(), page.line(), 0x8000, records, 8, page.image()), 0);
    EXPECT_EQ(records[0].candidates[0], u'b');
}

TEST_F(LineDriver, VerticalLinesAreCutTurnedAndComeBackInPageFrame) {
    Page page(100, 300);
    // A vertical line: its box lies in the quarter-turned frame (x along the page's rows).
    page.Add({'x', PackedRect{20, 60, 119, 41}});
    page.line()->orient = 1;
    Fakes().entries = {{'A', 1, 0, 9, 0, 19}};
    OcrCharResult records[4];
    ASSERT_EQ(OcrRecogLineChars(page.list(), page.line(), 5, records, 4, page.image()), 0);
    EXPECT_EQ(Fakes().imageWidth, 100);
    EXPECT_EQ(Fakes().imageHeight, 20);
    PackedRect turned{20, 60, 29, 41};
    deRotationRECT(&turned, 1, 300, 100);
    EXPECT_EQ(records[0].left, turned.left);
    EXPECT_EQ(records[0].right, turned.right);
    EXPECT_EQ(records[0].top, 300 - 1 - turned.top);
}

TEST_F(LineDriver, TextKeepsHighSingleBytesAndCutsLongLines) {
    Page page(300, 60);
    page.Add({'x', PackedRect{0, 40, 200, 10}});
    Fakes().entries = {{'A', 1, 0, 9, 0, 9}, {153, 1, 10, 19, 0, 9}, {'b', 1, 20, 29, 0, 9}};
    std::uint16_t text[8];
    ASSERT_EQ(OcrRecogLineText(page.list(), page.line(), 5, text, 8, page.image()), 0);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), u"A\u2122b");
    // Three bytes need a capacity of five: four holds the terminator at the fourth byte only.
    text[0] = 'z';
    EXPECT_EQ(OcrRecogLineText(page.list(), page.line(), 5, text, 4, page.image()), -4);
    EXPECT_EQ(text[0], 'z');
    ASSERT_EQ(OcrRecogLineText(page.list(), page.line(), 5, text, 5, page.image()), 0);
}

TEST_F(LineDriver, JapaneseBackslashIsTheYenSign) {
    Page page(300, 60);
    page.Add({'\\', PackedRect{0, 40, 9, 10}});
    std::uint16_t text[4];
    // Japanese mode without CJK bits: the English build reads the line.
    Fakes().entries = {{'\\', 1, 0, 9, 0, 9}};
    ASSERT_EQ(OcrRecogLineText(page.list(), page.line(), 0x203, text, 4, page.image()), 0);
    EXPECT_EQ(text[0], 0x00A5);
}

TEST_F(LineDriver, IndexedEntriesLoadAndFindTheLine) {
    Page page(300, 60);
    page.Add({'x', PackedRect{0, 40, 9, 10}});
    Fakes().entries = {{'q', 1, 0, 9, 0, 9}};
    OcrCharResult records[4];
    EXPECT_EQ(OcrRecogIndexedLineChars(nullptr, 0, 5, records, 4, page.image()), -1);
    EXPECT_EQ(OcrRecogIndexedLineChars(page.list(), 1, 5, records, 4, page.image()), -3);
    EXPECT_EQ(OcrRecogIndexedLineChars(page.list(), 0, 5, records, 4, page.image()), 0);
    EXPECT_EQ(records[0].candidates[0], u'q');
    testing::Language().loads = 0;
    std::uint16_t text[4];
    EXPECT_EQ(OcrRecogIndexedLineText(page.list(), 0, 5, text, 4, page.image()), -2);
}

TEST_F(LineDriver, BuildResultsAsBytesAndRecords) {
    std::uint8_t result[kLineResultBytes] = {};
    Fakes().entries = {{'o', 1, 0, 4, 0, 9}, {'k', 2, 5, 9, 1, 9}};
    ASSERT_EQ(testing::FakeRecognizeTextLine(result, 7, 1, Page().image()), 1);
    std::uint8_t bytes[4];
    EXPECT_EQ(OcrAlphaResultToBytes(result, bytes, 2), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes), "o");

    Page page(300, 100);
    page.Add({'x', PackedRect{50, 70, 149, 30}});
    RecogOptions o{};
    OcrDecodeRecogOptions(5, &o);
    OcrCharResult records[4];
    EXPECT_EQ(OcrAlphaResultToCharResults(result, page.image(), &o, page.line(), records, 4), 1);
    EXPECT_EQ(records[1].left, 55);
    EXPECT_EQ(records[1].top, 100 - 1 - 70 + 1);
    EXPECT_EQ(records[2].left, -1);
    EXPECT_EQ(OcrAlphaResultToCharResults(result, page.image(), &o, page.line(), records, 2), 0);
    EXPECT_EQ(records[1].left, -1);
}

TEST_F(LineDriver, ArabicLinesKeepTheirRightToLeftOrder) {
    Page page(300, 60);
    page.Add({'x', PackedRect{0, 40, 200, 10}});
    Fakes().wide = true;
    // Entries from left to right: alef, 1, 2, beh. Read from the right, the number keeps its own order.
    Fakes().entries = {
        {0x0627, 1, 0, 9, 0, 9}, {'1', 1, 10, 19, 0, 9}, {'2', 1, 20, 29, 0, 9}, {0x0628, 1, 30, 39, 0, 9}};
    std::uint16_t text[8];
    ASSERT_EQ(OcrRecogLineText(page.list(), page.line(), 28, text, 8, page.image()), 0);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)),
              u"\u0628"
              u"12"
              u"\u0627");
}

}  // namespace
}  // namespace ocr

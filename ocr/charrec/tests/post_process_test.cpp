/*
 * Checks the clean-up of a recognised line: a test lays glyph codes and boxes on a small page,
 * runs one pass over its line, and compares the codes, boxes or candidate lists left behind. Most
 * cases call a single pass directly, while a few go through OcrPostProcessLine to pin which passes
 * a mode, a line state or an orientation lets run. Boxes are inclusive and count rows from the
 * bottom. The Latin spacing tests also depend on a process-wide dictionary hook, which their
 * fixture sets before each test and clears after it.
 */
#include "ocrcharrec/post_process.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "line_fixture.h"
#include "ocrcharrec/line_driver.h"
#include "ocrcore/bitmap_geometry.h"
#include "ocrcore/recog_options.h"
#include "page_render.h"

namespace ocr {
namespace {

using testing::Glyph;
using testing::Page;

// Double-byte codes carry the lead byte in the low half: 三 is A4 54 in Big5 and stands here as
// 0x54A4, and 中 is D6 D0 in GB and stands as 0xD0D6. A code typed in the usual byte order would
// name another character or none.
constexpr std::uint16_t kBig5Middle = 0xA4A4;  // 中
constexpr std::uint16_t kGbMiddle = 0xD0D6;    // 中
constexpr std::uint16_t kBig5Three = 0x54A4;   // 三
constexpr std::uint16_t kBig5Two = 0x47A4;     // 二

// PackedRect is ordered left, top, right, bottom with inclusive edges, and top is the larger row
// number. Box(10, 10, 4, 4) gives {10, 13, 13, 10}.
PackedRect Box(int left, int bottom, int width, int height) {
    return PackedRect{static_cast<std::int16_t>(left), static_cast<std::int16_t>(bottom + height - 1),
                      static_cast<std::int16_t>(left + width - 1), static_cast<std::int16_t>(bottom)};
}

RecogOptions Options(OcrModeMask mode) {
    RecogOptions o{};
    OcrDecodeRecogOptions(mode, &o);
    return o;
}

// Only the first case joins the dots. The others differ from it in the line flags, in language and
// orientation together, in the 0x4000 bit of the mode, or in the language alone, so a wrong join
// points to the condition that failed.
TEST(OcrPostProcessLine, BranchByLanguageStateAndOrientation) {
    // Two dots of a vertically read line join unless the line is skipped.
    struct Case {
        OcrModeMask mode;
        std::uint16_t state;
        std::uint16_t orient;
        std::u16string after;
    };
    const Case cases[] = {
        {0x4001, 0, 0, u":"},    // Chinese, reading direction 1
        {0x4001, 64, 0, u".."},  // read by an alphabetic build
        {0x4003, 0, 1, u".."},   // a vertical Japanese line
        {0x0001, 0, 0, u".."},   // reading direction 0
        {0x4006, 0, 0, u".."},   // French: the Latin branch
    };
    for (const Case& c : cases) {
        Page page;
        page.Add({'.', Box(10, 10, 4, 4)});
        page.Add({'.', Box(10, 20, 4, 4)});
        page.line()->flags = c.state;
        page.line()->orient = c.orient;
        const RecogOptions o = Options(c.mode);
        OcrPostProcessLine(page.image(), &o, page.list(), page.line());
        EXPECT_EQ(page.Codes(), c.after) << std::hex << c.mode;
    }
}

TEST(OcrJoinVerticalDots, PairsBecomeColonOrSemicolon) {
    struct Case {
        std::u16string before, after;
    };
    // A pair joins at the start of a line as well as at its end, and either a comma or an
    // apostrophe as the second mark gives the semicolon. A run of three dots stays whole instead
    // of turning into a colon and a dot.
    for (const Case& c : {Case{u"..a", u":a"}, Case{u".,a", u";a"}, Case{u".'", u";"}, Case{u"...a", u"...a"},
                          Case{u"a..", u"a:"}, Case{u".a", u".a"}}) {
        Page page;
        page.AddText(c.before);
        OcrJoinVerticalDots(page.list(), page.line());
        EXPECT_EQ(page.Codes(), c.after) << std::string(c.before.begin(), c.before.end());
    }
    Page page;
    page.Add({'.', Box(10, 10, 4, 4)});
    page.Add({'.', Box(12, 30, 4, 4)});
    OcrJoinVerticalDots(page.list(), page.line());
    // The joined node covers both dots: left is min(10, 12), top is max(13, 33), right is max(13,
    // 15) and bottom is min(10, 30). Its first distance is 0, whatever the dots had.
    EXPECT_EQ(page.line()->firstChild->box, (PackedRect{10, 33, 15, 10}));
    EXPECT_EQ(page.line()->firstChild->cand.distances[0], 0);
}

TEST(NodeCandCodeInsert, SwapsAListedCodeAndDropsTheTenth) {
    OcrNode node{};
    node.cand.count = 3;
    node.cand.codes[0] = 'a', node.cand.codes[1] = 'b', node.cand.codes[2] = 'c';
    node.cand.distances[0] = 5, node.cand.distances[1] = 6;
    // A code that is already listed trades places with the one in the target slot, so a, b, c
    // becomes c, b, a and the count stays 3.
    NodeCandCodeInsert(&node, 'c', 0);
    EXPECT_EQ(node.cand.count, 3);
    EXPECT_EQ(node.cand.codes[0], 'c');
    EXPECT_EQ(node.cand.codes[2], 'a');
    // A code that is not listed pushes the others down one slot and raises the count, giving z, c,
    // b, a.
    NodeCandCodeInsert(&node, 'z', 0);
    EXPECT_EQ(node.cand.count, 4);
    EXPECT_EQ(
        (std::u16string{node.cand.codes[0], node.cand.codes[1], node.cand.codes[2], node.cand.codes[3]}),
        u"zcba");
    EXPECT_EQ(node.cand.distances[0], 5);  // distances stay where they were
    EXPECT_EQ(node.state, 4);
    // Ten candidates fill the list. Inserting one more at the front shifts '0' to '8' down, '9'
    // falls off the end, and the count must not pass 10.
    node.cand.count = 10;
    for (int i = 0; i < 10; ++i)
        node.cand.codes[i] = static_cast<std::uint16_t>('0' + i);
    NodeCandCodeInsert(&node, 'x', 0);
    EXPECT_EQ(node.cand.count, 10);
    EXPECT_EQ(node.cand.codes[0], 'x');
    EXPECT_EQ(node.cand.codes[9], '8');
}

// The lead byte is the low one here too. 0x40A4 is lead A4 with trail 40, the lowest trail byte
// Big5 allows, while the trail 30 of 0x30A4 lies below that range and gets class 0.
TEST(CharClass, CodePageRanges) {
    EXPECT_EQ(CharClassBig5(0xB3A1), CC_WIDE_SYMBOL);
    EXPECT_EQ(CharClassBig5(0x40A4), CC_IDEOGRAPH);
    EXPECT_EQ(CharClassBig5('a'), CC_LOWER);
    EXPECT_EQ(CharClassBig5(0x30A4), 0);  // trail byte outside Big5
    EXPECT_EQ(CharClassShiftJis(0x4081), CC_WIDE_SYMBOL);
    EXPECT_EQ(CharClassGb(0xD0D6), CC_IDEOGRAPH);
    EXPECT_EQ(CharClassKsc(0xA1A1), CC_WIDE_SYMBOL);
    EXPECT_EQ(CharClassAscii('#'), CC_ASCII_SYMBOL);
    EXPECT_EQ(CharClassAscii('7'), CC_DIGIT);
    // Code 0 answers true as well, so this test alone cannot tell an empty code from a real
    // symbol.
    EXPECT_TRUE(IsSingleByteSymbol(0));
}

TEST(CandPromoteByClass, MovesEntriesWithTheirDistances) {
    CharCandidates c{};
    c.count = 3;
    c.codes[0] = 'a', c.codes[1] = 'b', c.codes[2] = '1';
    c.distances[0] = 10, c.distances[1] = 20, c.distances[2] = 30;
    // Unlike NodeCandCodeInsert, promotion shifts instead of swapping and takes the distance
    // along: a, b, 1 becomes 1, a, b, and the 30 of '1' moves to the front with it.
    EXPECT_EQ(CandPromoteByClass(1, &c, CC_DIGIT, '1'), CC_DIGIT);
    EXPECT_EQ(c.codes[0], '1');
    EXPECT_EQ(c.distances[0], 30);
    EXPECT_EQ(c.codes[2], 'b');
    // The class of the offered code has to be in the mask. 'q' is no digit, so the call returns 0
    // and the list keeps its order.
    EXPECT_EQ(CandPromoteByClass(1, &c, CC_DIGIT, 'q'), 0);  // class not allowed
    EXPECT_EQ(c.codes[0], '1');
    c.count = 10;
    for (int i = 0; i < 10; ++i)
        c.codes[i] = static_cast<std::uint16_t>('0' + i);
    // 'x' is not in the full list, so it enters at the front with distance 0 and the tenth entry,
    // '9', is dropped.
    CandPromoteByClass(1, &c, CC_LOWER, 'x');
    EXPECT_EQ(c.count, 10);
    EXPECT_EQ(c.codes[0], 'x');
    EXPECT_EQ(c.distances[0], 0);
    EXPECT_EQ(c.codes[9], '8');
}

TEST(OcrFixCommas, ShortLBeforeASpaceReadsComma) {
    // The two heights stand on the same bottom row beside an 'a' 30 rows high. At a third of that
    // height the 'l' is a comma; at full height it stays a letter.
    for (int height : {10, 30}) {
        Page page;
        page.Add({'a', Box(10, 10, 10, 30)});
        OcrNode* l = page.Add({'l', Box(22, 10, 3, height)});
        page.Add({' ', Box(26, 10, 5, 30)});
        // The comma is only the third candidate. When the pass takes it, the two codes trade
        // places, so 'l' turns up in slot 2 and remains available as an alternative.
        l->cand.count = 3;
        l->cand.codes[1] = '1';
        l->cand.codes[2] = ',';
        OcrFixCommas(1, page.line());
        EXPECT_EQ(l->cand.codes[0], height == 10 ? u',' : u'l');
        if (height == 10) {
            EXPECT_EQ(l->cand.codes[2], u'l');
        }
    }
}

// The look-alike fixers on a line of (code, box) characters; the codes afterwards.
std::u16string LookAlikes(int language, const std::vector<Glyph>& glyphs, int direction = 0) {
    Page page;
    for (const Glyph& g : glyphs)
        page.Add(g);
    // Only this pass runs, so the returned codes show its replacements without the joining and
    // spacing that OcrPostProcessLine may add.
    OcrLookAlikePass(language, page.line(), direction, 0xD0);
    return page.Codes();
}

TEST(OcrLookAlikePass, ZeroRuleByContext) {
    // These boxes are 30 by 30 with 5 blank columns between them. The same box b reads '0' between
    // digits and the circle 0xB3A1 between ideographs, so there the neighbours decide and not the
    // shape. The 15 by 15 box used last is half as high as its neighbours, which makes it the full
    // stop 0x43A1.
    const PackedRect a = Box(10, 10, 30, 30), b = Box(45, 10, 30, 30), c = Box(80, 10, 30, 30);
    // Between digits a tall O is a zero.
    EXPECT_EQ(LookAlikes(1, {{'1', a}, {'O', b}, {'5', c}}), u"105");
    // Between ideographs a square O is the circle, after a numeral even a narrow one.
    EXPECT_EQ(LookAlikes(1, {{kBig5Middle, a}, {'O', b}, {kBig5Middle, c}}),
              (std::u16string{kBig5Middle, 0xB3A1, kBig5Middle}));
    EXPECT_EQ(LookAlikes(1, {{kBig5Three, a}, {'O', Box(45, 10, 10, 30)}, {kBig5Middle, c}}),
              (std::u16string{kBig5Three, 0xB3A1, kBig5Middle}));
    // A short one is the full stop.
    EXPECT_EQ(LookAlikes(1, {{kBig5Middle, a}, {'o', Box(45, 10, 15, 15)}, {kBig5Middle, c}}),
              (std::u16string{kBig5Middle, 0x43A1, kBig5Middle}));
}

TEST(OcrLookAlikePass, OnesBarsAndLetters) {
    // The cases below share these boxes, with b only 4 columns wide, so their results differ
    // through the neighbouring codes and the language alone.
    const PackedRect a = Box(10, 10, 20, 30), b = Box(35, 10, 4, 30), c = Box(45, 10, 20, 30);
    EXPECT_EQ(LookAlikes(1, {{'|', b}}), u"l");
    // A digit on the left is enough to turn the bar into '1', even with a letter on the right.
    // Between two ideographs an 'l' becomes '1' as well, but between two letters it stays.
    EXPECT_EQ(LookAlikes(1, {{'7', a}, {'|', b}, {'x', c}}), u"71x");
    EXPECT_EQ(LookAlikes(1, {{kBig5Middle, a}, {'l', b}, {kBig5Middle, c}}),
              (std::u16string{kBig5Middle, '1', kBig5Middle}));
    EXPECT_EQ(LookAlikes(1, {{'a', a}, {'l', b}, {'b', c}}), u"alb");
    // 'r' between hanzi is 了 in simplified Chinese only.
    EXPECT_EQ(LookAlikes(2, {{kGbMiddle, a}, {'r', b}, {kGbMiddle, c}}),
              (std::u16string{kGbMiddle, 0xCBC1, kGbMiddle}));
    EXPECT_EQ(LookAlikes(1, {{kBig5Middle, a}, {'r', b}, {kBig5Middle, c}}),
              (std::u16string{kBig5Middle, 'r', kBig5Middle}));
}

TEST(OcrLookAlikePass, PByTheBottomOfItsNeighbour) {
    // 'g' reaches below the baseline, so a 'p' ending 3 rows above the bottom of 'g' still has a
    // descender and stays small. 'h' stands on the baseline, so a 'p' ending on that same row has
    // none and must be the capital.
    EXPECT_EQ(LookAlikes(1, {{'g', Box(10, 0, 20, 30)}, {'p', Box(32, 3, 20, 27)}}), u"gp");
    EXPECT_EQ(LookAlikes(1, {{'h', Box(10, 0, 20, 30)}, {'p', Box(32, 0, 20, 30)}}), u"hP");
}

TEST(OcrLookAlikePass, KoreanDashBetweenLetters) {
    // The two lines differ only in the width of the middle box. At 20 columns, as wide as the
    // letters, the code becomes '.'; at 12 columns, which also widens the gap after it from 5 to
    // 13, it becomes '-'.
    const std::u16string wide = LookAlikes(
        4, {{'a', Box(10, 10, 20, 30)}, {0xE9EC, Box(35, 20, 20, 10)}, {'b', Box(60, 10, 20, 30)}});
    EXPECT_EQ(wide, u"a.b");
    const std::u16string narrow = LookAlikes(
        4, {{'a', Box(10, 10, 20, 30)}, {0xE9EC, Box(35, 20, 12, 10)}, {'b', Box(60, 10, 20, 30)}});
    EXPECT_EQ(narrow, u"a-b");
}

TEST(OcrMergeLetterPairs, TouchingPairsJoin) {
    struct Case {
        std::u16string codes;
        int gap;
        std::u16string after;
    };
    // The first box ends at column 19 and the second starts at 19 + gap. Gap 0 shares that column
    // and joins; gap 1 puts the boxes side by side without overlap, and the pair stays. The order
    // of the letters counts too: "rn" is an m, "nr" is not.
    for (const Case& c :
         {Case{u"vv", 0, u"w"}, Case{u"vv", 1, u"vv"}, Case{u"rn", 0, u"m"}, Case{u"nr", 0, u"nr"}}) {
        Page page;
        page.Add({c.codes[0], Box(10, 10, 10, 20)});
        page.Add({c.codes[1], Box(19 + c.gap, 10, 10, 20)});
        OcrMergeLetterPairs(page.list(), page.line(), 0, 0);
        EXPECT_EQ(page.Codes(), c.after);
    }
    Page page;
    page.Add({'v', Box(10, 10, 10, 20)});
    page.Add({'v', Box(19, 10, 10, 20)});
    // The same overlapping pair that joined above stays apart when the third argument is 1.
    OcrMergeLetterPairs(page.list(), page.line(), 1, 0);
    EXPECT_EQ(page.Codes(), u"vv");
}

TEST(OcrFixLatinCase, DigitsAndCapitalsBetweenLetters) {
    // The case of the neighbours picks the letter: a zero becomes 'O' between capitals and 'o'
    // between small letters. The '1' of "AB1" has a letter on one side only and remains a digit.
    for (auto [before, after] : {std::pair{u"B0B", u"BOB"},
                                 {u"b0b", u"bob"},
                                 {u"a1b", u"alb"},
                                 {u"aBc", u"abc"},
                                 {u"AB1", u"AB1"}}) {
        Page page;
        page.AddText(before);
        OcrFixLatinCase(page.line());
        EXPECT_EQ(page.Codes(), after);
    }
}

// The glyphs of one rendered line as a recogniser returns them: the codes of `read` (one per glyph of the
// text, spaces between words) in the glyphs' boxes, rows from the bottom.
void AddRenderedLine(Page& page, const std::string& family, const std::string& text,
                     const std::u16string& read) {
    ocrrender::RenderOptions options;
    options.text = text;
    options.family = family;
    ocrrender::RenderedPage rendered;
    std::string error;
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on with the
    // glyphs added so far and is likely to report a second mismatch.
    ASSERT_TRUE(ocrrender::RenderPage(options, &rendered, &error)) << error;
    std::size_t at = 0;
    int previousRight = -1, previousWord = -1;
    for (const ocrrender::BoxRow& row : rendered.boxes) {
        // Of the rows the renderer reports, only those of level 6 stand for single glyphs. The
        // size check below stops the helper if a glyph covers more than one character, since
        // `read` could then no longer be matched one to one.
        if (row.level != 6) continue;
        ASSERT_EQ(row.text.size(), 1u) << row.text;  // no ligature
        ASSERT_LT(at, read.size());
        // The renderer counts rows from the top, the page from the bottom. On a page 400 high, a
        // glyph with top 100 and height 20 gets top 299 and bottom 280.
        const int top = rendered.height - 1 - row.top;
        const int bottom = top - row.height + 1;
        // A change of word number is the only sign of a space. Its box fills the columns between
        // the two glyphs, and `read` must hold a space at this very position or the codes would
        // slip against the boxes.
        if (previousWord >= 0 && row.word != previousWord) {
            ASSERT_EQ(read[at], u' ');
            page.Add({u' ', Box(previousRight + 1, bottom, row.left - previousRight - 1, row.height)});
            ++at;
        }
        page.Add({read[at++], Box(row.left, bottom, row.width, row.height)});
        previousRight = row.left + row.width - 1;
        previousWord = row.word;
    }
    // Catches a `read` longer than the text, whose surplus codes would otherwise go unnoticed.
    EXPECT_EQ(at, read.size());
}

// A capital drawn as tall as a capital keeps its case between letters; a small letter read as its capital
// (as tall as the small letters beside it) is lowered, and so is a capital I, K or L.
TEST(OcrFixLatinCase, RenderedCapitalsInsideWords) {
    struct Case {
        const char* text;
        std::u16string read, after;
    };
    // Where `read` equals the text, its capitals lie in the boxes of real capitals. Elsewhere a
    // capital's code is put in a small letter's box: 'S' is kept in "ExecStatusType" but lowered
    // in "verSion", which only the box height can tell apart.
    const Case cases[] = {
        {"GdkPixbufAnimation IPv6 ExecStatusType", u"GdkPixbufAnimation IPv6 ExecStatusType",
         u"GdkPixbufAnimation IPv6 ExecStatusType"},
        {"http.postData McDonald", u"http.postData McDonald", u"http.postData McDonald"},
        {"version como vivo", u"verSion cOmo viVo", u"version como vivo"},
        // Small i, k and l stand as high as their capitals: a capital read for them is lowered.
        {"golf timing hake", u"goLf tIming haKe", u"golf timing hake"},
    };
    // Letter heights and widths vary from face to face, so a limit that suits one family could
    // fail in another.
    for (const char* family : {"DejaVu Sans", "TeX Gyre Termes", "Liberation Mono"}) {
        for (const Case& c : cases) {
            Page page(4000, 400);
            AddRenderedLine(page, family, c.text, c.read);
            OcrFixLatinCase(page.line());
            EXPECT_EQ(page.Codes(), c.after) << family << ": " << c.text;
        }
    }
}

// The set outlives each test, so a test that relies on it has to assign its own words first, as
// LatinSpacing does in SetUp.
std::set<std::u16string>& Dictionary() {
    static std::set<std::u16string> words;
    return words;
}

// The words of Dictionary(), in any letter case.
class FakeDictionary : public LatinWordDictionary {
  public:
    // The word ends at a zero code. Only A to Z are lowered, so "Paris" matches "paris", and
    // entries in Dictionary() have to be written in small letters. The language is ignored and the
    // output buffer is left untouched.
    int FindPrototypeWord(int, const std::uint16_t* word, std::uint16_t*) const override {
        std::u16string w;
        for (int i = 0; word[i] != 0; ++i)
            w.push_back(static_cast<char16_t>(word[i] >= 'A' && word[i] <= 'Z' ? word[i] + 32 : word[i]));
        return Dictionary().count(w) ? 1 : 0;
    }
};

class LatinSpacing : public ::testing::Test {
  protected:
    void SetUp() override {
        OcrUseLatinWordDictionary(&dictionary_);
        Dictionary() = {u"mangio", u"pane", u"paris", u"kommt"};
    }
    // The hook was given the address of a member of this fixture. Without the reset it would point
    // to a destroyed object once the test ends.
    void TearDown() override { OcrUseLatinWordDictionary(nullptr); }
    FakeDictionary dictionary_;

    // Words of 10-pixel letters 2 apart; `wideAfter` letters (counted over the whole text) get a gap of 14.
    static void Lay(Page& page, const std::u16string& text, std::set<int> wideAfter) {
        // Indexes count the spaces too, so 8 in "mangio ilpane" is the 'l' of "il". A normal step
        // of 12 leaves 2 blank columns after a letter, a wide one of 24 leaves 14.
        int left = 10;
        for (std::size_t i = 0; i < text.size(); ++i) {
            page.Add({text[i], Box(left, 10, 10, 30)});
            left += 10 + (wideAfter.count(static_cast<int>(i)) ? 14 : 2);
        }
    }
};

TEST_F(LatinSpacing, GluedFunctionWordsGetTheirSpace) {
    struct Case {
        OcrModeMask mode;
        std::u16string text;
        std::set<int> wide;
        std::u16string after;
    };
    // Having "pane" in the dictionary is not enough: with even gaps "ilpane" stays glued, and only
    // the wide gap after the 'l' lets the space in. Modes 9 and 5 get the same text and gap, so
    // the language alone makes the difference there.
    const Case cases[] = {
        {9, u"mangio ilpane", {8}, u"mangio il pane"}, {9, u"mangio ilpane", {}, u"mangio ilpane"},
        {7, u"gehtund kommt", {3}, u"geht und kommt"}, {6, u"\u00E0Paris", {0}, u"\u00E0 Paris"},
        {5, u"mangio ilpane", {8}, u"mangio ilpane"},  // English has no such pass
    };
    for (const Case& c : cases) {
        Page page;
        Lay(page, c.text, c.wide);
        const RecogOptions o = Options(c.mode);
        OcrPostProcessLine(page.image(), &o, page.list(), page.line());
        EXPECT_EQ(page.Codes(), c.after) << std::hex << c.mode;
    }
}

TEST_F(LatinSpacing, InsertedSpaceFillsTheGap) {
    Page page;
    Lay(page, u"mangio ilpane", {8});
    OcrSplitGluedWords(page.list(), page.line(), 9);
    const OcrNode* l = page.line()->firstChild;
    // Eight steps lead from the first node to index 8, the 'l'. Its box spans columns 106 to 115
    // and the 'p' starts at 130, so the new space has to span 116 to 129, touching both without
    // overlap.
    for (int i = 0; i < 8; ++i)
        l = l->next;
    const OcrNode* space = l->next;
    ASSERT_EQ(space->cand.codes[0], ' ');
    EXPECT_EQ(space->box.left, l->box.right + 1);
    EXPECT_EQ(space->box.right, space->next->box.left - 1);
    EXPECT_EQ(space->level, NODE_INSERTED);
}

TEST(GapIsWordBreak, SixTimesTheMeanGap) {
    Page page;
    page.Add({'a', Box(10, 10, 10, 30)});
    page.Add({'b', Box(32, 10, 10, 30)});  // gap 12 after a
    page.Add({'c', Box(44, 10, 10, 30)});  // gaps of 2 after
    page.Add({'d', Box(56, 10, 10, 30)});
    const OcrNode* a = page.line()->firstChild;
    // The gap after 'a' is 12 columns, exactly six times the 2 columns after 'b' and 'c', and
    // already counts as a break. The same gap is refused when the second argument is 1.
    EXPECT_TRUE(GapIsWordBreak(a, 3, 100));
    EXPECT_FALSE(GapIsWordBreak(a, 1, 100));
    EXPECT_FALSE(GapIsWordBreak(a->next->next, 2, 100));
}

TEST(OcrResegmentVerticalStrokes, StrokesSplitAndRelabel) {
    const RecogOptions o = Options(0x4001);
    {
        // A two of two bars: the pieces are grouped again and read two.
        Page page(100, 100);
        // The node's box is looser than the ink, so the tight box expected afterwards, columns 12
        // to 26 and rows 15 to 55, shows that the node was rebuilt from the two bars and not
        // merely left alone.
        page.Add({kBig5Two, PackedRect{10, 60, 29, 10}});
        page.Paint(PackedRect{12, 55, 14, 15});
        page.Paint(PackedRect{24, 55, 26, 15});
        OcrResegmentVerticalStrokes(page.image(), &o, page.list(), page.line());
        ASSERT_EQ(page.Codes(), (std::u16string{kBig5Two}));
        EXPECT_EQ(page.line()->firstChild->box, (PackedRect{12, 55, 26, 15}));
    }
    {
        // A three that splits in two stays, and its pieces go back to the pool.
        Page page(100, 100);
        page.Add({kBig5Three, PackedRect{10, 60, 29, 10}});
        page.Paint(PackedRect{12, 55, 14, 15});
        page.Paint(PackedRect{24, 55, 26, 15});
        // Taken before the pass, so the comparison shows that nodes made for a rejected split are
        // not left in use.
        const std::uint32_t inUse = page.list()->inUse;
        OcrResegmentVerticalStrokes(page.image(), &o, page.list(), page.line());
        EXPECT_EQ(page.Codes(), (std::u16string{kBig5Three}));
        EXPECT_EQ(page.list()->inUse, inUse);
    }
    {
        // A tall '1' one column wide has no piece and goes; a low dash and a placed Latin 'l' stay.
        Page page(150, 100);
        page.Add({kBig5Middle, PackedRect{0, 60, 40, 10}});
        // The node to be removed stands in the middle of the line, so the pass must go on
        // correctly with the '-' after unlinking it.
        page.Add({'1', PackedRect{50, 60, 52, 10}});
        page.Paint(PackedRect{51, 55, 51, 15});
        page.Add({'-', PackedRect{60, 30, 69, 27}});
        OcrNode* l = page.Add({'l', PackedRect{80, 60, 82, 10}});
        l->charSize = 69;
        page.Add({kBig5Middle, PackedRect{90, 60, 139, 10}});
        OcrResegmentVerticalStrokes(page.image(), &o, page.list(), page.line());
        EXPECT_EQ(page.Codes(), (std::u16string{kBig5Middle, '-', 'l', kBig5Middle}));
    }
}

TEST(NodeGeometry, GapsAndSizes) {
    Page page;
    page.Add({'a', Box(10, 10, 5, 20)});
    page.Add({'b', Box(20, 10, 5, 30)});
    // Columns 0..9 blank (a leading run of 10), 14..19 and 24..30 blank.
    EXPECT_EQ(DaNodeMeanGapWidth(page.line(), 0, 30), (10 + 6 + 7) / 3);
    // Two means come packed in one value: the width in the low 32 bits, here 5, and the height in
    // the high 32 bits, (20 + 30) / 2 = 25.
    const std::uint64_t size = DaNodeMeanCharSize(page.line());
    EXPECT_EQ(size & 0xFFFFFFFF, 5u);
    EXPECT_EQ(size >> 32, 25u);
    OcrImage bitmap{};
    ASSERT_EQ(BitmapCreate1Bit(&bitmap, 20, 10), 1);
    std::memset(bitmap.bits, 0xFF, static_cast<std::size_t>(DibStride(20, 1) * 10));
    // A clear bit is ink, and 0x80 is the leftmost pixel of a byte, so 0x7F marks column 0 alone.
    // Trimming the full box must then shrink it to that single pixel.
    bitmap.bits[4 * DibStride(20, 1)] = 0x7F;  // ink at (0, 4)
    PackedRect box{0, 9, 19, 0};
    BitmapTrimBox(bitmap, &box);
    EXPECT_EQ(box, (PackedRect{0, 4, 0, 4}));
    EXPECT_FALSE(BitmapRowBlank(bitmap, PackedRect{0, 9, 19, 0}, 4));
    EXPECT_TRUE(BitmapColumnBlank(bitmap, PackedRect{0, 9, 19, 0}, 1));
    std::free(bitmap.header);
}

TEST(RightToLeft, MirrorAndReorder) {
    {
        Page page;
        page.AddText(u"\u00AB(<[{a");
        // Each bracket is replaced by its partner where it stands and nothing moves, so a second
        // call brings the line back.
        EXPECT_EQ(MirrorBrackets(page.line()), 1);
        EXPECT_EQ(page.Codes(), u"\u00BB)>]}a");
        MirrorBrackets(page.line());
        EXPECT_EQ(page.Codes(), u"\u00AB(<[{a");
    }
    struct Case {
        std::u16string before, after;
    };
    // Runs of Latin letters and digits are reversed in place, with the marks inside them: "12:30"
    // becomes "03:21" while the Arabic letters around it stay. A space between two Latin words
    // turns with the run, giving "dc ba", but one between an Arabic letter and a Latin word keeps
    // its place.
    const Case cases[] = {
        {u"\u0628"
         u"12:30"
         u"\u0627",
         u"\u0628"
         u"03:21"
         u"\u0627"},
        {u"\u0628"
         u"a"
         u"\u0627",
         u"\u0628"
         u"a"
         u"\u0627"},
        {u"\u0628"
         u"ab"
         u"\u0627",
         u"\u0628"
         u"ba"
         u"\u0627"},
        {u"12%", u"%21"},
        {u"ab cd", u"dc ba"},
        {u"\u0628 ab", u"\u0628 ba"},
    };
    for (const Case& c : cases) {
        Page page;
        page.AddText(c.before);
        ReorderRtlLine(page.line());
        EXPECT_EQ(page.Codes(), c.after);
    }
    Page empty;
    EXPECT_EQ(ReorderRtlLine(empty.line()), 0);
    EXPECT_EQ(NodeReverseChildren(empty.line()), 0);
}

TEST(OcrInsertWordSpaces, WideGapAmongNarrowOnes) {
    // Moving 'c' and 'd' by 10 columns widens the middle gap from 2 to 12. The glyph sizes do not
    // change, so the means of 10 and 31 hold for both lines and only the gap can bring in the
    // space.
    for (auto [wide, after] : {std::pair{true, u"ab cd"}, {false, u"abcd"}}) {
        Page page;
        page.Add({'a', Box(10, 10, 10, 31)});
        page.Add({'b', Box(22, 10, 10, 31)});
        page.Add({'c', Box(wide ? 44 : 34, 10, 10, 31)});
        page.Add({'d', Box(wide ? 56 : 46, 10, 10, 31)});
        int width = 0, height = 0;
        LatinMeanCharSize(page.line(), &width, &height);
        EXPECT_EQ(width, 10);
        EXPECT_EQ(height, 31);
        OcrInsertWordSpaces(page.list(), page.line(), 0);
        EXPECT_EQ(page.Codes(), after);
    }
    // 'l' and 'k' are both tall and still get different kinds, so the kind is not a measure of
    // height.
    EXPECT_EQ(LatinGlyphKind('l'), 2);
    EXPECT_EQ(LatinGlyphKind('k'), 0);
    EXPECT_EQ(LatinGlyphKind('o'), 1);
}

TEST(NodeSpliceLines, BLinesReplaceTheCharactersTheyCover) {
    Page a;
    // The digits fill columns 0 to 39 in steps of 10. 'P' at 11 to 18 lies within '2' and 'Q' at
    // 21 to 28 within '3', so those two are replaced while '1' and '4', which nothing covers, stay
    // at the ends.
    for (int i = 0; i < 4; ++i)
        a.Add({static_cast<std::uint16_t>('1' + i), Box(10 * i, 10, 10, 20)});
    Page b;
    b.Add({'P', Box(11, 10, 8, 20)});
    b.Add({'Q', Box(21, 10, 8, 20)});
    EXPECT_EQ(NodeSpliceLines(a.list(), b.list()), 1);
    EXPECT_EQ(a.Codes(), u"1PQ4");
    // With no characters in the first list there is nothing to splice into, and the call returns
    // 0.
    Page empty;
    EXPECT_EQ(NodeSpliceLines(empty.list(), b.list()), 0);
}

}  // namespace
}  // namespace ocr

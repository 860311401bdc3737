// The Western European forms of the splitting and grouping passes, run by the engine's passes over
// scripted records: a Central European table set with the Western European hooks, a word check of the
// test's own over a set of words, and line images drawn for the stroke measure.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "alphaline/glyph_grouping.h"
#include "alphaline/glyph_splitting.h"
#include "alphaline/we_split_group.h"
#include "alphaline_ce/ce_build.h"
#include "line_image.h"
#include "second_merge_fixture.h"

namespace alphaline {
namespace {

std::set<std::string>& listedWords() {
    static std::set<std::string> words;
    return words;
}
std::uint8_t fold1252(std::uint8_t b) {
    return (b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE) ? static_cast<std::uint8_t>(b + 0x20) : b;
}
std::int32_t isListed(const LineRecognitionContext*, const char* word) {
    return listedWords().count(word) ? 1 : 0;
}
const WordHooks kHooks{fold1252, isListed};

// The Western European hooks over the Central European classes (which hold the ASCII letters and Ä ä).
struct WesternTables {
    SecondBuildSpec spec;
    SecondBuildTables tables;
    explicit WesternTables(bool fold) : spec(ce::BuildSpec()) {
        we::SetWesternSplitAndGroup(&spec);
        spec.splitHooks.buildFold = fold;
        spec.groupHooks.buildFold = fold;
        MakeSecondBuildTables(spec, &tables);
        tables.profile.words = &kHooks;
    }
};
const SecondBuildTables& western(bool fold = true) {
    static const WesternTables folded(true), ascii(false);
    return fold ? folded.tables : ascii.tables;
}

using Box4 = std::array<int, 4>;

class WesternSplitGroup : public testing::SecondMergePassTest {
  protected:
    void SetUp() override {
        SecondMergePassTest::SetUp();
        use(western());
        listedWords().clear();
        group_->yMax = 19;  // the contour gaps are measured over the line's rows
    }
    // A glyph at column `left` whose bitmap and line image both hold the boxes (columns and rows inside
    // the glyph).
    ComponentRecord* drawn(char c, std::uint16_t d, int left, int w, std::initializer_list<Box4> boxes,
                           LineImage* image) {
        x_ = left;
        ComponentRecord* r = add(c, {{c, d}, {'x', static_cast<std::uint16_t>(d + 400)}}, 2, w, 0, 19);
        paint(r, boxes);
        for (const Box4& b : boxes)
            image->fill(left + b[0], b[1], left + b[2], b[3]);
        return r;
    }
    std::vector<std::uint16_t> counts(const ComponentRecord* r) const {
        std::vector<std::uint16_t> c(r->width(), 0);
        ColumnInkCounts(r->bitmap, r->width(), r->height(), c.data());
        return c;
    }
    // Scripts the two pieces of a cut: the piece whose first column is mostly ink reads `left`.
    void readPieces(char left, std::uint16_t dl, char right, std::uint16_t dr) {
        script([=](const std::uint8_t* b, int w, int h) -> std::vector<std::pair<char, std::uint16_t>> {
            int ink = 0;
            for (int y = 0; y < h; ++y)
                ink += b[y * w] == 0;
            if (2 * ink > h) return {{left, dl}};
            return {{right, dr}};
        });
    }
    bool splitFirstPass(ComponentRecord* r, std::uint16_t reference, int stroke) {
        const auto c = counts(r);
        return SplitAtBestColumn(&context_, &pool_, r, 10, 20, c.data(), reference, 0, 0x7, 2, stroke);
    }
    int resplit(int italic = 0) {
        return ResplitPoorGlyphs(&context_, group_, &pool_, 10, 20, italic, 0x7, state_->classType, 2);
    }
    int group(int italic = 0) {
        return GroupGlyphsIntoWords(&context_, group_, &pool_, 10, 20, italic, 0x7, 2);
    }
};

TEST_F(WesternSplitGroup, ThinJointIsFoundOnTheLineImage) {
    struct Case {
        const char* name;
        int imageWidth;
        std::vector<Box4> ink;  // image columns and rows
        std::vector<Box4> padding;
        int left, right;
        bool joint;
        int stroke;
    } cases[] = {
        // Two six-column strokes joined by one row: a thin joint in the middle half.
        {"joined", 40, {{10, 0, 15, 19}, {16, 10, 23, 10}, {24, 0, 29, 19}}, {}, 10, 29, true, 6},
        // One solid block: wide runs are not strokes, and nothing thin lies between.
        {"solid", 40, {{10, 0, 29, 19}}, {}, 10, 29, false, 7},
        // Strokes three columns wide are too thin to judge.
        {"thin", 40, {{10, 0, 12, 19}, {13, 10, 26, 10}, {27, 0, 29, 19}}, {}, 10, 29, false, 3},
        // The region reaches past the image's last column into the row padding: the padding is paper.
        {"padding", 13, {{4, 0, 6, 9}, {10, 0, 12, 9}}, {{13, 0, 15, 9}}, 4, 12, false, 3},
    };
    for (const Case& c : cases) {
        LineImage image(c.imageWidth, 20);
        for (const Box4& b : c.ink)
            image.fill(b[0], b[1], b[2], b[3]);
        for (const Box4& b : c.padding)
            image.fill(b[0], b[1], b[2], b[3]);
        ComponentRecord r{};
        r.xMin = static_cast<std::int16_t>(c.left);
        r.xMax = static_cast<std::int16_t>(c.right);
        r.yMin = 0;
        r.yMax = static_cast<std::int16_t>(c.ink[0][3]);
        const ocr::OcrImage view = image.image();
        int stroke = -1;
        EXPECT_EQ(we::FindThinJoint(&r, &stroke, 0, &view), c.joint) << c.name;
        EXPECT_EQ(stroke, c.stroke) << c.name;
    }
    ComponentRecord r{};
    r.xMax = 9;
    r.yMax = 9;
    int stroke = -1;
    EXPECT_FALSE(we::FindThinJoint(&r, &stroke, 0, nullptr));
    EXPECT_EQ(stroke, -1);
}

TEST_F(WesternSplitGroup, FirstPassChoosesByWidthReadingAndThinJoint) {
    struct Case {
        const char* name;
        char reading;
        std::uint16_t best, typed;
        int width, gap;
        bool jointDrawn;
        bool split;
    } cases[] = {
        // Narrow for two letters: a glyph that reads well is cut only at a thin joint.
        {"narrow well read, joint", 'x', 2500, 2500, 16, 2, true, true},
        {"narrow well read, solid", 'x', 2500, 2500, 16, 2, false, false},
        // One that reads badly is judged as the wider ones are: a bad reading is cut.
        {"narrow poorly read", 'x', 3200, 3200, 16, 2, false, true},
        {"narrow m under 3500", 'm', 3200, 3200, 16, 2, true, true},
        // Wide enough: a fair reading needs the joint and a stroke over twice the gap.
        {"fair reading, joint", 'x', 1500, 1500, 24, 2, true, true},
        {"fair reading, solid", 'x', 1500, 1500, 24, 2, false, false},
        {"good reading", 'x', 1400, 1400, 24, 2, true, false},
        {"bad reading", 'x', 2600, 2600, 24, 2, false, true},
        {"m reading badly but close to its second", 'm', 2400, 2400, 24, 2, false, false},
    };
    for (const Case& c : cases) {
        resetLine();
        LineImage image(60, 20);
        const int w = c.width;
        ComponentRecord* r = c.jointDrawn
                                 ? drawn(c.reading, c.best, 10, w,
                                         {{0, 0, 5, 19}, {6, 10, w - 7, 10}, {w - 6, 0, w - 1, 19}}, &image)
                                 : drawn(c.reading, c.best, 10, w, {{0, 0, w - 1, 19}}, &image);
        const ocr::OcrImage view = image.image();
        int stroke = -1;
        const bool wide = (c.typed > 1600 && 3 * w > 5 * 20) || 2 * w > 5 * 20;
        EXPECT_EQ(we::ChooseGlyphToSplit(
                      SplitChoice{&context_, r, &view, 0, 10, 20, c.gap, c.typed, wide, &stroke}),
                  c.split)
            << c.name;
    }
}

TEST_F(WesternSplitGroup, FirstPassBestColumnRules) {
    struct Case {
        const char* name;
        char whole;
        std::uint16_t best, reference;
        char left, right;
        std::uint16_t pieces;
        int stroke;
        bool split;
    } cases[] = {
        // Two letters read out of one are cut only through a column thin against the stroke.
        {"w as v v, thin cut", 'w', 2400, 2400, 'v', 'v', 900, 6, true},
        {"w as v v, no stroke", 'w', 2400, 2400, 'v', 'v', 900, -1, false},
        {"m as r n, thin stroke", 'm', 2400, 2400, 'r', 'n', 900, 2, false},
        {"M as n n, read well", 'M', 2000, 2000, 'n', 'n', 900, -1, false},
        // A stroke and a mark where the glyph reads fairly stay one letter.
        {"d as c l, reference 2400", 'd', 2400, 2400, 'c', 'l', 900, -1, false},
        {"d as c l, reference 2600", 'd', 2600, 2600, 'c', 'l', 900, -1, true},
        {"U as I J, read fairly", 'U', 2400, 2400, 'I', 'J', 900, -1, false},
        {"U as I J, read badly", 'U', 2600, 2600, 'I', 'J', 900, -1, true},
        // A thin column keeps a cut whatever the pieces read; the distance rule never takes a colon.
        {"poor pieces", 'x', 2400, 2400, 'h', 'k', 2300, -1, false},
        {"poor pieces, thin column", 'x', 2400, 2400, 'h', 'k', 2300, 6, true},
        {"colon piece", 'x', 2400, 2400, 'a', ':', 900, -1, false},
        {"colon piece, thin column", 'x', 2400, 2400, 'a', ':', 900, 6, true},
    };
    for (const Case& c : cases) {
        resetLine();
        readPieces(c.left, c.pieces, c.right, c.pieces);
        ComponentRecord* r = add(c.whole, {{c.whole, c.best}}, 6, 22);
        paint(r, {{0, 0, 7, 19}, {8, 0, 13, 0}, {14, 0, 21, 19}});
        EXPECT_EQ(splitFirstPass(r, c.reference, c.stroke), c.split) << c.name;
        EXPECT_EQ(count(), c.split ? 2 : 1) << c.name;
    }
}

TEST_F(WesternSplitGroup, FirstPassLeavesTheLastLowInkColumnUntried) {
    for (const bool westernBuild : {true, false}) {
        use(westernBuild ? western() : ce::BuildTables());
        resetLine();
        readPieces('a', 900, 'b', 900);
        ComponentRecord* r = add('x', {{'x', 2400}}, 6, 22);
        paint(r, {{0, 0, 9, 19}, {10, 0, 10, 0}, {11, 0, 21, 19}});  // one low-ink column
        EXPECT_EQ(splitFirstPass(r, 2400, -1), !westernBuild) << westernBuild;
    }
}

TEST_F(WesternSplitGroup, TheWiderPieceOfABestColumnCutIsCutAgain) {
    // Two profile cuts (the ends of a low bar) that read badly, a best-column cut just after the first, and
    // a weak column in the wider piece that only its own columns' counts show.
    for (const bool westernBuild : {true, false}) {
        use(westernBuild ? western() : ce::BuildTables());
        resetLine();
        script([](const std::uint8_t*, int w, int) -> std::vector<std::pair<char, std::uint16_t>> {
            if (w == 12 || w == 15) return {{'h', 900}};
            if (w == 29) return {{'k', 900}};
            return {{'x', 3000}};
        });
        ComponentRecord* r = add('x', {{'x', 2400}}, 2, 40);
        paint(r, {{0, 0, 9, 19},
                  {10, 0, 13, 0},
                  {14, 0, 24, 19},
                  {25, 0, 25, 11},
                  {26, 0, 26, 5},
                  {27, 0, 27, 11},
                  {28, 0, 39, 19}});
        const auto c = counts(r), spans = [&] {
            std::vector<std::uint16_t> s(r->width(), 0);
            ColumnInkSpans(r->bitmap, r->width(), r->height(), s.data());
            return s;
        }();
        std::uint16_t cuts[100];
        ASSERT_EQ(FindCutColumns(cuts, r, 10, c.data(), spans.data(), 0), 2);
        EXPECT_TRUE(SplitGlyph(&context_, &pool_, r, 10, 20, 0x7, 0, 2));
        EXPECT_EQ(text(), westernBuild ? "hhh" : "hk") << westernBuild;
    }
}

TEST_F(WesternSplitGroup, AnMBetweenDigitsMayBeCutIntoFairPieces) {
    for (const bool digits : {true, false}) {
        resetLine();
        readPieces('h', 2600, 'k', 2600);  // tall letters, which fit the pieces' zones
        add(digits ? '1' : 'a', {}, 2, 8);
        ComponentRecord* r = add('m', {{'m', 2800}}, 2, 22);
        paint(r, {{0, 0, 7, 19}, {8, 0, 13, 0}, {14, 0, 21, 19}});
        add(digits ? '2' : 'b', {}, 2, 8);
        EXPECT_EQ(splitFirstPass(r, 2800, -1), digits) << digits;
    }
}

TEST_F(WesternSplitGroup, LatePassLowersTheReferenceInListedWords) {
    struct Case {
        char reading;
        std::uint16_t best;
        int width;
        bool listed;
        int length;
        int mode;
        std::uint16_t reference;
    } cases[] = {
        {'x', 3000, 12, true, 6, 3, 2000},
        {'x', 3000, 12, true, 5, 3, 2500},
        {'x', 3000, 12, false, 6, 4, 3000},
        {'h', 3000, 12, false, 4, 1, 3000},
        {'&', 3000, 12, false, 4, 2, 3000},
        // A double quotation mark is never tried, however wide.
        {'"', 3000, 60, false, 4, 0, 0},
    };
    for (const Case& c : cases) {
        resetLine();
        ComponentRecord* r = add(c.reading, {{c.reading, c.best}, {'z', 3400}}, 6, c.width);
        std::uint16_t reference = 0;
        const int mode = we::ChooseGlyphToResplit(ResplitChoice{&context_, r, nullptr, state_->classType, 0,
                                                                10, 20, c.listed, c.length, &reference});
        EXPECT_EQ(mode, c.mode) << c.reading << " " << c.length;
        if (c.mode) {
            EXPECT_EQ(reference, c.reference) << c.reading << " " << c.length;
        }
    }
}

TEST_F(WesternSplitGroup, LatePassTriesAWellReadNOnlyWithAThinLowerColumn) {
    for (const bool thin : {true, false}) {
        resetLine();
        LineImage image(60, 20);
        // The arches' stems joined by one row low down, or by a solid lower part.
        ComponentRecord* r =
            thin ? drawn('n', 900, 10, 20, {{0, 0, 5, 19}, {6, 10, 13, 10}, {14, 0, 19, 19}}, &image)
                 : drawn('n', 900, 10, 20, {{0, 0, 5, 19}, {6, 0, 13, 12}, {14, 0, 19, 19}}, &image);
        r->candidateCount = 1;
        const ocr::OcrImage view = image.image();
        std::uint16_t reference = 0;
        EXPECT_EQ(we::ChooseGlyphToResplit(ResplitChoice{&context_, r, &view, state_->classType, 0, 10, 20,
                                                         false, 1, &reference}) != 0,
                  thin);
    }
}

TEST_F(WesternSplitGroup, LatePassCutsABrokenDIntoCAndIOnly) {
    for (const char stroke : {'i', 'l'}) {
        resetLine();
        script([stroke](const std::uint8_t*, int, int h) -> std::vector<std::pair<char, std::uint16_t>> {
            if (h <= 12) return {{'c', 900}};
            return {{stroke, 900}};
        });
        // A bowl and a bar low down, and a stem broken at row 9.
        ComponentRecord* r = add('d', {{'d', 1500}}, 2, 16);
        paint(r, {{0, 0, 7, 11}, {8, 0, 11, 0}, {12, 0, 15, 8}, {12, 10, 15, 19}});
        EXPECT_EQ(resplit(), stroke == 'i' ? 1 : 0) << stroke;
        EXPECT_EQ(text(), stroke == 'i' ? "ci" : "d") << stroke;
    }
}

TEST_F(WesternSplitGroup, LatePassCutsWOnlyUnderATopBridgeAndNeverM) {
    struct Case {
        char whole, left, right;
        bool bridge;
        const char* result;
    } cases[] = {
        {'w', 'v', 'v', false, "w"},
        {'w', 'v', 'v', true, "vv"},
        {'m', 'r', 'n', true, "m"},
    };
    for (const Case& c : cases) {
        resetLine();
        readPieces(c.left, 900, c.right, 900);
        ComponentRecord* r = add(c.whole, {{c.whole, 2400}, {'z', 2800}}, 2, 22);
        if (c.bridge)
            paint(r, {{0, 0, 7, 19}, {8, 0, 13, 0}, {8, 18, 13, 19}, {14, 0, 21, 19}});
        else
            paint(r, {{0, 0, 7, 19}, {8, 0, 13, 0}, {14, 0, 21, 19}});
        resplit();
        EXPECT_EQ(text(), c.result) << c.whole << " " << c.bridge;
    }
}

TEST_F(WesternSplitGroup, LatePassCutsAnItalicPWhoseLeftPieceReadsNine) {
    for (const int italic : {1, 0}) {
        resetLine();
        readPieces('9', 2000, 'x', 2500);  // together worse than the whole
        ComponentRecord* r = add('p', {{'p', 2000}, {'z', 2400}}, 2, 22);
        paint(r, {{0, 0, 7, 19}, {8, 0, 13, 0}, {14, 0, 21, 19}});
        resplit(italic);
        EXPECT_EQ(text(), italic ? "9x" : "p") << italic;
    }
}

TEST_F(WesternSplitGroup, LatePassCutsAnNAtItsRepeatPeriod) {
    struct Case {
        int neighbourWidth;  // 0: none
        const char* result;
    } cases[] = {
        {0, "nr"},
        {5, "nrx"},  // too narrow to make an m with
        {12, "nx"},  // the n and the first half of its neighbour read m
    };
    for (const Case& c : cases) {
        resetLine();
        script([](const std::uint8_t* b, int w, int h) -> std::vector<std::pair<char, std::uint16_t>> {
            if (w == 30) return {{'m', 2000}};
            if (w == 10 && b[4] == 0) return {{'r', 1200}};  // the second period, with its foot
            if (w == 11 && h == 20) return {{'n', 1300}};
            return {{'x', 3000}};
        });
        // Two stems under a thin bar, ten columns apart; a small foot marks the second period.
        ComponentRecord* r = add('n', {{'n', 2400}, {'h', 2800}}, 2, 20);
        paint(r, {{0, 0, 3, 19}, {4, 17, 9, 19}, {10, 0, 13, 19}, {14, 17, 19, 19}, {14, 0, 15, 0}});
        if (c.neighbourWidth) paint(add('x', {}, 2, c.neighbourWidth), {{0, 0, c.neighbourWidth - 1, 19}});
        resplit();
        EXPECT_EQ(text(), c.result) << c.neighbourWidth;
        if (c.neighbourWidth == 0) {
            EXPECT_EQ(group_->firstChild->xMax, 10);
            EXPECT_EQ(group_->firstChild->next->xMin, 10);
        }
    }
}

// An n is not cut at its repeat period into pieces that both read worse than it reads whole (a bold n read
// "xr" in a listed sein); pieces of which one reads better still take the cut.
TEST_F(WesternSplitGroup, LatePassKeepsAnNWhosePeriodPiecesReadWorse) {
    struct Case {
        std::uint16_t left, right;  // the two periods' distances; the n reads 1900 whole
        const char* result;
    } cases[] = {
        {2000, 1950, "n"},
        {2000, 1850, "nr"},
        {1850, 2000, "nr"},
    };
    for (const Case& c : cases) {
        resetLine();
        script([c](const std::uint8_t* b, int w, int h) -> std::vector<std::pair<char, std::uint16_t>> {
            if (w == 10 && b[4] == 0) return {{'r', c.right}};
            if (w == 11 && h == 20) return {{'n', c.left}};
            return {{'x', 3000}};
        });
        ComponentRecord* r = add('n', {{'n', 1900}, {'h', 2800}}, 2, 20);
        paint(r, {{0, 0, 3, 19}, {4, 17, 9, 19}, {10, 0, 13, 19}, {14, 17, 19, 19}, {14, 0, 15, 0}});
        resplit();
        EXPECT_EQ(text(), c.result) << c.left << " " << c.right;
    }
}

TEST_F(WesternSplitGroup, BitmapTests) {
    resetLine();
    ComponentRecord* d = add('d', {}, 2, 16);
    paint(d, {{0, 0, 7, 11}, {12, 0, 15, 8}, {12, 10, 15, 19}});
    EXPECT_TRUE(we::IsRightStemBroken(d));
    ComponentRecord* whole = add('d', {}, 2, 16);
    paint(whole, {{0, 0, 7, 11}, {12, 0, 15, 19}});
    EXPECT_FALSE(we::IsRightStemBroken(whole));
    ComponentRecord* n = add('n', {}, 2, 20);
    paint(n, {{0, 0, 5, 19}, {6, 10, 13, 10}, {14, 0, 19, 19}});
    EXPECT_TRUE(we::HasThinLowerColumn(n, 6));
    EXPECT_FALSE(we::HasThinLowerColumn(n, 1));
    ComponentRecord* w = add('w', {}, 2, 22);
    paint(w, {{0, 0, 7, 19}, {8, 0, 13, 0}, {14, 0, 21, 19}});
    EXPECT_FALSE(we::HasTopInkBridge(w, 8));
    ComponentRecord* bridged = add('w', {}, 2, 22);
    paint(bridged, {{0, 0, 7, 19}, {8, 0, 13, 0}, {8, 18, 13, 19}, {14, 0, 21, 19}});
    EXPECT_TRUE(we::HasTopInkBridge(bridged, 8));
    int period = 0;
    EXPECT_FALSE(we::FindRepeatPeriod(d, &period));
    ComponentRecord* m = add('m', {}, 2, 20);
    paint(m, {{0, 0, 3, 19}, {4, 17, 9, 19}, {10, 0, 13, 19}, {14, 17, 19, 19}});
    EXPECT_TRUE(we::FindRepeatPeriod(m, &period));
    EXPECT_EQ(period, 10);
}

TEST_F(WesternSplitGroup, DoubleQuoteOpeningAWordIsNotJoinedByRecognition) {
    for (const bool opens : {true, false}) {
        resetLine();
        group_->yMax = 19;
        script([](const std::uint8_t*, int w, int) -> std::vector<std::pair<char, std::uint16_t>> {
            if (w <= 14) return {{'W', 300}};
            return {{'z', 3000}};
        });
        if (!opens) paint(add('x', {{'x', 1700}}, 6, 8, 0, 11), {{0, 0, 7, 11}});
        paint(add('"', {{'"', 1700}}, 2, 4, 10, 19), {{0, 0, 3, 9}});
        paint(add('o', {{'o', 1700}}, 2, 8, 0, 11), {{0, 0, 7, 11}});
        EXPECT_EQ(group(), 1);
        EXPECT_EQ(text(), opens ? "\"o" : "xW") << opens;
    }
}

TEST_F(WesternSplitGroup, TwoHighMarksBecomeADoubleQuote) {
    for (const std::uint16_t joint : {300, 2500}) {
        resetLine();
        group_->yMax = 19;
        script([joint](const std::uint8_t*, int, int) -> std::vector<std::pair<char, std::uint16_t>> {
            return {{'v', joint}};
        });
        for (int i = 0; i < 2; ++i) {
            ComponentRecord* r = add('\'', {{'\'', 1700}}, 2, 3, 14, 19);
            paint(r, {{0, 0, 2, 5}});
            r->zoneFlags = 0x80;
        }
        group();
        EXPECT_EQ(text(), "\"") << joint;
    }
}

TEST_F(WesternSplitGroup, StrokesOfAnItalicLineJoinOnlyByARescue) {
    for (const int italic : {0, 1}) {
        resetLine();
        group_->yMax = 19;
        script([](const std::uint8_t*, int, int) -> std::vector<std::pair<char, std::uint16_t>> {
            return {{'U', 300}};
        });
        paint(add('l', {{'l', 1700}}, 1, 3), {{0, 0, 2, 19}});
        paint(add('l', {{'l', 1700}}, 1, 3), {{0, 0, 2, 19}});
        group(italic);
        EXPECT_EQ(text(), italic ? "ll" : "U") << italic;
    }
}

TEST_F(WesternSplitGroup, AThirdWKeepsItsFullStopUnlessAnotherFollows) {
    for (const bool secondStop : {false, true}) {
        resetLine();
        group_->yMax = 19;
        script([](const std::uint8_t*, int w, int) -> std::vector<std::pair<char, std::uint16_t>> {
            if (w == 11) return {{'w', 300}};  // a w and a full stop
            return {{'z', 3000}};
        });
        for (int i = 0; i < 3; ++i)
            paint(add('w', {{'w', 1700}}, 1, 8, 0, 11), {{0, 0, 7, 11}});
        paint(add('.', {{'.', 1700}}, 1, 2, 0, 1), {{0, 0, 1, 1}});
        if (secondStop) {
            paint(add('.', {{'.', 1700}}, 1, 2, 0, 1), {{0, 0, 1, 1}});
        } else {
            add(' ', {}, 2, 6);
            paint(add('x', {{'x', 1700}}, 1, 8, 0, 11), {{0, 0, 7, 11}});
        }
        group();
        EXPECT_EQ(text(), secondStop ? "www." : "www. x") << secondStop;
    }
}

// A build without a class for the guillemet: its two chevrons, read as angle brackets, stay apart however
// well the joined glyph reads as a letter (the code pass joins them); a stroke beside a bracket joins.
TEST_F(WesternSplitGroup, TheChevronsOfAGuillemetStayApart) {
    for (const char* pair : {"<<", ">>", "l<"}) {
        resetLine();
        group_->yMax = 19;
        script([](const std::uint8_t*, int w, int) -> std::vector<std::pair<char, std::uint16_t>> {
            if (w > 6) return {{'g', 300}};
            return {{'z', 3000}};
        });
        for (int i = 0; i < 2; ++i)
            paint(add(pair[i], {{pair[i], 1700}}, 1, 5, 2, 9), {{0, 0, 4, 7}});
        group();
        EXPECT_EQ(text(), pair[0] == 'l' ? "g" : pair) << pair;
    }
}

TEST_F(WesternSplitGroup, TAndIOnOverlappingRowsAreNeverTried) {
    for (const bool westernBuild : {true, false}) {
        use(westernBuild ? western() : ce::BuildTables());
        resetLine();
        group_->yMax = 19;
        script([](const std::uint8_t*, int, int) -> std::vector<std::pair<char, std::uint16_t>> {
            return {{'d', 300}};
        });
        paint(add('t', {{'t', 1700}}, 2, 4, 0, 15), {{1, 0, 2, 15}, {0, 11, 3, 11}});
        paint(add('i', {{'i', 1700}}, 2, 2, 0, 13), {{0, 0, 1, 9}, {0, 12, 1, 13}});
        group();
        EXPECT_EQ(reader_->reads == 0, westernBuild) << westernBuild;
    }
}

TEST_F(WesternSplitGroup, WordVerdictFoldsCapitalsOfTheUpperHalf) {
    listedWords() = {"k\xE4se"};
    for (const bool fold : {true, false}) {
        use(western(fold));
        resetLine();
        group_->yMax = 19;
        script([](const std::uint8_t*, int, int) -> std::vector<std::pair<char, std::uint16_t>> {
            return {{'z', 3000}};
        });
        for (const char c : {'K', '\xC4', 'S', 'E'})
            paint(add(c, {{c, 1700}}, 2, 8, 0, 19), {{0, 0, 7, 19}});
        group();
        EXPECT_EQ(reader_->reads == 0, fold) << fold;
    }
}

}  // namespace
}  // namespace alphaline

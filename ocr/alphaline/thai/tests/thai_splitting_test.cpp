// The Thai splitting passes: the thin-joint test on drawn line images, the choices of the two passes over
// scripted records, and the second pass's refusals and PHO SAMPHAO rule over cut trials whose pieces a
// scripted reader reads.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "alphaline/components.h"
#include "alphaline/glyph_splitting.h"
#include "alphaline_thai/thai_build.h"
#include "alphaline_thai/thai_splitting.h"
#include "line_image.h"
#include "thai_record_line.h"

namespace alphaline::thai {
namespace {

// A record over the drawn image's box, for the tests on the line image.
ComponentRecord boxRecord(int x0, int y0, int x1, int y1) {
    ComponentRecord r{};
    r.xMin = static_cast<std::int16_t>(x0);
    r.xMax = static_cast<std::int16_t>(x1);
    r.yMin = static_cast<std::int16_t>(y0);
    r.yMax = static_cast<std::int16_t>(y1);
    return r;
}

TEST(ThaiThinJointTest, StrokeWidthUpToTheCropEdges) {
    // A stroke 4 wide at the crop's first columns (8..11) and 9 rows high. The Thai form counts the ink up
    // to the crop's edge; the Western European one stops short of column 0.
    LineImage image(32, 20);
    image.fill(8, 0, 11, 8);
    const ocr::OcrImage lines = image.image();
    const ComponentRecord stroke = boxRecord(8, 0, 11, 8);
    int width = -1;
    DetectThinJoint(&stroke, &width, 0, &lines, ThinJointForm::kThai);
    EXPECT_EQ(width, 4);
    DetectThinJoint(&stroke, &width, 0, &lines, ThinJointForm::kWestern);
    EXPECT_EQ(width, 2);
    // Sheared, every ink pixel is drawn with its right neighbour: one column wider.
    DetectThinJoint(&stroke, &width, 1, &lines, ThinJointForm::kThai);
    EXPECT_EQ(width, 5);
}

TEST(ThaiThinJointTest, EmptyCropsAndTheLastColumn) {
    LineImage image(32, 20);
    image.fill(16, 0, 16, 15);  // a one-column stroke at column 16
    const ocr::OcrImage lines = image.image();
    int width = -1;
    const ComponentRecord flat = boxRecord(10, 5, 16, 5);
    EXPECT_FALSE(DetectThinJoint(&flat, &width, 0, &lines));
    EXPECT_EQ(width, 0) << "one row high: no rows in the crop";
    const ComponentRecord endingAt16 = boxRecord(0, 0, 16, 15);
    width = -1;
    DetectThinJoint(&endingAt16, &width, 0, &lines);
    EXPECT_EQ(width, 0) << "a right column that is a multiple of 8 is left out of the crop";
    const ComponentRecord endingAt17 = boxRecord(0, 0, 17, 15);
    DetectThinJoint(&endingAt17, &width, 0, &lines);
    EXPECT_EQ(width, 1);
    width = -1;
    EXPECT_FALSE(DetectThinJoint(&endingAt17, &width, 0, nullptr));
    EXPECT_EQ(width, -1) << "no image: nothing measured";
}

TEST(ThaiThinJointTest, AThinBarBetweenTwoStems) {
    // Stems 6 wide at columns 0..5 and 26..31 (rows 0..19) joined by a bar across 6..25.
    struct Case {
        int barRows;
        bool thin;
    } const cases[] = {{2, true}, {3, true}, {4, false}};
    for (const Case& c : cases) {
        LineImage image(40, 24);
        image.fill(0, 0, 5, 19);
        image.fill(26, 0, 31, 19);
        image.fill(6, 10, 25, 9 + c.barRows);
        const ocr::OcrImage lines = image.image();
        const ComponentRecord glyph = boxRecord(0, 0, 31, 19);
        int width = 0;
        EXPECT_EQ(DetectThinJoint(&glyph, &width, 0, &lines), c.thin) << c.barRows;
        EXPECT_EQ(width, 6) << c.barRows;
    }
}

class ThaiSplitChoiceTest : public ThaiContextLine {
  protected:
    ComponentRecord* glyph(int width, int height, std::uint16_t k, std::uint16_t d0, std::uint16_t d1,
                           int count) {
        ComponentRecord* r =
            append(Box{0, static_cast<std::int16_t>(height - 1), static_cast<std::int16_t>(width - 1), 0});
        r->candidateCount = static_cast<std::uint16_t>(count);
        r->candidates[0] = k;
        r->candidates[1] = ThaiCodeToClass(u'z');
        r->distances[0] = d0;
        r->distances[1] = d1;
        r->caseFit = 0;  // no context flag
        return r;
    }
};

TEST_F(ThaiSplitChoiceTest, FirstPassByTheReadingOfAFullWidthGlyph) {
    // A glyph 40 wide and 30 high beside its neighbours (gap 0) in a line with H = 30: neither wide enough
    // to be cut anyway nor narrow; without a line image there is no thin joint.
    struct Case {
        const char* what;
        char16_t code;
        std::uint16_t d0, d1;
        int count;
        bool split;
    } const cases[] = {
        {"NO NU read fairly stays whole", 0x0E19, 2000, 2300, 2, false},
        {"NO NU read badly", 0x0E19, 2600, 2700, 2, true},
        {"another Thai letter read fairly", 0x0E01, 2000, 2300, 2, true},
        {"& with a close second", '&', 2200, 2300, 2, true},
        {"& with a far second", '&', 2200, 2500, 2, false},
        {"& below 2101", '&', 2000, 2050, 2, false},
        {"m read badly", 'm', 2600, 2700, 2, true},
        {"m alone", 'm', 2000, 0, 1, false},
        {"m with a close second needs a thin joint", 'm', 2000, 2100, 2, false},
        {"well read: only a thin joint would tell", 0x0E01, 1500, 2300, 2, false},
    };
    for (const Case& c : cases) {
        restart();
        ComponentRecord* g = glyph(40, 30, ThaiCodeToClass(c.code), c.d0, c.d1, c.count);
        int stroke = -1;
        const SplitChoice choice{&context_, g, nullptr, 0, 27, 30, 0, c.d0, false, &stroke};
        EXPECT_EQ(ChooseTouchingGlyph(choice), c.split) << c.what;
    }
}

TEST_F(ThaiSplitChoiceTest, FirstPassThinJointsOfWellReadGlyphs) {
    // Two stems joined by a thin bar (stroke width 6), 40 wide and 30 high in a line with H = 30, read well:
    // cut when the stroke is wider than twice the gap to the neighbours, not at 1400.
    LineImage image(48, 30);
    image.fill(0, 0, 5, 29);
    image.fill(34, 0, 39, 29);
    image.fill(6, 14, 33, 15);
    const ocr::OcrImage lines = image.image();
    struct Case {
        char16_t code;
        std::uint16_t d;
        int gap;
        bool split;
    } const cases[] = {
        {0x0E01, 1500, 0, true}, {0x0E01, 1500, 3, false}, {0x0E01, 1400, 0, false}, {'m', 1500, 0, true}};
    for (const Case& c : cases) {
        restart();
        ComponentRecord* g = glyph(40, 30, ThaiCodeToClass(c.code), c.d, 2300, 2);
        int stroke = -1;
        const SplitChoice choice{&context_, g, &lines, 0, 27, 30, c.gap, c.d, false, &stroke};
        EXPECT_EQ(ChooseTouchingGlyph(choice), c.split)
            << static_cast<int>(c.code) << " " << c.d << " " << c.gap;
        EXPECT_EQ(stroke, 6);
    }
}

TEST_F(ThaiSplitChoiceTest, SecondPassDistancesAndModes) {
    // W = 20, H = 30; glyphs 30 wide and 30 high beside no neighbour.
    struct Case {
        const char* what;
        char16_t code;
        int width;
        std::uint16_t d0, d1;
        bool listed;
        int wordLength;
        std::uint8_t zoneLevel;
        int mode;
        std::uint16_t reference;
    } const cases[] = {
        {"a found word of 6 cuts the distance by a third", 0x0E01, 30, 3000, 3100, true, 6, 128, 3, 2000},
        {"a found word of 5 by a sixth", 0x0E01, 30, 3000, 3100, true, 5, 128, 3, 2500},
        {"a word not found keeps it", 0x0E01, 30, 3000, 3100, false, 5, 128, 4, 3000},
        {"no fitting candidate adds a fifth", 0x0E01, 30, 2000, 2100, false, 5, 1, 4, 2400},
        {"a fair reading is passed over", 0x0E01, 30, 1850, 1900, false, 5, 128, 0, 0},
        {"past the threshold by 100", 0x0E01, 30, 1950, 2000, false, 5, 128, 4, 1950},
        {"PHO SAMPHAO wider than 1.4 W, however well read", 0x0E20, 29, 1200, 2500, false, 5, 128, 4, 1200},
        {"PHO SAMPHAO of 1.4 W is not", 0x0E20, 28, 1200, 2500, false, 5, 128, 0, 0},
        {"NO NU read fairly", 0x0E19, 30, 2400, 2500, false, 5, 128, 0, 0},
        {"NO NU read badly", 0x0E19, 30, 2600, 2700, false, 5, 128, 4, 2600},
        {"h beside a close second, word not found", 'h', 30, 2000, 2150, false, 5, 128, 1, 2000},
        {"& read badly in a found word: a symbol keeps its distance", '&', 30, 2600, 2700, true, 5, 128, 2,
         2600},
        {"a double quote never", '"', 30, 3000, 3100, false, 5, 128, 0, 0},
    };
    for (const Case& c : cases) {
        restart();
        ComponentRecord* g = glyph(c.width, 30, ThaiCodeToClass(c.code), c.d0, c.d1, 2);
        g->zoneState = c.zoneLevel;
        std::uint16_t reference = 0;
        const ResplitChoice choice{&context_, g,  nullptr,  State().classType, 0,
                                   20,        30, c.listed, c.wordLength,      &reference};
        EXPECT_EQ(ChooseGlyphToResplit(choice), c.mode) << c.what;
        EXPECT_EQ(reference, c.reference) << c.what;
    }
}

// Reads a trial piece by which side of the glyph it comes from: a piece whose first column is full of
// ink is a left piece.
class SideReader : public GlyphReader {
  public:
    std::vector<std::uint16_t> left, right;  // candidates, best first, each at distance 900 + 100 i
    int read(const std::uint8_t* bitmap, int width, int height, CandidateBlock* block) override {
        bool full = true;
        for (int y = 0; y < height; ++y)
            full = full && bitmap[static_cast<std::size_t>(y) * width] == 0;
        const std::vector<std::uint16_t>& k = full ? left : right;
        for (std::size_t i = 0; i < k.size(); ++i) {
            block->classes[i] = k[i];
            block->distances[i] = static_cast<std::uint16_t>(900 + 100 * i);
        }
        return static_cast<int>(k.size());
    }
};

class ThaiCutTrialTest : public ThaiSplitChoiceTest {
  protected:
    void SetUp() override {
        ThaiSplitChoiceTest::SetUp();
        state_.reader = &reader_;
        context_.state = &state_;
        context_.characterWidth = 20;
        context_.characterHeight = 20;
    }
    // Two blocks 10 wide joined by a bar of rows 9..10 at columns 10..11, read as `k` at 2500; cut by the
    // trial of the given mode. The left piece's record, or null when the glyph stayed whole.
    ComponentRecord* cut(std::uint16_t k, int mode) {
        restart();
        ComponentRecord* g = glyph(22, 20, k, 2500, 2600, 2);
        g->bitmap = static_cast<std::uint8_t*>(std::malloc(22 * 20));
        std::memset(g->bitmap, 0xFF, 22 * 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 22; ++x)
                if (x < 10 || x >= 12 || y == 9 || y == 10) g->bitmap[y * 22 + x] = 0;
        std::vector<std::uint16_t> counts(22, 0);
        ColumnInkCounts(g->bitmap, 22, 20, counts.data());
        if (!SplitAtBestColumn(&context_, &pool_, g, 20, 20, counts.data(), 2500, mode, 7, 0)) return nullptr;
        return g->previous;
    }
    SideReader reader_;
    LineRecognizerState state_;
};

TEST_F(ThaiCutTrialTest, TheSecondPassRefusesSeparatorsAndAnRAfterAThaiLetter) {
    const std::uint16_t ko = ThaiCodeToClass(0x0E01), r = ThaiCodeToClass('r');
    struct Case {
        const char* what;
        std::uint16_t left, right;
        int mode;
        bool split;
    } const cases[] = {
        {"a Thai letter and r", ko, r, 3, false},
        {"r and a Thai letter", r, ko, 3, true},
        {"a full stop on the left", ThaiCodeToClass('.'), ko, 3, false},
        {"a comma on the right", ko, ThaiCodeToClass(','), 4, false},
        {"a quote", ThaiCodeToClass('"'), ko, 1, false},
        {"an opening parenthesis is no separator", ThaiCodeToClass('('), ko, 3, true},
        {"a Thai letter and r in the first pass", ko, r, 0, true},
    };
    for (const Case& c : cases) {
        reader_.left = {c.left};
        reader_.right = {c.right};
        ComponentRecord* left = cut(ThaiCodeToClass(0x0E07), c.mode);
        EXPECT_EQ(left != nullptr, c.split) << c.what;
        if (left) {
            EXPECT_EQ(left->candidates[0], c.left) << c.what;
            EXPECT_EQ(left->next->candidates[0], c.right) << c.what;
        }
    }
}

TEST_F(ThaiCutTrialTest, PhoSamphaoCutIntoRoRuaAndSaraAa) {
    const std::uint16_t pho = ThaiCodeToClass(0x0E20), ro = ThaiCodeToClass(0x0E23),
                        aa = ThaiCodeToClass(0x0E32), o = ThaiCodeToClass(0x0E2D);
    struct Case {
        std::uint16_t glyph, left;
        int mode;
        std::uint16_t rightBest;
    } const cases[] = {
        {pho, ro, 3, aa},                      // RO RUA and SARA AA
        {ThaiCodeToClass(0x0E01), ro, 3, o},   // not a PHO SAMPHAO
        {pho, ThaiCodeToClass(0x0E01), 3, o},  // not cut into RO RUA
        {pho, ro, 0, o},                       // the first pass leaves the reading
    };
    for (const Case& c : cases) {
        reader_.left = {c.left};
        reader_.right = {o, aa};
        ComponentRecord* left = cut(c.glyph, c.mode);
        ASSERT_NE(left, nullptr);
        EXPECT_EQ(left->next->candidates[0], c.rightBest) << c.glyph << " " << c.left << " " << c.mode;
    }
}

}  // namespace
}  // namespace alphaline::thai

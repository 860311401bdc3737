// Clusters read with marks where their glyph has no ink: the glyphs the build cuts from a line drawn in
// Garuda, level or turned, its zone lines measured on them, and the misreadings that an unseen face's
// glyphs get from the classifier (a bare consonant read with a tone mark or a lower vowel) scripted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "alphaline/components.h"
#include "alphaline/line_geometry.h"
#include "alphaline_thai/thai_build.h"
#include "alphaline_thai/thai_classes.h"
#include "alphaline_thai/thai_line_cutting.h"
#include "alphaline_thai/thai_mark_zones.h"
#include "rendered_line.h"

namespace alphaline::thai {
namespace {

std::uint16_t zoneTestClass(const std::u16string& codes) {
    const std::int16_t k = ThaiCodesToClass(reinterpret_cast<const std::uint16_t*>(codes.data()),
                                            static_cast<std::uint16_t>(codes.size()));
    EXPECT_GE(k, 0) << "no class for the codes";
    return static_cast<std::uint16_t>(k < 0 ? 0 : k);
}

std::u16string zoneTestCodes(std::uint16_t k) {
    std::uint16_t n = 0;
    const std::uint16_t* codes = ExpandThaiClass(k, &n);
    return codes ? std::u16string(codes, codes + n) : u"";
}

// "นาย ที่ สุข ชิ": a bare consonant, a consonant with a vowel and a tone above, one with a vowel below,
// one with a single vowel above.
const char kReachLine[] = "\u0E19\u0E32\u0E22 \u0E17\u0E35\u0E48 \u0E2A\u0E38\u0E02 \u0E0A\u0E34";
const std::u16string kReachGlyphs[] = {u"\u0E19",       u"\u0E32", u"\u0E22",      u"\u0E17\u0E35\u0E48",
                                       u"\u0E2A\u0E38", u"\u0E02", u"\u0E0A\u0E34"};
constexpr int kReachNo = 0, kReachThi = 3, kReachSu = 4, kReachChi = 6;

// "ที่ นาย สุข ชิ นาน นาน ชิ ที่", drawn at twice the size of the other line, as the page road reads small
// print: long enough that a turn of a degree and a half moves its ends apart by more than a mark's reach,
// with marks above and below at both ends.
const char kLongLine[] =
    "\u0E17\u0E35\u0E48 \u0E19\u0E32\u0E22 \u0E2A\u0E38\u0E02 \u0E0A\u0E34 "
    "\u0E19\u0E32\u0E19 \u0E19\u0E32\u0E19 \u0E0A\u0E34 \u0E17\u0E35\u0E48";
const std::u16string kLongGlyphs[] = {u"\u0E17\u0E35\u0E48",
                                      u"\u0E19",
                                      u"\u0E32",
                                      u"\u0E22",
                                      u"\u0E2A\u0E38",
                                      u"\u0E02",
                                      u"\u0E0A\u0E34",
                                      u"\u0E19",
                                      u"\u0E32",
                                      u"\u0E19",
                                      u"\u0E19",
                                      u"\u0E32",
                                      u"\u0E19",
                                      u"\u0E0A\u0E34",
                                      u"\u0E17\u0E35\u0E48"};
constexpr int kLongFirstNo = 1, kLongLastNo = 12;

class ThaiMarkZonesTest : public ::testing::Test {
  protected:
    void TearDown() override { FreeComponentPool(&pool_); }
    // A line drawn anew (a table of cases runs several in one test).
    void restart() {
        FreeComponentPool(&pool_);
        pool_ = ComponentPool{};
        glyphs_.clear();
    }

    // The line's glyphs as the build cuts them, each read as what it shows, and the zone lines measured
    // over them; false when Garuda is not installed. `degrees` turns the line counter-clockwise.
    bool draw() { return draw(kReachLine, kReachGlyphs, std::size(kReachGlyphs), 24, 0); }
    bool draw(const char* text, const std::u16string* clusters, std::size_t count, int points,
              double degrees) {
        ocrrender::RenderOptions options;
        options.text = text;
        options.family = "Garuda";
        options.sizePoints = points;
        options.dpi = 96;
        options.angleDegrees = degrees;
        ocrrender::RenderedPage page;
        std::string error;
        if (!ocrrender::RenderPage(options, &page, &error)) return false;
        LineImage image = lineOf(page);
        std::vector<std::uint16_t> labels(static_cast<std::size_t>(page.width) * page.height, 0);
        EXPECT_TRUE(CutLineIntoClusterGlyphs(image.image(), &pool_, labels.data()));
        group_ = LineGroup(&pool_);
        for (ComponentRecord* c = group_->firstChild; c; c = c->next)
            glyphs_.push_back(c);
        EXPECT_EQ(glyphs_.size(), count) << "one glyph a cluster";
        if (glyphs_.size() != count) return false;
        for (std::size_t i = 0; i < glyphs_.size(); ++i)
            read(static_cast<int>(i), {clusters[i]});
        InitClassTables();
        context_.profile = &ThaiProfile();
        context_.state = &State().engine;
        EXPECT_EQ(EstimateLineGeometry(&context_, group_, 0, 1, 0), 1);
        return true;
    }
    // Glyph i read as `readings`, best first, at distances 1000, 1100, ...
    void read(int i, const std::vector<std::u16string>& readings) {
        ComponentRecord* c = glyphs_[static_cast<std::size_t>(i)];
        c->candidateCount = static_cast<std::uint16_t>(readings.size());
        for (std::size_t r = 0; r < readings.size(); ++r) {
            c->candidates[r] = zoneTestClass(readings[r]);
            c->distances[r] = static_cast<std::uint16_t>(1000 + 100 * r);
        }
    }
    // Glyph i read as `readings` at the given distances, in that order.
    void readAt(int i, const std::vector<std::u16string>& readings, const std::vector<int>& distances) {
        read(i, readings);
        for (std::size_t r = 0; r < readings.size(); ++r)
            glyphs_[static_cast<std::size_t>(i)]->distances[r] = static_cast<std::uint16_t>(distances[r]);
    }
    std::u16string best(int i) const {
        return zoneTestCodes(glyphs_[static_cast<std::size_t>(i)]->candidates[0]);
    }

    ComponentPool pool_{};
    ComponentRecord* group_ = nullptr;
    std::vector<ComponentRecord*> glyphs_;
    LineRecognitionContext context_;
};

TEST_F(ThaiMarkZonesTest, MarksInZonesTheGlyphDoesNotReachAreDropped) {
    struct Case {
        int glyph;
        std::vector<std::u16string> readings;
        std::u16string read;
    };
    const Case cases[] = {
        {kReachNo, {u"\u0E19\u0E48", u"\u0E19"}, u"\u0E19"},  // a tone mark on the bare no nu
        {kReachNo, {u"\u0E19\u0E38"}, u"\u0E19"},             // a sara u under it, the letter taken in
        {kReachNo, {u"\u0E19\u0E39\u0E48"}, u"\u0E19"},       // both
        {kReachThi,
         {u"\u0E17\u0E35\u0E48"},
         u"\u0E17\u0E35\u0E48"},                                // marks above a glyph that reaches there
        {kReachThi, {u"\u0E17\u0E38\u0E48"}, u"\u0E17\u0E48"},  // the sara u goes, the tone stays
        {kReachSu, {u"\u0E2A\u0E38"}, u"\u0E2A\u0E38"},         // a mark below a glyph that reaches there
        {kReachSu, {u"\u0E2A\u0E38\u0E49", u"\u0E2A"}, u"\u0E2A\u0E38"},
        {kReachChi, {u"\u0E0A\u0E34"}, u"\u0E0A\u0E34"},  // one mark above, at the height the glyph reaches
        {kReachChi, {u"\u0E0A\u0E34\u0E48"}, u"\u0E0A\u0E34"},  // a tone stacked on it: the glyph stops short
    };
    for (const Case& c : cases) {
        restart();
        if (!draw()) GTEST_SKIP() << "no Garuda";
        read(c.glyph, c.readings);
        const int changed = DropMarksOutsideTheirGlyphs(&context_, group_);
        EXPECT_EQ(best(c.glyph), c.read)
            << "glyph " << c.glyph << " first read " << c.readings[0].size() << " codes";
        EXPECT_EQ(changed, c.read == c.readings[0] ? 0 : 1);
        for (int i = 0; i < static_cast<int>(std::size(kReachGlyphs)); ++i) {
            if (i == c.glyph) continue;
            EXPECT_EQ(best(i), kReachGlyphs[i]) << "glyph " << i << " untouched";
        }
    }
}

// A cluster put first over nearer candidates (by a context pass) whose marks the glyph does not reach gives
// way to the first nearer candidate that is a Thai letter or a cluster the glyph holds; without one its
// marks go as before.
TEST_F(ThaiMarkZonesTest, ANearerThaiReadingTakesThePlaceOfAClusterBeyondTheGlyph) {
    struct Case {
        std::vector<std::u16string> readings;
        std::vector<int> distances;
        std::u16string read;
        const char* what;
    };
    const Case cases[] = {
        {{u"\u0E1A\u0E39\u0E49", u"D", u"\u0E51", u"\u0E19"},
         {1600, 1500, 1520, 1550},
         u"\u0E19",
         "a Latin letter and a Thai digit are passed over"},
        {{u"\u0E19\u0E39\u0E49", u"\u0E17\u0E35\u0E48", u"\u0E19"},
         {1600, 1500, 1550},
         u"\u0E19",
         "a nearer cluster whose marks the glyph does not reach either"},
        {{u"\u0E1A\u0E39\u0E49", u"\u0E19"}, {1500, 1550}, u"\u0E1A", "none nearer: the marks go"},
    };
    for (const Case& c : cases) {
        restart();
        if (!draw()) GTEST_SKIP() << "no Garuda";
        readAt(kReachNo, c.readings, c.distances);
        EXPECT_EQ(DropMarksOutsideTheirGlyphs(&context_, group_), 1) << c.what;
        EXPECT_EQ(best(kReachNo), c.read) << c.what;
    }
}

TEST_F(ThaiMarkZonesTest, WithoutZoneLinesBeyondTheBodyAQuarterOfTheBodyServes) {
    if (!draw()) GTEST_SKIP() << "no Garuda";
    // No line found above or below the body.
    context_.lines.top = context_.lines.xLine;
    context_.lines.descender = context_.lines.baseline;
    read(kReachNo, {u"\u0E19\u0E48"});
    read(kReachThi, {u"\u0E17\u0E35\u0E48"});
    read(kReachSu, {u"\u0E2A\u0E38\u0E49"});
    EXPECT_EQ(DropMarksOutsideTheirGlyphs(&context_, group_), 2);
    EXPECT_EQ(best(kReachNo), u"\u0E19");
    EXPECT_EQ(best(kReachThi), u"\u0E17\u0E35\u0E48");
    EXPECT_EQ(best(kReachSu), u"\u0E2A\u0E38");
}

TEST_F(ThaiMarkZonesTest, ATurnedLineKeepsTheMarksItsGlyphsReachAtBothEnds) {
    const double turns[] = {0, 1.5, -1.5};
    for (double degrees : turns) {
        restart();
        if (!draw(kLongLine, kLongGlyphs, std::size(kLongGlyphs), 48, degrees)) GTEST_SKIP() << "no Garuda";
        const int top = glyphs_.front()->yMin, end = glyphs_.back()->yMin;
        EXPECT_TRUE(degrees == 0 || std::abs(end - top) > 16) << "the line's ends stand apart at " << degrees;
        // The bare no nu at each end misread with a tone mark: those marks go, every true one stays.
        read(kLongFirstNo, {u"\u0E19\u0E48"});
        read(kLongLastNo, {u"\u0E19\u0E49"});
        EXPECT_EQ(DropMarksOutsideTheirGlyphs(&context_, group_), 2) << degrees << " degrees";
        for (int i = 0; i < static_cast<int>(std::size(kLongGlyphs)); ++i)
            EXPECT_EQ(best(i), kLongGlyphs[i]) << "glyph " << i << " at " << degrees << " degrees";
        EXPECT_EQ(glyphs_.front()->yMin, top) << "the glyphs' boxes are given back as they were";
        EXPECT_EQ(glyphs_.back()->yMin, end);
    }
}

}  // namespace
}  // namespace alphaline::thai

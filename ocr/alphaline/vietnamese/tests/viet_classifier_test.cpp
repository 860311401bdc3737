// The Vietnamese classification: the classes a glyph is matched against by its size and the charset, a
// small glyph of a letters-only line becoming a space entry, and the rescoring rules where this build's
// form differs from the other builds'.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "alphaline/classifier.h"
#include "alphaline/glyph_features.h"
#include "alphaline_vietnamese/viet_build.h"
#include "viet_record_line.h"

namespace alphaline::vietnamese {
namespace {

std::vector<std::uint16_t> selected(std::uint16_t sizeFlags, std::uint16_t mask) {
    std::uint16_t list[kMaxClasses + 1];
    const GlyphDescriptor d{10, 10, sizeFlags, nullptr};
    const int n = SelectCandidateClasses(VietnameseProfile(), d, list, kVietClassMaskTable, mask);
    return std::vector<std::uint16_t>(list, list + n);
}

std::vector<std::uint16_t> classesOf(const std::u16string& codes) {
    std::vector<std::uint16_t> out;
    for (char16_t c : codes)
        out.push_back(VietCodeToClass(c));
    return out;
}

TEST(VietClassifier, ClassesByGlyphSize) {
    EXPECT_EQ(selected(kSmallGlyph, 4), classesOf(u"`^*-'\",."));
    EXPECT_EQ(selected(kSmallGlyph, 1), std::vector<std::uint16_t>{});
    EXPECT_EQ(selected(kLowWideGlyph, 7), classesOf(u"`^*-'\",_=~"));
    // Tall and narrow: the narrow classes the mask allows, with "J" after them for a mask of 1, 3, 5 or 7
    // (the language bit of a Vietnamese line keeps it out).
    const std::vector<std::uint16_t> narrow7 = selected(kTallNarrowGlyph, 7);
    const std::vector<std::uint16_t> narrow15 = selected(kTallNarrowGlyph, 15);
    ASSERT_FALSE(narrow7.empty());
    EXPECT_EQ(narrow7.back(), VietCodeToClass('J'));
    EXPECT_EQ(std::vector<std::uint16_t>(narrow7.begin(), narrow7.end() - 1), narrow15);
    EXPECT_EQ(std::count(narrow15.begin(), narrow15.end(), VietCodeToClass('J')), 0);
    for (std::uint16_t k : narrow15)
        EXPECT_TRUE(kVietShapeFlagTable[k] & 64) << k;
    EXPECT_EQ(selected(kTallNarrowGlyph, 2), classesOf(u"1"));
    // No size class: every class the mask allows, the marked letters too.
    EXPECT_EQ(selected(0, 15).size(), static_cast<std::size_t>(kClassCount));
    EXPECT_EQ(selected(0, 2), classesOf(u"0123456789"));
}

class VietClassifyTest : public VietRecordLine {};

TEST_F(VietClassifyTest, SmallGlyphOfALettersOnlyLineBecomesASpace) {
    ComponentRecord* dot = append(0, 3, 0, 3, {});
    draw(dot, {"####", "####", "####", "####"});
    context_.classMask = kVietClassMaskTable;
    context_.callerMask = LineClassMask(1, 2);
    ASSERT_TRUE(vietnamese::CreateClassifierContexts(&context_));
    ClassifyComponent(&context_, dot, 20, 20, 1);
    EXPECT_EQ(dot->space, 1);
    EXPECT_EQ(dot->candidateCount, 1);
    EXPECT_EQ(dot->candidates[0], 32);
    EXPECT_EQ(dot->distances[0], 1);
    // Punctuation allowed, the same dot is read as a mark.
    dot->space = 0;
    context_.callerMask = LineClassMask(7, 2);
    ClassifyComponent(&context_, dot, 20, 20, 7);
    EXPECT_EQ(dot->space, 0);
    EXPECT_TRUE(IsPunctuationClass(dot->candidates[0]));
    vietnamese::FreeClassifierContexts(&context_);
}

// A candidate block of (code, distance) pairs in rank order.
CandidateBlock blockOf(const Readings& readings) {
    CandidateBlock b;
    b.count = static_cast<std::uint16_t>(readings.size());
    for (std::size_t i = 0; i < readings.size(); ++i) {
        b.classes[i] = VietCodeToClass(readings[i].first);
        b.distances[i] = readings[i].second;
    }
    return b;
}

// A 64 x 64 grid (top row first, 1 ink) with ink in columns 5..58 on the given rows.
std::vector<std::uint8_t> gridWithRows(std::initializer_list<int> rows) {
    std::vector<std::uint8_t> grid(kGridSize * kGridSize, 0);
    for (int r : rows)
        for (int x = 5; x <= 58; ++x)
            grid[static_cast<std::size_t>(r) * kGridSize + x] = 1;
    return grid;
}

TEST(VietRescoring, BarOfE) {
    const std::uint8_t dummy[1] = {0};
    const GlyphDescriptor d{1, 1, 0, dummy};
    const struct {
        std::initializer_list<int> rows;
        std::uint16_t eDistance;
        bool promoted;
    } cases[] = {
        // A one-row top stroke, a gap of one row, more ink: two runs here (the other builds join them).
        {{0, 2, 3}, 1200, true},
        // A gap of two rows below a thicker top joins into one run.
        {{0, 1, 4}, 1200, false},
        // A gap of three rows parts the runs.
        {{0, 1, 5}, 1200, true},
        // The rival too far behind: the order stays whatever the shape.
        {{0, 2, 3}, 1301, false},
    };
    for (const auto& c : cases) {
        CandidateBlock b = blockOf({{'c', 1000}, {'e', c.eDistance}});
        const std::vector<std::uint8_t> grid = gridWithRows(c.rows);
        RescoreVietnameseCandidates(grid.data(), d, &b);
        EXPECT_EQ(b.classes[0], VietCodeToClass(c.promoted ? 'e' : 'c')) << *c.rows.begin() << c.eDistance;
    }
    // The Western European form joins the one-row top stroke to the ink below it.
    CandidateBlock western = blockOf({{'c', 1000}, {'e', 1200}});
    const std::vector<std::uint8_t> grid = gridWithRows({0, 2, 3});
    RescoreWesternCandidates(grid.data(), d, &western);
    EXPECT_EQ(western.classes[0], VietCodeToClass('c'));
}

// Rows bottom-up of a glyph: ink from column 0 over the given spans.
std::vector<std::uint8_t> leftAligned(int w, const std::vector<int>& spans) {
    std::vector<std::uint8_t> b(static_cast<std::size_t>(w) * spans.size(), 255);
    for (std::size_t y = 0; y < spans.size(); ++y)
        for (int x = 0; x < spans[y]; ++x)
            b[y * w + x] = 0;
    return b;
}

TEST(VietRescoring, AAgainstRTakesTheLastRowsStep) {
    // The span rises to the full width, drops, and rises again only at the top row, whose ink fills it.
    const std::vector<std::uint8_t> bitmap = leftAligned(10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 5, 10});
    const GlyphDescriptor d{10, 12, 0, bitmap.data()};
    const std::vector<std::uint8_t> grid(kGridSize * kGridSize, 0);
    CandidateBlock b = blockOf({{'A', 1000}, {'R', 1100}});
    RescoreVietnameseCandidates(grid.data(), d, &b);
    EXPECT_EQ(b.classes[0], VietCodeToClass('R'));
    EXPECT_EQ(b.distances[0], 1100);
    CandidateBlock western = blockOf({{'A', 1000}, {'R', 1100}});
    RescoreWesternCandidates(grid.data(), d, &western);
    EXPECT_EQ(western.classes[0], VietCodeToClass('A'));
    // A top row of exactly four fifths of the width is not enough.
    const std::vector<std::uint8_t> shorter = leftAligned(10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 5, 8});
    const GlyphDescriptor e{10, 12, 0, shorter.data()};
    CandidateBlock kept = blockOf({{'A', 1000}, {'R', 1100}});
    RescoreVietnameseCandidates(grid.data(), e, &kept);
    EXPECT_EQ(kept.classes[0], VietCodeToClass('A'));
}

TEST(VietRescoring, GTakenForCKeepsAPerfectDistance) {
    // More ink in the lower right quarter than the upper, but not much more: a C.
    std::vector<std::uint8_t> grid(kGridSize * kGridSize, 0);
    for (int r = 0; r < 64; ++r)
        for (int c = 32; c < 64; ++c)
            grid[static_cast<std::size_t>(r) * kGridSize + c] = (r < 32 ? c < 52 : c < 56) ? 1 : 0;
    const std::uint8_t dummy[1] = {0};
    const GlyphDescriptor d{1, 1, 0, dummy};
    CandidateBlock b = blockOf({{'G', 0}, {'C', 0}});
    RescoreVietnameseCandidates(grid.data(), d, &b);
    EXPECT_EQ(b.classes[0], VietCodeToClass('C'));
    EXPECT_EQ(b.distances[0], 0);
    CandidateBlock close = blockOf({{'G', 1000}, {'c', 1200}, {'C', 1250}});
    RescoreVietnameseCandidates(grid.data(), d, &close);
    EXPECT_EQ(close.classes[0], VietCodeToClass('C'));
    EXPECT_EQ(close.distances[0], 999);
}

}  // namespace
}  // namespace alphaline::vietnamese

// Direction codes as quadrants and the quadrant pattern matchers over chains of steps.
#include <hwrfeature/raw_input.h>

#include "word_fixture.h"
#include "words/cut_patterns.h"
#include "words/word_stages.h"

namespace hwrtest {
namespace {

namespace p = hwr::plain;

// Steps of the given directions, each of length 10 unless given.
std::vector<p::PointInfo> steps(std::initializer_list<int> dirs, std::initializer_list<int> lens = {}) {
    std::vector<p::PointInfo> out;
    auto len = lens.begin();
    int point = 0;
    for (int d : dirs) {
        const int l = len != lens.end() ? *len++ : 10;
        out.push_back({static_cast<int16_t>(d), static_cast<int16_t>(l), static_cast<int16_t>(++point)});
    }
    return out;
}

TEST(CutPatterns, DirectionDifferencesAndQuadrants) {
    EXPECT_EQ(p::dif_dir(0, 63), 1);
    EXPECT_EQ(p::dif_dir(10, 42), 32);
    EXPECT_EQ(p::dif_dir(5, 40), 29);
    struct {
        int d;
        uint16_t q;
    } const cases[] = {{16, 0x43}, {63, 8}, {0, 0x49}, {-1, 0}, {32, 0x46},
                       {48, 0x4C}, {5, 1},  {40, 4},   {64, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(p::quadrant(c.d), c.q) << c.d;
}

TEST(CutPatterns, MatchWalksThroughTheElementsInOrder) {
    // All long steps in quadrant 1: a one-element pattern matches; one step elsewhere breaks it.
    auto up = steps({4, 8, 12, 6});
    EXPECT_EQ(p::isPatternMatch(up.data(), 4, 0, 3, p::Pattern1_1), 1);
    auto broken = steps({4, 8, 40, 6});
    EXPECT_EQ(p::isPatternMatch(broken.data(), 4, 0, 3, p::Pattern1_1), 0);
    // Reaching only the first two of three elements still matches.
    auto two = steps({40, 38, 20, 24});
    EXPECT_EQ(p::isPatternMatch(two.data(), 4, 0, 3, p::Pattern3_321), 1);
    EXPECT_EQ(p::isPatternMatch(two.data(), 4, 3, 2, p::Pattern3_321), 1);  // first > last
}

TEST(CutPatterns, ShortTurningStepsAreNoise) {
    // A step of length 3 that turns by 10 or more against both neighbours is passed over; length 4 is not.
    auto noisy = steps({4, 40, 8}, {10, 3, 10});
    EXPECT_EQ(p::isPatternMatch(noisy.data(), 3, 0, 2, p::Pattern1_1), 1);
    EXPECT_EQ(p::PatternSearch(noisy.data(), 3, 0, 1, p::Pattern1_1), 2);
    auto real = steps({4, 40, 8}, {10, 4, 10});
    EXPECT_EQ(p::isPatternMatch(real.data(), 3, 0, 2, p::Pattern1_1), 0);
    EXPECT_EQ(p::PatternSearch(real.data(), 3, 0, 1, p::Pattern1_1), 0);
}

TEST(CutPatterns, SearchFollowsThePatternAndFillsTheSlots) {
    // Quadrants 3, 2, 1 forwards, then a step down that breaks the run.
    auto loop = steps({40, 38, 24, 20, 8, 4, 56});
    EXPECT_EQ(p::PatternSearch(loop.data(), 7, 0, 1, p::Pattern3_321), 5);
    const int16_t* slots = p::pattern_slots(p::Pattern3_321);
    EXPECT_EQ(slots[0], 0);
    EXPECT_EQ(slots[1], 2);
    EXPECT_EQ(slots[2], 4);
    // Backwards from the end of the upward run: quadrant 1, then 2.
    EXPECT_EQ(p::PatternSearch(loop.data(), 7, 5, 0, p::Pattern2_12), 2);
    // The last step index is searched, one past it is not.
    EXPECT_EQ(p::PatternSearch(loop.data(), 7, 6, 1, p::Pattern1_4), 6);
    EXPECT_EQ(p::PatternSearch(loop.data(), 7, 7, 1, p::Pattern1_4), -1);
    // A pattern not completed gives -1.
    EXPECT_EQ(p::PatternSearch(loop.data(), 7, 0, 1, p::Pattern4_1234), -1);
}

TEST(CutPatterns, ExistFindsTheFirstCompleteOccurrence) {
    auto s = steps({56, 4, 8, 24, 20, 40, 56});
    EXPECT_EQ(p::isPatternExist(s.data(), 7, 0, 6, p::Pattern2_12), 4);
    EXPECT_EQ(p::isPatternExist(s.data(), 7, 0, 6, p::Pattern3_432), -1);
    EXPECT_EQ(p::isPatternExist(s.data(), 7, 4, 3, p::Pattern1_1), -1);
}

TEST(CutPatterns, SegmentSearchRefusesPiecesPastTheCuts) {
    MappedFile file(letter_data());
    Handle k(file.base());
    ASSERT_EQ(k.setUp(3), 0);
    p::EngineState& st = *p::state_of(k.get());
    const std::vector<point_type> ink = ink_list({pen_stroke({{100, 100}, {100, 300}, {200, 100}})});
    hwr::append_strokes(st.f, ink.data());
    p::WordSegParam param;
    p::SetParam(param, k.get(), 1);
    p::Pattern2_41[3] = 77;
    EXPECT_EQ(p::SegmentPatternSearch(param, 0, 0, 2, 1, p::Pattern2_41), -1);  // the stroke has no cuts
    EXPECT_EQ(p::Pattern2_41[3], 77);
    EXPECT_EQ(p::SegmentPatternSearch(param, 1, 0, 1, 1, p::Pattern2_41), -1);
    // Down, then up to the right: the pattern's slots become point indexes of the stroke.
    const int r = p::SegmentPatternSearch(param, 0, 0, 1, 1, p::Pattern2_41);
    EXPECT_GT(r, 40);
    EXPECT_EQ(p::pattern_slots(p::Pattern2_41)[0], 1);
    EXPECT_GT(p::pattern_slots(p::Pattern2_41)[1], 40);
}

}  // namespace
}  // namespace hwrtest

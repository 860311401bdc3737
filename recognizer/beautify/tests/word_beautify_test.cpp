// Word-ink normalisation of a line: tilted words turned level, words onto the line's baseline, tall
// letters squeezed to one x-height (general build), and the tools it stands on.
#include <cmath>

#include "beautify/word_ink.h"
#include "beautify/word_ink_tree.h"
#include "cursive_ink.h"
#include "word_fixture.h"

namespace beautifytest {
namespace {

namespace p = hwr::plain;

class WordBeautifyTest : public ::testing::Test {
  protected:
    void TearDown() override { release(); }
    void release() {
        if (set_) p::FreeMemPage(&page_);
        set_ = false;
    }
    // Builds the tree over the strokes as one line and normalises it; the line node.
    p::bListNode* beautify(const Strokes& strokes) {
        release();
        ink_ = ink_list(strokes);
        EXPECT_EQ(p::SetParamPage(&page_, k_.get(), 0, ink_.data(), 1), 1);
        set_ = true;
        p::GetInkInfo(&page_);
        EXPECT_EQ(p::Build_Blist_Without_RecogResult(k_.get(), &page_, 0, ink_.data(), 0), 0);
        out_ = ink_;
        p::bListNode* line = page_.tree.firstGroup ? page_.tree.firstGroup->firstChild : nullptr;
        if (line == nullptr) return nullptr;
        p::WordNormalizationState state{};
        EXPECT_EQ(p::BeautifyLineInkWord_Pellam(&page_, k_.get(), line, out_.data(), &state), 0);
        return line;
    }
    // The points of strokes [from, to) in a list.
    Stroke points_of(const Stroke& list, int from, int to) const {
        Stroke out;
        for (int s = from; s < to; ++s)
            for (int i = s == 0 ? 0 : page_.strokeEnd[s - 1]; i < page_.strokeEnd[s] - 1; ++i)
                out.push_back(list[static_cast<size_t>(i)]);
        return out;
    }
    // Tilt in degrees of the line through the lowest point of the left and of the right third.
    static double tilt(const Stroke& pts) {
        int lo = 0x7FFF, hi = -0x7FFF;
        for (const point_type& q : pts) {
            lo = std::min<int>(lo, q.x);
            hi = std::max<int>(hi, q.x);
        }
        const int third = (hi - lo) / 3;
        point_type left{0, -1}, right{0, -1};
        for (const point_type& q : pts) {
            if (q.x <= lo + third && q.y > left.y) left = q;
            if (q.x >= hi - third && q.y > right.y) right = q;
        }
        return std::atan2(right.y - left.y, right.x - left.x) * 180.0 / 3.14159265;
    }
    static std::pair<int, int> y_range(const Stroke& pts) {
        int lo = 0x7FFF, hi = -0x7FFF;
        for (const point_type& q : pts) {
            lo = std::min<int>(lo, q.y);
            hi = std::max<int>(hi, q.y);
        }
        return {lo, hi};
    }

    hwrtest::MappedFile file_{hwrtest::letter_data()};
    hwrtest::Handle k_{file_.base(), hwrtest::kPlain};
    p::PageParam page_{};
    bool set_ = false;
    Stroke ink_, out_;
};

TEST_F(WordBeautifyTest, ATiltedWordIsTurnedLevelUnlessItIsTooSteep) {
    struct Case {
        double tilt;
        bool levelled;
    };
    for (const Case c : {Case{10.0, true}, Case{-10.0, true}, Case{50.0, false}}) {
        SCOPED_TRACE(c.tilt);
        Strokes ink;
        const WordLayout level{4.0, 0.0, 6};
        int x = write_word(ink, "mum", 100, 500, level);
        const int from = static_cast<int>(ink.size());
        x = write_word(ink, "mummu", x + 90, 500, WordLayout{4.0, c.tilt, 6});
        const int to = static_cast<int>(ink.size());
        write_word(ink, "nun", x + 90, 500, level);
        ASSERT_NE(beautify(ink), nullptr);
        const double before = tilt(points_of(ink_, from, to)), after = tilt(points_of(out_, from, to));
        EXPECT_NEAR(before, c.tilt, 4.0);
        if (c.levelled) {
            EXPECT_LT(std::fabs(after), 3.0) << "before " << before;
        } else {
            // Not turned: moving and squeezing keep every x, a turn would not.
            const Stroke a = points_of(ink_, from, to), b = points_of(out_, from, to);
            for (size_t i = 0; i < a.size(); ++i)
                ASSERT_EQ(a[i].x, b[i].x) << i;
        }
    }
}

TEST_F(WordBeautifyTest, ATallCapitalIsSqueezedToOneXHeight) {
    Strokes ink;
    const WordLayout spaced{4.0, 0.0, 6};
    int x = write_word(ink, "mum", 100, 500, spaced);
    const int from = static_cast<int>(ink.size());
    x = write_word(ink, "Numm", x + 90, 500, spaced);
    const int to = static_cast<int>(ink.size());
    write_word(ink, "nun", x + 90, 500, spaced);
    const p::bListNode* line = beautify(ink);
    ASSERT_NE(line, nullptr);
    // The small letters' height: the first word's.
    const auto small = y_range(points_of(out_, 0, from));
    const int xh = small.second - small.first;
    const auto capBefore = y_range(points_of(ink_, from, to));
    const auto capAfter = y_range(points_of(out_, from, to));
    ASSERT_GT(capBefore.second - capBefore.first, 2 * xh);
    // Above the half line the capital now reaches one x-height at most (a pixel of rounding).
    EXPECT_LE(capAfter.second - capAfter.first, 2 * xh + 2);
    EXPECT_GE(capAfter.second - capAfter.first, xh);
}

TEST_F(WordBeautifyTest, ALineWithTooFewTurningPointsStaysAsWritten) {
    Strokes ink{dense({{100, 100}, {160, 100}}), dense({{300, 100}, {360, 100}})};
    ASSERT_NE(beautify(ink), nullptr);
    ASSERT_EQ(out_.size(), ink_.size());
    for (size_t i = 0; i < out_.size(); ++i)
        EXPECT_TRUE(out_[i].x == ink_[i].x && out_[i].y == ink_[i].y) << i;
}

TEST(BaselineTools, AngleOfASegment) {
    EXPECT_DOUBLE_EQ(p::GerDir(5, 0, 5, 10), 90.0);
    EXPECT_DOUBLE_EQ(p::GerDir(5, 10, 5, 0), -90.0);
    EXPECT_NEAR(p::GerDir(0, 0, 10, 10), 45.0, 1e-6);
    EXPECT_NEAR(p::GerDir(0, 0, 10, -10), -45.0, 1e-6);
    EXPECT_DOUBLE_EQ(p::GerDir(0, 3, 10, 3), 0.0);
}

}  // namespace
}  // namespace beautifytest

// Cutting and merging of a Thai line's components over drawn line images: the cuts on the label image,
// a wide mark over two letters cut and each half joined to its letter, and the stacked-pair rules.
#include <gtest/gtest.h>

#include <vector>

#include "alphaline/components.h"
#include "alphaline/line_passes.h"
#include "alphaline_thai/thai_cluster_components.h"
#include "line_image.h"

namespace alphaline::thai {
namespace {

constexpr int kH = 30, kW = 20;

// A drawn line cut into components as the pipeline does: labelled, sorted by left column.
class ThaiComponentPiecesTest : public testing::Test {
  protected:
    void TearDown() override { FreeComponentPool(&pool_); }
    void label(LineImage& image) {
        image_ = image.image();
        width_ = image_.header->biWidth;
        labels_.assign(static_cast<std::size_t>(width_) * image_.header->biHeight, 0);
        ASSERT_TRUE(InitComponentPool(&pool_, 100, 50));
        ASSERT_TRUE(ExtractComponents(&pool_, labels_.data(), image_));
        line_ = LineGroup(&pool_);
        SortLineGroup(&pool_, line_);
    }
    std::vector<ComponentRecord*> components() const {
        std::vector<ComponentRecord*> out;
        for (ComponentRecord* c = line_->firstChild; c; c = c->next)
            out.push_back(c);
        return out;
    }
    // The component whose box holds the pixel.
    ComponentRecord* at(int x, int y) const {
        for (ComponentRecord* c = line_->firstChild; c; c = c->next)
            if (c->xMin <= x && x <= c->xMax && c->yMin <= y && y <= c->yMax) return c;
        return nullptr;
    }
    std::uint16_t labelAt(int x, int y) const { return labels_[static_cast<std::size_t>(y) * width_ + x]; }
    // Every labelled pixel of the box carries the label.
    bool boxLabelled(int x0, int y0, int x1, int y1, std::uint32_t label) const {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (labelAt(x, y) && labelAt(x, y) != label) return false;
        return true;
    }

    ComponentPool pool_;
    ocr::OcrImage image_{};
    int width_ = 0;
    std::vector<std::uint16_t> labels_;
    ComponentRecord* line_ = nullptr;
};

TEST_F(ThaiComponentPiecesTest, ASplitTakesAFreshLabelAndShrinksBothPieces) {
    // An L: a foot of rows 0..1 over columns 5..20 and a stem of rows 0..15 at columns 5..7.
    LineImage image(30, 20);
    image.fill(5, 0, 20, 1);
    image.fill(5, 0, 7, 15);
    label(image);
    ComponentRecord* c = line_->firstChild;
    ASSERT_EQ(FirstLineRecord(&pool_)->label, 1u) << "one label used";
    const std::uint32_t pixels = c->pixelCount;
    ASSERT_TRUE(SplitComponentAtColumn(&pool_, c, 9, labels_.data(), width_));
    ComponentRecord* piece = c->next;
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->label, 2u);
    EXPECT_EQ(FirstLineRecord(&pool_)->label, 2u);
    EXPECT_EQ(c->xMax, 9);
    EXPECT_EQ(c->yMax, 15);
    EXPECT_EQ(piece->xMin, 10);
    EXPECT_EQ(piece->xMax, 20);
    EXPECT_EQ(piece->yMin, 0);
    EXPECT_EQ(piece->yMax, 1) << "the foot's rows only";
    EXPECT_EQ(piece->pixelCount, 22u);
    EXPECT_EQ(c->pixelCount + piece->pixelCount, pixels);
    EXPECT_TRUE(boxLabelled(10, 0, 20, 1, 2));
    EXPECT_TRUE(boxLabelled(5, 0, 9, 15, 1));
}

TEST_F(ThaiComponentPiecesTest, SplitsOutsideTheComponentOrPastTheLastLabelAreRefused) {
    LineImage image(30, 20);
    image.fill(5, 0, 20, 5);
    label(image);
    ComponentRecord* c = line_->firstChild;
    for (int x : {4, 5, 20, 25})
        EXPECT_FALSE(SplitComponentAtColumn(&pool_, c, x, labels_.data(), width_)) << x;
    FirstLineRecord(&pool_)->label = 0xFFFF;
    EXPECT_FALSE(SplitComponentAtColumn(&pool_, c, 10, labels_.data(), width_))
        << "labels are 16 bits: none is left";
    EXPECT_EQ(c->next, nullptr);
    EXPECT_EQ(c->xMax, 20);
    EXPECT_TRUE(boxLabelled(5, 0, 20, 5, c->label));
}

TEST_F(ThaiComponentPiecesTest, AWideMarkOverTwoLettersIsCutAndEachHalfJoinsItsLetter) {
    // Two letters of rows 0..29; above them a mark of rows 34..39 from column 12 to 52, thinned to one
    // row at columns 31..33.
    LineImage image(70, 45);
    image.fill(10, 0, 29, 29);
    image.fill(35, 0, 54, 29);
    image.fill(12, 34, 30, 39);
    image.fill(31, 36, 33, 36);
    image.fill(34, 34, 52, 39);
    label(image);
    ASSERT_EQ(components().size(), 3u);
    ASSERT_TRUE(CutSpanningComponents(nullptr, line_, &pool_, 0, labels_.data(), image_, kW, kH));
    ASSERT_EQ(components().size(), 4u);
    const ComponentRecord* left = at(12, 37);
    const ComponentRecord* right = at(52, 37);
    ASSERT_NE(left, right);
    EXPECT_EQ(left->xMax, 31) << "cut at the thin column nearest the middle";
    EXPECT_EQ(right->xMin, 32);
    MergeComponentPieces(line_, &pool_, false, labels_.data(), width_, kW, kH, 4);
    const std::vector<ComponentRecord*> merged = components();
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0]->xMin, 10);
    EXPECT_EQ(merged[0]->xMax, 31);
    EXPECT_EQ(merged[0]->yMax, 39);
    EXPECT_EQ(merged[1]->xMin, 32);
    EXPECT_EQ(merged[1]->xMax, 54);
    for (const ComponentRecord* c : merged)
        EXPECT_EQ(c->joined, 1) << "a merged component carries the merge mark";
    EXPECT_TRUE(boxLabelled(10, 0, 31, 39, merged[0]->label));
    EXPECT_TRUE(boxLabelled(32, 0, 54, 39, merged[1]->label));
}

TEST_F(ThaiComponentPiecesTest, ATallComponentIsCutBesideTheLetterItOverlaps) {
    // A tall stroke at columns 38..40 (rows 0..59) with a foot of rows 0..2 reaching left to column 15
    // under a letter of rows 5..34 that ends at column `letterRight`; with `block` the foot rises to row
    // 10 from column 26, and the cut follows that rise when it lies near the letter's right column.
    struct Case {
        bool block;
        int letterRight;
        int cutAfter;
    } const cases[] = {{false, 25, 25}, {true, 24, 25}, {false, 24, 24}};
    for (const Case& k : cases) {
        FreeComponentPool(&pool_);
        LineImage image(60, 62);
        image.fill(38, 0, 40, 59);
        image.fill(15, 0, 40, 2);
        if (k.block) image.fill(26, 0, 37, 10);
        image.fill(k.letterRight - 15, 5, k.letterRight, 34);
        label(image);
        ASSERT_EQ(components().size(), 2u);
        ASSERT_TRUE(CutSpanningComponents(nullptr, line_, &pool_, 0, labels_.data(), image_, kW, kH));
        const ComponentRecord* foot = at(15, 1);
        ASSERT_NE(foot, nullptr);
        EXPECT_EQ(foot->xMax, k.cutAfter) << k.block << " " << k.letterRight;
        ASSERT_NE(foot->next, nullptr);
        EXPECT_EQ(foot->next->xMin, k.cutAfter + 1);
        EXPECT_EQ(foot->next->yMax, 59);
    }
}

TEST_F(ThaiComponentPiecesTest, StackedPiecesOfOneClusterJoin) {
    struct Block {
        int x0, y0, x1, y1;
    };
    struct Case {
        const char* what;
        Block lower, upper;
    } const cases[] = {
        // The position tests join it.
        {"a tone mark two rows above its consonant", {10, 0, 29, 29}, {14, 32, 22, 37}},
        // The position tests keep these apart; the cluster rules join them.
        {"two flat marks, one within the other's columns", {0, 0, 29, 4}, {2, 20, 27, 24}},
        {"a vowel eight rows under a wide consonant", {10, 0, 19, 6}, {0, 14, 24, 43}},
    };
    for (const Case& c : cases) {
        FreeComponentPool(&pool_);
        LineImage image(60, 50);
        image.fill(c.lower.x0, c.lower.y0, c.lower.x1, c.lower.y1);
        image.fill(c.upper.x0, c.upper.y0, c.upper.x1, c.upper.y1);
        label(image);
        ASSERT_EQ(components().size(), 2u) << c.what;
        MergeComponentPieces(line_, &pool_, false, labels_.data(), width_, kW, kH, 2);
        ASSERT_EQ(components().size(), 1u) << c.what;
        const ComponentRecord* merged = line_->firstChild;
        EXPECT_EQ(merged->yMin, c.lower.y0) << c.what;
        EXPECT_EQ(merged->yMax, c.upper.y1) << c.what;
        EXPECT_EQ(merged->joined, 1) << c.what;
        EXPECT_TRUE(boxLabelled(merged->xMin, merged->yMin, merged->xMax, merged->yMax, merged->label))
            << c.what;
    }
}

TEST_F(ThaiComponentPiecesTest, AMarkOverTwoConsonantsJoinsTheOneItStartsOver) {
    // The mark (columns 15..24, rows 36..40) reaches from the first consonant (0..19) over the second
    // (22..41); it starts over the first and belongs to it.
    LineImage image(50, 45);
    image.fill(0, 0, 19, 29);
    image.fill(15, 36, 24, 40);
    image.fill(22, 0, 41, 29);
    label(image);
    MergeComponentPieces(line_, &pool_, false, labels_.data(), width_, kW, kH, 3);
    const std::vector<ComponentRecord*> left = components();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0]->xMax, 24);
    EXPECT_EQ(left[0]->yMax, 40);
    EXPECT_EQ(left[1]->xMin, 22);
    EXPECT_EQ(left[1]->yMax, 29);
    EXPECT_TRUE(boxLabelled(15, 36, 24, 40, left[0]->label));
}

}  // namespace
}  // namespace alphaline::thai

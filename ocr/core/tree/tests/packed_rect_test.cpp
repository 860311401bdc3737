#include "ocrcore/packed_rect.h"

#include <gtest/gtest.h>

#include "ocrcore/node_tree.h"

namespace ocr {
namespace {

PackedRect R(int l, int t, int r, int b) {
    return PackedRect{static_cast<std::int16_t>(l), static_cast<std::int16_t>(t), static_cast<std::int16_t>(r),
                      static_cast<std::int16_t>(b)};
}

TEST(deRotationRECT, TurnsBetweenFramesAndOrdersCorners) {
    PackedRect r = R(10, 50, 20, 40);
    deRotationRECT(&r, 1, 100, 0);
    EXPECT_EQ(r, R(40, 89, 50, 79));
    deRotationRECT(&r, 3, 0, 100);
    EXPECT_EQ(r, R(10, 50, 20, 40));
    deRotationRECT(&r, 2, 100, 60);
    EXPECT_EQ(r, R(79, 19, 89, 9));
    PackedRect swapped = R(20, 10, 10, 30);
    deRotationRECT(&swapped, 0, 0, 0);
    EXPECT_EQ(swapped, R(10, 30, 20, 10));
    deRotationRECT(&swapped, 7, 0, 0);
    EXPECT_EQ(swapped, R(10, 30, 20, 10));
}

TEST(RectMeasures, TouchingOverlapAndGaps) {
    const PackedRect a = R(0, 10, 10, 0);
    const PackedRect touching = R(10, 10, 20, 0);
    EXPECT_EQ(RectIntersects(a, touching), 1);
    EXPECT_EQ(RectGap(a, touching, 0), -1);
    EXPECT_EQ(RectGap(R(0, 30, 10, 20), R(0, 10, 10, 0), 1), 10);
    EXPECT_EQ(RectGap(R(0, 30, 10, 20), R(50, 10, 60, 0), 1), 999);
    EXPECT_EQ(RectGapX(a, R(15, 10, 20, 0)), 5);
    EXPECT_EQ(RectOverlapLength(a, R(5, 10, 20, 0), 0), 6);
    EXPECT_EQ(RectOverlapLength(a, R(20, 10, 30, 0), 0), -9);
}

TEST(RectOverlapClass, UsesTheDefaultPercentageAndBothAxes) {
    const PackedRect a = R(0, 99, 99, 0);
    EXPECT_EQ(RectOverlapClass(a, R(10, 20, 20, 10), 0, 0), 0);   // inside
    EXPECT_EQ(RectOverlapClass(a, R(200, 20, 210, 10), 0, 0), 1);  // apart
    EXPECT_EQ(RectOverlapClass(a, R(20, 99, 119, 0), 0, 0), 0);    // 80% of b
    EXPECT_EQ(RectOverlapClass(a, R(50, 99, 149, 0), 0, 0), 2);    // 50% of b
    EXPECT_EQ(RectOverlapClass(a, R(50, 99, 149, 0), 0, 1), 0);    // b's full height lies in a
    EXPECT_EQ(RectOverlapClass(a, R(50, 149, 149, 50), 0, 1), 2);  // a quarter, 50% each way
    EXPECT_EQ(RectOverlapClass(a, R(100, 50, 110, 40), 0, 0), 2);  // abutting is not apart
}

TEST(RectUnionAndIntersect, ZeroRectIsEmptyAndSharedEdgeIntersects) {
    PackedRect out = R(1, 1, 1, 1);
    RectUnion(R(0, 0, 0, 0), R(5, 9, 7, 3), &out);
    EXPECT_EQ(out, R(5, 9, 7, 3));
    RectUnion(R(1, 2, 3, 1), R(5, 9, 7, 3), &out);
    EXPECT_EQ(out, R(1, 9, 7, 1));
    EXPECT_EQ(RectIntersect(R(0, 10, 5, 0), R(5, 10, 9, 0), &out), 1);
    EXPECT_EQ(out, R(5, 10, 5, 0));
    EXPECT_EQ(RectIntersect(R(0, 10, 4, 0), R(5, 10, 9, 0), &out), 0);
    EXPECT_EQ(out, R(5, 10, 5, 0));
}

TEST(NodeForms, TurnVerticalBoxesIntoThePageFrame) {
    OcrNode a{};
    OcrNode b{};
    a.box = R(0, 10, 10, 0);
    b.box = R(5, 12, 15, 2);
    EXPECT_EQ(NodeBoxesIntersect(&a, &b, 200, 100), RectIntersects(a.box, b.box));
    EXPECT_EQ(NodeGapX(&a, &b, 200, 100), RectGapX(a.box, b.box));
    // A vertical box at (49, 20, 59, 10) in the turned frame of a 100-high page is (10, 50, 20, 40).
    b.orient = 1;
    b.box = R(49, 20, 59, 10);
    a.box = R(15, 45, 30, 30);
    EXPECT_EQ(NodeBoxesIntersect(&a, &b, 300, 100), 1);
    EXPECT_EQ(NodeGapY(&a, &b, 300, 100), RectGapY(a.box, R(10, 50, 20, 40)));
}

}  // namespace
}  // namespace ocr

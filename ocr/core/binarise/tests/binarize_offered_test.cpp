// The offered steps of page binarisation: rule rows near the top and bottom of a gray page, Otsu's
// threshold with the middle of its gap, the one-threshold binarisation and the in-place row reversal.
#include "ocrcore/binarize_offered.h"

#include <gtest/gtest.h>

#include <vector>

namespace ocr {
namespace {

// A white gray page (rows as stored) with dark horizontal bars.
struct GrayPage {
    int width, height, stride;
    std::vector<std::uint8_t> gray;
    GrayPage(int w, int h) : width(w), height(h), stride((w + 3) / 4 * 4), gray(stride * h, 255) {}
    void Bar(int row0, int row1, int x0, int x1) {
        for (int y = row0; y <= row1; ++y)
            for (int x = x0; x <= x1; ++x)
                gray[y * stride + x] = 0;
    }
    RuleRows Find() {
        std::vector<std::uint8_t> marks(gray.size());
        std::vector<std::int32_t> counts(height);
        return FindRuleRows(gray.data(), width, height, stride, marks.data(), counts.data());
    }
};

TEST(RuleRows, BarsAcrossTheBandsAreFound) {
    struct Case {
        const char* what;
        int height;
        int barRow0, barRow1, barFrom, barTo;  // the bar, or none when barRow0 < 0
        RuleRows expected;
    } cases[] = {
        // A bar of rows 130-131 is edged by rows 129-132, all alike: the first of them.
        {"lower bar", 160, 130, 131, 0, 199, {129, 0}},
        // A one-row bar at row 10: rows 9 and 11 hold the edges (row 10's gradient cancels).
        {"upper bar", 160, 10, 10, 0, 199, {159, 9}},
        // 60 % of the width is enough above (45 %), too little below (75 %).
        {"short upper bar", 160, 10, 10, 0, 119, {159, 9}},
        {"short lower bar", 160, 130, 131, 0, 119, {159, 0}},
        // Between the bands nothing counts.
        {"middle bar", 160, 60, 61, 0, 199, {159, 0}},
        // Height 40: the upper band (rows 5..4) is too short to search.
        {"short page", 40, 6, 6, 0, 199, {39, 0}},
        {"blank page", 160, -1, -1, 0, 0, {159, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GrayPage page(200, c.height);
        if (c.barRow0 >= 0) page.Bar(c.barRow0, c.barRow1, c.barFrom, c.barTo);
        const RuleRows rows = page.Find();
        EXPECT_EQ(rows.lower, c.expected.lower);
        EXPECT_EQ(rows.upper, c.expected.upper);
    }
}

TEST(RuleRows, SobelMarksOnlyTheInteriorOfItsRows) {
    GrayPage page(20, 20);
    page.Bar(0, 9, 0, 19);  // dark above, white below: rows 9 and 10 hold the edge
    std::vector<std::uint8_t> marks(page.gray.size(), 7);
    std::vector<std::int32_t> counts(20, -1);
    SobelEdgeMap(page.gray.data(), 20, 20, page.stride, 0, 20, marks.data(), counts.data());
    for (int y = 0; y < 20; ++y) {
        EXPECT_EQ(counts[y], y == 9 || y == 10 ? 18 : 0) << "row " << y;
        EXPECT_EQ(marks[y * page.stride + 0], 255) << "the first column is no interior pixel";
        EXPECT_EQ(marks[y * page.stride + 5], y == 9 || y == 10 ? 0 : 255);
    }
}

TEST(OtsuThresholdMid, TheBestSplitMovedToTheMiddleOfItsGap) {
    struct Case {
        std::vector<std::pair<int, std::uint32_t>> bins;  // level, count
        int expected;
    } cases[] = {
        {{}, 0},
        {{{77, 5}}, 77},                          // one level: nothing to split
        {{{20, 100}, {200, 100}}, 110},           // every split between the two ties: the lowest, 20
        {{{10, 10}, {50, 10}, {200, 100}}, 125},  // after 50 beats after 10
        {{{10, 100}, {150, 10}, {200, 10}}, 80},  // after 10 beats after 150
    };
    for (const Case& c : cases) {
        std::uint32_t histogram[256] = {};
        for (const auto& [level, count] : c.bins)
            histogram[level] = count;
        EXPECT_EQ(OtsuThresholdMid(histogram), c.expected);
    }
}

TEST(BinarizeByOtsu, KeepsTheDarkInkOfTheEdgeMap) {
    const int w = 30, h = 30, stride = 32;
    std::vector<std::uint8_t> gray(stride * h, 240), edges(stride * h, 255);
    // Edge-map ink everywhere in the statistics region's rows 10..19; dark gray in columns below 15.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x < 15) gray[y * stride + x] = 30;
            if (y >= 10 && y < 20) edges[y * stride + x] = 0;
        }
    edges[0 * stride + 0] = 0;  // border ink
    EXPECT_EQ(BinarizeByOtsu(gray.data(), edges.data(), w, h, stride), (30 + 240) / 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool ink = y >= 10 && y < 20 && x < 15 && x >= 2;
            EXPECT_EQ(edges[y * stride + x], ink ? 0 : 255) << x << "," << y;
        }
}

TEST(FlipRowsInPlace, ReversesTheRows) {
    OcrImage image;
    ASSERT_TRUE(OcrImageCreate(&image, 40, 3, 1, kDefaultDpi, kDefaultDpi));
    const int stride = static_cast<int>(DibStride(40, 1));
    for (int y = 0; y < 3; ++y)
        for (int b = 0; b < stride; ++b)
            image.bits[y * stride + b] = static_cast<std::uint8_t>(10 * y + b);
    std::vector<std::uint8_t> row(stride);
    EXPECT_EQ(FlipRowsInPlace(&image, nullptr), -1);
    EXPECT_EQ(image.bits[0], 0) << "nothing moves without a row buffer";
    EXPECT_EQ(FlipRowsInPlace(&image, row.data()), 0);
    for (int y = 0; y < 3; ++y)
        for (int b = 0; b < stride; ++b)
            EXPECT_EQ(image.bits[y * stride + b], 10 * (2 - y) + b);
    OcrImageRelease(&image);
}

}  // namespace
}  // namespace ocr

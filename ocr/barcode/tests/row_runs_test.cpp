// Row transitions and row runs on 1- and 8-bit rows, and the third pass's row order.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "row_passes.h"
#include "row_runs.h"
#include "test_runs.h"

namespace {

using barcode_test::TestImage;

// A one-row image from a pixel string: '#' dark, '.' light; in 8 bits '+' is a light gray 128.
struct RowCase {
    const char* pixels;
    int bits;
    std::int32_t transitions;
    std::vector<std::uint32_t> runs;
};

std::unique_ptr<TestImage> RowImageOf(const char* pixels, int bits) {
    const auto width = static_cast<std::int32_t>(std::strlen(pixels));
    auto image = std::make_unique<TestImage>(width, 1, bits);
    for (std::int32_t x = 0; x < width; ++x) {
        image->set(x, 0, pixels[x] == '#');
        if (pixels[x] == '+') image->image.bits[x] = 128;
    }
    return image;
}

TEST(RowRuns, TransitionsAndRunsOfOneRow) {
    const RowCase cases[] = {
        {"...##.#..###", 1, 4, {2, 1, 1, 2, 3}},
        {"##..#", 1, 2, {2, 2, 1}},
        {"..##..", 1, 1, {2}},  // a final space is never stored
        {"......", 1, 0, {0}},  // an all-light row is one empty run
        {"...##.#..###", 8, 4, {2, 1, 1, 2, 3}},
        // 8 bits: a leading gray pixel is not skipped and opens the list with an empty bar, though the
        // transition count skips it as light
        {"..+##.#", 8, 2, {0, 1, 2, 1, 1}},
        {"++++", 8, 0, {0}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(std::string(c.pixels) + " at " + std::to_string(c.bits) + " bits");
        auto image = RowImageOf(c.pixels, c.bits);
        EXPECT_EQ(ocr::BarcodeRowTransitions(image->view(), 0), c.transitions);
        std::uint32_t runs[420] = {};
        std::int32_t count = -1;
        ocr::BarcodeRowRuns(image->view(), runs, &count, 0);
        EXPECT_EQ(std::vector<std::uint32_t>(runs, runs + count), c.runs);
    }
}

TEST(RowRuns, RowsOfMoreThan420TransitionsStopAt420) {
    // Led by 0 to 70 light pixels, so that the 420th run ends at every place of the 64 pixels the 1-bit
    // rows are read at a time.
    for (int lead = 0; lead <= 70; ++lead) {
        std::string pixels(static_cast<std::size_t>(lead), '.');
        for (int i = 0; i < 300; ++i)
            pixels += "#.";
        for (int bits : {1, 8}) {
            SCOPED_TRACE("lead " + std::to_string(lead) + " at " + std::to_string(bits) + " bits");
            auto image = RowImageOf(pixels.c_str(), bits);
            EXPECT_EQ(ocr::BarcodeRowTransitions(image->view(), 0), 420);
            std::uint32_t runs[420] = {};
            std::int32_t count = 0;
            ocr::BarcodeRowRuns(image->view(), runs, &count, 0);
            EXPECT_EQ(count, 420);
            EXPECT_EQ(std::vector<std::uint32_t>(runs, runs + count), std::vector<std::uint32_t>(420, 1));
        }
    }
}

TEST(RowRuns, OneBitRowsGiveTheRunsOfTheSameRowInEightBits) {
    // The 1-bit rows are read a byte at a time (their transitions eight bytes at a time); rows of random bars
    // and spaces, of widths that end inside a byte and on a byte's edge, with long light leads and dark ends.
    std::mt19937 random(24);
    for (int width : {1, 7, 8, 9, 63, 64, 65, 301, 1000}) {
        for (int trial = 0; trial < 20; ++trial) {
            std::string pixels;
            const int lead = static_cast<int>(random() % 40);
            while (static_cast<int>(pixels.size()) < width) {
                const bool dark = pixels.size() >= static_cast<size_t>(lead) && random() % 2;
                pixels.append(1 + random() % 5, dark ? '#' : '.');
            }
            pixels.resize(static_cast<size_t>(width));
            SCOPED_TRACE(pixels);
            std::vector<std::uint32_t> byDepth[2];
            std::int32_t transitions[2] = {};
            for (int i = 0; i < 2; ++i) {
                auto image = RowImageOf(pixels.c_str(), i == 0 ? 1 : 8);
                transitions[i] = ocr::BarcodeRowTransitions(image->view(), 0);
                std::uint32_t runs[420] = {};
                std::int32_t count = 0;
                ocr::BarcodeRowRuns(image->view(), runs, &count, 0);
                byDepth[i].assign(runs, runs + count);
            }
            EXPECT_EQ(byDepth[0], byDepth[1]);
            EXPECT_EQ(transitions[0], transitions[1]);
        }
    }
}

TEST(RowRuns, LightLeadsOfEveryLengthEndAtTheFirstDarkPixel) {
    // 1-bit rows pass over whole light words of 64 pixels, then light bytes, then light pixels: leads of 0 to
    // 200 pixels put the first dark one at every place of several words, and the row's end after it, in the
    // same byte or further on.
    for (int lead = 0; lead <= 200; ++lead) {
        for (int tail : {0, 1, 9, 70}) {
            const std::string pixels = std::string(static_cast<size_t>(lead), '.') + "#.##" +
                                       std::string(static_cast<size_t>(tail), '.');
            SCOPED_TRACE("lead " + std::to_string(lead) + " tail " + std::to_string(tail));
            for (int bits : {1, 8}) {
                auto image = RowImageOf(pixels.c_str(), bits);
                EXPECT_EQ(ocr::BarcodeRowTransitions(image->view(), 0), tail > 0 ? 3 : 2) << bits << " bits";
                std::uint32_t runs[420] = {};
                std::int32_t count = 0;
                ocr::BarcodeRowRuns(image->view(), runs, &count, 0);
                EXPECT_EQ(std::vector<std::uint32_t>(runs, runs + count),
                          (std::vector<std::uint32_t>{1, 1, 2}))
                    << bits << " bits";
            }
        }
    }
}

TEST(RowRuns, OneBitRowsWithoutInkIgnoreTheDarkBitsPastTheirEnd) {
    // Light rows of every width to 200 whose row bytes are dark past the last pixel, and rows whose only dark
    // pixel is the last: no transitions, and one empty run or the last pixel's bar.
    for (std::int32_t width = 1; width <= 200; ++width) {
        SCOPED_TRACE("width " + std::to_string(width));
        TestImage image(width, 1, 1, 0x00);
        for (std::int32_t x = 0; x < width; ++x)
            image.set(x, 0, false);
        std::uint32_t runs[420] = {};
        std::int32_t count = 0;
        EXPECT_EQ(ocr::BarcodeRowTransitions(image.view(), 0), 0);
        ocr::BarcodeRowRuns(image.view(), runs, &count, 0);
        EXPECT_EQ(std::vector<std::uint32_t>(runs, runs + count), std::vector<std::uint32_t>{0});
        image.set(width - 1, 0, true);
        EXPECT_EQ(ocr::BarcodeRowTransitions(image.view(), 0), 0);
        ocr::BarcodeRowRuns(image.view(), runs, &count, 0);
        EXPECT_EQ(std::vector<std::uint32_t>(runs, runs + count), std::vector<std::uint32_t>{1});
    }
}

TEST(RowRuns, OtherDepthsGiveNoTransitionsAndOneEmptyRun) {
    TestImage image(16, 1, 4, 0);
    EXPECT_EQ(ocr::BarcodeRowTransitions(image.view(), 0), 0);
    std::uint32_t runs[420] = {};
    std::int32_t count = 0;
    ocr::BarcodeRowRuns(image.view(), runs, &count, 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(runs[0], 0u);
}

TEST(RowPasses, ThirdPassGoesOutFromTheMiddleAndStopsAtEitherBound) {
    std::vector<std::int32_t> visited;
    EXPECT_FALSE(ocr::barcode::VisitMiddleOut(10, 20, [&](std::int32_t r) {
        visited.push_back(r);
        return false;
    }));
    EXPECT_EQ(visited, (std::vector<std::int32_t>{15, 16, 14, 17, 13, 18, 12, 19, 11}));

    visited.clear();
    EXPECT_TRUE(ocr::barcode::VisitMiddleOut(10, 20, [&](std::int32_t r) {
        visited.push_back(r);
        return r == 17;
    }));
    EXPECT_EQ(visited, (std::vector<std::int32_t>{15, 16, 14, 17}));

    // Off centre: the walk ends when one side runs out, though the other still has rows.
    visited.clear();
    ocr::barcode::VisitMiddleOut(10, 13, [&](std::int32_t r) {
        visited.push_back(r);
        return false;
    });
    EXPECT_EQ(visited, (std::vector<std::int32_t>{11, 12}));

    visited.clear();
    ocr::barcode::VisitMiddleOut(10, 11, [&](std::int32_t r) {
        visited.push_back(r);
        return false;
    });
    EXPECT_TRUE(visited.empty());
}

}  // namespace

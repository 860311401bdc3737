// The text-line binariser and the kernel's 1-bit conversion.
#include "ocrcore/bin_text_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "ocrcore/image_tools.h"

namespace {

using ocr::CBinBase;
using ocr::CBinTextLine;
using ocr::CHDBitmap;

// An 8-bit picture: `ground` everywhere, `ink` in a bar of rows 8-11 and columns 10-49.
void Gray(CHDBitmap* bitmap, int ground, int ink, int w = 60, int h = 20) {
    ASSERT_TRUE(bitmap->Create(w, h, 8));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bitmap->SetPixel(x, y, y >= 8 && y <= 11 && x >= 10 && x <= 49 ? ink : ground);
}

int CountBlack(const CHDBitmap& b) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            n += b.Pixel(x, y) == 0;
    return n;
}

TEST(CBinTextLine, ClassesOfImagesComeOutWithBlackText) {
    struct Case {
        const char* name;
        int ground, ink;
    };
    const Case cases[] = {{"dark text on white", 250, 20}, {"light text on a dark ground", 20, 230}};
    for (const Case& c : cases) {
        CHDBitmap bitmap;
        Gray(&bitmap, c.ground, c.ink);
        CBinTextLine binariser(&bitmap);
        ASSERT_TRUE(binariser.Binarize()) << c.name;
        ASSERT_TRUE(bitmap.IsOneBit());
        EXPECT_EQ(bitmap.Pixel(30, 9), 0) << c.name;  // the bar is ink
        EXPECT_EQ(bitmap.Pixel(30, 2), 1) << c.name;  // the ground is white
        EXPECT_EQ(bitmap.palette()[1].rgbRed, 255);
        // The border never turns black through the edge overlay.
        for (int x = 0; x < bitmap.Width(); ++x) {
            EXPECT_EQ(bitmap.Pixel(x, 0), 1) << c.name;
            EXPECT_EQ(bitmap.Pixel(x, bitmap.Height() - 1), 1) << c.name;
        }
    }
}

TEST(CBinTextLine, AllWhiteStaysWhite) {
    CHDBitmap bitmap;
    Gray(&bitmap, 255, 255);
    CBinTextLine binariser(&bitmap);
    ASSERT_TRUE(binariser.Binarize());
    EXPECT_EQ(CountBlack(bitmap), 0);
}

TEST(CBinTextLine, PicturesOfNoPixelsAreRefused) {
    // No rows or no columns: nothing to binarise, refused before any step reads the empty buffers.
    for (const auto& [w, h] : {std::pair{0, 0}, std::pair{0, 5}, std::pair{7, 0}}) {
        CHDBitmap bitmap;
        ASSERT_TRUE(bitmap.Create(w, h, 8));
        CBinTextLine binariser(&bitmap);
        EXPECT_FALSE(binariser.Binarize()) << w << " x " << h;
        EXPECT_EQ(bitmap.Bits(), 8) << w << " x " << h;
    }
}

TEST(CBinTextLine, MostlyDarkAfterTheFirstThresholdIsInverted) {
    // 60 % of the pixels at 100, the rest at 160: the first threshold leaves more than 1.1 times as much dark
    // as light, so the image is thresholded 10 levels higher and inverted: the light bar comes out black.
    CHDBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(50, 20, 8));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 50; ++x)
            bitmap.SetPixel(x, y, y >= 12 ? 160 : 100);
    CBinTextLine binariser(&bitmap);
    ASSERT_TRUE(binariser.Binarize());
    EXPECT_EQ(bitmap.Pixel(25, 15), 0);
    EXPECT_EQ(bitmap.Pixel(25, 5), 1);
}

// The neighbour rule of region code 0 as it reads, one pixel at a time in place, left to right and top down:
// ink (below 2) becomes 1, and so does a light pixel with three or four of its four neighbours ink.
void NeighbourRuleInPlace(std::vector<std::uint8_t>& b, int width, int stride, int height) {
    const int lastColumn = std::min(width - 1, stride - 2);
    for (int y = 1; y + 1 < height; ++y)
        for (int x = 1; x <= lastColumn; ++x) {
            const std::size_t i = static_cast<std::size_t>(stride) * y + x;
            const int n = (b[i - 1] < 2) + (b[i + 1] < 2) + (b[i - stride] < 2) + (b[i + stride] < 2);
            if (b[i] < 2 || n >= 3) b[i] = 1;
        }
}

TEST(CBinTextLine, NeighbourRuleCarriesInkAlongLongRows) {
    // Rows long enough for the rule to be carried many pixels at a time, and short ones; ink shares from
    // sparse to dense, so that light pixels turn on their left neighbour along long stretches.
    struct Case {
        int width, height, inkPercent;
    };
    const Case cases[] = {{3, 3, 50},  {16, 4, 70}, {17, 5, 65},  {20, 5, 60},  {30, 5, 60},   {65, 4, 70},
                          {66, 6, 75}, {80, 6, 60}, {130, 9, 66}, {200, 7, 85}, {257, 12, 40}, {333, 5, 95}};
    std::mt19937 random(83);
    for (const Case& c : cases) {
        CHDBitmap bitmap;
        ASSERT_TRUE(bitmap.Create(c.width, c.height, 8));
        const int stride = ((c.width * 8 + 31) / 8) & ~3;
        std::vector<std::uint8_t> labels(static_cast<std::size_t>(stride) * c.height);
        const std::uint8_t levels[4] = {0, 1, 254, 255};
        for (std::uint8_t& v : labels)
            v = static_cast<int>(random() % 100) < c.inkPercent ? levels[random() % 2]
                                                                : levels[2 + random() % 2];
        const std::vector<std::uint8_t> before = labels;
        std::vector<std::uint8_t> expected = labels;
        NeighbourRuleInPlace(expected, c.width, stride, c.height);
        CBinTextLine binariser(&bitmap);
        ocr::BinarizeRegionRecord* region = CBinTextLine::NewRegion();
        ASSERT_NE(region, nullptr);
        region->code = 0;
        binariser.FinishRegions(region, labels.data());
        CBinTextLine::FreeRegions(region);
        EXPECT_EQ(labels, expected) << c.width << " x " << c.height;
        int turned = 0;  // light pixels the rule made ink, so that the case tests the rule at all
        for (std::size_t i = 0; i < labels.size(); ++i)
            turned += before[i] >= 2 && expected[i] == 1;
        if (c.width >= 30) {
            EXPECT_GT(turned, 0) << c.width << " x " << c.height;
        }
    }
}

TEST(CBinTextLine, EdgeCodesSwapThenTakeStrongEdgesAsInk) {
    // Codes 2 and 5: 255 and 0 swapped (1 and 254), then 1 wherever the picture's edge magnitude is above
    // 250 or the label is 1, else 254; code 3 after its neighbour rule takes edges the same way; code 8
    // only swaps. Labels of every kind of level, on widths around the 16-byte step, with strong edges.
    std::mt19937 random(83);
    for (int width : {5, 16, 19, 40, 77}) {
        const int height = 6;
        CHDBitmap bitmap;
        ASSERT_TRUE(bitmap.Create(width, height, 8));
        const int stride = bitmap.Stride();
        const std::size_t size = static_cast<std::size_t>(stride) * height;
        for (std::size_t i = 0; i < size; ++i)
            bitmap.bits()[i] = static_cast<std::uint8_t>(random() % 2 == 0 ? 0 : 255);
        CBinTextLine reference(&bitmap);
        std::vector<std::uint8_t> magnitudes(size);
        reference.SobelMagnitude(bitmap.bits(), magnitudes.data());
        const std::uint8_t levels[6] = {0, 1, 2, 128, 254, 255};
        for (int code : {2, 3, 5, 8}) {
            std::vector<std::uint8_t> labels(size);
            for (std::uint8_t& v : labels)
                v = levels[random() % 6];
            std::vector<std::uint8_t> expected = labels;
            if (code == 3) NeighbourRuleInPlace(expected, width, stride, height);
            int strong = 0;
            for (std::size_t i = 0; i < size; ++i) {
                std::uint8_t& v = expected[i];
                if (code != 3) v = v == 255 ? 1 : (v == 0 ? 254 : v);
                if (code != 8) v = magnitudes[i] > 250 || v == 1 ? 1 : 254;
                strong += magnitudes[i] > 250;
            }
            CBinTextLine binariser(&bitmap);
            ocr::BinarizeRegionRecord* region = CBinTextLine::NewRegion();
            ASSERT_NE(region, nullptr);
            region->code = static_cast<std::uint8_t>(code);
            binariser.FinishRegions(region, labels.data());
            CBinTextLine::FreeRegions(region);
            EXPECT_EQ(labels, expected) << width << " code " << code;
            EXPECT_GT(strong, 0) << width;
        }
    }
}

TEST(CBinTextLine, SharpenRegionIsTheRuleAtEveryPixel) {
    // Rows sharpened many pixels at a time and their ends: each inner pixel k times itself less its eight
    // neighbours in single precision, held to 0..255 and truncated; the border copied. Levels from flat
    // paper to full contrast, so that both ends of the hold are met.
    std::mt19937 random(83);
    for (int width : {2, 3, 17, 18, 33, 40, 100}) {
        const int height = 4;
        CHDBitmap bitmap;
        ASSERT_TRUE(bitmap.Create(width, height, 8));
        const int stride = ((width * 8 + 31) / 8) & ~3;
        std::vector<std::uint8_t> source(static_cast<std::size_t>(stride) * height), out(source.size(), 7);
        for (std::uint8_t& v : source)
            v = static_cast<std::uint8_t>(random() % 3 == 0 ? 255 * (random() % 2) : random() % 256);
        for (double factor : {9.6, 10.1}) {
            CBinTextLine binariser(&bitmap);
            binariser.SharpenRegion(factor, source.data(), out.data());
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    auto at = [&](int dx, int dy) {
                        return source[static_cast<std::size_t>(stride) * (y + dy) + x + dx];
                    };
                    int expected = at(0, 0);
                    if (y > 0 && y + 1 < height && x > 0 && x + 1 < width) {
                        const int sum = at(-1, -1) + at(0, -1) + at(1, -1) + at(-1, 0) + at(1, 0) +
                                        at(-1, 1) + at(0, 1) + at(1, 1);
                        const float v = static_cast<float>(factor) * static_cast<float>(at(0, 0)) -
                                        static_cast<float>(sum);
                        expected = static_cast<int>(std::clamp(v, 0.0f, 255.0f));
                    }
                    ASSERT_EQ(out[static_cast<std::size_t>(stride) * y + x], expected)
                        << width << " x " << factor << " at " << x << ", " << y;
                }
        }
    }
}

TEST(CBinTextLine, RowStepsAreTheirRuleAtEveryPixel) {
    // Rows taken many pixels at a time (16 and 32), their ends and rows longer than a byte's count of steps
    // of either: the Sobel
    // magnitude of each inner pixel (the squared gradient capped at 255 squared, its root truncated; the
    // border 0), the edge ends at a level as CountEdgeEnds finds them in the edge map of that level, and the
    // threshold's labels and verdict. Flat stretches and full contrast among the levels.
    std::mt19937 random(83);
    for (int width : {2, 3, 17, 18, 33, 40, 49, 66, 100, 4111, 8200}) {
        const int height = width > 1000 ? 3 : 5;
        CHDBitmap bitmap;
        ASSERT_TRUE(bitmap.Create(width, height, 8));
        const int stride = ((width * 8 + 31) / 8) & ~3;
        const std::size_t size = static_cast<std::size_t>(stride) * height;
        std::vector<std::uint8_t> source(size), magnitudes(size, 7);
        for (std::size_t i = 0; i < size; ++i)
            source[i] = static_cast<std::uint8_t>(
                i % 64 < 20 ? 255 : (random() % 3 == 0 ? 255 * (random() % 2) : random() % 256));
        CBinTextLine binariser(&bitmap);
        binariser.SobelMagnitude(source.data(), magnitudes.data());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < stride; ++x) {
                auto at = [&](int dx, int dy) {
                    return static_cast<int>(source[static_cast<std::size_t>(stride) * (y + dy) + x + dx]);
                };
                int expected = 0;
                if (y > 0 && y + 1 < height && x > 0 && x + 1 < stride) {
                    const int gx =
                        at(1, -1) + 2 * at(1, 0) + at(1, 1) - at(-1, -1) - 2 * at(-1, 0) - at(-1, 1);
                    const int gy =
                        at(-1, 1) + 2 * at(0, 1) + at(1, 1) - at(-1, -1) - 2 * at(0, -1) - at(1, -1);
                    expected =
                        std::min(255, static_cast<int>(std::sqrt(static_cast<double>(gx * gx + gy * gy))));
                }
                ASSERT_EQ(magnitudes[static_cast<std::size_t>(stride) * y + x], expected)
                    << "magnitude, " << width << " wide, at " << x << ", " << y;
            }
        std::vector<std::uint8_t> edges(size);
        for (int level : {1, 82, 145, 217, 255}) {
            binariser.EdgeMask(magnitudes.data(), edges.data(), level - 1);
            EXPECT_EQ(binariser.CountEdgeEndsAt(magnitudes.data(), level),
                      binariser.CountEdgeEnds(edges.data()))
                << width << " wide, level " << level;
        }
        for (int threshold : {0, 1, 100, 255, 256}) {
            for (bool fill : {true, false}) {
                std::vector<std::uint8_t> labels(size);
                for (std::uint8_t& v : labels)
                    v = random() % 2 == 0 ? 0 : 255;
                const std::vector<std::uint8_t> before = labels;
                long dark = 0;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        dark += source[static_cast<std::size_t>(stride) * y + x] < threshold;
                const long light = static_cast<long>(width) * height - dark;
                EXPECT_EQ(binariser.ThresholdRegion(threshold, source.data(), labels.data(), fill),
                          10 * dark > 11 * light ? 2 : 0)
                    << width << " wide, threshold " << threshold;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        const std::size_t i = static_cast<std::size_t>(stride) * y + x;
                        const bool ink = source[i] < threshold || (!fill && before[i] == 0);
                        ASSERT_EQ(labels[i], ink ? 0 : 255)
                            << width << " wide, threshold " << threshold << (fill ? "" : " kept") << " at "
                            << x << ", " << y;
                    }
            }
        }
    }
}

TEST(CBinTextLine, LevelsReachedAreCountedAtEverySize) {
    // Sizes around the 16- and 32-byte steps and past a byte's count of steps of either, every level
    // among the bytes (0 and 255 often): each count as one byte at a time, added to what it held.
    std::mt19937 random(83);
    const int levels[4] = {82, 145, 217, 255};
    for (std::size_t size : {0, 1, 15, 16, 31, 32, 33, 47, 64, 95, 4080, 4097, 8160, 8191, 8200, 20000}) {
        std::vector<std::uint8_t> bytes(size);
        for (std::uint8_t& v : bytes)
            v = static_cast<std::uint8_t>(random() % 4 == 0 ? 255 * (random() % 2) : random() % 256);
        // And all 255, which reaches every level at every byte: each count of a step is as large as it gets.
        for (bool full : {false, true}) {
            if (full) std::fill(bytes.begin(), bytes.end(), 255);
            long counts[4] = {5, 6, 7, 8}, expected[4] = {5, 6, 7, 8};
            for (std::uint8_t v : bytes)
                for (int k = 0; k < 4; ++k)
                    expected[k] += v >= levels[k];
            CBinTextLine::CountAtLeast(bytes.data(), size, levels, counts);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(counts[k], expected[k])
                    << size << " bytes, level " << levels[k] << (full ? ", full" : "");
        }
    }
}

TEST(CBinTextLine, HistogramCountsEachLevelOfTheWidthAtEverySize) {
    // Rows taken sixteen pixels at a time, and their ends: stretches of one level, stretches of sixteen that
    // begin and end at one level with another inside, and random levels; the bytes past the width are
    // never counted.
    std::mt19937 random(83);
    for (int width : {1, 3, 15, 16, 17, 31, 32, 33, 47, 64, 100, 257}) {
        const int height = 4;
        CHDBitmap bitmap;
        ASSERT_TRUE(bitmap.Create(width, height, 8));
        const int stride = ((width * 8 + 31) / 8) & ~3;
        std::vector<std::uint8_t> source(static_cast<std::size_t>(stride) * height, 77);
        std::vector<std::uint32_t> expected(256, 0);
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = source.data() + static_cast<std::size_t>(stride) * y;
            for (int x = 0; x < width; x += 16) {
                const int n = std::min(16, width - x);
                const auto level = static_cast<std::uint8_t>(random() % 2 == 0 ? 255 : random() % 256);
                const int kind = static_cast<int>(random() % 3);
                for (int k = 0; k < n; ++k)
                    row[x + k] = kind == 2 ? static_cast<std::uint8_t>(random() % 256) : level;
                if (kind == 1) row[x + static_cast<int>(random() % static_cast<unsigned>(n))] = level ^ 1;
            }
            for (int x = 0; x < width; ++x)
                ++expected[row[x]];
        }
        CBinTextLine binariser(&bitmap);
        EXPECT_EQ(binariser.HistogramOf(source.data()), expected) << width << " wide";
    }
}

TEST(CBinTextLine, EdgeEndsAtEveryOtherColumnOfLongRowsAreAllCounted) {
    // An edge at every other inner column of rows longer than a byte's count of 32-column steps, plain rows
    // between and the border plain (as the magnitudes leave it): every edge ends, each step's count as large
    // as it gets.
    for (int width : {8200, 8201}) {
        const int height = 5;
        CHDBitmap bitmap;
        ASSERT_TRUE(bitmap.Create(width, height, 8));
        const int stride = ((width * 8 + 31) / 8) & ~3;
        std::vector<std::uint8_t> magnitudes(static_cast<std::size_t>(stride) * height, 0),
            edges(magnitudes.size());
        for (int y : {1, 3})
            for (int x = 1 + y / 2; x + 1 < stride; x += 2)
                magnitudes[static_cast<std::size_t>(stride) * y + x] = 200;
        CBinTextLine binariser(&bitmap);
        binariser.EdgeMask(magnitudes.data(), edges.data(), 99);
        const int expected = binariser.CountEdgeEnds(edges.data());
        EXPECT_GE(expected, stride - 4) << width;
        EXPECT_EQ(binariser.CountEdgeEndsAt(magnitudes.data(), 100), expected) << width;
    }
}

TEST(CBinBase, IsodataSettlesBetweenTwoPeaksAndOtsuKeepsBelowItsLimit) {
    std::uint32_t histogram[256] = {};
    histogram[40] = 100;
    histogram[200] = 300;
    EXPECT_EQ(CBinBase::IsodataThreshold(histogram), 120);
    EXPECT_LT(CBinBase::OtsuThresholdBelow(histogram, 0, 100), 100);
    EXPECT_EQ(CBinBase::OtsuThresholdBelow(histogram, 0, 1), 0);
    std::uint32_t empty[256] = {};
    EXPECT_EQ(CBinBase::IsodataThreshold(empty), 0);
}

// A 1-bit block of `zeros` black pixels followed by `ones` white ones in one row.
ocr::OcrImage OneBitRow(int zeros, int ones) {
    CHDBitmap bitmap;
    bitmap.Create(zeros + ones, 1, 1);
    std::memset(bitmap.bits(), 0xFF, bitmap.ImageSize());
    for (int x = 0; x < zeros; ++x)
        bitmap.SetPixel(x, 0, 0);
    ocr::OcrImage image;
    bitmap.ExportCopy(&image);
    return image;
}

TEST(KernelImageToOneBit, InvertsOneBitPicturesWithMoreThanATenthMoreBlack) {
    struct Case {
        int zeros, ones;
        bool inverted;
    };
    for (const Case& c : {Case{12, 10, true}, Case{11, 10, false}, Case{3, 10, false}}) {
        ocr::OcrImage in = OneBitRow(c.zeros, c.ones);
        ocr::OcrImage out;
        ASSERT_EQ(ocr::KernelImageToOneBit(in.header, &out), 1);
        CHDBitmap view(out, CHDBitmap::View{});
        EXPECT_EQ(view.Pixel(0, 0), c.inverted ? 1 : 0) << c.zeros << "/" << c.ones;
        CHDBitmap input(in, CHDBitmap::View{});
        EXPECT_EQ(input.Pixel(0, 0), 0);  // the caller's pixels stay
        std::free(in.header);
        std::free(out.header);
    }
}

TEST(KernelImageToOneBit, ColourIsGrayedAndBinarisedOtherDepthsAreRefused) {
    CHDBitmap colour;
    ASSERT_TRUE(colour.Create(40, 16, 24));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 40; ++x)
            for (int k = 0; k < 3; ++k)
                colour.SetPixel(3 * x + k, y, x >= 10 && x < 30 && y >= 5 && y < 10 ? 10 : 240);
    ocr::OcrImage in, out;
    ASSERT_TRUE(colour.ExportCopy(&in));
    ASSERT_EQ(ocr::KernelImageToOneBit(in.header, &out), 1);
    ASSERT_EQ(out.header->biBitCount, 1);
    EXPECT_EQ(out.palette[0].rgbRed, 0);
    EXPECT_EQ(out.palette[1].rgbRed, 255);
    CHDBitmap view(out, CHDBitmap::View{});
    EXPECT_EQ(view.Pixel(20, 7), 0);
    EXPECT_EQ(view.Pixel(2, 2), 1);
    std::free(in.header);
    std::free(out.header);

    CHDBitmap sixteen;
    ASSERT_TRUE(sixteen.Create(8, 8, 16));
    ASSERT_TRUE(sixteen.ExportCopy(&in));
    EXPECT_EQ(ocr::KernelImageToOneBit(in.header, &out), 0);
    EXPECT_EQ(out.header, nullptr);
    std::free(in.header);
}

}  // namespace

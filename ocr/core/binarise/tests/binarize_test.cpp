#include "ocrcore/binarize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "../src/binarize_internal.h"
#include "ocrcore/engine_entry.h"

namespace ocr {
namespace {

// A gray page, rows from the top: light background with dark bars shaped like strokes of text.
struct Page {
    int width, height;
    std::vector<std::uint8_t> gray;  // width * height, top row first
    Page(int w, int h) : width(w), height(h), gray(static_cast<std::size_t>(w) * h, 230) {}
    void Rect(int l, int t, int r, int b, std::uint8_t v) {
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x)
                gray[static_cast<std::size_t>(y) * width + x] = v;
    }
    bool Dark(int x, int y) const { return gray[static_cast<std::size_t>(y) * width + x] < 128; }
    // Rows of the given depth, bottom-up unless topDown.
    std::vector<std::uint8_t> Rows(int bits, bool topDown) const {
        const std::size_t stride = static_cast<std::size_t>(DibStride(width, bits));
        std::vector<std::uint8_t> rows(stride * height, 0);
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = rows.data() + stride * (topDown ? y : height - 1 - y);
            for (int x = 0; x < width; ++x) {
                const std::uint8_t v = gray[static_cast<std::size_t>(y) * width + x];
                if (bits == 8) row[x] = v;
                if (bits == 24) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v;
                if (bits == 32) row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = v, row[4 * x + 3] = 255;
            }
        }
        return rows;
    }
};

Page TextLikePage() {
    Page page(160, 90);
    for (int i = 0; i < 6; ++i) {
        const int x = 12 + i * 24;
        page.Rect(x, 20, x + 3, 50, 30);       // stems
        page.Rect(x, 20, x + 12, 23, 30);      // bars
        page.Rect(x + 2, 60, x + 14, 63, 40);  // a second line
        page.Rect(x + 11, 60, x + 14, 75, 40);
    }
    return page;
}

struct Result {
    std::int32_t status = 0;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rows;
    bool Ink(int x, int yFromTop) const {
        const std::size_t stride = static_cast<std::size_t>(DibStride(width, 1));
        const std::uint8_t* row = rows.data() + stride * (height - 1 - yFromTop);
        return ((row[x >> 3] >> (7 - (x & 7))) & 1) == 0;
    }
};

Result Binarise(const Page& page, int bits, bool topDown, BinarizePoint lt, BinarizePoint rb,
                bool interpolate = false) {
    const std::vector<std::uint8_t> rows = page.Rows(bits, topDown);
    const int height = topDown ? -page.height : page.height;
    Result result;
    const std::int32_t size =
        OcrBinarize(page.width, height, bits, rows.data(), nullptr, nullptr, lt, rb, interpolate);
    if (size <= 0) {
        result.status = size;
        return result;
    }
    std::vector<std::uint8_t> work(static_cast<std::size_t>(size), 0);
    const int factor = interpolate ? 2 : 1;
    const int w = (std::abs(rb.x - lt.x) + 1) * factor, h = (std::abs(rb.y - lt.y) + 1) * factor;
    std::vector<std::uint8_t> block(48 + static_cast<std::size_t>(DibStride(w, 1) * h));
    OcrImage out;
    out.header = reinterpret_cast<foundation::tagBITMAPINFOHEADER*>(block.data());
    result.status =
        OcrBinarize(page.width, height, bits, rows.data(), &out, work.data(), lt, rb, interpolate);
    if (result.status == 0) {
        result.width = out.header->biWidth;
        result.height = out.header->biHeight;
        result.rows.assign(out.bits, out.bits + out.header->biSizeImage);
    }
    return result;
}

TEST(OcrBinarize, DarkStrokesBecomeInkAndTheBackgroundStaysWhite) {
    const Page page = TextLikePage();
    const Result r = Binarise(page, 8, false, {0, 0}, {159, 89});
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.width, 160);
    int agree = 0, total = 0;
    for (int y = 2; y < 88; ++y)
        for (int x = 2; x < 158; ++x) {
            agree += r.Ink(x, y) == page.Dark(x, y);
            ++total;
        }
    EXPECT_GT(agree * 100, total * 99);
    EXPECT_TRUE(r.Ink(13, 35));
    EXPECT_FALSE(r.Ink(80, 5));
}

// Small type as a 150 dpi page cropped to its text draws it: lines 26 rows apart of six-letter words, each
// letter an 8 x 11 ring of 2-pixel strokes with a counter of 4 x 7, letters 4 and words 14 columns apart.
// The page is large enough for the large-clip rules, and its edge map covers more than 60 % of it.
struct SmallType {
    static constexpr int kLineTop = 4, kPitch = 26, kLetterWidth = 8, kLetterHeight = 11, kStroke = 2;
    static constexpr int kLetterStep = 12, kWordStep = 82;
    Page page{640, 560};
    std::vector<std::pair<int, int>> letters;  // left, top
    SmallType() {
        for (int top = kLineTop; top + kLetterHeight < page.height - 4; top += kPitch)
            for (int word = 0; 4 + word * kWordStep < page.width; ++word)
                for (int k = 0; k < 6; ++k) {
                    const int left = 4 + word * kWordStep + k * kLetterStep;
                    if (left + kLetterWidth > page.width - 4) continue;
                    letters.emplace_back(left, top);
                    const int right = left + kLetterWidth - 1, bottom = top + kLetterHeight - 1;
                    page.Rect(left, top, right, top + kStroke - 1, 30);
                    page.Rect(left, bottom - kStroke + 1, right, bottom, 30);
                    page.Rect(left, top, left + kStroke - 1, bottom, 30);
                    page.Rect(right - kStroke + 1, top, right, bottom, 30);
                }
    }
};

// Doubling: a source pixel stays at its even place, the pixels between are the four-tap mean of their
// row's or column's neighbours (the odd-odd one of the four between-row means), and within a pixel of an
// edge (one before, two after) the source pixel is copied to all four places.
TEST(Interpolate2x, EveryPixelIsItsFourTapMean) {
    for (const auto& [w, h] : {std::pair{13, 9}, std::pair{4, 4}, std::pair{3, 7}, std::pair{40, 3}}) {
        const int stride = w + 3, outStride = 2 * w + 5;
        std::vector<std::uint8_t> source(static_cast<std::size_t>(stride) * h, 77), out(outStride * 2 * h, 1);
        unsigned seed = 12345;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                seed = seed * 1103515245 + 12345;
                const unsigned r = (seed >> 16) % 5;  // black and white often: the sums leave 0..255
                source[y * stride + x] = r == 0 ? 0 : r == 1 ? 255 : static_cast<std::uint8_t>(seed >> 8);
            }
        Interpolate2x(source.data(), w, h, stride, out.data(), outStride);
        auto s = [&](int x, int y) { return static_cast<int>(source[y * stride + x]); };
        auto tap = [](int a, int b, int c, int d) {
            return std::clamp((8 - a - d + 9 * (b + c)) >> 4, 0, 255);
        };
        auto along = [&](int x, int y) { return tap(s(x - 1, y), s(x, y), s(x + 1, y), s(x + 2, y)); };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* even = &out[2 * y * outStride + 2 * x];
                const std::uint8_t* odd = even + outStride;
                int e1 = s(x, y), o0 = s(x, y), o1 = s(x, y);
                if (y >= 1 && y + 2 < h && x >= 1 && x + 2 < w) {
                    e1 = along(x, y);
                    o0 = tap(s(x, y - 1), s(x, y), s(x, y + 1), s(x, y + 2));
                    o1 = tap(along(x, y - 1), along(x, y), along(x, y + 1), along(x, y + 2));
                }
                ASSERT_EQ(even[0], s(x, y)) << w << "x" << h << " at " << x << "," << y;
                ASSERT_EQ(even[1], e1) << w << "x" << h << " at " << x << "," << y;
                ASSERT_EQ(odd[0], o0) << w << "x" << h << " at " << x << "," << y;
                ASSERT_EQ(odd[1], o1) << w << "x" << h << " at " << x << "," << y;
            }
        for (int y = 0; y < 2 * h; ++y)  // the stride's padding is left alone
            for (int x = 2 * w; x < outStride; ++x)
                ASSERT_EQ(out[y * outStride + x], 1);
    }
}

TEST(OcrBinarize, SmallTypeKeepsItsCountersOpenAndItsLettersApart) {
    const SmallType type;
    const Result r = Binarise(type.page, 8, false, {0, 0}, {639, 559});
    ASSERT_EQ(r.status, 0);
    int strokes = 0, counters = 0, gaps = 0;
    for (const auto& [left, top] : type.letters) {
        const int middle = top + SmallType::kLetterHeight / 2;
        strokes += r.Ink(left, middle) && r.Ink(left + SmallType::kLetterWidth - 1, middle);
        counters += !r.Ink(left + SmallType::kLetterWidth / 2, middle);
        gaps += !r.Ink(left + SmallType::kLetterWidth + 1, middle);  // the gap after the letter
    }
    const int n = static_cast<int>(type.letters.size());
    ASSERT_GT(n, 500);
    // Smoothed as a dark page, the letters ran into one another with their counters filled.
    EXPECT_GT(strokes * 100, n * 95);
    EXPECT_GT(counters * 100, n * 90);
    EXPECT_GT(gaps * 100, n * 95);
}

TEST(OcrBinarize, DepthsAndRowOrderGiveTheSameBits) {
    const Page page = TextLikePage();
    const Result base = Binarise(page, 8, false, {3, 4}, {150, 85});
    ASSERT_EQ(base.status, 0);
    for (int bits : {24, 32}) {
        EXPECT_EQ(Binarise(page, bits, false, {3, 4}, {150, 85}).rows, base.rows) << bits;
    }
    EXPECT_EQ(Binarise(page, 8, true, {3, 4}, {150, 85}).rows, base.rows);
    EXPECT_EQ(Binarise(page, 24, false, {150, 85}, {3, 4}).rows, base.rows);  // swapped corners
}

TEST(OcrBinarize, ClipsAndSizeQuery) {
    const Page page = TextLikePage();
    const std::vector<std::uint8_t> rows = page.Rows(8, false);
    auto query = [&](BinarizePoint lt, BinarizePoint rb, int interp) {
        return OcrBinarize(page.width, page.height, 8, rows.data(), nullptr, nullptr, lt, rb, interp);
    };
    const std::int64_t S = DibStride(100, 8), G = S * 50;
    EXPECT_EQ(query({0, 0}, {99, 49}, 0), 2 * G + 1064 + std::max<std::int64_t>(8 * 50, 32 * S + 50208));
    const std::int64_t S2 = DibStride(200, 8);
    EXPECT_EQ(query({0, 0}, {99, 49}, 1),
              9 * G + 2128 + std::max<std::int64_t>({8 * 100, 32 * S2 + 50208, 50 * 102}));
    EXPECT_EQ(query({-50, -5}, {99, 49}, 0), query({0, 0}, {99, 49}, 0));  // clamped
    EXPECT_EQ(query({200, 0}, {300, 10}, 0), -2);
    EXPECT_EQ(query({0, 95}, {10, 120}, 0), -2);
    EXPECT_EQ(Binarise(page, 8, false, {0, 0}, {3, 40}).status, -2);  // under 5 pixels wide
    EXPECT_EQ(Binarise(page, 4, false, {0, 0}, {40, 40}).status, -2);

    const Result doubled = Binarise(page, 8, false, {0, 0}, {79, 44}, true);
    ASSERT_EQ(doubled.status, 0);
    EXPECT_EQ(doubled.width, 160);
    EXPECT_EQ(doubled.height, 90);
    EXPECT_TRUE(doubled.Ink(27, 70));
}

TEST(OcrBinarize, OneBitSourceIsCroppedBitForBit) {
    const int w = 50, h = 12;
    const std::size_t stride = static_cast<std::size_t>(DibStride(w, 1));
    std::vector<std::uint8_t> rows(stride * h);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<std::uint8_t>(i * 131 + 7);
    std::vector<std::uint8_t> work(64), block(48 + DibStride(31, 1) * 5);
    OcrImage out;
    out.header = reinterpret_cast<foundation::tagBITMAPINFOHEADER*>(block.data());
    ASSERT_EQ(OcrBinarize(w, h, 1, rows.data(), &out, work.data(), {11, 2}, {41, 6}, 1), 0);
    EXPECT_EQ(out.header->biWidth, 31);
    EXPECT_EQ(out.header->biHeight, 5);
    auto bit = [](const std::uint8_t* row, int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; };
    for (int i = 0; i < 5; ++i)
        for (int x = 0; x < 31; ++x)
            ASSERT_EQ(bit(out.bits + i * DibStride(31, 1), x),
                      bit(rows.data() + (h - 1 - 6 + i) * stride, x + 11));
}

TEST(OcrBinarize, CancelIsTakenByTheNextCall) {
    const Page page = TextLikePage();
    const std::vector<std::uint8_t> rows = page.Rows(8, false);
    OcrRequestCancel();
    EXPECT_EQ(OcrBinarize(page.width, page.height, 8, rows.data(), nullptr, nullptr, {0, 0}, {10, 10}, 0),
              -6);
    EXPECT_EQ(OcrTakeCancel(), 0);
}

// The component passes on small edge maps: ink 0, background 255.
struct Passes {
    int w, h;
    std::vector<std::uint8_t> gray, work;
    Passes(int width, int height)
        : w(width),
          h(height),
          gray(static_cast<std::size_t>(DibStride(width, 8)) * height, 220),
          work(gray.size(), 255) {}
    int S() const { return static_cast<int>(DibStride(w, 8)); }
    void Ink(int l, int t, int r, int b) {
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x)
                work[static_cast<std::size_t>(y) * S() + x] = 0;
    }
    void Shade(int l, int t, int r, int b, std::uint8_t v) {
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x)
                gray[static_cast<std::size_t>(y) * S() + x] = v;
    }
    bool IsInk(int x, int y) const { return work[static_cast<std::size_t>(y) * S() + x] == 0; }
    binarise::PassImages Images() { return {gray.data(), work.data(), w, h, S()}; }
};

TEST(ComponentPasses, BorderTouchesJoinAndSmallHolesFill) {
    Passes p(60, 40);
    p.Ink(10, 2, 12, 8);  // one component touching row 2 twice
    p.Ink(20, 2, 22, 8);
    p.Ink(10, 8, 22, 10);
    binarise::JoinBorderComponents(p.Images());
    for (int x = 10; x <= 22; ++x)
        EXPECT_TRUE(p.IsInk(x, 2)) << x;
    EXPECT_FALSE(p.IsInk(16, 5));

    Passes ring(60, 40);
    ring.Ink(10, 10, 30, 12);
    ring.Ink(10, 20, 30, 22);
    ring.Ink(10, 10, 12, 22);
    ring.Ink(28, 10, 30, 22);
    binarise::FillSmallHoles(ring.Images(), 0);
    EXPECT_TRUE(ring.IsInk(20, 16));
    EXPECT_FALSE(ring.IsInk(40, 30));
}

// The passes find a run's ends many pixels a step: runs and holes that start and end at every position
// of such a step, and at the frame's edges, are taken whole. A run cut in two would make two narrower
// components (a one-pixel-wide piece is dropped) or two holes small enough to fill.
TEST(ComponentPasses, RunsOfEveryLengthAndPlaceAreTakenWhole) {
    constexpr int kWidth = 80;              // the frame is columns 2 to 77
    std::vector<std::pair<int, int>> bars;  // first column and length, two rows each
    for (int from = 2; from <= 20; ++from)
        for (int length = 1; length <= 45; ++length)
            bars.emplace_back(from, length);
    for (int end = kWidth - 12; end <= kWidth - 3; ++end)  // bars ending on the frame's last columns
        for (int length = 1; length <= 10; ++length)
            bars.emplace_back(end - length + 1, length);
    // Bars up to 45 wide: from 46 on, a bar three text heights long and 14 times its height goes as a rule.
    Passes p(kWidth, 8 + 3 * static_cast<int>(bars.size()));
    for (std::size_t k = 0; k < bars.size(); ++k) {
        const int y = 2 + 3 * static_cast<int>(k);  // the first on the frame's first row
        p.Ink(bars[k].first, y, bars[k].first + bars[k].second - 1, y + 1);
    }
    // Two rows high, a bar is kept when it is two columns wide or more, and then whole.
    binarise::FilterComponents(p.Images(), 0, 15, 1);
    for (std::size_t k = 0; k < bars.size(); ++k) {
        const int y = 2 + 3 * static_cast<int>(k);
        for (int x = 0; x < kWidth; ++x) {
            const bool in = x >= bars[k].first && x < bars[k].first + bars[k].second;
            ASSERT_EQ(p.IsInk(x, y), in && bars[k].second >= 2)
                << "bar " << bars[k].first << "+" << bars[k].second << " at " << x;
            ASSERT_EQ(p.IsInk(x, y + 1), p.IsInk(x, y));
        }
    }
    // Mode 0 fills holes of at most three quarters of the width, plus one: 61 columns here.
    for (int from = 3; from <= 15; ++from) {
        for (int inner : {1, 2, 3, 7, 8, 9, 15, 16, 17, 61, 62, kWidth - 3 - from - 8, kWidth - 3 - from}) {
            Passes ring(kWidth, 12);
            ring.Ink(from - 1, 3, from + inner, 7);
            for (int x = from; x < from + inner; ++x)
                ring.work[static_cast<std::size_t>(5) * ring.S() + x] = 255;  // the hole, one row
            binarise::FillSmallHoles(ring.Images(), 0);
            for (int x = 0; x < kWidth; ++x) {
                const bool hole = x >= from && x < from + inner;
                ASSERT_EQ(ring.IsInk(x, 5), x >= from - 1 && x <= from + inner && (!hole || inner <= 61))
                    << "hole " << from << "+" << inner << " at " << x;
            }
        }
    }
}

TEST(ComponentPasses, EachComponentIsThresholdedOnItsOwnAndLightTextOnDarkIsInk) {
    Passes p(80, 60);
    p.Ink(5, 5, 74, 54);
    p.Shade(5, 5, 74, 54, 40);     // a dark block larger than a third of the image
    p.Shade(20, 20, 30, 40, 230);  // light text inside it
    binarise::ThresholdComponents(p.Images());
    EXPECT_TRUE(p.IsInk(25, 30));
    EXPECT_FALSE(p.IsInk(10, 10));
}

TEST(ComponentPasses, TextHeightAndFilters) {
    Passes p(400, 200);
    for (int i = 0; i < 12; ++i)
        p.Ink(10 + i * 30, 20, 14 + i * 30, 44);  // twelve 25-high components
    EXPECT_EQ(binarise::EstimateTextHeight(p.Images(), 0), 25);
    Passes few(400, 200);
    few.Ink(10, 20, 14, 36);  // 17 high: counted, not typical
    few.Ink(30, 20, 34, 48);  // 29 high
    EXPECT_EQ(binarise::EstimateTextHeight(few.Images(), 0), 23);
    Passes none(400, 200);
    EXPECT_EQ(binarise::EstimateTextHeight(none.Images(), 0), 15);

    Passes rule(400, 200);
    rule.Ink(10, 100, 300, 102);  // 14 times wider than high and above 3T
    rule.Shade(10, 100, 300, 102, 0);
    rule.Ink(10, 20, 20, 40);
    rule.Shade(10, 20, 20, 40, 0);
    rule.Ink(40, 20, 50, 40);  // the same shape without contrast
    binarise::FilterComponents(rule.Images(), 50, 25, 1);
    EXPECT_FALSE(rule.IsInk(100, 101));
    EXPECT_TRUE(rule.IsInk(10, 30));
    EXPECT_FALSE(rule.IsInk(45, 30));
}

}  // namespace
}  // namespace ocr

// The kernel rotator.
#include "ocrcore/rotate_image.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using ocr::CHDBitmap;
using ocr::CRotateImage;
using ocr::PackedRect;

// A white heap bitmap with black pixels at the given (x, memory row) points.
CHDBitmap* Dots(int w, int h, std::initializer_list<std::pair<int, int>> dots) {
    auto* b = new CHDBitmap();
    b->Create(w, h, 1);
    std::memset(b->bits(), 0xFF, b->ImageSize());
    for (auto [x, y] : dots)
        b->SetPixel(x, y, 0);
    return b;
}

// The black points of a bitmap as (x, memory row).
std::vector<std::pair<int, int>> Black(const CHDBitmap& b) {
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Pixel(x, y) == 0) out.push_back({x, y});
    return out;
}

TEST(CRotateImage, QuarterTurnsMoveTheTopLeftPixel) {
    // White pixels are the set bits the turn moves; a white dot on black shows the turn of the picture.
    struct Case {
        int angle, w, h;
        std::pair<int, int> whitePoint;  // where the source's top-left pixel (0, 7) goes
    };
    for (const Case& c : {Case{90, 8, 16, {7, 15}}, Case{180, 16, 8, {15, 0}}, Case{270, 8, 16, {0, 0}},
                          Case{0, 16, 8, {0, 7}}}) {
        auto* source = new CHDBitmap();
        source->Create(16, 8, 1);  // all black
        source->SetPixel(0, 7, 1);
        CRotateImage rotator(source);
        CHDBitmap* turned = rotator.TurnQuarter(source, c.angle);
        ASSERT_NE(turned, nullptr);
        EXPECT_EQ(turned->Width(), c.w);
        EXPECT_EQ(turned->Height(), c.h);
        int white = 0;
        for (int y = 0; y < turned->Height(); ++y)
            for (int x = 0; x < turned->Width(); ++x)
                if (turned->Pixel(x, y) == 1) {
                    ++white;
                    EXPECT_EQ(std::make_pair(x, y), c.whitePoint) << c.angle;
                }
        EXPECT_EQ(white, 1);
        delete turned;
    }
    CHDBitmap* kept = Dots(4, 4, {});
    CRotateImage rotator(kept);
    EXPECT_EQ(rotator.TurnQuarter(kept, 45), nullptr);
    EXPECT_EQ(kept->Width(), 4);  // not consumed
    delete kept;
}

TEST(CRotateImage, CropAndTurnFlipsAndMirrors) {
    // The crop copies set (white) bits onto black rows: a black picture with two white points.
    CHDBitmap source;
    source.Create(10, 6, 1);
    source.SetPixel(2, 1, 1);  // white points inside the box (2, 3, 5, 1)
    source.SetPixel(5, 3, 1);
    CRotateImage rotator(&source);
    auto whites = [](const CHDBitmap& b) {
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                if (b.Pixel(x, y) == 1) out.push_back({x, y});
        return out;
    };
    CHDBitmap* plain = rotator.CropAndTurn(PackedRect{2, 3, 5, 1}, 9, new CHDBitmap());
    EXPECT_EQ(plain->Width(), 4);
    EXPECT_EQ(plain->Height(), 3);
    EXPECT_EQ(whites(*plain), (std::vector<std::pair<int, int>>{{0, 0}, {3, 2}}));
    delete plain;
    CHDBitmap* flipped = rotator.CropAndTurn(PackedRect{2, 3, 5, 1}, 4, new CHDBitmap());
    EXPECT_EQ(whites(*flipped), (std::vector<std::pair<int, int>>{{3, 0}, {0, 2}}));
    delete flipped;
    CHDBitmap* mirroredTurned = rotator.CropAndTurn(PackedRect{2, 3, 5, 1}, 5, new CHDBitmap());
    EXPECT_EQ(mirroredTurned->Width(), 3);
    EXPECT_EQ(mirroredTurned->Height(), 4);
    // Mirrored: (3, 0) and (0, 2); then turned by 270: (x, r) -> (H - 1 - r, x) with H = 3.
    EXPECT_EQ(whites(*mirroredTurned), (std::vector<std::pair<int, int>>{{0, 0}, {2, 3}}));
    delete mirroredTurned;
}

TEST(CRotateImage, BoxTurnsUseWidthAndHeightNotMinusOne) {
    CHDBitmap source;
    source.Create(100, 50, 1);
    CRotateImage rotator(&source);
    struct Case {
        PackedRect in;
        int code;
        PackedRect out;
    };
    const Case cases[] = {
        {{10, 20, 30, 5}, 1, {5, 90, 20, 70}},  {{0, 49, 99, 0}, 2, {1, 50, 100, 1}},
        {{10, 20, 30, 5}, 3, {30, 30, 45, 10}}, {{10, 20, 30, 5}, 0, {10, 20, 30, 5}},
        {{30, 5, 10, 20}, 7, {10, 20, 30, 5}},  // other codes only order the corners
    };
    for (const Case& c : cases) {
        PackedRect box = c.in;
        EXPECT_TRUE(rotator.TurnBox(&box, c.code));
        EXPECT_EQ(box, c.out) << c.code;
    }
}

TEST(CRotateImage, RotateByAngleKeepsZeroAndSwapsAtNinety) {
    CHDBitmap* source = Dots(20, 10, {{3, 4}, {15, 8}});
    CRotateImage rotator(source);
    CHDBitmap* same = rotator.RotateByAngle(0, source, 0);
    EXPECT_EQ(same->Width(), 20);
    EXPECT_EQ(same->Height(), 10);
    EXPECT_EQ(Black(*same), Black(*source));
    delete same;
    CHDBitmap* quarter = rotator.RotateByAngle(0, source, 90);
    EXPECT_EQ(quarter->Width(), 10);
    EXPECT_EQ(quarter->Height(), 20);
    delete quarter;
    CHDBitmap* debug = rotator.DebugTurn90(source, 90, nullptr);
    EXPECT_EQ(debug->Width(), 10);
    EXPECT_EQ(debug->Bits(), 8);
    delete debug;
    EXPECT_EQ(source->Width(), 20);  // the debug turn leaves the source to its owner
    delete source;
}

}  // namespace

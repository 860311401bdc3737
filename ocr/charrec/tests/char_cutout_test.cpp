// Box turns and the cut-out of the three CJK builds: the eight page orientations, quarter turns that move
// pixels where they belong, the flips of the Chinese and Japanese builds, and failures that leave no image.
#include "ocrcharrec/char_cutout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "one_bit_rows.h"

namespace ocr {
namespace {

std::vector<int> Box(PackedRect r) {
    return {r.left, r.top, r.right, r.bottom};
}

TEST(RectOrient, TheEightOrientations) {
    const PackedRect box{2, 7, 5, 3};  // rows from the bottom
    struct Case {
        int orientation;
        std::vector<int> chinese, others;
    } cases[] = {
        {0, {2, 7, 5, 3}, {2, 7, 5, 3}},         {1, {3, 17, 7, 14}, {3, 17, 7, 14}},
        {2, {14, 26, 17, 22}, {14, 26, 17, 22}}, {3, {22, 5, 26, 2}, {22, 5, 26, 2}},
        {4, {22, 5, 26, 2}, {2, 7, 5, 3}},       {5, {22, 5, 26, 2}, {2, 7, 5, 3}},
        {6, {3, 27, 7, 24}, {2, 7, 5, 3}},       {7, {22, 5, 26, 2}, {2, 7, 5, 3}},
        {8, {2, 7, 5, 3}, {2, 7, 5, 3}},
    };
    for (const Case& c : cases) {
        PackedRect zh = box, ja = box, ko = box;
        cocr::RectOrient(20, 30, &zh, c.orientation);
        jocr::RectOrient(20, 30, &ja, c.orientation);
        kocr::RectOrient(20, 30, &ko, c.orientation);
        EXPECT_EQ(Box(zh), c.chinese) << c.orientation;
        EXPECT_EQ(Box(ja), c.others) << c.orientation;
        EXPECT_EQ(Box(ko), c.others) << c.orientation;
    }
    // A box at the left edge turned by half ends at the right edge.
    PackedRect edge{0, 4, 3, 1};
    cocr::RectOrient(20, 30, &edge, 2);
    EXPECT_EQ(edge.right, 19);
}

// A 1-bit page that frees itself.
struct Page {
    OcrImage image;
    explicit Page(const std::vector<std::string>& rows) : image(testing::OneBitImage(rows)) {}
    ~Page() { OcrImageRelease(&image); }
};

std::vector<std::string> Rows(const OcrImage& image) {
    return testing::OneBitRows(image);
}

TEST(CharBitmapCut, TurnsByDirection) {
    const Page page({"......", ".##...", ".#....", ".#....", "......"});
    const PackedRect box{1, 3, 3, 1};  // columns 1-3, rows 1-3 from the bottom: "##." "#.." "#.."
    struct Case {
        int direction;
        std::vector<std::string> chinese, korean;
    } cases[] = {
        {0, {"##.", "#..", "#.."}, {"##.", "#..", "#.."}}, {1, {"###", "..#", "..."}, {"###", "..#", "..."}},
        {2, {"..#", "..#", ".##"}, {"..#", "..#", ".##"}}, {3, {"...", "#..", "###"}, {"...", "#..", "###"}},
        {4, {"...", "..#", "###"}, {"##.", "#..", "#.."}},  // flipped top to bottom, then turned
        {6, {"##.", "#..", "#.."}, {"##.", "#..", "#.."}},
    };
    for (const Case& c : cases) {
        OcrImage zh{}, ko{};
        ASSERT_EQ(cocr::CharBitmapCut(box, 0, c.direction, &zh, page.image), 1) << c.direction;
        ASSERT_EQ(kocr::CharBitmapCut(box, 0, c.direction, &ko, page.image), 1) << c.direction;
        EXPECT_EQ(Rows(zh), c.chinese) << c.direction;
        EXPECT_EQ(Rows(ko), c.korean) << c.direction;
        OcrImageRelease(&zh);
        OcrImageRelease(&ko);
    }
}

TEST(CharBitmapCut, AQuarterTurnSwapsTheSides) {
    std::vector<std::string> rows(20, std::string(10, '.'));
    rows[19][0] = '#';  // the cut's bottom-left pixel
    const Page page(rows);
    OcrImage out{};
    ASSERT_EQ(jocr::CharBitmapCut(PackedRect{0, 19, 9, 0}, 0, 1, &out, page.image), 1);
    EXPECT_EQ(out.header->biWidth, 20);
    EXPECT_EQ(out.header->biHeight, 10);
    EXPECT_EQ(out.header->biSizeImage, 40u);
    EXPECT_EQ(Rows(out)[0][0], '#');
    OcrImageRelease(&out);
    // A 1 x 1 box stays 1 x 1 at every angle.
    for (int direction = 0; direction < 4; ++direction) {
        ASSERT_EQ(cocr::CharBitmapCut(PackedRect{0, 0, 0, 0}, 0, direction, &out, page.image), 1);
        EXPECT_EQ(out.header->biWidth, 1);
        EXPECT_EQ(out.header->biHeight, 1);
        OcrImageRelease(&out);
    }
}

TEST(CharBitmapCut, FailuresLeaveNoImage) {
    const Page page({"##", "##"});
    OcrImage out{};
    EXPECT_EQ(cocr::CharBitmapCut(PackedRect{1, 1, 0, 0}, 0, 0, &out, page.image), -1);  // right < left
    EXPECT_EQ(out.header, nullptr);
    // A box past the page reads blank there.
    ASSERT_EQ(cocr::CharBitmapCut(PackedRect{1, 2, 2, 1}, 0, 0, &out, page.image), 1);
    EXPECT_EQ(Rows(out), (std::vector<std::string>{"..", "#."}));
    // Japanese and Korean turns free the image on an angle they do not know; the Chinese one keeps it.
    EXPECT_EQ(cocr::BitmapRotate(&out, 45), -1);
    EXPECT_NE(out.header, nullptr);
    EXPECT_EQ(jocr::BitmapRotate(&out, 45), -1);
    EXPECT_EQ(out.header, nullptr);
    EXPECT_EQ(cocr::BitmapFlip(3, &out), nullptr);
}

}  // namespace
}  // namespace ocr

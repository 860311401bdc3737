// Small 1-bit engine pages for the line-finding tests: white pages with ink rectangles, rows counted from
// the top as callers count them.
#pragma once

#include <cstdint>

#include "ocrcore/ocr_image.h"

namespace ocr::testing {

class TestPage {
  public:
    TestPage(int width, int height, int bits = 1) : width_(width), height_(height) {
        OcrImageCreate(&image_, width, height, bits, 11811, 11811);
    }
    ~TestPage() { OcrImageRelease(&image_); }
    TestPage(const TestPage&) = delete;
    TestPage& operator=(const TestPage&) = delete;

    // Ink in the inclusive rectangle (rows from the top).
    void Ink(int left, int top, int right, int bottom) {
        const auto stride = static_cast<std::size_t>(DibStride(width_, 1));
        for (int y = top; y <= bottom; ++y) {
            std::uint8_t* row = image_.bits + static_cast<std::size_t>(height_ - 1 - y) * stride;
            for (int x = left; x <= right; ++x)
                row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] & ~(0x80 >> (x & 7)));
        }
    }
    // Ink wherever a gray page of the same size (top row first, 255 white) is darker than `threshold`.
    void InkWhereDarker(const std::uint8_t* gray, int threshold) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (gray[static_cast<std::size_t>(y) * width_ + x] < threshold) Ink(x, y, x, y);
    }
    // A text line of `words` words of `letters` letters, each letter a w x h block, 4 pixels apart, words
    // `wordGap` pixels apart; x-height letters with an ascender every third letter.
    int Line(int left, int baseline, int words, int letters, int w, int h, int wordGap) {
        int x = left;
        for (int k = 0; k < words; ++k) {
            for (int l = 0; l < letters; ++l) {
                const int top = baseline - h + 1 - ((l % 3 == 1) ? h / 2 : 0);
                Ink(x, top, x + w - 1, baseline);
                x += w + 4;
            }
            x += wordGap - 4;
        }
        return x;
    }
    OcrImage& image() { return image_; }
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    int width_, height_;
    OcrImage image_{};
};

}  // namespace ocr::testing

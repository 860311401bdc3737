// A 1-bit line image for tests: rows bottom-up, 0 bits ink, as the engine hands lines over.
#pragma once

#include <cstdint>
#include <vector>

#include "ocrcore/ocr_image.h"

namespace alphaline {

class LineImage {
  public:
    LineImage(int width, int height) : width_(width), height_(height), stride_((width + 31) / 32 * 4) {
        header_.biSize = 40;
        header_.biWidth = width;
        header_.biHeight = height;
        header_.biPlanes = 1;
        header_.biBitCount = 1;
        bits_.assign(static_cast<std::size_t>(stride_) * (height > 0 ? height : 1), 0xFF);
    }
    // Pixel (x, y), y counted from the bottom row.
    void set(int x, int y) { bits_[static_cast<std::size_t>(y) * stride_ + x / 8] &= ~(0x80 >> (x % 8)); }
    void fill(int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                set(x, y);
    }
    bool ink(int x, int y) const {
        return !(bits_[static_cast<std::size_t>(y) * stride_ + x / 8] & (0x80 >> (x % 8)));
    }
    ocr::OcrImage image() {
        ocr::OcrImage i;
        i.header = &header_;
        i.bits = bits_.data();
        return i;
    }

  private:
    int width_, height_, stride_;
    foundation::tagBITMAPINFOHEADER header_{};
    std::vector<std::uint8_t> bits_;
};

}  // namespace alphaline

// The engine's interpolated binarisation of a trainer's gray page.
#include "doubled_ink.h"

#include <cstdlib>

#include "ocrcore/binarize.h"
#include "ocrcore/ocr_image.h"

namespace ocrtrain {

bool DoubledInk(const GrayImage& image, std::vector<std::uint8_t>* ink) {
    ink->clear();
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0 || image.pixels.size() != static_cast<std::size_t>(w) * h) return false;
    // Rows padded to the DIB stride, top row first (a negative height tells the binariser so).
    const auto stride = static_cast<std::size_t>(ocr::DibStride(w, 8));
    std::vector<std::uint8_t> rows(stride * h, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rows[y * stride + x] = image.pixels[static_cast<std::size_t>(y) * w + x];
    const ocr::BinarizePoint leftTop{0, 0}, rightBottom{w - 1, h - 1};
    const std::int32_t size =
        ocr::OcrBinarize(w, -h, 8, rows.data(), nullptr, nullptr, leftTop, rightBottom, 1);
    if (size <= 0) return false;
    ocr::OcrImage out{};
    if (!ocr::OcrImageCreate(&out, 2 * w, 2 * h, 1, 0, 0)) return false;
    std::vector<std::uint8_t> work(static_cast<std::size_t>(size) + 1, 0);
    const std::int32_t status =
        ocr::OcrBinarize(w, -h, 8, rows.data(), &out, work.data(), leftTop, rightBottom, 1);
    if (status == 0) {
        // The output's rows run bottom-up, a 0 bit ink.
        const int W = 2 * w, H = 2 * h;
        const auto outStride = static_cast<std::size_t>(ocr::DibStride(W, 1));
        ink->assign(static_cast<std::size_t>(W) * H, 0);
        for (int y = 0; y < H; ++y) {
            const std::uint8_t* row = out.bits + static_cast<std::size_t>(H - 1 - y) * outStride;
            for (int x = 0; x < W; ++x)
                (*ink)[static_cast<std::size_t>(y) * W + x] = (row[x / 8] & (0x80 >> (x % 8))) == 0;
        }
    }
    ocr::OcrImageRelease(&out);
    return status == 0;
}

}  // namespace ocrtrain

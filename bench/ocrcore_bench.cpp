// OCR engine core: page binarisation of an A4 page at 300 dpi (2,480 x 3,508 gray), plain and at double
// size, the JPEG decoding of that page, and the refusal of a 126-byte arithmetic-coded JPEG that claims
// 10000 x 10000 pixels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ocrcore/binarize.h"
#include "ocrcore/jpeg_io.h"
#include "page_render.h"

namespace {

constexpr int kWidth = 2480;
constexpr int kHeight = 3508;

// The gray page as bottom-up 8-bit rows: rendered text lines, repeated down the page.
const std::vector<std::uint8_t>& PageRows() {
    static const std::vector<std::uint8_t> rows = [] {
        std::string text;
        for (int i = 0; i < 60; ++i)
            text += "The quick brown fox jumps over the lazy dog; pack my box with five dozen jugs " +
                    std::to_string(i) + ".\n";
        ocrrender::RenderOptions options;
        options.text = text;
        options.family = "DejaVu Sans";
        options.sizePoints = 12;
        ocrrender::RenderedPage page;
        std::string error;
        ocrrender::RenderPage(options, &page, &error);
        const std::size_t stride = static_cast<std::size_t>(ocr::DibStride(kWidth, 8));
        std::vector<std::uint8_t> out(stride * kHeight, 255);
        for (int y = 0; y < kHeight && y < page.height; ++y) {
            std::uint8_t* row = out.data() + stride * (kHeight - 1 - y);
            std::memcpy(row, page.gray.data() + static_cast<std::size_t>(y) * page.width,
                        std::min(kWidth, page.width));
        }
        return out;
    }();
    return rows;
}

void BinarisePage(benchmark::State& state) {
    const bool interpolate = state.range(0) != 0;
    const std::vector<std::uint8_t>& rows = PageRows();
    const ocr::BinarizePoint lt{0, 0}, rb{kWidth - 1, kHeight - 1};
    const std::int32_t size =
        ocr::OcrBinarize(kWidth, kHeight, 8, rows.data(), nullptr, nullptr, lt, rb, interpolate);
    std::vector<std::uint8_t> work(static_cast<std::size_t>(size));
    const int f = interpolate ? 2 : 1;
    std::vector<std::uint8_t> block(48 +
                                    static_cast<std::size_t>(ocr::DibStride(f * kWidth, 1)) * f * kHeight);
    ocr::OcrImage out;
    out.header = reinterpret_cast<foundation::tagBITMAPINFOHEADER*>(block.data());
    for (auto _ : state) {
        std::memset(work.data(), 0, work.size());
        benchmark::DoNotOptimize(
            ocr::OcrBinarize(kWidth, kHeight, 8, rows.data(), &out, work.data(), lt, rb, interpolate));
    }
    state.SetLabel(interpolate ? "interpolated" : "plain");
}
BENCHMARK(BinarisePage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void DecodePageJpeg(benchmark::State& state) {
    ocr::OcrImage page;
    ocr::OcrImageFromBits(kWidth, kHeight, 8, PageRows().data(), &page, 0);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kWidth) * kHeight);
    bytes.resize(ocr::DibToJpegBytes(page.header, bytes.data(), bytes.size()));
    std::free(page.header);
    for (auto _ : state) {
        ocr::OcrImage* decoded = ocr::JpegBytesToDib(bytes.data(), bytes.size(), 1, true);
        benchmark::DoNotOptimize(decoded);
        ocr::OcrImageFree(decoded);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(DecodePageJpeg)->Unit(benchmark::kMillisecond);

// A 64 x 64 grey stream whose frame header claims 10000 x 10000 (its data ends in the first row of blocks).
const std::uint8_t kArithmeticClaims10000[] = {
    0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01,
    0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x08, 0x06, 0x06, 0x07, 0x06, 0x05, 0x08,
    0x07, 0x07, 0x07, 0x09, 0x09, 0x08, 0x0a, 0x0c, 0x14, 0x0d, 0x0c, 0x0b, 0x0b, 0x0c, 0x19, 0x12,
    0x13, 0x0f, 0x14, 0x1d, 0x1a, 0x1f, 0x1e, 0x1d, 0x1a, 0x1c, 0x1c, 0x20, 0x24, 0x2e, 0x27, 0x20,
    0x22, 0x2c, 0x23, 0x1c, 0x1c, 0x28, 0x37, 0x29, 0x2c, 0x30, 0x31, 0x34, 0x34, 0x34, 0x1f, 0x27,
    0x39, 0x3d, 0x38, 0x32, 0x3c, 0x2e, 0x33, 0x34, 0x32, 0xff, 0xc9, 0x00, 0x0b, 0x08, 0x27, 0x10,
    0x27, 0x10, 0x01, 0x01, 0x11, 0x00, 0xff, 0xcc, 0x00, 0x06, 0x00, 0x10, 0x10, 0x05, 0xff, 0xda,
    0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3f, 0x00, 0xd2, 0xb7, 0xfd, 0xaa, 0xff, 0xd9};

void RefuseArithmeticJpegClaiming10000Square(benchmark::State& state) {
    for (auto _ : state) {
        ocr::OcrImage* decoded =
            ocr::JpegBytesToDib(kArithmeticClaims10000, sizeof kArithmeticClaims10000, 1, true);
        if (decoded != nullptr) {
            ocr::OcrImageFree(decoded);
            return state.SkipWithError("the stream was decoded");
        }
    }
}
BENCHMARK(RefuseArithmeticJpegClaiming10000Square)->Unit(benchmark::kMillisecond);

}  // namespace

// OCR engine core: page binarisation of an A4 page at 300 dpi (2,480 x 3,508 gray), plain and at double
// size, and the JPEG decoding of that page.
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

}  // namespace

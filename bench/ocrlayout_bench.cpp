// OCR line finding: GetLine_Skew on an A4 page at 300 dpi (2,480 x 3,508), English text on the skew path
// and Chinese text on the CJK path (direction 0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ocrcore/binarize.h"
#include "ocrlayout/doc_analysis.h"
#include "page_render.h"

namespace {

constexpr int kWidth = 2480;
constexpr int kHeight = 3508;

// A binarised page of repeated text lines in one block that owns the image.
struct BinaryPage {
    std::vector<std::uint8_t> block;
    ocr::OcrImage image{};
};

BinaryPage MakePage(const std::string& line, const std::string& family, int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += line + " " + std::to_string(i) + "\n";
    ocrrender::RenderOptions options;
    options.text = text;
    options.family = family;
    options.sizePoints = 12;
    ocrrender::RenderedPage page;
    std::string error;
    ocrrender::RenderPage(options, &page, &error);
    const std::size_t stride = static_cast<std::size_t>(ocr::DibStride(kWidth, 8));
    std::vector<std::uint8_t> rows(stride * kHeight, 255);
    for (int y = 0; y < kHeight && y < page.height; ++y) {
        std::memcpy(rows.data() + stride * (kHeight - 1 - y),
                    page.gray.data() + static_cast<std::size_t>(y) * page.width,
                    static_cast<std::size_t>(std::min(kWidth, page.width)));
    }
    const ocr::BinarizePoint lt{0, 0}, rb{kWidth - 1, kHeight - 1};
    const std::int32_t size = ocr::OcrBinarize(kWidth, kHeight, 8, rows.data(), nullptr, nullptr, lt, rb, 0);
    std::vector<std::uint8_t> work(static_cast<std::size_t>(std::max(size, 1)), 0);
    BinaryPage out;
    out.block.resize(64 + static_cast<std::size_t>(ocr::DibStride(kWidth, 1)) * kHeight);
    out.image.header = reinterpret_cast<foundation::tagBITMAPINFOHEADER*>(out.block.data());
    ocr::OcrBinarize(kWidth, kHeight, 8, rows.data(), &out.image, work.data(), lt, rb, 0);
    return out;
}

void RunLineFinding(benchmark::State& state, BinaryPage& page, std::uint16_t code) {
    std::vector<ocr::LineBox> boxes(ocr::kMaxLineBoxes);
    auto* context = static_cast<ocr::DaContext*>(std::malloc(sizeof(ocr::DaContext)));
    std::int32_t count = 0;
    for (auto _ : state) {
        const std::int32_t status =
            ocr::GetLine_Skew(page.image, context, 0, &count, boxes.data(), ocr::kMaxLineBoxes, code);
        benchmark::DoNotOptimize(status);
    }
    state.counters["lines"] = count;
    std::free(context);
}

void BM_GetLineSkew_English(benchmark::State& state) {
    static BinaryPage page =
        MakePage("The quick brown fox jumps over the lazy dog; pack my box with five dozen jugs",
                 "Liberation Serif", 60);
    RunLineFinding(state, page, 5);
}
BENCHMARK(BM_GetLineSkew_English)->Unit(benchmark::kMillisecond);

void BM_GetLineSkew_Chinese(benchmark::State& state) {
    static BinaryPage page =
        MakePage("我们在这里学习中文字符的识别和页面分析方法以及文本行的查找", "Noto Sans CJK SC", 60);
    RunLineFinding(state, page, 2);
}
BENCHMARK(BM_GetLineSkew_Chinese)->Unit(benchmark::kMillisecond);

}  // namespace

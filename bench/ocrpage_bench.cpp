// OCR page recognition: OcrRecogPageFromPixels on an A4 page at 300 dpi (2,480 x 3,508) of two columns
// under a heading, with line recognition's stand-in (one record per character node): the cost of
// binarisation, layout, block images and packing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ocrcore/engine_services.h"
#include "ocrcore/page_recog.h"
#include "page_render.h"

namespace {

// Every language loads.
class LoadingLanguage final : public ocr::StandInLanguageServices {
  public:
    int OcrLoadLanguage(ocr::OcrModeMask) const override { return 1; }
};

constexpr int kWidth = 2480;
constexpr int kHeight = 3508;

std::vector<std::uint8_t> TwoColumnPage() {
    std::string left, right;
    for (int i = 0; i < 40; ++i) {
        left += "the left column runs on " + std::to_string(i) + "\n";
        right += "and the right one as well " + std::to_string(i) + "\n";
    }
    ocrrender::RenderOptions options;
    options.text = "A heading over two columns\n\n" + left + "\n" + right;
    options.family = "Liberation Serif";
    options.sizePoints = 12;
    options.layout = ocrrender::Layout::Columns;
    ocrrender::RenderedPage page;
    std::string error;
    ocrrender::RenderPage(options, &page, &error);
    const auto stride = static_cast<std::size_t>(ocr::DibStride(kWidth, 8));
    std::vector<std::uint8_t> rows(stride * kHeight, 255);
    for (int y = 0; y < kHeight && y < page.height; ++y)
        std::memcpy(rows.data() + stride * (kHeight - 1 - y),
                    page.gray.data() + static_cast<std::size_t>(y) * page.width,
                    static_cast<std::size_t>(std::min(kWidth, page.width)));
    return rows;
}

void BM_OcrRecogPageFromPixels_TwoColumns(benchmark::State& state) {
    static const std::vector<std::uint8_t> rows = TwoColumnPage();
    ocr::OcrResetServices();
    static const LoadingLanguage kLanguage;
    ocr::OcrUseLanguage(&kLanguage);
    std::vector<std::uint16_t> out(1 << 18);
    int status = 0;
    for (auto _ : state) {
        status = ocr::OcrRecogPageFromPixels(rows.data(), kWidth, kHeight, 8, 0x1005, out.data(),
                                             static_cast<std::uint32_t>(out.size()), nullptr, nullptr);
        benchmark::DoNotOptimize(status);
    }
    state.counters["status"] = status;
    state.counters["blocks"] = out[0];
}
BENCHMARK(BM_OcrRecogPageFromPixels_TwoColumns)->Unit(benchmark::kMillisecond);

}  // namespace

// The line-image kernel's single-phrase entry on a 1,200 x 120 rendered line, with a text-line service that
// only ends its output, so the kernel's own steps are measured.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "ocrcore/engine_services.h"
#include "ocrcore/kernel_entry.h"
#include "page_render.h"

namespace {

constexpr int kWidth = 1200, kHeight = 120;

std::int32_t EndOnly(ocr::OcrImage, ocr::OcrNodeList*, const ocr::KernelParams*, std::uint8_t* direction, int,
                     std::uint16_t* output, std::uint32_t) {
    output[0] = 0xFFFF;
    *direction = 0;
    return 0;
}

// Line reading whose kernel line entry is EndOnly.
class EndOnlyReading final : public ocr::StandInLineReading {
  public:
    std::int32_t OcrRecogTextLine(ocr::OcrImage image, ocr::OcrNodeList* list,
                                  const ocr::KernelParams* params, std::uint8_t* direction, int reserved,
                                  std::uint16_t* output, std::uint32_t capacity) const override {
        return EndOnly(image, list, params, direction, reserved, output, capacity);
    }
};

// 32-bit pixels, bottom row first: a line of 20-pt print centred in a white 1,200 x 120 picture.
std::vector<std::uint8_t> RenderedLine() {
    ocrrender::RenderOptions options;
    options.text = "The quick brown fox jumps over the lazy dog";
    options.family = "DejaVu Sans";
    options.sizePoints = 16;
    ocrrender::RenderedPage page;
    std::string error;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(4 * kWidth * kHeight), 255);
    if (!ocrrender::RenderPage(options, &page, &error)) return rgba;
    const ocrrender::BoxRow* line = nullptr;
    for (const auto& row : page.boxes)
        if (row.level == 4) line = &row;
    if (line == nullptr) return rgba;
    const int x0 = line->left - std::max(0, (kWidth - line->width) / 2);
    const int y0 = line->top - std::max(0, (kHeight - line->height) / 2);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int sx = x0 + x, sy = y0 + y;
            if (sx < 0 || sy < 0 || sx >= page.width || sy >= page.height) continue;
            const std::uint8_t v = page.gray[static_cast<std::size_t>(sy * page.width + sx)];
            std::uint8_t* p = rgba.data() + 4 * (static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x);
            p[0] = p[1] = p[2] = v;
        }
    return rgba;
}

void BM_OcrRecogSinglePhrase(benchmark::State& state) {
    const std::vector<std::uint8_t> pixels = RenderedLine();
    const EndOnlyReading reading;
    ocr::OcrUseLineReading(&reading);
    std::vector<std::uint16_t> result(25600);
    for (auto _ : state) {
        const std::int32_t status =
            ocr::OcrRecogSinglePhrase(kWidth, kHeight, 32, pixels.data(), 0x1005, ocr::kFlowHorizontal, 0,
                                      result.data(), 25600, nullptr, nullptr, 0);
        benchmark::DoNotOptimize(status);
    }
    ocr::OcrResetServices();
}
BENCHMARK(BM_OcrRecogSinglePhrase)->Unit(benchmark::kMillisecond);

}  // namespace

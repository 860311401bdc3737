// The OCR front's word services on the generated language data: base forms, predictions, a StarDict index
// look-up and sorting a StarDict .idx; and a page of print through the front's page model on the engine as
// the controller seats it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "langres/data_directory.h"
#include "langres/stardict_index.h"
#include "ocrcore/engine_slots.h"
#include "ocrfront/ocr_image_recognition.h"
#include "ocrfront/qz_ocr_controller.h"
#include "page_render.h"

namespace {

ocrfront::QZOCRController& controller() {
    auto& c = ocrfront::QZOCRController::sharedInstance();
    langres::OcrSetDataDirectory(OCR_BENCH_DATA_DIR);
    return c;
}

// Twenty lines of a licence's prose in FreeSerif at 12 pt, 300 dpi, read through the front.
void BM_FrontPageEnglish(benchmark::State& state) {
    controller();
    if (ocr::OcrStandInSlotLine() != "none") {
        state.SkipWithError(("stand-ins: " + ocr::OcrStandInSlotLine()).c_str());
        return;
    }
    std::ifstream in("/usr/share/common-licenses/GPL-3");
    std::string text, line;
    for (int n = 0; n < 20 && std::getline(in, line);)
        if (line.size() >= 30 && line.size() <= 60) {
            text += line + "\n";
            ++n;
        }
    ocrrender::RenderOptions options;
    options.text = text;
    options.family = "FreeSerif";
    ocrrender::RenderedPage page;
    std::string error;
    if (!ocrrender::RenderPage(options, &page, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<std::uint8_t> rgba(page.gray.size() * 4, 255);
    for (std::size_t i = 0; i < page.gray.size(); ++i)
        rgba[4 * i] = rgba[4 * i + 1] = rgba[4 * i + 2] = page.gray[i];
    platform::ImagePtr image = platform::Image::fromRGBAPixels(page.width, page.height, rgba.data());
    std::size_t lines = 0;
    for (auto _ : state) {
        ocrfront::ContextModelPtr model = ocrfront::contextModelWithImage(image.get(), 0x1005);
        lines = 0;
        for (const auto& block : model ? model->blockModels() : std::vector<ocrfront::BlockModelPtr>{})
            lines += block->lineModels().size();
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_FrontPageEnglish)->Unit(benchmark::kMillisecond);

void BM_BaseFormEnglish(benchmark::State& state) {
    auto& c = controller();
    for (auto _ : state)
        benchmark::DoNotOptimize(c.prototypeWordFromString("stopped", 0x1005));
}
BENCHMARK(BM_BaseFormEnglish);

void BM_BaseFormJapanese(benchmark::State& state) {
    auto& c = controller();
    for (auto _ : state)
        benchmark::DoNotOptimize(c.prototypeWordFromString("書かない", 0x10003));
}
BENCHMARK(BM_BaseFormJapanese);

void BM_PredictionFrench(benchmark::State& state) {
    auto& c = controller();
    for (auto _ : state)
        benchmark::DoNotOptimize(c.prefixStringWithString("par", 0x1006, 10));
}
BENCHMARK(BM_PredictionFrench);

const char* kIdx = "/usr/share/stardict/dic/czech-cizi.idx";

void BM_StarDictSort(benchmark::State& state) {
    std::string out = (std::filesystem::temp_directory_path() / "bench_ocrfront.sorted").string();
    for (auto _ : state)
        benchmark::DoNotOptimize(langres::StarDictSortIndex(kIdx, out.c_str()));
    std::remove(out.c_str());
}
BENCHMARK(BM_StarDictSort)->Unit(benchmark::kMillisecond);

void BM_StarDictLookup(benchmark::State& state) {
    std::string out = (std::filesystem::temp_directory_path() / "bench_ocrfront_lookup.sorted").string();
    langres::StarDictSortIndex(kIdx, out.c_str());
    if (!langres::StarDictOpen(out.c_str(), kIdx)) {
        state.SkipWithError("no StarDict index");
        return;
    }
    const std::uint16_t key[] = {'a', 'b', 's', 'o', 'l', 'u', 't', 'n', 0x00ED, 0};
    langres::StarDictIndexEntry e;
    for (auto _ : state)
        benchmark::DoNotOptimize(langres::StarDictLookup(key, &e));
    langres::StarDictClose();
    std::remove(out.c_str());
}
BENCHMARK(BM_StarDictLookup);

}  // namespace

// The OCR front's word services on the generated language data: base forms, predictions, a StarDict index
// look-up and sorting a StarDict .idx.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "langres/data_directory.h"
#include "langres/stardict_index.h"
#include "ocrfront/qz_ocr_controller.h"

namespace {

ocrfront::QZOCRController& controller() {
    auto& c = ocrfront::QZOCRController::sharedInstance();
    langres::OcrSetDataDirectory(OCR_BENCH_DATA_DIR);
    return c;
}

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

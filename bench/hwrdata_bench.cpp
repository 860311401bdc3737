// The recognition data file of the build: its size and load time, and single-character recognition time
// on held-out GB 2312 samples. Run it on the full file of an optimised build (scripts/build --release);
// $HWR_DATA_FILE names another file.
#include <benchmark/benchmark.h>
#include <hwrkernel/hwr_api.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "hwr_bench_mapping.h"
#include "hwrdata/hanzi_source.h"
#include "hwreval/sample_writer.h"

namespace {

std::string dataFile() {
    if (const char* f = std::getenv("HWR_DATA_FILE"); f && *f) return f;
    return HWR_BENCH_DATA_FILE;
}

void BM_LoadDataFile(benchmark::State& state) {
    hwrbench::loadInTurn(state, dataFile());
}
BENCHMARK(BM_LoadDataFile)->Unit(benchmark::kMillisecond);

void BM_RecognizeCharacter(benchmark::State& state) {
    hwrbench::DataMapping m(dataFile());
    std::string error;
    auto src = hwrdata::HanziSource::open(hwrdata::defaultHanziDirectory(), &error);
    if (!m.base || !src) {
        state.SkipWithError(m.base ? error.c_str() : "no recognition data file");
        return;
    }
    // Held-out samples of the most common characters (the first of the package's GB 2312 range).
    std::vector<hwrdata::SourceChar> chars;
    for (char32_t cp : src->characters()) {
        if (cp < 0x4E00) continue;
        if (auto c = src->load(cp, &error)) chars.push_back(std::move(*c));
        if (chars.size() >= 300) break;
    }
    auto inks = hwrbench::kernelInks(hwreval::writeSamples(chars, {}));
    hwrbench::recognizeInTurn(state, m.base, 0xC7FF, inks);
}
BENCHMARK(BM_RecognizeCharacter)->Unit(benchmark::kMicrosecond);

}  // namespace

// The Korean recognition data file beside the default one: load time of each, and Hangul character
// recognition time (type 0x800) on held-out syllables. Run it on the optimised build; $HWR_KOREAN_DATA_FILE
// and $HWR_DATA_FILE name other files.
#include <benchmark/benchmark.h>
#include <hwrkernel/hwr_api.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "hwr_bench_mapping.h"
#include "hwreval/korean_samples.h"
#include "hwreval/sample_writer.h"

namespace {

std::string dataFile(bool korean) {
    const char* f = std::getenv(korean ? "HWR_KOREAN_DATA_FILE" : "HWR_DATA_FILE");
    if (f && *f) return f;
    return korean ? HWR_BENCH_KOREAN_DATA_FILE : HWR_BENCH_DATA_FILE;
}

// Arg 0: the default file; 1: the Korean one.
void BM_LoadDataFileBeside(benchmark::State& state) {
    hwrbench::loadInTurn(state, dataFile(state.range(0) == 1));
    state.SetLabel(state.range(0) == 1 ? "korean" : "default");
}
BENCHMARK(BM_LoadDataFileBeside)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RecognizeHangul(benchmark::State& state) {
    hwrbench::DataMapping m(dataFile(true));
    std::string error;
    auto forms = hwreval::koreanSampleForms(1, 0x42454E4348ull, &error);
    if (!m.base || !forms) {
        state.SkipWithError(m.base ? error.c_str() : "no Korean recognition data file");
        return;
    }
    // Every eighth KS X 1001 syllable: all six layouts, common and rare syllables alike.
    std::vector<hwrdata::SourceChar> chosen;
    for (size_t i = 0; i < forms->size(); i += 8)
        chosen.push_back((*forms)[i]);
    auto inks = hwrbench::kernelInks(hwreval::writeSamples(chosen, {}));
    hwrbench::recognizeInTurn(state, m.base, hwreval::kKoreanType, inks);
}
BENCHMARK(BM_RecognizeHangul)->Unit(benchmark::kMicrosecond);

}  // namespace

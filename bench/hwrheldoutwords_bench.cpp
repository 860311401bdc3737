// English words read one at a time on the build's full recognition data file ($HWR_DATA_FILE names
// another): held-out words in Hershey print and script, written by hwreval's word writer, through the
// word API as `hwr word --single` reads them. Run it in an optimised build (scripts/build --release).
#include <benchmark/benchmark.h>
#include <hwrkernel/hwr_api.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "hwr_english_kernel.h"
#include "hwrdata/hershey.h"
#include "hwreval/word_samples.h"

namespace {

std::string dataFile() {
    if (const char* f = std::getenv("HWR_DATA_FILE"); f && *f) return f;
    return HWR_BENCH_DATA_FILE;
}

// Dictionary words of three to ten letters, for timing only: the accuracy figures come from `hwreval
// words`.
const char* const kWords[] = {"dog",     "house",   "window",   "garden",    "thunder",   "morning",
                              "quickly", "harbour", "pleasant", "beginning", "remarkable"};

struct EnglishKernel : hwrbench::MappedEnglishKernel {
    EnglishKernel() : MappedEnglishKernel(dataFile()) {}
};

// The words' ink as the kernel reads it.
std::vector<std::vector<point_type>> heldOutInks(hwreval::WordStyle style, std::string* error) {
    const auto font =
        hwrdata::loadHersheyFont(hwrdata::defaultHersheyDirectory(),
                                 style == hwreval::WordStyle::Print ? "rowmans" : "scripts", error);
    std::vector<std::vector<point_type>> inks;
    if (!font) return inks;
    uint64_t seed = 0xBE7C4;
    for (const char* w : kWords) {
        inks.push_back(hwrbench::wordInk(
            hwreval::writeWord(*font, w, style, ++seed, hwreval::WordInkSettings{}), [](const auto& p) {
                return std::pair{p.x, p.y};
            }));
    }
    return inks;
}

void BM_HeldOutWord(benchmark::State& state) {
    const auto style = state.range(0) == 0 ? hwreval::WordStyle::Print : hwreval::WordStyle::Script;
    state.SetLabel(hwreval::wordStyleName(style));
    EnglishKernel k;
    if (!k.ok) {
        state.SkipWithError("no recognition data file");
        return;
    }
    std::string error;
    const auto inks = heldOutInks(style, &error);
    if (inks.empty()) {
        state.SkipWithError(("no Hershey font: " + error).c_str());
        return;
    }
    std::vector<int16_t> out(4096);
    size_t next = 0;
    for (auto _ : state) {
        const auto& ink = inks[next++ % inks.size()];
        QZHWRProcessStrokes_for_Alpha_eng(&k.h, ink.data(), out.data());
        QZHWRFinalProcess_for_Alpha_eng(&k.h, out.data());
        benchmark::DoNotOptimize(out[0]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeldOutWord)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

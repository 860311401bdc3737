// English words read one at a time on the build's full recognition data file ($HWR_DATA_FILE names
// another): held-out words in Hershey print and script, written by hwreval's word writer, through the
// word API as `hwr word --single` reads them. Run it in an optimised build (scripts/build --release).
#include <benchmark/benchmark.h>
#include <hwrfixture/word_kernel.h>
#include <hwrkernel/hwr_api.h>

#include <string>
#include <vector>

#include "hwrdata/hershey.h"
#include "hwreval/word_samples.h"

namespace {

// Dictionary words of three to ten letters, for timing only: the accuracy figures come from `hwreval
// words`.
const char* const kWords[] = {"dog",     "house",   "window",   "garden",    "thunder",   "morning",
                              "quickly", "harbour", "pleasant", "beginning", "remarkable"};

// The words' ink as the kernel reads it: strokes ended by (-1, -1), the last by (-1, 0).
std::vector<std::vector<point_type>> heldOutInks(hwreval::WordStyle style, std::string* error) {
    const auto font =
        hwrdata::loadHersheyFont(hwrdata::defaultHersheyDirectory(),
                                 style == hwreval::WordStyle::Print ? "rowmans" : "scripts", error);
    std::vector<std::vector<point_type>> inks;
    if (!font) return inks;
    uint64_t seed = 0xBE7C4;
    for (const char* w : kWords) {
        std::vector<point_type> points;
        for (const auto& stroke : hwreval::writeWord(*font, w, style, ++seed, hwreval::WordInkSettings{})) {
            for (const auto& p : stroke)
                points.push_back({static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)});
            points.push_back({-1, -1});
        }
        if (!points.empty()) points.back() = {-1, 0};
        inks.push_back(points);
    }
    return inks;
}

void BM_HeldOutWord(benchmark::State& state) {
    const auto style = state.range(0) == 0 ? hwreval::WordStyle::Print : hwreval::WordStyle::Script;
    state.SetLabel(hwreval::wordStyleName(style));
    hwr::fixture::EnglishWordKernel k(hwr::fixture::benchDataFile(HWR_BENCH_DATA_FILE));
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

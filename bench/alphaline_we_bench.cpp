// The Western European word check over the generated German lists: unlisted 20-letter words, for which
// the rules find nothing and every split point of the compound splitter is tried.
#include <benchmark/benchmark.h>

#include "alphaline_we/we_words.h"
#include "langres/data_directory.h"

namespace {

void BM_CheckWesternWordUnlistedGerman(benchmark::State& state) {
    langres::OcrSetDataDirectory(ALPHALINE_BENCH_DATA_DIR);
    alphaline::we::WesternWordLists lists;
    if (!alphaline::we::MapWesternLexicon(&lists, 3)) {
        state.SkipWithError("dict_ger.dat or rootword_ger.dat is not in the data directory");
        return;
    }
    // Twenty letters each, neither listed nor a compound of a listed head and a root.
    const char* const words[] = {"qwertzuiopasdfghjklx", "Xylophonqrstuvwklmnb", "Bahnhofqqqqqqqqqqqqq",
                                 "Zzzzzzzzzzzzzzzzhaus"};
    for (auto _ : state)
        for (const char* w : words)
            benchmark::DoNotOptimize(alphaline::we::CheckWesternWord(lists, 3, w));
    state.SetItemsProcessed(state.iterations() * 4);
    alphaline::we::UnmapWesternLexicon(&lists);
}
BENCHMARK(BM_CheckWesternWordUnlistedGerman);

}  // namespace

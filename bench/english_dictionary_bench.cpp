// Lookup speed of the English dictionary built from the installed word lists: exact searches and
// base-form searches of inflected words.
#include <benchmark/benchmark.h>
#include <dicteng/dict_table.h>
#include <hwrkernel/english_dictionary.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

// The table is built once, on the first call, and kept for the rest of the run. Both benchmarks
// call this before their timed loop, so the build does not count as lookup time.
const std::vector<uint8_t>& table() {
    static const std::vector<uint8_t> t = [] {
        std::string error;
        return dicteng::buildDictTable(dicteng::DictSources{}, &error);
    }();
    return t;
}

const char* const kWords[] = {"the", "Recognition", "handwriting", "qzxv",
                              "pen", "Dictionary",  "ZEBRA",       "walz"};
// The words lead back to their base in different ways: cities changes its ending, stopped has a
// doubled letter, making has lost an e, and unkind carries a prefix.
const char* const kInflected[] = {"cities", "wolves",    "stopped", "happiest",
                                  "making", "basically", "dogs'",   "unkind"};

void BM_WordSearch(benchmark::State& state) {
    const uint8_t* t = table().data();
    size_t i = 0;
    uint8_t out = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(hwr::plain::WordSearch(t, kWords[i], 0xFFFF, t, &out));
        // Steps through the eight words and wraps: after index 7, (7 + 1) % 8 is 0.
        i = (i + 1) % std::size(kWords);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WordSearch);

void BM_PrototypeSearch(benchmark::State& state) {
    const uint8_t* t = table().data();
    size_t i = 0;
    uint8_t out = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(hwr::plain::PrototypeSearch(t, t, kInflected[i], &out));
        i = (i + 1) % std::size(kInflected);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrototypeSearch);

}  // namespace

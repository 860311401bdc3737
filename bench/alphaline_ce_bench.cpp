// The Central European word check over the generated Hungarian and Slovak lists: listed words, forms
// that only the verb endings reduce, and words no rule helps.
#include <benchmark/benchmark.h>

#include "alphaline_ce/ce_word_list.h"
#include "langres/data_directory.h"

namespace {

void BM_CentralIsLexiconWord(benchmark::State& state) {
    langres::OcrSetDataDirectory(ALPHALINE_BENCH_DATA_DIR);
    const std::uint16_t subLanguage = static_cast<std::uint16_t>(state.range(0));
    alphaline::ce::WordListState list;
    if (!alphaline::ce::MapWordList(&list, subLanguage)) {
        state.SkipWithError("the list is not in the data directory");
        return;
    }
    // Code page 1250: Hungarian kértek, látsz, mondtünk, házban; Slovak volala, robil, videla, chytám.
    const char* const hungarian[] = {"k\xE9rtek", "l\xE1tsz", "mondt\xFCnk", "h\xE1z", "h\xE1zban", "qqqtek"};
    const char* const slovak[] = {"volala", "robil", "videla", "chyt\xE1m", "dom", "qqqala"};
    const char* const* words = subLanguage == 3 ? hungarian : slovak;
    for (auto _ : state)
        for (int i = 0; i < 6; ++i)
            benchmark::DoNotOptimize(alphaline::ce::IsLexiconWord(list, words[i]));
    state.SetItemsProcessed(state.iterations() * 6);
    alphaline::ce::UnmapWordList(&list);
}
BENCHMARK(BM_CentralIsLexiconWord)->Arg(3)->Arg(7);

}  // namespace

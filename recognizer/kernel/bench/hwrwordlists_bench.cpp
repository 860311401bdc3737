// The English word lists over the dictionary built from the installed word lists: correcting a 25-letter
// word that is no word (every one- and two-key replacement looked up, with completions), and completing
// a short prefix to a long list.
#include <benchmark/benchmark.h>
#include <dicteng/dict_table.h>

#include <string>
#include <vector>

#include "words/prefix_words.h"

namespace {

namespace p = hwr::plain;

const std::vector<uint8_t>& table() {
    static const std::vector<uint8_t> t = [] {
        std::string error;
        return dicteng::buildDictTable(dicteng::DictSources{}, &error);
    }();
    return t;
}

std::vector<uint16_t> codes(const std::string& s) {
    std::vector<uint16_t> v(s.begin(), s.end());
    v.push_back(0);
    return v;
}

void BM_CorrectLongWord(benchmark::State& state) {
    const std::vector<uint16_t> word = codes("qwertyuiopasdfghjklzxcvbn");
    const auto completions = static_cast<int16_t>(state.range(0));
    std::vector<uint16_t> out(26 * (1 + 5 + static_cast<size_t>(completions)) + 1);
    const uint8_t* t = table().data();  // built once, outside the timing
    for (auto _ : state)
        benchmark::DoNotOptimize(
            p::GetCorrectPrefixStringB(t, nullptr, word.data(), out.data(), 5, completions));
}
BENCHMARK(BM_CorrectLongWord)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_CompletePrefix(benchmark::State& state) {
    const std::vector<uint16_t> prefix = codes("th");
    std::vector<uint16_t> out(26 * 1000 + 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            p::GetPrefixStringB(table().data(), nullptr, prefix.data(), out.data(), 1000));
}
BENCHMARK(BM_CompletePrefix)->Unit(benchmark::kMicrosecond);

}  // namespace

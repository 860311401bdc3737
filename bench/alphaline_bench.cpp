// The alphabetic line recognizer: one rendered 60-character line through the English build (and lines
// through the Thai and Vietnamese builds), the word test with its suffix rules over a word list, and the
// word-suggestion search.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "alphaline/second_words.h"
#include "alphaline/word_lists.h"
#include "alphaline/word_suggestions.h"
#include "alphaline_ce/ce_build.h"
#include "alphaline_ce/ce_word_passes.h"
#include "alphaline_cyrillic/cyrillic_build.h"
#include "alphaline_english/english_build.h"
#include "alphaline_thai/thai_build.h"
#include "alphaline_vietnamese/viet_build.h"
#include "alphaline_we/we_build.h"
#include "langres/data_directory.h"
#include "page_render.h"
#include "rendered_bench_line.h"

namespace {

using alphaline_bench::Line;
using alphaline_bench::renderLine;

void BM_RecognizeTextLine(benchmark::State& state) {
    alphaline::english::AcquireLineRecognizer(1);
    Line line = renderLine("the quick brown fox jumps over the lazy dog and reads on here");
    std::vector<std::uint8_t> result(6146);
    const std::vector<std::uint8_t> original = line.rows;
    for (auto _ : state) {
        line.rows = original;  // the clean-up may write into the line
        line.image.bits = line.rows.data();
        benchmark::DoNotOptimize(alphaline::english::RecognizeTextLine(result.data(), 7, 1, line.image));
    }
    alphaline::english::ReleaseLineRecognizer();
}
BENCHMARK(BM_RecognizeTextLine);

// A Thai line of 40 clusters and single characters at 32 px (24 pt, 96 dpi) in Loma, through the Thai
// build's 1,109 classes; `entries` counts the codes written a line, `matches` the glyphs matched against
// the prototypes a line (the components, and the trial glyphs of the grouping, splitting and re-check).
void BM_ThaiRecognizeTextLine(benchmark::State& state) {
    langres::OcrSetDataDirectory(ALPHALINE_BENCH_DATA_DIR);
    alphaline::thai::AcquireLineRecognizer(32);
    Line line = renderLine(
        "\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22\u0E40\u0E1B\u0E47\u0E19\u0E20\u0E32\u0E29\u0E32"
        "\u0E17\u0E35\u0E48\u0E21\u0E35\u0E27\u0E23\u0E23\u0E13\u0E22\u0E38\u0E01\u0E15\u0E4C "
        "\u0E04\u0E19\u0E44\u0E17\u0E22\u0E2D\u0E48\u0E32\u0E19\u0E2B\u0E19\u0E31\u0E07\u0E2A\u0E37"
        "\u0E2D\u0E17\u0E38\u0E01\u0E27\u0E31\u0E19",
        "Loma");
    if (!line.image.header) {
        state.SkipWithError("Loma is not installed");
        return;
    }
    std::vector<std::uint8_t> result(6146);
    const std::vector<std::uint8_t> original = line.rows;
    int entries = 0;
    std::uint64_t matches = 0;
    for (auto _ : state) {
        line.rows = original;
        line.image.bits = line.rows.data();
        const std::uint64_t before = alphaline::thai::State().matches;
        benchmark::DoNotOptimize(alphaline::thai::RecognizeTextLine(result.data(), 7, 2, line.image));
        matches = alphaline::thai::State().matches - before;
        entries = result[0] | result[1] << 8;
    }
    state.counters["entries"] = entries;
    state.counters["matches"] = static_cast<double>(matches);
    alphaline::thai::ReleaseLineRecognizer();
}
BENCHMARK(BM_ThaiRecognizeTextLine)->Unit(benchmark::kMillisecond);

// A Vietnamese line of 40 letters at 32 px (24 pt, 96 dpi) in DejaVu Sans through the Vietnamese build's
// 230 classes, with dict_vn.dat for its word correction.
void BM_VietnameseRecognizeTextLine(benchmark::State& state) {
    langres::OcrSetDataDirectory(ALPHALINE_BENCH_DATA_DIR);
    alphaline::vietnamese::AcquireLineRecognizer(30);
    Line line =
        renderLine("Ti\u1EBFng Vi\u1EC7t l\u00E0 ng\u00F4n ng\u1EEF c\u1EE7a ng\u01B0\u1EDDi Vi\u1EC7t");
    std::vector<std::uint8_t> result(6146);
    const std::vector<std::uint8_t> original = line.rows;
    int entries = 0;
    for (auto _ : state) {
        line.rows = original;
        line.image.bits = line.rows.data();
        benchmark::DoNotOptimize(alphaline::vietnamese::RecognizeTextLine(result.data(), 7, 2, line.image));
        entries = result[0] | result[1] << 8;
    }
    state.counters["entries"] = entries;
    alphaline::vietnamese::ReleaseLineRecognizer();
}
BENCHMARK(BM_VietnameseRecognizeTextLine)->Unit(benchmark::kMillisecond);

void BM_IsLexiconWord(benchmark::State& state) {
    langres::OcrSetDataDirectory(ALPHALINE_BENCH_DATA_DIR);
    alphaline::english::AcquireLineRecognizer(1);
    const alphaline::WordLists& lists = alphaline::english::State().lists;
    const char* words[] = {"houses", "running", "happiest", "unhappy", "quickly", "zzzq", "bread", "cats"};
    for (auto _ : state)
        for (const char* w : words)
            benchmark::DoNotOptimize(alphaline::IsLexiconWord(lists, 1, w));
    alphaline::english::ReleaseLineRecognizer();
}
BENCHMARK(BM_IsLexiconWord);

// The suggestion search on unlisted words of 8 to 16 letters full of look-alikes: two substitutions over up
// to 16 positions, each retried with every rewrite, the widest search a word can take.
void BM_SuggestWords(benchmark::State& state) {
    langres::OcrSetDataDirectory(ALPHALINE_BENCH_DATA_DIR);
    alphaline::english::AcquireLineRecognizer(1);
    alphaline::LineRecognitionContext context;
    context.profile = &alphaline::english::BuildProfile();
    context.state = &alphaline::english::State();
    const std::string letters = "lvnuichtrjvnulic";
    const std::string word = letters.substr(0, static_cast<std::size_t>(state.range(0)));
    alphaline::WordSuggestion list[20];
    for (auto _ : state) {
        std::int32_t count = 0;
        benchmark::DoNotOptimize(alphaline::SuggestWords(&context, 1, word.c_str(), list, &count));
    }
    alphaline::english::ReleaseLineRecognizer();
}
BENCHMARK(BM_SuggestWords)->Arg(8)->Arg(12)->Arg(16)->Unit(benchmark::kMillisecond);

// The Central European build on a 60-character Polish line at 32 pixels to the em (24 pt at 96 dpi).
void BM_RecognizeTextLineCentral(benchmark::State& state) {
    alphaline::ce::AcquireLineRecognizer(2);
    Line line = renderLine("Zażółć gęślą jaźń, pchnąć w tę łódź jeża lub ośm skrzyń fig.");
    std::vector<std::uint8_t> result(6146);
    const std::vector<std::uint8_t> original = line.rows;
    for (auto _ : state) {
        line.rows = original;
        line.image.bits = line.rows.data();
        benchmark::DoNotOptimize(alphaline::ce::RecognizeTextLine(result.data(), 7, 2, line.image));
    }
    alphaline::ce::ReleaseLineRecognizer();
}
BENCHMARK(BM_RecognizeTextLineCentral)->Unit(benchmark::kMillisecond);

// The Western European build on a 64-character German line (sub-language 3) at 24 pt, 96 dpi.
void BM_RecognizeTextLineWestern(benchmark::State& state) {
    langres::OcrSetDataDirectory(ALPHALINE_BENCH_DATA_DIR);
    alphaline::we::AcquireLineRecognizer(3);
    Line line =
        renderLine("Zw\u00F6lf Boxk\u00E4mpfer jagen Viktor quer \u00FCber den gro\u00DFen Sylter Deich.");
    std::vector<std::uint8_t> result(6146);
    const std::vector<std::uint8_t> original = line.rows;
    for (auto _ : state) {
        line.rows = original;
        line.image.bits = line.rows.data();
        benchmark::DoNotOptimize(alphaline::we::RecognizeTextLine(result.data(), 7, 3, line.image));
    }
    alphaline::we::ReleaseLineRecognizer();
}
BENCHMARK(BM_RecognizeTextLineWestern)->Unit(benchmark::kMillisecond);

// The Central European word check with the Hungarian (3) and Slovak (7) rules over the data's lists (code
// page 1250 words).
void BM_IsLexiconWordCentral(benchmark::State& state) {
    langres::OcrSetDataDirectory(ALPHALINE_BENCH_DATA_DIR);
    const std::int16_t sub = static_cast<std::int16_t>(state.range(0));
    alphaline::ce::AcquireLineRecognizer(sub);
    const char* words[] = {"k\xE9rtek", "h\xE1zban", "v\xE1rosban", "robili",
                           "povedali",  "zzzq",      "ablak",       "p\xEDsali"};
    for (auto _ : state)
        for (const char* w : words)
            benchmark::DoNotOptimize(alphaline::ce::IsLexiconWord(alphaline::ce::WordList(), w));
    alphaline::ce::ReleaseLineRecognizer();
}
BENCHMARK(BM_IsLexiconWordCentral)->Arg(3)->Arg(7);

// The second-generation suggestion search on an unlisted 12-letter Central European word full of
// look-alikes (three one-for-one changes, each retried with every rewrite: the widest search), and a whole
// Russian line through the Cyrillic build with its word passes. The repetitions' maximum is the worst time.
double worst(const std::vector<double>& v) {
    return *std::max_element(v.begin(), v.end());
}

void BM_SuggestWordsCentral(benchmark::State& state) {
    langres::OcrSetDataDirectory(ALPHALINE_BENCH_DATA_DIR);
    alphaline::ce::AcquireLineRecognizer(2);
    alphaline::LineRecognitionContext context;
    context.profile = &alphaline::ce::BuildTables().profile;
    context.state = &alphaline::ce::State();
    alphaline::WordSuggestion list[alphaline::kMaxSuggestions];
    for (auto _ : state) {
        std::int32_t count = 0;
        benchmark::DoNotOptimize(
            alphaline::SuggestSecondWords(&context, alphaline::ce::WordSpec(), "lvnuichtrjvo", list, &count));
    }
    alphaline::ce::ReleaseLineRecognizer();
}
BENCHMARK(BM_SuggestWordsCentral)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("max", worst);

void BM_RecognizeTextLineCyrillic(benchmark::State& state) {
    langres::OcrSetDataDirectory(ALPHALINE_BENCH_DATA_DIR);
    alphaline::cyrillic::AcquireLineRecognizer();
    Line line = renderLine("Съешь же ещё этих мягких французских булок, да выпей чаю.");
    std::vector<std::uint8_t> result(6146);
    const std::vector<std::uint8_t> original = line.rows;
    for (auto _ : state) {
        line.rows = original;
        line.image.bits = line.rows.data();
        benchmark::DoNotOptimize(alphaline::cyrillic::RecognizeTextLine(result.data(), 7, 2, line.image));
    }
    alphaline::cyrillic::ReleaseLineRecognizer();
}
BENCHMARK(BM_RecognizeTextLineCyrillic)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("max", worst);

}  // namespace

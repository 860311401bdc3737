// The Arabic base-form search over the generated dict_ar.dat, on inflected words that the list does not
// hold: the whole search per word, and how many lookups it makes; and an Arabic line of print through the
// build with its trained tables.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "alphaline_arabic/arabic_base_forms.h"
#include "alphaline_arabic/arabic_build.h"
#include "alphaline_arabic/arabic_word_list.h"
#include "langres/code_pages.h"
#include "langres/data_directory.h"
#include "rendered_bench_line.h"

namespace {

using alphaline::arabic::U16;

const char* const kInflected[] = {"والكتابات", "بالمدرسة", "سيكتبون",  "مدرستهم", "فكتبوها",
                                  "الطالبات",  "يدرسون",   "المعلمين", "وبيوتهم", "استخرجوا"};

std::vector<std::vector<U16>> inflectedWords() {
    std::vector<std::vector<U16>> words;
    for (const char* w : kInflected) {
        const std::string s(w);
        std::vector<U16> u(s.size() + 2);
        langres::Utf8ToUtf16(u.data(), reinterpret_cast<const std::uint8_t*>(s.c_str()),
                             static_cast<int>(s.size()));
        words.push_back(std::move(u));
    }
    return words;
}

long gLookups = 0;
int countingLookup(const U16* word) {
    ++gLookups;
    return alphaline::arabic::LookupLexiconWordWide(word);
}

void BM_ArabicPrototypeWord(benchmark::State& state) {
    langres::OcrSetDataDirectory(ALPHALINE_BENCH_DATA_DIR);
    if (alphaline::arabic::LoadLexicon(2) != 1 || !alphaline::arabic::LexiconMapped()) {
        state.SkipWithError("dict_ar.dat is not in the data directory");
        return;
    }
    const std::vector<std::vector<U16>> words = inflectedWords();
    std::vector<U16> out(64);
    const alphaline::arabic::ArabicBaseForms forms(&countingLookup);
    long found = 0;
    gLookups = 0;
    for (auto _ : state)
        for (const auto& w : words)
            found += forms.FindArabicPrototypeWord(w.data(), out.data()) > 0;
    const double searches = static_cast<double>(state.iterations() * words.size());
    state.SetItemsProcessed(static_cast<std::int64_t>(searches));
    state.counters["lookups_per_word"] = static_cast<double>(gLookups) / searches;
    state.counters["found_share"] = static_cast<double>(found) / searches;
    alphaline::arabic::UnloadLexicon();
}
BENCHMARK(BM_ArabicPrototypeWord);

// A line of 40 letters in seven words at 32 px (24 pt, 96 dpi) in Noto Sans Arabic, a face the tables were
// not trained on; `entries` counts what a line writes.
void BM_ArabicRecognizeTextLine(benchmark::State& state) {
    alphaline::arabic::AcquireLineRecognizer(2);
    alphaline_bench::Line line = alphaline_bench::renderLine(
        "كتب الطالب رسالة طويلة إلى صديقه في المدينة القديمة", "Noto Sans Arabic", ocrrender::Layout::Rtl);
    if (!line.image.header) {
        state.SkipWithError("Noto Sans Arabic is not installed");
        return;
    }
    std::vector<std::uint8_t> result(6146);
    const std::vector<std::uint8_t> original = line.rows;
    int entries = 0;
    for (auto _ : state) {
        line.rows = original;  // a crowded line is cleaned in place
        line.image.bits = line.rows.data();
        benchmark::DoNotOptimize(alphaline::arabic::RecognizeTextLine(result.data(), 7, 2, line.image));
        entries = result[0] | result[1] << 8;
    }
    state.counters["entries"] = entries;
    alphaline::arabic::ReleaseLineRecognizer();
}
BENCHMARK(BM_ArabicRecognizeTextLine)->Unit(benchmark::kMillisecond);

}  // namespace

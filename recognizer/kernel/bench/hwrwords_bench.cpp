// English word recognition speed on the fixture data: a seven-letter cursive word through the word API
// stroke by stroke and through the sentence entry, and the path string cost of a 25-block path. On the
// build's full recognition data file ($HWR_DATA_FILE names another), words drawn for the project
// (bench/data/hwrwords_own_ink.jsonl: joined words with late dots and bars, print words) through the word
// API as `hwr word --single` reads them and through the sentence entry as `hwr word` does, with the
// kernel's work memory; run these in an optimised build.
#include <benchmark/benchmark.h>
#include <dicteng/dict_table.h>
#include <hwrfixture/fixture_writer.h>
#include <hwrfixture/word_kernel.h>
#include <hwrkernel/data_layout.h>
#include <hwrkernel/hwr_api.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#define HWR_ENGLISH_BUILD 1
#include "words/word_stages.h"
#include "words/word_strings.h"

namespace {

namespace e = hwr::eng;

// The fixture data with a small English dictionary in its dictionary slot.
std::vector<uint8_t> data_with_dictionary() {
    std::vector<uint8_t> file = hwr::fixture::build_data_file();
    std::vector<dicteng::DictWord> words;
    for (const char* w : {"minimum", "murmur", "summer", "number", "common", "moment", "unknown", "human"})
        words.push_back({w, 1, 0});
    std::sort(words.begin(), words.end(), [](const dicteng::DictWord& a, const dicteng::DictWord& b) {
        return a.word.size() != b.word.size() ? a.word.size() < b.word.size() : a.word < b.word;
    });
    std::string error;
    const std::vector<uint8_t> table = dicteng::writeDictTable(words, &error);
    const auto offset = static_cast<uint32_t>(file.size() - hwr::layout::kTableArea);
    file.insert(file.end(), table.begin(), table.end());
    std::memcpy(file.data() + hwr::layout::kDirectoryOffset + 4 * hwr::layout::slot::kDictEng, &offset, 4);
    return file;
}

struct EnglishKernel {
    std::vector<uint8_t> data = data_with_dictionary();
    std::vector<uint8_t> ram = std::vector<uint8_t>(static_cast<size_t>(QZHWRGetRamSize_eng()), 0);
    HWRData h{};
    EnglishKernel() {
        h.pInternalDict = data.data();
        h.pPrivate = ram.data();
        QZHWRInit_eng(&h);
        QZHWRSetCandidateNum_eng(&h, 10);
        QZHWRSetResolution_eng(&h, 1000, 1000);
        QZHWRSetType_eng(&h, 3);
    }
};

// A cursive word of seven humps in three strokes, each stroke ended by (-1, -1), the list by (-1, 0).
std::vector<std::vector<point_type>> cursive_word() {
    std::vector<std::vector<point_type>> strokes;
    int x = 60;
    for (int humps : {3, 2, 2}) {
        std::vector<point_type> s;
        for (int h = 0; h < humps; ++h) {
            for (int k = 0; k <= 20; ++k)
                s.push_back({static_cast<int16_t>(x + 2 * k), static_cast<int16_t>(300 - 5 * k)});
            for (int k = 0; k <= 20; ++k)
                s.push_back({static_cast<int16_t>(x + 40 + 2 * k), static_cast<int16_t>(200 + 5 * k)});
            x += 80;
        }
        s.push_back({-1, -1});
        strokes.push_back(s);
        x += 40;
    }
    return strokes;
}

void BM_CursiveWordStrokeByStroke(benchmark::State& state) {
    EnglishKernel k;
    const auto strokes = cursive_word();
    std::vector<std::vector<point_type>> calls;
    for (auto s : strokes) {
        s.back() = {-1, 0};
        calls.push_back(s);
    }
    std::vector<int16_t> out(4096);
    for (auto _ : state) {
        for (const auto& s : calls)
            QZHWRProcessStrokes_for_Alpha_eng(&k.h, s.data(), out.data());
        QZHWRFinalProcess_for_Alpha_eng(&k.h, out.data());
        benchmark::DoNotOptimize(out[0]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CursiveWordStrokeByStroke)->Unit(benchmark::kMillisecond);

void BM_CursiveWordAsSentence(benchmark::State& state) {
    EnglishKernel k;
    std::vector<point_type> ink;
    for (const auto& s : cursive_word())
        ink.insert(ink.end(), s.begin(), s.end());
    ink.back() = {-1, 0};
    std::vector<int16_t> out(8192);
    for (auto _ : state) {
        std::vector<point_type> copy = ink;  // the entry cleans the ink in place
        QZHWRRecogSentence_Eng(&k.h, copy.data(), 1, out.data());
        benchmark::DoNotOptimize(out[0]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CursiveWordAsSentence)->Unit(benchmark::kMillisecond);

void BM_PathStringCost25Blocks(benchmark::State& state) {
    EnglishKernel k;
    e::ResetSegment(&k.h);
    e::WordSegParam w{};
    e::SetParam(w, &k.h, 25);
    constexpr int n = 25;
    std::vector<int16_t> path(n);
    int16_t sets[e::kSegColumns][e::kCandSetWords];
    const char* letters = "mnurweoc";
    for (int i = 0; i < n; ++i) {
        w.segments[i] = {static_cast<int16_t>(i), 0};
        e::SegBlock& b = w.blocks[i];
        b.left = static_cast<int16_t>(40 * i), b.top = 100, b.right = static_cast<int16_t>(40 * i + 30),
        b.bottom = 200;
        b.candCount = 3;
        sets[i][0] = 3;
        for (int c = 0; c < 3; ++c) {
            b.candCode[c] = static_cast<uint8_t>(letters[(i + c) % 8]);
            b.candDist[c] = static_cast<uint16_t>(100 + 20 * c);
            b.candRecord[c] = 0;
            sets[i][1 + c] = static_cast<int16_t>(c);
        }
        path[i] = static_cast<int16_t>(i);
    }
    w.segmentCount = n;
    w.bestPathCost = n * 100;
    e::DictHit hits[e::kMaxDictHits];
    for (auto _ : state)
        benchmark::DoNotOptimize(e::GetPathStringCost(w, path.data(), n, sets, 1, hits));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PathStringCost25Blocks);

// The kernel on the full data file, set as `hwr word` sets it.
using FullEnglishKernel = hwr::fixture::EnglishWordKernel;

// The drawn words as the kernel reads them: strokes ended by (-1, -1), the last by (-1, 0).
std::vector<std::vector<point_type>> ownInkWords() {
    std::vector<std::vector<point_type>> inks;
    std::ifstream in(HWR_BENCH_OWN_INK);
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_object() || !j.contains("strokes")) continue;
        std::vector<point_type> ink;
        for (const auto& stroke : j["strokes"]) {
            for (const auto& p : stroke)
                ink.push_back({static_cast<int16_t>(p[0].get<int>()), static_cast<int16_t>(p[1].get<int>())});
            ink.push_back({-1, -1});
        }
        if (ink.empty()) continue;
        ink.back() = {-1, 0};
        inks.push_back(std::move(ink));
    }
    return inks;
}

// Seconds a word, the kernel's work memory and the data file's size.
void counters(benchmark::State& state, const FullEnglishKernel& k, size_t words) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * words));
    state.counters["s_a_word"] =
        benchmark::Counter(static_cast<double>(words),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["work_memory_bytes"] = static_cast<double>(k.ram.size());
    state.counters["file_bytes"] = static_cast<double>(k.length);
}

void BM_OwnInkWordsThroughWordApi(benchmark::State& state) {
    FullEnglishKernel k(hwr::fixture::benchDataFile(HWR_BENCH_DATA_FILE));
    const auto inks = ownInkWords();
    if (!k.ok || inks.empty()) {
        state.SkipWithError("no recognition data file or no drawn words");
        return;
    }
    std::vector<int16_t> out(4096), spare(4096);
    for (auto _ : state)
        for (const auto& ink : inks) {
            QZHWRProcessStrokes_for_Alpha_eng(&k.h, ink.data(), out.data());
            QZHWRFinalProcess_for_Alpha_eng(&k.h, spare.data());
            benchmark::DoNotOptimize(out[0]);
        }
    counters(state, k, inks.size());
}
BENCHMARK(BM_OwnInkWordsThroughWordApi)->Unit(benchmark::kMillisecond);

// The same words, each read as a sentence.
void BM_OwnInkWordsAsSentences(benchmark::State& state) {
    FullEnglishKernel k(hwr::fixture::benchDataFile(HWR_BENCH_DATA_FILE));
    const auto inks = ownInkWords();
    if (!k.ok || inks.empty()) {
        state.SkipWithError("no recognition data file or no drawn words");
        return;
    }
    std::vector<int16_t> out(8192);
    for (auto _ : state)
        for (const auto& ink : inks) {
            std::vector<point_type> copy = ink;  // the entry cleans the ink in place
            QZHWRRecogSentence_Eng(&k.h, copy.data(), 1, out.data());
            benchmark::DoNotOptimize(out[0]);
        }
    counters(state, k, inks.size());
}
BENCHMARK(BM_OwnInkWordsAsSentences)->Unit(benchmark::kMillisecond);

}  // namespace

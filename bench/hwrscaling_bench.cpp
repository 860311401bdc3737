// How line and page recognition grow with the strokes: a handwritten page (characters in rows, as a
// person writes them) beside hostile ink: one line of random long strokes that all cross (250 to 10,000
// strokes), scattered one-point strokes (500 to 20,000 dots), one stroke of 100,000 points and two strokes
// across the whole coordinate range, through page and line recognition and through the English sentence
// entry (the word ink tree). The real page should grow about linearly; the hostile shapes must not grow
// much faster.
#include <benchmark/benchmark.h>
#include <hwrfixture/fixture_writer.h>
#include <hwrkernel/hwr_api.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr uint32_t kPage = 1;
constexpr uint32_t kOneLine = 0x80000;

struct Engine {
    std::vector<uint8_t> data = hwr::fixture::build_data_file();
    std::vector<uint8_t> ram = std::vector<uint8_t>(static_cast<size_t>(QZHWRGetRamSize()), 0);
    HWRData h{};
    Engine() {
        h.pInternalDict = data.data();
        h.pPrivate = ram.data();
        QZHWRInit(&h);
        QZHWRSetCandidateNum(&h, 10);
        QZHWRSetResolution(&h, 1000, 1000);
    }
};

// The English build on the fixture data, for the sentence entry.
struct EnglishEngine {
    std::vector<uint8_t> data = hwr::fixture::build_data_file();
    std::vector<uint8_t> ram = std::vector<uint8_t>(static_cast<size_t>(QZHWRGetRamSize_eng()), 0);
    HWRData h{};
    EnglishEngine() {
        h.pInternalDict = data.data();
        h.pPrivate = ram.data();
        QZHWRInit_eng(&h);
        QZHWRSetCandidateNum_eng(&h, 10);
        QZHWRSetResolution_eng(&h, 1000, 1000);
        QZHWRSetType_eng(&h, 3);
    }
};

// Rows of 25 characters of the fixture's set, 50 units apart, until `strokes` strokes are written.
std::vector<point_type> written_page(int strokes) {
    std::vector<point_type> out;
    const auto& chars = hwr::fixture::characters();
    int written = 0;
    for (int i = 0; written < strokes; ++i) {
        const int row = i / 25, col = i % 25;
        for (const point_type p : hwr::fixture::page_ink(chars[i % chars.size()], 50 * col, 60 * row, 40)) {
            if (p.x == -2) break;
            out.push_back(p);
            if (p.x == -1 && ++written == strokes) break;
        }
    }
    out.push_back({-2, -2});
    return out;
}

// Two-point strokes between random points of a 2,000 by 400 line.
std::vector<point_type> crossing_strokes(int strokes) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> x(0, 1999), y(0, 399);
    std::vector<point_type> out;
    for (int i = 0; i < strokes; ++i) {
        out.push_back({static_cast<int16_t>(x(rng)), static_cast<int16_t>(y(rng))});
        out.push_back({static_cast<int16_t>(x(rng)), static_cast<int16_t>(y(rng))});
        out.push_back({-1, -1});
    }
    out.push_back({-2, -2});
    return out;
}

// One-point strokes at random points of a 4,000 by 3,000 page.
std::vector<point_type> scattered_dots(int dots) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> x(0, 3999), y(0, 2999);
    std::vector<point_type> out;
    for (int i = 0; i < dots; ++i) {
        out.push_back({static_cast<int16_t>(x(rng)), static_cast<int16_t>(y(rng))});
        out.push_back({-1, -1});
    }
    out.push_back({-2, -2});
    return out;
}

// One stroke of `points` points, a random walk of steps up to 20 units over a 4,000 by 3,000 page.
std::vector<point_type> long_stroke(int points) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> step(-20, 20);
    std::vector<point_type> out;
    int x = 1000, y = 1000;
    for (int i = 0; i < points; ++i) {
        x = std::clamp(x + step(rng), 0, 3999);
        y = std::clamp(y + step(rng), 0, 2999);
        out.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
    }
    out.push_back({-1, -1});
    out.push_back({-2, -2});
    return out;
}

// The two diagonals of the whole coordinate range.
std::vector<point_type> full_range_pair() {
    return {{0, 0}, {32767, 32767}, {-1, -1}, {32767, 0}, {0, 32767}, {-1, -1}, {-2, -2}};
}

void run(benchmark::State& state, const std::vector<point_type>& ink, uint32_t mode) {
    Engine e;
    std::vector<point_type> list = ink;
    std::vector<int16_t> buffer(HWR_RESULT_WORDS, 0);
    for (auto _ : state) {
        QZHWRProcessPageSRF(&e.h, mode, list.data(), buffer.data(), HWR_RESULT_WORDS, 5);
        benchmark::DoNotOptimize(buffer[0]);
    }
    state.counters["strokes"] = static_cast<double>(state.range(0));
    state.SetComplexityN(state.range(0));
}

// The sentence entry over the ink (a list ended by (-1, 0)); it cleans the ink in place, so each round
// reads a fresh copy.
void run_sentence(benchmark::State& state, std::vector<point_type> ink) {
    EnglishEngine e;
    while (!ink.empty() && ink.back().x == -2)
        ink.pop_back();
    if (!ink.empty()) ink.back() = {-1, 0};
    std::vector<int16_t> out(8192, 0);
    for (auto _ : state) {
        std::vector<point_type> copy = ink;
        QZHWRRecogSentence_Eng(&e.h, copy.data(), 1, out.data());
        benchmark::DoNotOptimize(out[0]);
    }
    state.counters["strokes"] = static_cast<double>(state.range(0));
    state.SetComplexityN(state.range(0));
}

void BM_WrittenPage(benchmark::State& state) {
    run(state, written_page(static_cast<int>(state.range(0))), kPage);
}
void BM_CrossingStrokesAsPage(benchmark::State& state) {
    run(state, crossing_strokes(static_cast<int>(state.range(0))), kPage);
}
void BM_CrossingStrokesAsLine(benchmark::State& state) {
    run(state, crossing_strokes(static_cast<int>(state.range(0))), kPage | kOneLine);
}

void BM_DotsAsPage(benchmark::State& state) {
    run(state, scattered_dots(static_cast<int>(state.range(0))), kPage);
}
void BM_DotsAsLine(benchmark::State& state) {
    run(state, scattered_dots(static_cast<int>(state.range(0))), kPage | kOneLine);
}
void BM_LongStrokeAsPage(benchmark::State& state) {
    run(state, long_stroke(static_cast<int>(state.range(0))), kPage);
}
void BM_CrossingStrokesAsSentence(benchmark::State& state) {
    run_sentence(state, crossing_strokes(static_cast<int>(state.range(0))));
}
void BM_DotsAsSentence(benchmark::State& state) {
    run_sentence(state, scattered_dots(static_cast<int>(state.range(0))));
}
void BM_FullRangePairAsSentence(benchmark::State& state) {
    run_sentence(state, full_range_pair());
}
void BM_FullRangePairAsPage(benchmark::State& state) {
    run(state, full_range_pair(), kPage);
}
void BM_FullRangePairAsLine(benchmark::State& state) {
    run(state, full_range_pair(), kPage | kOneLine);
}

void strokes_250_to_4000(benchmark::internal::Benchmark* b) {
    for (int n : {250, 500, 1000, 2000, 4000})
        b->Arg(n);
    b->Unit(benchmark::kMillisecond)->Complexity();
}
void strokes_500_to_10000(benchmark::internal::Benchmark* b) {
    for (int n : {500, 1000, 2500, 5000, 10000})
        b->Arg(n);
    b->Unit(benchmark::kMillisecond)->Complexity();
}
void dots_500_to_20000(benchmark::internal::Benchmark* b) {
    for (int n : {500, 2500, 5000, 10000, 20000})
        b->Arg(n);
    b->Unit(benchmark::kMillisecond)->Complexity();
}

BENCHMARK(BM_WrittenPage)->Apply(strokes_250_to_4000);
BENCHMARK(BM_CrossingStrokesAsPage)->Apply(strokes_500_to_10000);
BENCHMARK(BM_CrossingStrokesAsLine)->Apply(strokes_500_to_10000);
BENCHMARK(BM_DotsAsPage)->Apply(dots_500_to_20000);
BENCHMARK(BM_DotsAsLine)->Apply(dots_500_to_20000);
BENCHMARK(BM_CrossingStrokesAsSentence)->Apply(strokes_500_to_10000);
BENCHMARK(BM_DotsAsSentence)->Apply(dots_500_to_20000);
BENCHMARK(BM_LongStrokeAsPage)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRangePairAsPage)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRangePairAsLine)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRangePairAsSentence)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

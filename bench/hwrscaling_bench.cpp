// How line and page recognition grow with the strokes: a handwritten page (characters in rows, as a
// person writes them) beside one line of random long strokes that all cross, from 250 to 4,000 strokes.
// The real page should grow about linearly; the crossing strokes must not grow much faster.
#include <benchmark/benchmark.h>
#include <hwrfixture/fixture_writer.h>
#include <hwrkernel/hwr_api.h>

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

void BM_WrittenPage(benchmark::State& state) {
    run(state, written_page(static_cast<int>(state.range(0))), kPage);
}
void BM_CrossingStrokesAsPage(benchmark::State& state) {
    run(state, crossing_strokes(static_cast<int>(state.range(0))), kPage);
}
void BM_CrossingStrokesAsLine(benchmark::State& state) {
    run(state, crossing_strokes(static_cast<int>(state.range(0))), kPage | kOneLine);
}

void strokes_250_to_4000(benchmark::internal::Benchmark* b) {
    for (int n : {250, 500, 1000, 2000, 4000})
        b->Arg(n);
    b->Unit(benchmark::kMillisecond)->Complexity();
}

BENCHMARK(BM_WrittenPage)->Apply(strokes_250_to_4000);
BENCHMARK(BM_CrossingStrokesAsPage)->Apply(strokes_250_to_4000);
BENCHMARK(BM_CrossingStrokesAsLine)->Apply(strokes_250_to_4000);

}  // namespace

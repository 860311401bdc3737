// On-line-time recognition speed: a line of ten characters written stroke by stroke through the entry
// points the class surface drives, measured per stroke; and the same line recognised at once.
#include <benchmark/benchmark.h>
#include <hwrfixture/fixture_writer.h>
#include <hwrkernel/hwr_api.h>

#include <vector>

#include "path_fixture.h"

namespace {

struct Writer {
    std::vector<uint8_t> data = hwr::fixture::build_data_file();
    std::vector<uint8_t> ram = std::vector<uint8_t>(static_cast<size_t>(QZHWRGetRamSize()), 0);
    HWRData h{};
    std::vector<std::vector<point_type>> strokes;
    Writer() {
        h.pInternalDict = data.data();
        h.pPrivate = ram.data();
        QZHWRInit(&h);
        QZHWRSetCandidateNum(&h, 10);
        QZHWRSetResolution(&h, 1000, 1000);
        const uint16_t line[10] = {0x5341, 0x4EBA, 0x53E3, 0x5927, 0x5C71,
                                   0x4E2D, 0x6728, 0x65E5, 0x5341, 0x4EBA};
        for (int i = 0; i < 10; ++i)
            for (const auto& c : hwr::fixture::characters()) {
                if (c.code != line[i]) continue;
                std::vector<point_type> cur;
                for (const point_type p : hwr::fixture::page_ink(c, 500 * i, 0, 40)) {
                    if (p.x < 0) {
                        if (!cur.empty()) strokes.push_back(cur);
                        cur.clear();
                        continue;
                    }
                    cur.push_back(p);
                }
            }
    }
    // The class surface's list of the first n strokes, each ended by (-1, -1), zero padded.
    std::vector<point_type> list(size_t n) const {
        std::vector<point_type> out;
        for (size_t i = 0; i < n; ++i) {
            out.insert(out.end(), strokes[i].begin(), strokes[i].end());
            out.push_back({-1, -1});
        }
        out.resize(out.size() + 8, point_type{0, 0});
        return out;
    }
};

// Every stroke: QZHWRIsRecogInk, and QZHWRProcessOnLineTimeR whenever it asks; once more at the end.
void BM_OnLineTimeLinePerStroke(benchmark::State& state) {
    Writer w;
    std::vector<std::vector<point_type>> lists;
    for (size_t n = 1; n <= w.strokes.size(); ++n)
        lists.push_back(w.list(n));
    std::vector<int16_t> buffer(HWR_RESULT_WORDS, 0);
    for (auto _ : state) {
        QZHWRFinalProcessOnLineTimeR(&w.h);
        int recognised = -1;
        for (size_t n = 1; n <= lists.size(); ++n) {
            const int16_t last = static_cast<int16_t>(n - 1);
            if (QZHWRIsRecogInk(&w.h, lists[n - 1].data(), last) == 1) {
                QZHWRProcessOnLineTimeR(&w.h, 1, lists[n - 1].data(), last, buffer.data(), HWR_RESULT_WORDS,
                                        5);
                recognised = last;
            }
        }
        const int16_t last = static_cast<int16_t>(lists.size() - 1);
        if (recognised != last)
            QZHWRProcessOnLineTimeR(&w.h, 1, lists.back().data(), last, buffer.data(), HWR_RESULT_WORDS, 5);
        benchmark::DoNotOptimize(buffer[0]);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w.strokes.size()));
    state.counters["strokes"] = static_cast<double>(w.strokes.size());
    state.counters["time_per_stroke"] =
        benchmark::Counter(static_cast<double>(state.iterations() * static_cast<int64_t>(w.strokes.size())),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OnLineTimeLinePerStroke)->Unit(benchmark::kMillisecond);

// Recognising every stroke as it comes (the worst case of the trigger), reusing the kept work.
void BM_OnLineTimeRecogniseEveryStroke(benchmark::State& state) {
    Writer w;
    std::vector<std::vector<point_type>> lists;
    for (size_t n = 1; n <= w.strokes.size(); ++n)
        lists.push_back(w.list(n));
    std::vector<int16_t> buffer(HWR_RESULT_WORDS, 0);
    for (auto _ : state) {
        QZHWRFinalProcessOnLineTimeR(&w.h);
        for (size_t n = 1; n <= lists.size(); ++n)
            QZHWRProcessOnLineTimeR(&w.h, 1, lists[n - 1].data(), static_cast<int16_t>(n - 1), buffer.data(),
                                    HWR_RESULT_WORDS, 5);
        benchmark::DoNotOptimize(buffer[0]);
    }
    state.counters["time_per_stroke"] =
        benchmark::Counter(static_cast<double>(state.iterations() * static_cast<int64_t>(w.strokes.size())),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OnLineTimeRecogniseEveryStroke)->Unit(benchmark::kMillisecond);

// The whole line at once through the page entry.
void BM_LineAtOnce(benchmark::State& state) {
    Writer w;
    std::vector<point_type> list = w.list(w.strokes.size());
    for (point_type& p : list)
        if (p.x == 0 && p.y == 0) p = {-2, -2};
    std::vector<int16_t> buffer(HWR_RESULT_WORDS, 0);
    for (auto _ : state) {
        QZHWRProcessPageSRF(&w.h, 1, list.data(), buffer.data(), HWR_RESULT_WORDS, 5);
        benchmark::DoNotOptimize(buffer[0]);
    }
}
BENCHMARK(BM_LineAtOnce)->Unit(benchmark::kMillisecond);

// The rule passes after the best path, on a 20-character line laid out from a table: pairs that merge
// (1 乙, 人 故 read as 做), dots beside characters, a run of digits read as one character, plain words.
void BM_PostProcessLine(benchmark::State& state) {
    using hwrtest::plain::BlockSpec;
    using hwrtest::plain::box;
    const std::u16string codes = u"中1乙国人故、天地12345日月山川水火木";
    std::vector<BlockSpec> blocks;
    for (size_t i = 0; i < codes.size(); ++i)
        blocks.push_back({box(static_cast<int>(i) * 60, codes[i] == u'、' ? 15 : 50, 100),
                          {codes[i]},
                          codes[i] == u'、' ? 1 : 2,
                          {300}});
    for (auto _ : state) {
        state.PauseTiming();
        hwrtest::plain::PathFixture line(blocks);
        line.answer(4, 2, {u'做'});
        state.ResumeTiming();
        benchmark::DoNotOptimize(hwr::plain::PostProcess(line.rec));
    }
}
BENCHMARK(BM_PostProcessLine)->Unit(benchmark::kMicrosecond);

}  // namespace

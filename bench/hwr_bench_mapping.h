// For the recognition data benchmarks: a data file mapped for the kernel, held-out samples as the kernel's
// point lists (strokes ended by (-1, -1), the character by (-2, -2)), the loop that maps and starts a data
// file, and the loop that reads the samples one character at a time.
#pragma once

#include <benchmark/benchmark.h>
#include <hwrkernel/hwr_api.h>

#include <string>
#include <vector>

#include "hwreval/sample_writer.h"

namespace hwrbench {

struct DataMapping {
    void* base = nullptr;
    void* handle = nullptr;
    uint32_t length = 0;
    explicit DataMapping(const std::string& path) {
        base = QZHWRBuildFileMapping(path.c_str(), "QUORVINE_BIG", "r", &handle, &length);
    }
    ~DataMapping() { QZHWRReleaseFileMapping(base, handle, length); }
    DataMapping(const DataMapping&) = delete;
    DataMapping& operator=(const DataMapping&) = delete;
};

// Maps the data file at `path` and starts the kernel on it, once a round; the file's size goes to the
// "file_bytes" counter.
inline void loadInTurn(benchmark::State& state, const std::string& path) {
    std::vector<uint8_t> ram(static_cast<size_t>(QZHWRGetRamSize()), 0);
    uint32_t length = 0;
    for (auto _ : state) {
        DataMapping m(path);
        if (!m.base) {
            state.SkipWithError("no recognition data file");
            return;
        }
        HWRData h{};
        h.pInternalDict = m.base;
        h.pPrivate = ram.data();
        benchmark::DoNotOptimize(QZHWRInit(&h));
        length = m.length;
    }
    state.counters["file_bytes"] = static_cast<double>(length);
}

inline std::vector<std::vector<point_type>> kernelInks(const std::vector<hwreval::Sample>& samples) {
    std::vector<std::vector<point_type>> inks;
    for (const auto& s : samples) {
        std::vector<point_type> ink;
        for (const auto& stroke : s.ink) {
            for (const auto& p : stroke)
                ink.push_back({static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)});
            ink.push_back({-1, -1});
        }
        ink.push_back({-2, -2});
        inks.push_back(std::move(ink));
    }
    return inks;
}

// Reads the inks in turn with `type` (ten candidates, a 1000 by 1000 resolution), one a round.
inline void recognizeInTurn(benchmark::State& state, void* data, uint32_t type,
                            const std::vector<std::vector<point_type>>& inks) {
    std::vector<uint8_t> ram(static_cast<size_t>(QZHWRGetRamSize()), 0);
    HWRData h{};
    h.pInternalDict = data;
    h.pPrivate = ram.data();
    QZHWRInit(&h);
    QZHWRSetCandidateNum(&h, 10);
    QZHWRSetResolution(&h, 1000, 1000);
    QZHWRSetType(&h, type);
    std::vector<int16_t> out(HWR_RESULT_WORDS, 0);
    size_t i = 0;
    for (auto _ : state) {
        QZHWRRecognize(&h, inks[i].data(), out.data());
        benchmark::DoNotOptimize(out[0]);
        i = (i + 1) % inks.size();
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace hwrbench

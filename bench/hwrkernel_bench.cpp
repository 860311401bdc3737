// Single-character recognition speed on the fixture data file, and the feature path alone.
#include <benchmark/benchmark.h>
#include <hwrfeature/feature_tables.h>
#include <hwrfeature/features.h>
#include <hwrfeature/point_list.h>
#include <hwrfixture/fixture_writer.h>
#include <hwrkernel/hwr_api.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// The handle h holds bare pointers into data and ram, so both vectors must keep their storage
// while the kernel is in use. A copy of this struct would still point into the first one's
// vectors.
struct Kernel {
    std::vector<uint8_t> data;
    std::vector<uint8_t> ram = std::vector<uint8_t>(static_cast<size_t>(QZHWRGetRamSize()), 0);
    HWRData h{};
    std::vector<std::vector<point_type>> inks;
    // The file is moved into data before its address is taken, so h points at the member and not
    // at the parameter. The inks are also made here, outside the timed loops.
    explicit Kernel(std::vector<uint8_t> file = hwr::fixture::build_data_file()) : data(std::move(file)) {
        h.pInternalDict = data.data();
        h.pPrivate = ram.data();
        QZHWRInit(&h);
        QZHWRSetResolution(&h, 1000, 1000);
        for (const auto& c : hwr::fixture::characters())
            inks.push_back(hwr::fixture::page_ink(c));
    }
};

// Recognises the fixture's characters in turn.
void recognize_in_turn(benchmark::State& state, Kernel& k) {
    std::vector<int16_t> out(HWR_RESULT_WORDS, 0);
    size_t i = 0;
    for (auto _ : state) {
        QZHWRRecognize(&k.h, k.inks[i].data(), out.data());
        benchmark::DoNotOptimize(out[0]);
        i = (i + 1) % k.inks.size();
    }
    // One character is read a round, so items per second means characters per second.
    state.SetItemsProcessed(state.iterations());
}

void BM_RecognizeCharacter(benchmark::State& state) {
    Kernel k;
    recognize_in_turn(state, k);
    state.counters["work_memory_bytes"] = static_cast<double>(k.ram.size());
}
BENCHMARK(BM_RecognizeCharacter);

// Only the last fixture character is used. The tables are bound once beforehand, while the ink is
// inserted again in every round, so the time covers both insertion and feature computation.
void BM_CharacterFeatures(benchmark::State& state) {
    auto fw = std::make_unique<hwr::FeatureWork>();
    hwr::bind_feature_tables(*fw, hwr::standard_feature_tables());
    const auto ink = hwr::fixture::page_ink(hwr::fixture::characters().back());
    hwr::StrokeRange range;
    for (auto _ : state) {
        hwr::insert_rawdata(*fw, ink.data());
        benchmark::DoNotOptimize(hwr::compute_character_features(*fw, range));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CharacterFeatures);

// The same with every template rescored by the HMM stage.
void BM_RecognizeCharacterHmm(benchmark::State& state) {
    hwr::fixture::DataOptions o;
    o.hmm = true;
    Kernel k(hwr::fixture::build_data_file(hwr::fixture::characters(), o));
    recognize_in_turn(state, k);
}
BENCHMARK(BM_RecognizeCharacterHmm);

// The fixture's ink on the build's full recognition data file ($HWR_DATA_FILE names another), whose HMM
// tables, when it holds them, rescore the candidates.
void BM_RecognizeCharacterFullFile(benchmark::State& state) {
    const char* env = std::getenv("HWR_DATA_FILE");
    // A variable that is set but empty counts as unset and gives the build's file.
    const std::string path = env && *env ? env : HWR_BENCH_FULL_DATA_FILE;
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields no bytes, which the check below catches. The extra
    // parentheses around the first iterator keep this from being parsed as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        state.SkipWithError("no recognition data file");
        return;
    }
    Kernel k(std::move(bytes));
    recognize_in_turn(state, k);
}
BENCHMARK(BM_RecognizeCharacterFullFile);

}  // namespace

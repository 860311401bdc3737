// One classification per CJK build: on the fixture files (written to a temporary folder), and on the
// trained files in the data directory where they have been built.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "langres/langres_services.h"
#include "ocrcharrec/cjk_classifier.h"
#include "ocrcharrec/cjk_data.h"
#include "ocrcore/engine_entry.h"

namespace {

using Classify = int (*)(const ocr::CharBitmapDesc*, ocr::CharCandidates*, const ocr::CharCodeSet*);

// Encodes and writes all the fixture files on the first call; later calls return the same path.
// Callers reach it before Run starts its loop, so the writing is not timed.
const std::string& FixtureDirectory() {
    static const std::string dir = [] {
        const std::filesystem::path p = std::filesystem::temp_directory_path() / "bench-cjkclassify";
        std::filesystem::create_directories(p);
        for (int f = 0; f < ocr::CJK_FILE_COUNT; ++f) {
            const auto file = static_cast<ocr::CjkDataFile>(f);
            std::string error;
            const std::vector<std::uint8_t> bytes =
                ocr::CjkEncodeData(file, ocr::CjkFixtureModel(file), &error);
            // Truncating replaces what an earlier run left in the folder, whose name is the same
            // for every run.
            std::ofstream out(p / ocr::CjkLayout(file).name, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
        // The slash is needed because Run appends the file name directly to the directory.
        return p.string() + "/";
    }();
    return dir;
}

// Times one classifier on one glyph. The charset tells traditional (0x10) from simplified (0x20),
// which share CocrRecogChar; the Japanese and Korean functions get 0.
void Run(benchmark::State& state, const std::string& dir, Classify classify, std::uint16_t charset,
         const char* file) {
    // Checked before any engine state is touched, so a skipped case leaves the loaded files and
    // the data directory as they were.
    if (!std::filesystem::exists(dir + file)) {
        state.SkipWithError("data file not built");
        return;
    }
    langres::OcrInstallLangresServices();
    // The fixture and trained cases use the same file names in one process. Everything is unloaded
    // before the directory changes, so that a case does not go on using the other folder's data.
    for (int f = 0; f < ocr::CJK_FILE_COUNT; ++f)
        ocr::CjkUnloadData(static_cast<ocr::CjkDataFile>(f));
    ocr::OcrSetDataDirectory(dir.c_str());
    // Filled in by the call below with the size of the glyph, which the descriptor then carries as
    // 16-bit values.
    int w = 0, h = 0;
    const std::vector<std::uint8_t> pixels = ocr::CjkFixtureGlyph("口", 40, 40, &w, &h);
    // The descriptor only points at the pixels, so the vector has to outlive the loop.
    const ocr::CharBitmapDesc desc{
        0xD0,         charset, 1, 0, 1, 0, 0, static_cast<std::int16_t>(w), static_cast<std::int16_t>(h),
        pixels.data()};
    // One result object serves all iterations. There is no call ahead of the loop, so whatever a
    // classifier does only on its first call falls within the measurement.
    ocr::CharCandidates candidates{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(classify(&desc, &candidates, nullptr));
        benchmark::DoNotOptimize(candidates);
    }
}

#ifndef OCR_BENCH_DATA_DIR
// Must be a string literal, since the trained cases join it to "/" at compile time.
#define OCR_BENCH_DATA_DIR ""
#endif

void BM_FixtureTraditional(benchmark::State& s) {
    Run(s, FixtureDirectory(), ocr::CocrRecogChar, 0x10, "cocr_trad");
}
void BM_FixtureSimplified(benchmark::State& s) {
    Run(s, FixtureDirectory(), ocr::CocrRecogChar, 0x20, "cocr_sim");
}
void BM_FixtureJapanese(benchmark::State& s) {
    Run(s, FixtureDirectory(), ocr::JocrRecogChar, 0, "jocr");
}
void BM_FixtureKorean(benchmark::State& s) {
    Run(s, FixtureDirectory(), ocr::KocrRecogChar, 0, "kocr");
}
// The trained cases classify the same fixture glyph as the ones above, so only the data files
// differ between the two groups.
void BM_TrainedTraditional(benchmark::State& s) {
    Run(s, OCR_BENCH_DATA_DIR "/", ocr::CocrRecogChar, 0x10, "cocr_trad");
}
void BM_TrainedSimplified(benchmark::State& s) {
    Run(s, OCR_BENCH_DATA_DIR "/", ocr::CocrRecogChar, 0x20, "cocr_sim");
}
void BM_TrainedJapanese(benchmark::State& s) {
    Run(s, OCR_BENCH_DATA_DIR "/", ocr::JocrRecogChar, 0, "jocr");
}
void BM_TrainedKorean(benchmark::State& s) {
    Run(s, OCR_BENCH_DATA_DIR "/", ocr::KocrRecogChar, 0, "kocr");
}

BENCHMARK(BM_FixtureTraditional);
BENCHMARK(BM_FixtureSimplified);
BENCHMARK(BM_FixtureJapanese);
BENCHMARK(BM_FixtureKorean);
BENCHMARK(BM_TrainedTraditional);
BENCHMARK(BM_TrainedSimplified);
BENCHMARK(BM_TrainedJapanese);
BENCHMARK(BM_TrainedKorean);

}  // namespace

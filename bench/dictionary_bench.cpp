// The offline dictionaries: a StarDict lookup as the engine runs it (open, search, close) and the import of
// the Czech StarDict set (Debian stardict-czech) packed as a bzip2 tar archive; a Lingoes lookup the same
// way and the conversion of a written .ld2 file of 50,000 entries; and the refusal of two small archives that
// unpack to gigabytes (a 1.7 KB one whose .dict.dz holds 900 MB, a 1.2 KB one of 1.5 GB), with the process's
// peak memory.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "dictionary/dictionary_data_source_repository.h"
#include "dictionary/lingoes.h"
#include "dictionary/qz_dictionary_translation_controller.h"
#include "dictionary/stardict.h"
#include "testsupport/ld2_writer.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kCzech = "/usr/share/stardict/dic";

// A private home with the archive packed once and one dictionary imported.
struct Setup {
    // The process number keeps benchmarks running at the same time out of each other's folders.
    fs::path home = fs::temp_directory_path() / ("bench-dictionary-" + std::to_string(getpid()));
    std::string archive, root, id;
    bool ok = false;
    // Leaves ok false unless both the packing and the import succeed. The folder is created and
    // the environment set before anything can fail, so the Lingoes cases can use the home even
    // without the Czech set.
    Setup() {
        fs::create_directories(home);
        // Both variables are set before the repository is first used, so that paths derived from
        // them lie in the private folder and not in the user's own.
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        archive = (home / "czech.tar.bz2").string();
        std::string pack = "tar -cjf '" + archive + "' -C " + kCzech +
                           " czech-cizi.ifo czech-cizi.idx czech-cizi.dict.dz 2>/dev/null";
        // tar fails when one of the three files is missing, which is how an absent package is
        // noticed.
        if (std::system(pack.c_str()) != 0) return;
        dictionary::QZDictionaryTranslationController::sharedInstance().setClassOfDataSourceRepository(
            &dictionary::DefaultDictionaryDataSourceRepository::sharedInstance());
        // No dictionary is named here: the import gets this common root and reports the ID it
        // stored under, which the lookups then use.
        root = dictionary::DefaultDictionaryDataSourceRepository::sharedInstance()
                   .dbPathOfStarDictWithDictionaryID("", nullptr)
                   .value_or("");
        fs::create_directories(root);
        dictionary::StarDictDataParsingController parser;
        parser.phraseModelImportFromTarballBZ2File(
            archive, root, nullptr,
            [&](unsigned, const std::optional<dictionary::StarDictImportResult>& r, auto) {
                // Only the first dictionary's ID is kept. If nothing was imported the ID stays
                // empty, and that makes ok false.
                if (r && !r->dictionaries.empty()) id = *r->dictionaries.front()->dictionaryID;
            });
        ok = !id.empty();
    }
    ~Setup() {
        // The overload with an error code is used because an exception must not leave a
        // destructor.
        std::error_code ec;
        fs::remove_all(home, ec);
    }
};

// Built on the first call and destroyed at process exit. Each case calls it before its loop, which
// keeps the packing and first import out of the timings.
Setup& setup() {
    static Setup s;
    return s;
}

// Only an ID is passed, not a path, so the lookup depends on the repository that Setup registered.
void BM_StarDictLookup(benchmark::State& state) {
    if (!setup().ok) return state.SkipWithError("stardict-czech is not installed");
    for (auto _ : state) {
        auto html = dictionary::StarDictDictionaryTranslationEngine::dictionaryWithStringDictionaryID(
            "distorze, distorse", setup().id, std::string("dict"), nullptr);
        benchmark::DoNotOptimize(html);
    }
}
BENCHMARK(BM_StarDictLookup);

void BM_StarDictImportCzech(benchmark::State& state) {
    if (!setup().ok) return state.SkipWithError("stardict-czech is not installed");
    for (auto _ : state) {
        // A folder apart from the one Setup imported into, so clearing it does not disturb the
        // lookup case.
        std::string target = (setup().home / "import").string();
        dictionary::StarDictDataParsingController parser;
        std::size_t stored = 0;
        parser.phraseModelImportFromTarballBZ2File(
            setup().archive, target, nullptr,
            [&](unsigned, const std::optional<dictionary::StarDictImportResult>& r, auto) {
                stored = r ? r->dictionaries.size() : 0;
            });
        benchmark::DoNotOptimize(stored);
        // The imported files are removed with the clock stopped, so every iteration writes into a
        // folder that does not exist yet.
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(target, ec);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StarDictImportCzech)->Unit(benchmark::kMillisecond);

// Arg 0: the archive whose .dict.dz inflates to 900 MB, imported with the 9150 bytes its index reaches;
// 1: the one whose member claims 1.5 GB, refused at that member's header.
void BM_StarDictBombRefused(benchmark::State& state) {
    const char* names[] = {"dz-bomb-900m.tar.bz2", "bz-bomb-1500m.tar.bz2"};
    const std::string archive = std::string(HWR_BENCH_HOSTILE_DIR) + "/" + names[state.range(0)];
    // Lies outside the home of Setup, so this case runs without the Czech package.
    const fs::path target = fs::temp_directory_path() / ("bench-dictionary-bomb-" + std::to_string(getpid()));
    for (auto _ : state) {
        dictionary::StarDictDataParsingController parser;
        // Assigned anew at each callback, so the last one decides.
        bool expected = false;
        parser.phraseModelImportFromTarballBZ2File(
            archive, target.string(), nullptr,
            [&](unsigned status, const std::optional<dictionary::StarDictImportResult>& r, auto) {
                // Arg 0 has to end with status 6 and exactly one dictionary, arg 1 with status 1
                // and no result.
                const bool imported = status == 6 && r && r->dictionaries.size() == 1;
                expected = state.range(0) == 0 ? imported : status == 1 && !r;
            });
        if (!expected) return state.SkipWithError("the archive was not handled as expected");
        // The limit is 2,097,152 bytes. The parser is new in each iteration, so the count covers
        // one archive.
        if (parser.bytesUnpacked() > (2u << 20)) return state.SkipWithError("more than 2 MB was unpacked");
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(target, ec);
        state.ResumeTiming();
    }
    // Linux gives ru_maxrss in kilobytes, hence the division by 1024. It is the peak of the whole
    // process and never falls, so cases that ran earlier count too; run this one alone to see its
    // own peak.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_StarDictBombRefused)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A Lingoes dictionary of 50,000 entries written once and converted into its folder.
struct LingoesSetup {
    // Calling setup() here builds the private home first. That object is therefore also destroyed
    // after this one, and its destructor removes the written file.
    fs::path ld2 = setup().home / "words.ld2";
    fs::path folder;
    std::string id = "5B1C2D3E-4F50-4A6B-8C7D-9E0F1A2B3C4D";
    bool ok = false;
    LingoesSetup() {
        std::vector<testsupport::Ld2Entry> entries;
        // Every seventh entry gets one number, i / 2, in its third field and the others get none:
        // entry 14 holds 7. The value is never above i, so it stays within the 50,000 entries.
        for (int i = 0; i < 50000; ++i)
            entries.push_back({"word" + std::to_string(i),
                               "<g>word " + std::to_string(i) + "</g><n />a definition",
                               i % 7 == 0 ? std::vector<std::uint32_t>{std::uint32_t(i / 2)}
                                          : std::vector<std::uint32_t>{}});
        // The stream is a temporary that is closed at the end of this statement, so the file is
        // complete before the conversion reads it.
        std::ofstream(ld2, std::ios::binary) << testsupport::ld2File(entries, {3, 8});
        // Repeated here because Setup returns before its own registration when the Czech files
        // cannot be packed.
        dictionary::QZDictionaryTranslationController::sharedInstance().setClassOfDataSourceRepository(
            &dictionary::DefaultDictionaryDataSourceRepository::sharedInstance());
        folder = dictionary::DefaultDictionaryDataSourceRepository::sharedInstance()
                     .dbPathOfLingoesWithDictionaryID(id, nullptr)
                     .value_or("");
        fs::create_directories(folder);
        // Converts into the folder the repository gives for this ID, where a lookup by the same ID
        // can find it.
        ok = dictionary::LingoesDictionaryTranslationEngine::parseInflatedFileFromLd2File(ld2.string(),
                                                                                          folder.string());
    }
};

LingoesSetup& lingoesSetup() {
    static LingoesSetup s;
    return s;
}

void BM_LingoesLookup(benchmark::State& state) {
    if (!lingoesSetup().ok) return state.SkipWithError("the Lingoes conversion failed");
    for (auto _ : state) {
        // Entry 31416 exists, as the words run from word0 to word49999. It is a multiple of 7, so
        // it also carries a number, 15708.
        auto html = dictionary::LingoesDictionaryTranslationEngine::dictionaryWithString(
            std::string("word31416"), lingoesSetup().id, nullptr);
        benchmark::DoNotOptimize(html);
    }
}
BENCHMARK(BM_LingoesLookup);

// Converts the file written by LingoesSetup into a second folder, so the one used by the lookup is
// not touched.
void BM_LingoesConvert50000(benchmark::State& state) {
    if (!lingoesSetup().ok) return state.SkipWithError("the Lingoes conversion failed");
    fs::path target = setup().home / "lingoes-convert";
    // Created once and not cleared between iterations, unlike in the StarDict import: from the
    // second iteration on, the conversion runs into a folder that already holds its output.
    fs::create_directories(target);
    for (auto _ : state) {
        bool ok = dictionary::LingoesDictionaryTranslationEngine::parseInflatedFileFromLd2File(
            lingoesSetup().ld2.string(), target.string());
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_LingoesConvert50000)->Unit(benchmark::kMillisecond);

}  // namespace

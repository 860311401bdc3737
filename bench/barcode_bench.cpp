// BarcodeDecode on a clean 1-bit image of each symbology, 2 px a module, 40 rows high; and, side by side in
// one run, `barcode read` and ZXingReader on the development photographs in ../shared/data/barcode-photos
// (processor time: this thread's for ours, the child's for ZXingReader, one process for all pictures).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "barcode/barcode_decode.h"
#include "barcodetool/commands.h"
#include "barcodetool/corpus.h"
#include "barcodetool/photo_set.h"
#include "barcodetool/reader_input.h"
#include "run_program.h"

namespace {

// Module bits of small symbols as zint dumps them (1 = bar); POSTNET as its tall row and its full row.
struct Fixture {
    const char* name;
    // Each string is one row of modules in hex, four modules to a digit with the leftmost in the
    // high bit; spaces are skipped. Several rows share the image height equally, so they must be
    // equally long.
    std::vector<const char*> rows;
};
// Every row starts with a bar. Zero bits at the end only fill up the last digit: the 67 modules of
// EAN-8 take 17 digits, which make 68 bits.
const Fixture kFixtures[] = {
    {"Code128", {"D2 12 C2 43 42 C8 4D BB B1 D6"}},
    {"Ean13+5", {"A2 D3 B3 26 F4 EA B3 6C 85 72 74 4A 02 D9 A4 D4 2A 35 88"}},
    {"Ean8", {"A2 D7 BD 6E A9 DC A2 5C A"}},
    {"UpcE", {"AC C9 BD 3A E5 7A A"}},
    {"Code93", {"AF 69 B2 5A CD 34 4A 99 5E 8"}},
    {"Code39", {"96 D6 A5 AD 2D B4 AA CB 4B 68"}},
    {"Industrial25", {"EE BA AE BA BB BA AA EB BA E"}},
    {"Interleaved25", {"AE 8A E3 BA 28 E8"}},
    {"Codabar", {"B2 55 95 2D 95 5A 52 58"}},
    {"Postnet", {"80 A0 88 28 20 88 82 22", "AA AA AA AA AA AA AA AA"}},
};

// Expands the hex rows to strings of '0' and '1', then looks up the module under each pixel. For
// Ean8 the 68 bits plus two margins of 10 modules give 88 modules, so the image is 176 pixels
// wide.
barcodetool::ReaderImage Paint(const std::vector<const char*>& hexRows) {
    std::vector<std::string> rows;
    for (const char* hex : hexRows) {
        std::string bits;
        for (const char* c = hex; *c; ++c) {
            if (*c == ' ') continue;
            const int v = std::stoi(std::string(1, *c), nullptr, 16);
            // The high bit goes first to keep the modules in left-to-right order: A becomes 1010.
            for (int b = 3; b >= 0; --b)
                bits.push_back((v >> b) & 1 ? '1' : '0');
        }
        rows.push_back(bits);
    }
    const int px = 2, quiet = 10, height = 40;
    // The first row alone sets the width, margins included.
    const int width = static_cast<int>(rows[0].size() + 2 * quiet) * px;
    std::vector<bool> dark(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const std::string& row = rows[static_cast<size_t>(y) * rows.size() / height];
        for (int x = 0; x < width; ++x) {
            // Must stay signed: pixels 0 to 19 give -10 to -1, the left margin, and pixels 20 and
            // 21 are module 0. The test below leaves both margins light.
            const int m = x / px - quiet;
            dark[static_cast<size_t>(y) * width + x] =
                m >= 0 && m < static_cast<int>(row.size()) && row[m] == '1';
        }
    }
    return barcodetool::OneBitReaderImage(width, height, dark);
}

// A picture that is not read turns the case into an error, so a time is never reported for a
// failed decode.
void Decode(benchmark::State& state, barcodetool::ReaderImage image) {
    char result[ocr::kBarcodeResultSize];
    for (auto _ : state) {
        const bool ok = ocr::BarcodeDecode(image.image, result, ocr::kBarcodeAll);
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError("not read");
    }
}

// The photographs, or nothing (with the reason) when the folder is missing.
std::vector<std::string> Photos(std::string* root, std::string* why) {
    *root = (std::filesystem::path(__FILE__).parent_path() / "../../shared/data/barcode-photos")
                .lexically_normal();
    std::vector<barcodetool::PhotoEntry> entries;
    if (!barcodetool::ReadPhotoSet(*root, &entries, why)) return {};
    std::vector<std::string> files;
    // The names stay relative to the root: PhotosOurs joins the two itself, while PhotosZXing
    // hands the root to RunProgram.
    for (const auto& e : entries)
        files.push_back(e.file);
    return files;
}

// Counts user and system time of the calling thread only. Waiting for the disk is left out, and so
// would be work handed to other threads.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The total covers only children that have ended and been waited for, and it grows over the life
// of the process. A caller therefore takes the difference around a finished run.
double ChildSeconds() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    auto s = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    // User and system time are added because the thread clock used for our side includes both.
    return s(u.ru_utime) + s(u.ru_stime);
}

void PhotosOurs(benchmark::State& state) {
    barcodetool::KeepFreedMemory();  // as the program does at its start
    std::string root, why;
    const auto files = Photos(&root, &why);
    if (files.empty()) return state.SkipWithError(why.c_str());
    int read = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        // Reset on each pass, so the "texts" counter gives the pictures read in one pass and not a
        // sum over the iterations.
        read = 0;
        for (const std::string& f : files)
            read +=
                barcodetool::ReadImageFile(root + "/" + f, barcodetool::InputDepth::Engine, ocr::kBarcodeAll)
                    .text.has_value();
        // The case is registered with UseManualTime, so this value is what gets reported.
        state.SetIterationTime(ThreadSeconds() - start);
    }
    state.counters["pictures"] = static_cast<double>(files.size());
    state.counters["texts"] = read;
}

void PhotosZXing(benchmark::State& state) {
    std::string root, why;
    const auto files = Photos(&root, &why);
    if (files.empty()) return state.SkipWithError(why.c_str());
    // The list has no POSTNET, Industrial 2 of 5 or Matrix 2 of 5, which the fixture cases expect
    // kBarcodeAll to find, so the two sides do not search for the same set.
    std::vector<std::string> argv = {"ZXingReader", "-1", "-format",
                                     "Codabar,Code39,Code93,Code128,EAN-8,EAN-13,ITF,UPC-A,UPC-E"};
    argv.insert(argv.end(), files.begin(), files.end());
    for (auto _ : state) {
        const double start = ChildSeconds();
        const auto run = barcodetool::RunProgram(argv, root);
        // Only a run that gave no result or a negative exit code is an error; a positive exit code
        // is still timed.
        if (!run || run->exitCode < 0)
            return state.SkipWithError("ZXingReader (zxing-cpp-tools) did not run");
        state.SetIterationTime(ChildSeconds() - start);
    }
    state.counters["pictures"] = static_cast<double>(files.size());
}

// Registers at run time because the case names and images come from kFixtures.
void RegisterAll() {
    benchmark::RegisterBenchmark("Photos/ours", PhotosOurs)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Photos/ZXingReader", PhotosZXing)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    // The image is painted once at registration and kept in the lambda, so painting is never
    // timed.
    for (const Fixture& f : kFixtures)
        benchmark::RegisterBenchmark((std::string("BarcodeDecode/") + f.name).c_str(),
                                     [image = Paint(f.rows)](benchmark::State& s) { Decode(s, image); });
    // This symbol is generated from its digits rather than taken from a dump. It is built before
    // Decode enters its loop, so that work is not timed either.
    benchmark::RegisterBenchmark("BarcodeDecode/Matrix25", [](benchmark::State& s) {
        Decode(s, barcodetool::KernelOneBitReaderImage(barcodetool::Matrix25ThreeToOne("0123456789", 2)));
    });
}

// Initializing this constant runs the registration before main. It must stay below kFixtures,
// whose vectors are also filled at start-up, in order of definition within the file.
const int kRegistered = (RegisterAll(), 0);

}  // namespace

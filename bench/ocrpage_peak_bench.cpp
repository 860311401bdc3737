// A page read as users read it, beside tesseract: `ocr page --lang English` and `tesseract PAGE - -l eng`
// (one thread) each run as a program of its own on the same 300 dpi page of 30 or 60 lines of a licence's
// prose in DejaVu Serif 12 pt, with the peak resident memory (bytes, from wait4) and the time of each and
// their ratios. Without tesseract (or its English model) only ours is reported.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "page_render.h"

extern char** environ;

namespace {

constexpr double kBytesPerKilobyte = 1024.0;  // wait4 gives the peak resident set in kilobytes

struct Measured {
    bool ok = false;
    double milliseconds = 0;
    double peakBytes = 0;  // the child's maximum resident set
};

// Runs `argv` with its output thrown away and waits for it, with its peak memory from wait4.
Measured RunMeasured(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Measured m;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return m;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return m;
    m.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    m.peakBytes = static_cast<double>(usage.ru_maxrss) * kBytesPerKilobyte;
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return m;
}

// The page of the first `lines` non-blank lines of the GPL as a PNG in the temporary folder; "" on failure.
std::string DrawPage(int lines, std::string* error) {
    std::ifstream in("/usr/share/common-licenses/GPL-3");
    std::string text, line;
    for (int n = 0; n < lines && std::getline(in, line);)
        if (line.find_first_not_of(" \t") != std::string::npos) {
            text += line + "\n";
            ++n;
        }
    ocrrender::RenderOptions options;
    options.text = text;
    options.family = "DejaVu Serif";
    options.sizePoints = 12;
    options.dpi = 300;
    ocrrender::RenderedPage page;
    if (text.empty()) {
        *error = "no text in /usr/share/common-licenses/GPL-3";
        return "";
    }
    if (!ocrrender::RenderPage(options, &page, error)) return "";
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp != nullptr ? tmp : "/tmp") + "/bench_ocrpagepeak-" +
                             std::to_string(getpid()) + "-" + std::to_string(lines) + ".png";
    return ocrrender::WritePagePng(path, page, error) ? path : "";
}

void BM_PagePeakBesideTesseract(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    std::string error;
    const std::string png = DrawPage(lines, &error);
    if (png.empty()) {
        state.SkipWithError(("no page: " + error).c_str());
        return;
    }
    setenv("OMP_THREAD_LIMIT", "1", 1);
    Measured ours, theirs;
    double oursMs = 0, theirsMs = 0;
    bool tesseract = true;
    for (auto _ : state) {
        const Measured o = RunMeasured({OCR_BENCH_OCR_PROGRAM, "page", "--lang", "English", png});
        if (!o.ok) {
            state.SkipWithError("ocr page failed");
            break;
        }
        state.SetIterationTime(o.milliseconds / 1000);
        oursMs += o.milliseconds;
        ours.peakBytes = std::max(ours.peakBytes, o.peakBytes);
        if (!tesseract) continue;
        const Measured t = RunMeasured({"tesseract", png, "-", "-l", "eng"});
        tesseract = t.ok;
        theirsMs += t.milliseconds;
        theirs.peakBytes = std::max(theirs.peakBytes, t.peakBytes);
    }
    std::remove(png.c_str());
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    using benchmark::Counter;
    state.counters["ocr_ms"] = oursMs / n;
    state.counters["ocr_peak_bytes"] = Counter(ours.peakBytes, Counter::kDefaults, Counter::kIs1024);
    if (!tesseract) {
        state.SetLabel("tesseract not run (not installed, or no eng model)");
        return;
    }
    state.counters["tesseract_ms"] = theirsMs / n;
    state.counters["time_ratio"] = theirsMs > 0 ? oursMs / theirsMs : 0;
    state.counters["tesseract_peak_bytes"] = Counter(theirs.peakBytes, Counter::kDefaults, Counter::kIs1024);
    state.counters["peak_ratio"] = theirs.peakBytes > 0 ? ours.peakBytes / theirs.peakBytes : 0;
}
BENCHMARK(BM_PagePeakBesideTesseract)
    ->Arg(30)
    ->Arg(60)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

// Korean lines: random KS X 1001 syllables in held-out jamo forms, side by side, read by `hwr line`.
#include "hwreval/korean_lines.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "hwrdata/hangul_source.h"
#include "hwrdata/hangul_syllables.h"
#include "hwreval/hwr_runner.h"
#include "hwreval/korean_samples.h"

namespace hwreval {

int runKoreanLines(const LinesOptions& o) {
    std::string error;
    const auto syllables = hwrdata::ksx1001Syllables(&error);
    const auto layouts = syllables ? hwrdata::measureDefaultLayouts(&error) : std::nullopt;
    if (!layouts) {
        std::fprintf(stderr, "hwreval: %s\n", error.c_str());
        return 1;
    }
    SampleSettings settings;
    settings.seed = o.seed;
    hwrdata::Random pick(o.seed ^ kKoreanSeedSalt);
    std::vector<std::u32string> truths;
    std::string input;
    for (size_t l = 0; l < o.lines; ++l) {
        std::u32string text;
        const size_t n = 5 + pick.next() % 6;
        while (text.size() < n)
            text.push_back((*syllables)[pick.next() % syllables->size()]);
        std::vector<hwrdata::SourceChar> forms;
        for (char32_t s : text)
            forms.push_back(hwrdata::writeHangulForm(s, *layouts, pick));
        std::vector<const hwrdata::SourceChar*> line;
        for (const auto& f : forms)
            line.push_back(&f);
        input += hwrdata::inkToJsonLine(lineInk(line, settings, static_cast<int>(l))) + "\n";
        truths.push_back(std::move(text));
    }
    // `hwr line` reads its ink from a file of the run's own.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("hwreval-korean-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "korean.jsonl").string();
    std::ofstream(file) << input;
    auto run = runProgram({o.hwr, "line", "--data", o.data}, file, &error, true);
    std::filesystem::remove_all(dir);
    if (!run) {
        std::fprintf(stderr, "hwreval: %s\n", error.c_str());
        return 1;
    }
    const LineScore sc = scoreLines(truths, run->lines);
    std::printf("lines korean type=default n=%zu accuracy=%.3f empty=%zu longer=%zu  %.1f ms a line\n",
                sc.lines, sc.accuracy, sc.empty, sc.longer,
                1000 * run->seconds / static_cast<double>(sc.lines));
    return 0;
}

}  // namespace hwreval

// Korean lines: random KS X 1001 syllables, and words of the Korean word list, in held-out jamo forms, side
// by side, read by `hwr line`.
#include "hwreval/korean_lines.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "hwrdata/hangul_source.h"
#include "hwrdata/hangul_syllables.h"
#include "hwrdata/korean_phrases.h"
#include "hwreval/hwr_runner.h"
#include "hwreval/korean_samples.h"

namespace hwreval {

namespace {

// Words of 2 to 4 KS X 1001 syllables from the Korean word list (the word source of the data file's Hangul
// phrases), sorted.
std::vector<std::u32string> koreanWords(const std::vector<char32_t>& syllables, std::string* error) {
    std::vector<std::u32string> words;
    const auto phrases = hwrdata::readKoreanPhrases(hwrdata::kKoreanWordList, error);
    if (!phrases) return words;
    const std::set<char32_t> known(syllables.begin(), syllables.end());
    for (const auto& p : *phrases) {
        if (p.size() > 4) continue;
        std::u32string w(p.begin(), p.end());
        if (std::all_of(w.begin(), w.end(), [&](char32_t c) { return known.count(c) != 0; }))
            words.push_back(std::move(w));
    }
    return words;
}

}  // namespace

int runKoreanLines(const LinesOptions& o) {
    std::string error;
    const auto syllables = hwrdata::ksx1001Syllables(&error);
    const auto layouts = syllables ? hwrdata::measureDefaultLayouts(&error) : std::nullopt;
    if (!layouts) {
        std::fprintf(stderr, "hwreval: %s\n", error.c_str());
        return 1;
    }
    const std::vector<std::u32string> words = koreanWords(*syllables, &error);
    if (words.empty()) {
        std::fprintf(stderr, "hwreval: no Korean words: %s\n", error.c_str());
        return 1;
    }
    SampleSettings settings;
    settings.seed = o.seed;
    hwrdata::Random pick(o.seed ^ kKoreanSeedSalt);
    // Random syllables, and dictionary words as the same writers write them.
    std::vector<std::u32string> truths[2];
    std::string inputs[2];
    for (size_t l = 0; l < o.lines; ++l) {
        std::u32string text;
        const size_t n = 5 + pick.next() % 6;
        while (text.size() < n)
            text.push_back((*syllables)[pick.next() % syllables->size()]);
        std::u32string wordText;
        for (int w = 0; w < o.wordsPerLine; ++w)
            wordText += words[pick.next() % words.size()];
        for (int kind = 0; kind < 2; ++kind) {
            const std::u32string& t = kind == 0 ? text : wordText;
            std::vector<hwrdata::SourceChar> forms;
            for (char32_t s : t)
                forms.push_back(hwrdata::writeHangulForm(s, *layouts, pick));
            std::vector<const hwrdata::SourceChar*> line;
            for (const auto& f : forms)
                line.push_back(&f);
            inputs[kind] += hwrdata::inkToJsonLine(lineInk(line, settings, static_cast<int>(l))) + "\n";
            truths[kind].push_back(t);
        }
    }
    // `hwr line` reads its ink from a file of the run's own.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("hwreval-korean-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    int rc = 0;
    for (int kind = 0; kind < 2; ++kind) {
        const std::string file = (dir / (kind == 0 ? "korean.jsonl" : "korean-words.jsonl")).string();
        std::ofstream(file) << inputs[kind];
        auto run = runProgram({o.hwr, "line", "--data", o.data}, file, &error, true);
        if (!run) {
            std::fprintf(stderr, "hwreval: %s\n", error.c_str());
            rc = 1;
            break;
        }
        const LineScore sc = scoreLines(truths[kind], run->lines);
        std::printf("lines %s type=default n=%zu accuracy=%.3f empty=%zu longer=%zu  %.1f ms a line\n",
                    kind == 0 ? "korean" : "korean-words", sc.lines, sc.accuracy, sc.empty, sc.longer,
                    1000 * run->seconds / static_cast<double>(sc.lines));
    }
    std::filesystem::remove_all(dir);
    return rc;
}

}  // namespace hwreval

// The digit lines are strings of 4 to 10 random digits, the same strings for both kinds of form.
// The word lines take simplified words of 2 to 4 GB 2312 level-1 characters from rime-essay (through
// OpenCC's t2s, as the data builder reads them); the random lines the same number of characters drawn from
// the level-1 set. Both are written by the held-out writers under a seed of their own.
#include "hwreval/lines_command.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

#include "hwrdata/phrase_dict.h"
#include "hwreval/hand_forms.h"
#include "hwreval/hwr_runner.h"

namespace hwreval {

namespace {

constexpr int kCell = 1000, kGap = 150;

std::u32string decode(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n && i + static_cast<size_t>(k) < s.size(); ++k)
            cp = cp << 6 | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(n);
    }
    return out;
}

// The text lines of `hwr line`'s output: objects with a "text" member alone.
std::vector<std::u32string> readings(const std::vector<std::string>& out) {
    std::vector<std::u32string> r;
    for (const auto& line : out) {
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.size() == 1 && j.contains("text") && j["text"].is_string())
            r.push_back(decode(j["text"].get<std::string>()));
    }
    return r;
}

// Digit strings of 4 to 10 digits.
std::u32string digitString(hwrdata::Random& pick) {
    std::u32string t;
    const size_t n = 4 + pick.next() % 7;
    while (t.size() < n)
        t.push_back(U'0' + static_cast<char32_t>(pick.next() % 10));
    return t;
}

}  // namespace

LineScore scoreLines(const std::vector<std::u32string>& truths, const std::vector<std::string>& output) {
    const auto read = readings(output);
    LineScore s;
    s.lines = truths.size();
    double sum = 0;
    for (size_t i = 0; i < truths.size(); ++i) {
        const std::u32string r = i < read.size() ? read[i] : std::u32string{};
        sum += characterAccuracy(truths[i], r);
        s.empty += r.empty();
        s.longer += r.size() > truths[i].size();
    }
    s.accuracy = truths.empty() ? 0 : sum / static_cast<double>(truths.size());
    return s;
}

double characterAccuracy(const std::u32string& truth, const std::u32string& read) {
    if (truth.empty()) return read.empty() ? 1.0 : 0.0;
    std::vector<size_t> row(read.size() + 1);
    for (size_t j = 0; j <= read.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= truth.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= read.size(); ++j) {
            const size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (truth[i - 1] == read[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    const double d = static_cast<double>(row[read.size()]);
    return std::max(0.0, 1.0 - d / static_cast<double>(truth.size()));
}

hwrdata::IntInk lineInk(const std::vector<const hwrdata::SourceChar*>& chars, const SampleSettings& settings,
                        int line) {
    hwrdata::IntInk ink;
    for (size_t i = 0; i < chars.size(); ++i) {
        hwrdata::Random r(hwrdata::writerSeed(settings.seed, *chars[i], line * 64 + static_cast<int>(i)));
        const hwrdata::WriterStyle w = hwrdata::drawWriter(r, settings.distortion);
        const int dx = static_cast<int>(i) * (kCell + kGap);
        for (auto s : hwrdata::writeCharacter(*chars[i], w, r, settings.area)) {
            for (auto& p : s)
                p.x += dx;
            ink.push_back(std::move(s));
        }
    }
    return ink;
}

int runLines(const LinesOptions& o, const std::vector<hwrdata::SourceChar>& chars,
             const hwrdata::CharMetadata& meta) {
    std::map<char32_t, const hwrdata::SourceChar*> level1;
    for (const auto& c : chars)
        if (c.script == hwrdata::Script::Hanzi && hwrdata::gbLevel(meta.info(c.code).gb) == 1)
            level1.emplace(c.code, &c);
    std::string error;
    auto essay = hwrdata::readEssayWords(o.essay, 500, &error);
    auto words = essay ? hwrdata::toSimplified(*essay, &error) : std::nullopt;
    if (!words) {
        std::fprintf(stderr, "hwreval: %s\n", error.c_str());
        return 1;
    }
    std::vector<std::u32string> usable;
    for (const auto& w : *words) {
        const std::u32string u = decode(w);
        if (u.size() >= 2 && u.size() <= 4 &&
            std::all_of(u.begin(), u.end(), [&](char32_t c) { return level1.count(c) != 0; }))
            usable.push_back(u);
    }
    std::sort(usable.begin(), usable.end());
    usable.erase(std::unique(usable.begin(), usable.end()), usable.end());
    if (usable.empty() || level1.empty()) {
        std::fprintf(stderr, "hwreval: no dictionary words of GB 2312 level 1\n");
        return 1;
    }
    std::vector<const hwrdata::SourceChar*> pool;
    for (const auto& [code, c] : level1)
        pool.push_back(c);

    SampleSettings settings;
    settings.seed = o.seed;
    hwrdata::Random pick(o.seed);
    std::vector<std::u32string> truths[2];
    std::string inputs[2];
    for (size_t l = 0; l < o.lines; ++l) {
        std::u32string text;
        for (int w = 0; w < o.wordsPerLine; ++w)
            text += usable[pick.next() % usable.size()];
        std::u32string random;
        while (random.size() < text.size())
            random.push_back(pool[pick.next() % pool.size()]->code);
        for (int kind = 0; kind < 2; ++kind) {
            const std::u32string& t = kind == 0 ? text : random;
            std::vector<const hwrdata::SourceChar*> line;
            for (char32_t c : t)
                line.push_back(level1.at(c));
            inputs[kind] += hwrdata::inkToJsonLine(lineInk(line, settings, static_cast<int>(l))) + "\n";
            truths[kind].push_back(t);
        }
    }
    // `hwr line` reads its ink from a file of the run's own.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("hwreval-lines-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    int rc = 0;
    for (int kind = 0; kind < 2; ++kind) {
        const std::string input = (dir / (kind == 0 ? "words.jsonl" : "random.jsonl")).string();
        std::ofstream(input) << inputs[kind];
        for (const std::string* data : {&o.data, &o.noPhrasesData}) {
            if (data->empty()) continue;
            auto run = runProgram({o.hwr, "line", "--data", *data}, input, &error, true);
            if (!run) {
                std::fprintf(stderr, "hwreval: %s\n", error.c_str());
                rc = 1;
                continue;
            }
            const auto read = readings(run->lines);
            double sum = 0;
            for (size_t i = 0; i < truths[kind].size(); ++i)
                sum += characterAccuracy(truths[kind][i], i < read.size() ? read[i] : std::u32string{});
            std::printf("lines %-6s %-11s n=%zu accuracy=%.3f  %.1f ms a line\n",
                        kind == 0 ? "words" : "random", data == &o.data ? "full" : "no-phrases",
                        truths[kind].size(), sum / static_cast<double>(truths[kind].size()),
                        1000 * run->seconds / static_cast<double>(truths[kind].size()));
        }
    }
    // Digit lines: the same digit strings from the builder's digit forms and from the hand forms, each
    // digit in a form drawn at random among its character's.
    std::map<char32_t, std::vector<const hwrdata::SourceChar*>> digitForms[2];
    for (const auto& c : chars)
        if (c.script == hwrdata::Script::Digit) digitForms[0][c.code].push_back(&c);
    auto hands = readHandForms(o.handForms.empty() ? defaultHandFormsPath() : o.handForms, &error);
    if (!hands) {
        std::fprintf(stderr, "hwreval: %s\n", error.c_str());
        std::filesystem::remove_all(dir);
        return 1;
    }
    const std::vector<hwrdata::SourceChar> handDigits = handCharacters(*hands, HandSet::Digits);
    for (const auto& c : handDigits)
        digitForms[1][c.code].push_back(&c);
    std::vector<std::u32string> digitTruths;
    std::string digitInputs[2];
    for (size_t l = 0; l < o.lines; ++l) {
        digitTruths.push_back(digitString(pick));
        for (int kind = 0; kind < 2; ++kind) {
            std::vector<const hwrdata::SourceChar*> line;
            for (char32_t c : digitTruths.back()) {
                const auto& f = digitForms[kind][c];
                if (f.empty()) continue;
                line.push_back(f[pick.next() % f.size()]);
            }
            digitInputs[kind] += hwrdata::inkToJsonLine(lineInk(line, settings, static_cast<int>(l))) + "\n";
        }
    }
    for (int kind = 0; kind < 2; ++kind) {
        const std::string input = (dir / (kind == 0 ? "digits.jsonl" : "hand-digits.jsonl")).string();
        std::ofstream(input) << digitInputs[kind];
        for (const char* type : {"4", ""}) {
            std::vector<std::string> args{o.hwr, "line", "--data", o.data};
            if (*type) args.insert(args.end(), {"--type", type});
            auto run = runProgram(args, input, &error, true);
            if (!run) {
                std::fprintf(stderr, "hwreval: %s\n", error.c_str());
                rc = 1;
                continue;
            }
            const LineScore sc = scoreLines(digitTruths, run->lines);
            std::printf("lines %-11s type=%-7s n=%zu accuracy=%.3f empty=%zu longer=%zu  %.1f ms a line\n",
                        kind == 0 ? "digits" : "hand-digits", *type ? "0x4" : "default", sc.lines,
                        sc.accuracy, sc.empty, sc.longer,
                        1000 * run->seconds / static_cast<double>(sc.lines));
        }
    }
    std::filesystem::remove_all(dir);
    return rc;
}

}  // namespace hwreval

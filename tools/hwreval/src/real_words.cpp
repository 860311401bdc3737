// hwreval real-words: real word ink read back through both English roads, scored by word and by letter,
// with every miss and the most frequent misreadings.
#include "hwreval/real_words.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "hwreval/hwr_runner.h"

namespace hwreval {
namespace {

constexpr size_t kTopReadings = 10;  // the word API's readings that count for top-10
constexpr size_t kRunLetters = 3;    // letters a side of the longest misreading kept as one run

std::string inkLine(const hwrdata::IntInk& ink) {
    nlohmann::json strokes = nlohmann::json::array();
    for (const auto& s : ink) {
        nlohmann::json points = nlohmann::json::array();
        for (const auto& p : s)
            points.push_back({p.x, p.y});
        strokes.push_back(points);
    }
    return nlohmann::json{{"strokes", strokes}}.dump();
}

// The readings of `hwr word --single`'s output lines, one list a sample; a missing or error line reads
// nothing.
std::vector<std::vector<std::string>> singleReadings(const std::vector<std::string>& lines, size_t count) {
    std::vector<std::vector<std::string>> out(count);
    for (size_t i = 0; i < count && i < lines.size(); ++i) {
        const auto j = nlohmann::json::parse(lines[i], nullptr, false);
        if (!j.is_object() || !j.contains("readings") || !j["readings"].is_array()) continue;
        for (const auto& r : j["readings"])
            if (r.is_string()) out[i].push_back(r.get<std::string>());
    }
    return out;
}

std::string json_text(const std::string& s) {
    return nlohmann::json(s).dump();
}

}  // namespace

bool readRealWords(const std::string& path, std::vector<RealWord>* out, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    out->clear();
    size_t number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        auto bad = [&](const std::string& what) {
            *error = path + " line " + std::to_string(number) + ": " + what;
            return false;
        };
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_object()) return bad("not a JSON object");
        if (!j.contains("word") || !j["word"].is_string() || j["word"].get<std::string>().empty())
            return bad("no \"word\"");
        if (!j.contains("strokes") || !j["strokes"].is_array() || j["strokes"].empty())
            return bad("no \"strokes\"");
        RealWord w{j["word"].get<std::string>(), {}};
        for (const auto& s : j["strokes"]) {
            if (!s.is_array() || s.empty()) return bad("a stroke is not a list of points");
            hwrdata::IntStroke stroke;
            for (const auto& p : s) {
                if (!p.is_array() || p.size() != 2 || !p[0].is_number_integer() || !p[1].is_number_integer())
                    return bad("a point is not [x, y]");
                const int x = p[0].get<int>(), y = p[1].get<int>();
                if (x < 0 || y < 0 || x > 32000 || y > 32000) return bad("a point lies outside 0..32000");
                stroke.push_back({x, y});
            }
            w.ink.push_back(std::move(stroke));
        }
        out->push_back(std::move(w));
    }
    if (out->empty()) {
        *error = path + " holds no words";
        return false;
    }
    return true;
}

hwrdata::IntInk scaleInkToHeight(const hwrdata::IntInk& ink, int height, int margin) {
    int left = 1 << 30, top = 1 << 30, bottom = -(1 << 30);
    for (const auto& s : ink)
        for (const auto& p : s) {
            left = std::min(left, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    hwrdata::IntInk out;
    if (bottom < top) return out;
    const double f = static_cast<double>(std::max(height, 1) - 1) / std::max(bottom - top, 1);
    for (const auto& s : ink) {
        hwrdata::IntStroke stroke;
        for (const auto& p : s) {
            const hwrdata::IntPoint q{margin + static_cast<int>(std::lround((p.x - left) * f)),
                                      margin + static_cast<int>(std::lround((p.y - top) * f))};
            if (stroke.empty() || stroke.back() != q) stroke.push_back(q);
        }
        out.push_back(std::move(stroke));
    }
    return out;
}

Misreading alignReading(const std::string& word, const std::string& read) {
    const size_t n = word.size(), m = read.size();
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1));
    for (size_t i = 0; i <= n; ++i)
        d[i][0] = static_cast<int>(i);
    for (size_t k = 0; k <= m; ++k)
        d[0][k] = static_cast<int>(k);
    for (size_t i = 1; i <= n; ++i)
        for (size_t k = 1; k <= m; ++k)
            d[i][k] =
                std::min({d[i - 1][k] + 1, d[i][k - 1] + 1, d[i - 1][k - 1] + (word[i - 1] != read[k - 1])});
    Misreading r;
    r.edits = d[n][m];
    // Walk back, preferring a match, then a substitution, so that runs of edits stay together. A run of
    // more than kRunLetters letters on either side is kept as its single edits: a long run is one word's
    // own confusion and never recurs.
    std::vector<std::pair<char, char>> edits;  // written, read letters of one run, backwards; 0 for none
    auto close = [&] {
        if (edits.empty()) return;
        std::string written, got;
        for (const auto& [w, g] : edits) {
            if (w) written += w;
            if (g) got += g;
        }
        if (written.size() <= kRunLetters && got.size() <= kRunLetters) {
            std::reverse(written.begin(), written.end());
            std::reverse(got.begin(), got.end());
            r.runs.push_back(written + ">" + got);
        } else {
            for (const auto& [w, g] : edits)
                r.runs.push_back((w ? std::string(1, w) : std::string()) + ">" +
                                 (g ? std::string(1, g) : std::string()));
        }
        edits.clear();
    };
    size_t i = n, k = m;
    while (i > 0 || k > 0) {
        if (i > 0 && k > 0 && word[i - 1] == read[k - 1] && d[i][k] == d[i - 1][k - 1]) {
            close();
            --i;
            --k;
        } else if (i > 0 && k > 0 && d[i][k] == d[i - 1][k - 1] + 1) {
            edits.emplace_back(word[--i], read[--k]);
        } else if (i > 0 && d[i][k] == d[i - 1][k] + 1) {
            edits.emplace_back(word[--i], '\0');
        } else {
            edits.emplace_back('\0', read[--k]);
        }
    }
    close();
    std::reverse(r.runs.begin(), r.runs.end());
    return r;
}

void RoadScore::add(const std::string& word, const std::vector<std::string>& readings) {
    ++words;
    const std::string first = readings.empty() ? std::string() : readings[0];
    if (first == word) ++top1;
    for (size_t i = 0; i < readings.size() && i < kTopReadings; ++i)
        if (readings[i] == word) {
            ++top10;
            break;
        }
    const Misreading a = alignReading(word, first);
    characters += std::max(0.0, 1.0 - static_cast<double>(a.edits) / static_cast<double>(word.size()));
    for (const auto& run : a.runs)
        ++misreadings[run];
}

std::vector<std::pair<std::string, int>> topMisreadings(const std::map<std::string, int>& counts,
                                                        size_t count) {
    std::vector<std::pair<std::string, int>> all(counts.begin(), counts.end());
    std::stable_sort(all.begin(), all.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    if (all.size() > count) all.resize(count);
    return all;
}

void readSentenceOutput(const std::vector<std::string>& lines, size_t count, std::vector<std::string>* texts,
                        std::vector<std::string>* letters) {
    texts->assign(count, std::string());
    letters->assign(count, std::string());
    long sample = -1;
    for (const std::string& line : lines) {
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_object()) continue;
        if (j.contains("error") || (j.contains("text") && !j.contains("line"))) {
            if (++sample >= static_cast<long>(count)) return;
            if (j.contains("text") && j["text"].is_string()) (*texts)[sample] = j["text"].get<std::string>();
            continue;
        }
        if (sample < 0 || !j.contains("letters") || !j["letters"].is_array()) continue;
        std::string& out = (*letters)[sample];
        for (const auto& l : j["letters"]) {
            if (!l.contains("box") || !l["box"].is_array() || l["box"].size() != 4) continue;
            if (!out.empty()) out += ' ';
            out += (l.contains("text") && l["text"].is_string() ? l["text"].get<std::string>() : "?") + "[" +
                   std::to_string(l["box"][0].get<int>()) + "," + std::to_string(l["box"][1].get<int>()) +
                   "," + std::to_string(l["box"][2].get<int>()) + "," +
                   std::to_string(l["box"][3].get<int>()) + "]";
        }
    }
}

int runRealWords(const RealWordsOptions& o) {
    std::vector<RealWord> words;
    std::string error;
    if (!readRealWords(o.file, &words, &error)) {
        std::fprintf(stderr, "hwreval: %s\n", error.c_str());
        return 1;
    }
    const auto dir = std::filesystem::temp_directory_path() / ("hwreval-real-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string inkPath = (dir / "ink.jsonl").string();
    std::printf(
        "Real word ink from %s (%zu words), read by `hwr word --single` (the word API) and `hwr word` (the "
        "sentence road). Time a word: the run's wall time less the program's start-up on no input.\n",
        o.file.c_str(), words.size());
    auto run = [&](std::vector<std::string> args, const std::string& input) {
        std::vector<std::string> full{o.hwr, "word", "--data", o.data};
        full.insert(full.end(), args.begin(), args.end());
        return runProgram(full, input, &error);
    };
    const auto startSingle = run({"--single"}, "");
    const auto startSentence = startSingle ? run({}, "") : std::nullopt;
    if (!startSentence) {
        std::fprintf(stderr, "hwreval: %s\n", error.c_str());
        std::filesystem::remove_all(dir);
        return 1;
    }
    std::vector<int> heights = o.heights;
    if (heights.empty()) heights.push_back(0);
    struct Row {
        std::string height;
        RoadScore single, sentence;
    };
    std::vector<Row> rows;
    for (int h : heights) {
        {
            std::ofstream ink(inkPath);
            for (const auto& w : words)
                ink << inkLine(h > 0 ? scaleInkToHeight(w.ink, h) : w.ink) << "\n";
        }
        const auto single = run({"--single"}, inkPath);
        const auto sentence = single ? run({}, inkPath) : std::nullopt;
        if (!sentence) {
            std::fprintf(stderr, "hwreval: %s\n", error.c_str());
            std::filesystem::remove_all(dir);
            return 1;
        }
        Row row{h > 0 ? std::to_string(h) : "as-written", {}, {}};
        const auto readings = singleReadings(single->lines, words.size());
        std::vector<std::string> texts, letters;
        readSentenceOutput(sentence->lines, words.size(), &texts, &letters);
        for (size_t i = 0; i < words.size(); ++i) {
            const std::string& w = words[i].word;
            row.single.add(w, readings[i]);
            row.sentence.add(w, {texts[i]});
            if (readings[i].empty() || readings[i][0] != w) {
                std::string list;
                for (size_t k = 0; k < readings[i].size() && k < kTopReadings; ++k) {
                    if (k) list += ',';
                    list += json_text(readings[i][k]);
                }
                std::printf("miss height=%s single %s: [%s]\n", row.height.c_str(), w.c_str(), list.c_str());
            }
            if (texts[i] != w)
                std::printf("miss height=%s sentence %s: %s %s\n", row.height.c_str(), w.c_str(),
                            json_text(texts[i]).c_str(), letters[i].c_str());
        }
        const double n = static_cast<double>(words.size());
        row.single.msPerWord = 1000 * std::max(0.0, single->seconds - startSingle->seconds) / n;
        row.sentence.msPerWord = 1000 * std::max(0.0, sentence->seconds - startSentence->seconds) / n;
        rows.push_back(std::move(row));
    }
    for (const Row& r : rows)
        for (const auto* road : {&r.single, &r.sentence}) {
            const char* name = road == &r.single ? "single" : "sentence";
            std::printf("misreadings height=%s %s:", r.height.c_str(), name);
            for (const auto& [text, count] : topMisreadings(road->misreadings))
                std::printf(" %s %d", json_text(text).c_str(), count);
            std::printf("\n");
        }
    for (const Row& r : rows)
        for (const auto* road : {&r.single, &r.sentence}) {
            const double n = static_cast<double>(road->words);
            char top10[16] = "n/a";
            if (road == &r.single) std::snprintf(top10, sizeof top10, "%.3f", road->top10 / n);
            std::printf("real-words height=%s %s n=%zu top1=%.3f top10=%s chars=%.3f ms=%.1f\n",
                        r.height.c_str(), road == &r.single ? "single" : "sentence", road->words,
                        road->top1 / n, top10, road->characterAccuracy(), road->msPerWord);
        }
    std::filesystem::remove_all(dir);
    return 0;
}

}  // namespace hwreval

// Real handwritten characters through `hwr recognize`: the figures per class and per writer, the
// confusions, and each miss's winning template form from `hwr recognize --explain`.
#include "hwreval/real_chars.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <unistd.h>

#include "hwreval/real_form_judgement.h"
#include "hwreval/scoring.h"

namespace hwreval {

namespace {

// Letters whose capital and small forms differ only in size, so that only the writing box tells them.
constexpr const char* kCaseAlike = "ckopsuvwxyz";

bool isAsciiLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}
bool isDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}
char32_t lower(char32_t c) {
    return c >= U'A' && c <= U'Z' ? c + 0x20 : c;
}
bool caseAlike(char32_t c) {
    return isAsciiLetter(c) && std::strchr(kCaseAlike, static_cast<int>(lower(c))) != nullptr;
}
// The 35 classes: the small letters, and the digits but 0, which is o.
char32_t alnumClass(char32_t c) {
    return c == U'0' ? U'o' : lower(c);
}

std::string percent(size_t n, size_t of) {
    char text[16];
    std::snprintf(text, sizeof text, "%5.1f%%",
                  of ? 100.0 * static_cast<double>(n) / static_cast<double>(of) : 0);
    return text;
}

void printCounts(const std::string& label, const RankCount& c, const char* tail = "") {
    std::printf("  %-10s %5zu  %s  %s  %s%s\n", label.c_str(), c.samples, percent(c.top1, c.samples).c_str(),
                percent(c.top5, c.samples).c_str(), percent(c.top10, c.samples).c_str(), tail);
}

// The form of the record behind the first candidate of one explain line: the first record with the
// candidate's code (the final rules may put another code first), else the first record's.
std::string winningForm(const std::string& line) {
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("explain")) return "";
    const auto& records = j["explain"]["records"];
    if (!records.is_array() || records.empty()) return "(no template record)";
    const std::string first =
        j["candidates"].is_array() && !j["candidates"].empty() && j["candidates"][0].is_string()
            ? j["candidates"][0].get<std::string>()
            : "";
    const nlohmann::json* pick = &records[0];
    bool byRule = true;
    for (const auto& r : records)
        if (r.value("code", "") == first) {
            pick = &r;
            byRule = false;
            break;
        }
    std::string text = "seq " + std::to_string(pick->value("seq", -1)) + " " + pick->value("code", "");
    if (pick->contains("source"))
        text += " [" + pick->value("source", "") + "] \"" + pick->value("form", "") + "\"";
    else
        text += " (no form table)";
    if (byRule) text += ", final rules put " + first + " first";
    return text;
}

// The forms that were the first match of other writers' samples of wrong letters, most such first.
void printJudgements(const FormJudgements& judged, const RankCount& total) {
    std::printf(
        "\nforms judged on other writers (each sample read by its first template record that is none of its "
        "own writer's real-ink forms)\n");
    printCounts("all", total, "  (top-1 only)");
    std::vector<std::pair<FormKey, FormJudgement>> wrong;
    for (const auto& [key, j] : judged)
        if (j.wrong) wrong.emplace_back(key, j);
    std::stable_sort(wrong.begin(), wrong.end(), [](const auto& a, const auto& b) {
        return a.second.wrong != b.second.wrong ? a.second.wrong > b.second.wrong
                                                : a.second.right < b.second.right;
    });
    std::printf(
        "  the forms first for other letters (code [source] \"form\": first for its own, for others)\n");
    for (const auto& [key, j] : wrong) {
        std::string letters;
        for (char32_t c : j.wrongLetters)
            letters.append(" ").append(hwrdata::utf8(c));
        std::printf("  %s [%s] \"%s\": %zu own, %zu other:%s\n", hwrdata::utf8(std::get<0>(key)).c_str(),
                    std::get<1>(key).c_str(), std::get<2>(key).c_str(), j.right, j.wrong, letters.c_str());
    }
}

}  // namespace

std::optional<RealTask> realTaskFromName(const std::string& name) {
    for (RealTask t : {RealTask::Letters, RealTask::Alnum, RealTask::Digits, RealTask::Case, RealTask::All})
        if (name == realTaskName(t)) return t;
    return std::nullopt;
}

const char* realTaskName(RealTask task) {
    switch (task) {
        case RealTask::Letters:
            return "letters";
        case RealTask::Alnum:
            return "alnum";
        case RealTask::Digits:
            return "digits";
        case RealTask::Case:
            return "case";
        case RealTask::All:
            break;
    }
    return "all";
}

const char* realTaskRule(RealTask task) {
    switch (task) {
        case RealTask::Letters:
            return "the ASCII letters; look-alike pairs (c/C, o/O/0, 1/l, ...) count alike";
        case RealTask::Alnum:
            return "letters and digits as 35 classes: case-blind, 0 counted as o";
        case RealTask::Digits:
            return "the digits, exactly";
        case RealTask::Case:
            return "the letters c k o p s u v w x y z of both cases, the case exactly";
        case RealTask::All:
            break;
    }
    return "every sample; look-alike pairs count alike";
}

bool inRealTask(RealTask task, char32_t code) {
    switch (task) {
        case RealTask::Letters:
            return isAsciiLetter(code);
        case RealTask::Alnum:
            return isAsciiLetter(code) || isDigit(code);
        case RealTask::Digits:
            return isDigit(code);
        case RealTask::Case:
            return caseAlike(code);
        case RealTask::All:
            break;
    }
    return true;
}

bool realCounts(RealTask task, char32_t candidate, char32_t expected) {
    switch (task) {
        case RealTask::Alnum:
            return alnumClass(candidate) == alnumClass(expected) &&
                   (isAsciiLetter(candidate) || isDigit(candidate));
        case RealTask::Digits:
        case RealTask::Case:
            return candidate == expected;
        case RealTask::Letters:
        case RealTask::All:
            break;
    }
    return countsAs(candidate, expected);
}

void RankCount::add(int rank) {
    ++samples;
    top1 += rank == 0;
    top5 += rank >= 0 && rank < 5;
    top10 += rank >= 0 && rank < 10;
}

int rightRank(RealTask task, const std::vector<char32_t>& candidates, char32_t expected) {
    for (size_t i = 0; i < candidates.size() && i < 10; ++i)
        if (realCounts(task, candidates[i], expected)) return static_cast<int>(i);
    return -1;
}

std::vector<std::pair<std::pair<char32_t, char32_t>, int>> topConfusions(
    const std::map<std::pair<char32_t, char32_t>, int>& counts, size_t count) {
    std::vector<std::pair<std::pair<char32_t, char32_t>, int>> v(counts.begin(), counts.end());
    std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    if (v.size() > count) v.resize(count);
    return v;
}

int runReal(const RealOptions& o) {
    std::vector<RealSample> all;
    std::string error;
    if (!readRealSamples(o.file, &all, &error)) {
        std::fprintf(stderr, "hwreval: %s\n", error.c_str());
        return 1;
    }
    // The ids of each writer's samples: the names of that writer's real-ink forms in a data file built
    // from this file.
    std::map<int, std::set<std::string>> idsOf;
    for (const auto& s : all)
        idsOf[s.writer].insert(s.id);
    std::vector<RealSample> samples;
    std::set<int> writers;
    for (auto& s : all)
        if (o.writers.accepts(s.writer) && inRealTask(o.task, s.code)) {
            writers.insert(s.writer);
            samples.push_back(std::move(s));
        }
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("hwreval-real-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string input = (dir / "ink.jsonl").string();
    {
        std::ofstream out(input);
        for (const auto& s : samples)
            out << hwrdata::inkToJsonLine(s.ink) << "\n";
    }
    std::vector<std::string> args{o.hwr};
    for (auto& a : recognizerArguments(o.data, o.type, o.box))
        args.push_back(a);
    // The start-up (mapping and installing the data) is timed apart and left out of the time a character.
    auto startup = runProgram(args, "", &error, true);
    auto plain = startup ? runProgram(args, input, &error) : std::nullopt;
    std::vector<std::string> explainArgs = args;
    explainArgs.push_back("--explain");
    // An hwr without --explain (an older build) refuses the option: the misses then go without their forms.
    std::string explainError;
    auto explained = plain ? runProgram(explainArgs, input, &explainError, true) : std::nullopt;
    std::filesystem::remove_all(dir);
    if (!plain) {
        std::fprintf(stderr, "hwreval: %s\n", error.c_str());
        return 1;
    }
    if (!explained) explained.emplace();

    std::string writerList;
    for (int w : writers)
        writerList.append(" ").append(std::to_string(w));
    char type[32] = "the data's default";
    if (o.type) std::snprintf(type, sizeof type, "0x%X", *o.type);
    char box[64] = "none (the resolution's writing size)";
    if (o.box)
        std::snprintf(box, sizeof box, "%d,%d,%d,%d", o.box->left, o.box->top, o.box->right, o.box->bottom);
    std::printf("real writing %s, %s:%s; %zu samples\n", o.file.c_str(), o.writers.describe().c_str(),
                writerList.c_str(), samples.size());
    std::printf("task %s: %s\ndata %s, type %s, writing box %s\n", realTaskName(o.task), realTaskRule(o.task),
                o.data.c_str(), type, box);
    std::printf(
        "(figures are across writers only when the data file was built from none of these writers)\n\n");

    RankCount total;
    std::map<int, RankCount> byWriter;
    std::map<char32_t, RankCount> byClass;
    std::map<std::pair<char32_t, char32_t>, int> confusions;
    std::vector<std::string> misses;
    FormJudgements judged;
    RankCount otherWriters;
    size_t failed = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const RealSample& s = samples[i];
        bool bad = false;
        const auto candidates =
            i < plain->lines.size() ? candidatesOf(plain->lines[i], &bad) : std::vector<char32_t>{};
        failed += bad;
        if (o.judgeForms && i < explained->lines.size())
            if (auto r = firstOtherWritersRecord(explained->lines[i], idsOf[s.writer])) {
                const bool right = realCounts(o.task, r->code, s.code);
                otherWriters.add(right ? 0 : -1);
                FormJudgement& j = judged[{r->code, r->source, r->form}];
                ++(right ? j.right : j.wrong);
                if (!right) j.wrongLetters += s.code;
            }
        const int rank = rightRank(o.task, candidates, s.code);
        total.add(rank);
        byWriter[s.writer].add(rank);
        byClass[s.code].add(rank);
        if (rank == 0) continue;
        const char32_t read = candidates.empty() ? 0 : candidates[0];
        ++confusions[{s.code, read}];
        std::string m =
            "  " + s.id + "  " + hwrdata::utf8(s.code) + " > " + (read ? hwrdata::utf8(read) : "(none)");
        if (rank > 0) m += " (right at " + std::to_string(rank + 1) + ")";
        if (i < explained->lines.size()) {
            const std::string form = winningForm(explained->lines[i]);
            if (!form.empty()) m += "  won by " + form;
        }
        misses.push_back(std::move(m));
    }
    const double seconds = std::max(0.0, plain->seconds - startup->seconds);
    char tail[64];
    std::snprintf(tail, sizeof tail, "  %.2f ms a character (start-up %.0f ms left out)",
                  samples.empty() ? 0 : 1000 * seconds / static_cast<double>(samples.size()),
                  1000 * startup->seconds);
    std::printf("  %-10s %5s  %6s  %6s  %6s\n", "", "read", "top-1", "top-5", "top-10");
    printCounts("all", total, tail);
    if (failed) std::printf("  (%zu samples answered with an error)\n", failed);
    std::printf("\nper writer\n");
    for (const auto& [w, c] : byWriter)
        printCounts(std::to_string(w), c);
    std::printf("\nper class\n");
    for (const auto& [code, c] : byClass)
        printCounts(hwrdata::utf8(code), c);
    std::printf("\nconfusions, the %zu most frequent (written > read first: samples)\n", o.confusions);
    for (const auto& [pair, n] : topConfusions(confusions, o.confusions))
        std::printf("  %s > %s: %d\n", hwrdata::utf8(pair.first).c_str(),
                    pair.second ? hwrdata::utf8(pair.second).c_str() : "(none)", n);
    std::printf("\nmisses (sample, written > read first, the template record behind the reading)\n");
    if (explained->lines.empty() && !samples.empty())
        std::printf("  (%s has no --explain: no template records)\n", o.hwr.c_str());
    for (const auto& m : misses)
        std::printf("%s\n", m.c_str());
    if (o.judgeForms) printJudgements(judged, otherWriters);
    return 0;
}

}  // namespace hwreval

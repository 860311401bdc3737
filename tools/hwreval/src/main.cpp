// hwreval: held-out evaluation of the recognition data. "samples" writes the held-out samples of a set as
// ink JSON lines; "run" recognises them with `hwr recognize` (the data's default type and each set's own
// type) and, for simplified Chinese and Japanese, with zinnia, and prints the figures side by side.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include <unistd.h>

#include "hwrdata/kanji_coverage.h"
#include "hwrdata/kanjivg_source.h"
#include "hwrdata/sources.h"
#include "hwreval/hand_forms.h"
#include "hwreval/hwr_runner.h"
#include "hwreval/korean_lines.h"
#include "hwreval/korean_samples.h"
#include "hwreval/lines_command.h"
#include "hwreval/real_chars.h"
#include "hwreval/real_words.h"
#include "hwreval/sample_writer.h"
#include "hwreval/scoring.h"
#include "hwreval/struct_command.h"
#include "hwreval/words_command.h"
#include "hwreval/zinnia_eval.h"
#include "toolcli/command_line.h"
#include "unihan/unihan.h"

namespace {

std::string hwrevalUsage() {
    return "usage: hwreval samples --set SET [--per-char N] [--seed S] [--limit N]\n"
           "       hwreval run --data FILE [--no-hmm-data FILE] [--set SET]... [--per-char N] [--seed S] "
           "[--hwr PROGRAM] [--no-zinnia] [--forms FILE]\n"
           "       hwreval words --data FILE [--count N] [--seed S] [--hwr PROGRAM] [--no-tesseract]\n"
           "                     [--verbose] [--keep-ink DIR] [--defer-share F] [--joined-script]\n"
           "                     [--words W,W,...] [--forms FILE]\n"
           "       hwreval struct [--per-char N] [--seed S] [--verbose]\n"
           "       hwreval real FILE.jsonl --data FILE [--type HEX] [--writing-box L,T,R,B] [--writers "
           "all|W,W,...|RmodM]\n"
           "                     [--task letters|alnum|digits|case|all] [--confusions N] [--hwr PROGRAM]\n"
           "                     [--judge-forms]\n"
           "                     (real handwriting: JSON lines with \"code\", \"writer\", \"strokes\";\n"
           "                     a letter's case, c or C, o or O, s or S, depends on --writing-box;\n"
           "                     --judge-forms, on the writers DATA was built from: each sample read by the\n"
           "                     records of every form but its own writer's, the forms first for wrong "
           "letters)\n"
           "       hwreval real-words FILE.jsonl --data FILE [--heights H,H,...] [--hwr PROGRAM]\n"
           "       hwreval lines --data FILE [--no-phrases-data FILE] [--lines N] [--seed S] [--hwr "
           "PROGRAM]\n"
           "                     [--forms FILE]\n"
           "       hwreval lines --kind korean --data FILE [--lines N] [--seed S] [--hwr PROGRAM]\n"
           "sets: simplified traditional kana latin digits kanjivg hand-kana hand-latin hand-digits korean\n"
           "The hand sets and the hand rows of words and lines are written from hand forms drawn for the\n"
           "evaluation only (--forms FILE, default " +
           hwreval::defaultHandFormsPath() + "), which the data builder never reads.\n";
}

// The type that asks for one set alone.
uint32_t ownType(hwreval::SampleSet set) {
    switch (set) {
        case hwreval::SampleSet::Simplified:
            return 0x1600;  // Chinese, GB set only
        case hwreval::SampleSet::Traditional:
            return 0x2600;  // Chinese, Big5 set only
        case hwreval::SampleSet::Kana:
        case hwreval::SampleSet::HandKana:
            return 0xC000;
        case hwreval::SampleSet::Latin:
        case hwreval::SampleSet::HandLatin:
            return 0x3;
        case hwreval::SampleSet::Digits:
        case hwreval::SampleSet::HandDigits:
            return 0x4;
        case hwreval::SampleSet::Kanjivg:
            return 0x600;  // Chinese characters, both sets
        case hwreval::SampleSet::Korean:
            return hwreval::kKoreanType;
    }
    return 0;
}

// Samples a character when none are asked for: enough for a few hundred samples of the small sets.
int defaultPerCharacter(hwreval::SampleSet set) {
    switch (set) {
        case hwreval::SampleSet::Kana:
            return 3;
        case hwreval::SampleSet::Latin:
        case hwreval::SampleSet::Digits:
            return 10;
        // The hand sets have few forms a character: each is written by several writers.
        case hwreval::SampleSet::HandKana:
            return 6;
        case hwreval::SampleSet::HandLatin:
            return 12;
        case hwreval::SampleSet::HandDigits:
            return 30;
        default:
            return 1;
    }
}

void printRow(const char* set, const char* type, const hwreval::Score& s, double msPerChar) {
    std::printf("%-12s %-14s %7zu  %6.1f%%  %6.1f%%  %7.2f ms\n", set, type, s.samples, 100 * s.top1Rate(),
                100 * s.top10Rate(), msPerChar);
}

hwreval::HandSet handSetOf(hwreval::SampleSet set) {
    return set == hwreval::SampleSet::HandKana    ? hwreval::HandSet::Kana
           : set == hwreval::SampleSet::HandLatin ? hwreval::HandSet::Latin
                                                  : hwreval::HandSet::Digits;
}

int run(const std::vector<hwreval::SampleSet>& sets, hwreval::SampleSettings settings, bool perCharacterGiven,
        const std::vector<hwrdata::SourceChar>& chars, const hwrdata::CharMetadata& meta,
        const std::vector<hwreval::HandForm>& hands, const std::vector<hwrdata::SourceChar>& korean,
        const std::string& data, const std::string& noHmmData, const std::string& hwr, bool zinnia) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("hwreval-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::printf(
        "Held-out synthetic samples (own seed and writers). The sets kana, latin and digits share the stroke "
        "sources of the templates, so they measure the pipeline, not real handwriting; kanjivg and the hand "
        "sets are written from forms the data file is not built from; korean shares the templates' jamo "
        "table and font layouts. Rows marked box pass the cell the "
        "samples are drawn in as the writing box. Time per character is the wall time of one hwr run, "
        "start-up and data loading included, divided by the samples.\n\n");
    std::printf("%-12s %-14s %7s  %7s  %7s  %10s\n", "set", "type", "samples", "top-1", "top-10",
                "time/char");
    int rc = 0;
    for (auto set : sets) {
        std::vector<hwrdata::SourceChar> chosen;
        if (hwreval::isHandSet(set)) chosen = hwreval::handCharacters(hands, handSetOf(set));
        if (set == hwreval::SampleSet::Korean) chosen = korean;
        for (const auto& c : chars)
            if (hwreval::inSet(set, c, meta)) chosen.push_back(c);
        if (!perCharacterGiven) settings.perCharacter = defaultPerCharacter(set);
        const auto samples = hwreval::writeSamples(chosen, settings);
        const std::string input = (dir / (std::string(hwreval::setName(set)) + ".jsonl")).string();
        {
            std::ofstream out(input);
            for (const auto& s : samples)
                out << hwreval::sampleToJsonLine(s) << "\n";
        }
        // The data file with its HMM tables, then (when given) the file built without them; kana also with
        // the cell they are drawn in as the writing box, against which small kana are judged.
        struct Run {
            bool own, noHmm, box;
        };
        std::vector<Run> runs{{false, false, false}, {true, false, false}};
        if (set == hwreval::SampleSet::Kana || set == hwreval::SampleSet::HandKana)
            runs.insert(runs.end(), {{false, false, true}, {true, false, true}});
        if (!noHmmData.empty()) runs.insert(runs.end(), {{false, true, false}, {true, true, false}});
        const hwreval::WritingBox cell{0, 0, settings.area.width, settings.area.height};
        for (auto [own, noHmm, box] : runs) {
            std::string error;
            auto result = hwreval::runRecognizer(hwr, noHmm ? noHmmData : data, input,
                                                 own ? std::optional<uint32_t>(ownType(set)) : std::nullopt,
                                                 &error, box ? std::optional(cell) : std::nullopt);
            if (!result) {
                std::fprintf(stderr, "hwreval: %s\n", error.c_str());
                rc = 1;
                continue;
            }
            hwreval::Score score;
            for (size_t i = 0; i < samples.size(); ++i) {
                bool bad = false;
                const auto candidates = i < result->lines.size()
                                            ? hwreval::candidatesOf(result->lines[i], &bad)
                                            : std::vector<char32_t>{};
                score.failed += bad;
                score.add(candidates, samples[i].expected);
            }
            char typeText[24] = "default";
            if (own) std::snprintf(typeText, sizeof typeText, "0x%X", ownType(set));
            if (noHmm) std::strncat(typeText, " no-hmm", sizeof typeText - std::strlen(typeText) - 1);
            if (box) std::strncat(typeText, " box", sizeof typeText - std::strlen(typeText) - 1);
            printRow(hwreval::setName(set), typeText, score,
                     samples.empty() ? 0 : 1000 * result->seconds / static_cast<double>(samples.size()));
        }
        const std::string model = hwreval::zinniaModelFor(set, hwreval::defaultZinniaModels());
        if (zinnia && !model.empty()) {
            std::string error;
            if (auto z = hwreval::runZinnia(model, samples, settings.area, &error))
                printRow(hwreval::setName(set), "zinnia", z->score, 1000 * z->secondsPerSample);
            else
                std::fprintf(stderr, "hwreval: %s\n", error.c_str());
        }
    }
    std::filesystem::remove_all(dir);
    return rc;
}

// The character metadata and every stroke source the data builder reads; false after an error message.
bool loadCharacters(std::optional<hwrdata::CharMetadata>& meta, std::optional<hwrdata::SourceSet>& sources) {
    std::string error;
    meta = hwrdata::CharMetadata::load(unihan::defaultDirectory(), &error);
    if (meta) {
        hwrdata::SourceOptions o = hwrdata::defaultSourceOptions();
        o.japaneseKanji = hwrdata::japaneseKanji(*meta);
        sources = hwrdata::loadSources(o, &error);
    }
    if (!sources) std::fprintf(stderr, "hwreval: %s\n", error.c_str());
    return sources.has_value();
}

// hwreval real FILE.jsonl: real handwriting through hwr recognize.
int runRealCommand(toolcli::CommandLine& line, const std::vector<std::string>& args) {
    hwreval::RealOptions o;
    o.hwr = hwreval::siblingProgram("hwr");
    std::string type, box, writers = "all", task = "all", confusions;
    line.option("--data", &o.data)
        .option("--type", &type)
        .option("--writing-box", &box)
        .option("--writers", &writers)
        .option("--task", &task)
        .option("--confusions", &confusions)
        .option("--hwr", &o.hwr)
        .flag("--judge-forms", &o.judgeForms);
    if (auto status = line.parse(args, std::cout, std::cerr)) return *status;
    if (line.arguments().size() != 1) return line.error(std::cerr, "real needs one FILE.jsonl");
    o.file = line.arguments()[0];
    if (o.data.empty()) return line.error(std::cerr, "real needs --data FILE");
    std::string error;
    auto filter = hwreval::parseWriterFilter(writers, &error);
    if (!filter) return line.error(std::cerr, error);
    o.writers = *filter;
    auto t = hwreval::realTaskFromName(task);
    if (!t) return line.error(std::cerr, "--task is letters, alnum, digits, case or all, not " + task);
    o.task = *t;
    if (!type.empty()) {
        char* end = nullptr;
        const unsigned long v = std::strtoul(type.c_str(), &end, 16);
        if (*end || v == 0) return line.error(std::cerr, "--type needs a non-zero hexadecimal type word");
        o.type = static_cast<uint32_t>(v);
    }
    if (!box.empty()) {
        hwreval::WritingBox b;
        char tail = 0;
        if (std::sscanf(box.c_str(), "%d,%d,%d,%d%c", &b.left, &b.top, &b.right, &b.bottom, &tail) != 4)
            return line.error(std::cerr, "--writing-box needs L,T,R,B");
        o.box = b;
    }
    if (!confusions.empty())
        o.confusions = std::max<size_t>(1, std::strtoul(confusions.c_str(), nullptr, 10));
    return hwreval::runReal(o);
}

// Reads a subcommand's options; nothing when it goes on, else the exit status. It takes no other arguments.
std::optional<int> readOptions(toolcli::CommandLine& line, const std::string& command,
                               const std::vector<std::string>& args) {
    if (auto status = line.parse(args, std::cout, std::cerr)) return status;
    if (!line.arguments().empty()) return line.error(std::cerr, command + " takes no " + line.arguments()[0]);
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string usage = hwrevalUsage();
    toolcli::CommandLine top("hwreval", usage);
    top.stopAtArgument();
    if (auto status = top.parse(argc, argv, std::cout, std::cerr)) return *status;
    const std::vector<std::string>& words = top.remaining();
    if (words.empty()) return top.error(std::cerr, "no command (samples, run, words, struct, lines)");
    const std::string& command = words[0];
    const std::vector<std::string> args(words.begin() + 1, words.end());
    toolcli::CommandLine line("hwreval", usage);
    const auto seedOf = [](const std::string& v) { return std::strtoull(v.c_str(), nullptr, 0); };
    if (command == "words") {
        hwreval::WordsOptions o;
        o.hwr = hwreval::siblingProgram("hwr");
        std::optional<std::string> deferShare;
        line.flag("--no-tesseract", [&] { o.tesseract = false; })
            .flag("--verbose", &o.verbose)
            .flag("--joined-script", &o.ink.bridgeJoins)
            .option("--data", &o.data)
            .option("--count",
                    [&](const std::string& v) {
                        o.count = std::max<size_t>(1, std::strtoul(v.c_str(), nullptr, 10));
                    })
            .option("--seed", [&](const std::string& v) { o.seed = seedOf(v); })
            .option("--hwr", &o.hwr)
            .option("--keep-ink", &o.keepInk)
            .option("--forms", &o.handForms)
            .option("--words",
                    [&](const std::string& v) {
                        std::stringstream list(v);
                        for (std::string w; std::getline(list, w, ',');)
                            if (!w.empty()) o.wordsGiven.push_back(w);
                    })
            .option("--defer-share", [&](const std::string& v) { deferShare = v; });
        if (auto status = readOptions(line, command, args)) return *status;
        if (deferShare) {
            char* end = nullptr;
            const double share = std::strtod(deferShare->c_str(), &end);
            if (end == deferShare->c_str() || *end != 0 || !(share >= 0 && share <= 1))
                return line.error(std::cerr, "--defer-share takes a share from 0 to 1, not " + *deferShare);
            o.ink.deferShare = share;
        }
        if (o.data.empty()) return line.error(std::cerr, "words needs --data FILE");
        return hwreval::runWords(o);
    }
    if (command == "real-words") {
        hwreval::RealWordsOptions o;
        o.hwr = hwreval::siblingProgram("hwr");
        std::string heights;
        line.option("--data", &o.data).option("--heights", &heights).option("--hwr", &o.hwr);
        if (auto status = line.parse(args, std::cout, std::cerr)) return *status;
        if (line.arguments().size() != 1) return line.error(std::cerr, "real-words needs one FILE.jsonl");
        o.file = line.arguments()[0];
        std::stringstream list(heights);
        for (std::string h; std::getline(list, h, ',');) {
            char* end = nullptr;
            const long v = std::strtol(h.c_str(), &end, 10);
            if (end == h.c_str() || *end != 0 || v < 20 || v > 4000)
                return line.error(std::cerr, "--heights takes heights from 20 to 4000, not " + h);
            o.heights.push_back(static_cast<int>(v));
        }
        if (o.data.empty()) return line.error(std::cerr, "real-words needs --data FILE");
        return hwreval::runRealWords(o);
    }
    if (command == "real") return runRealCommand(line, args);
    if (command == "struct") {
        hwreval::StructEvalOptions o;
        line.flag("--verbose", &o.verbose)
            .option("--per-char",
                    [&](const std::string& v) { o.perChar = std::max(1, std::atoi(v.c_str())); })
            .option("--seed", [&](const std::string& v) { o.seed = seedOf(v); });
        if (auto status = readOptions(line, command, args)) return *status;
        return hwreval::runStructEval(o);
    }
    if (command == "lines") {
        hwreval::LinesOptions o;
        std::string kind;
        o.hwr = hwreval::siblingProgram("hwr");
        line.option("--data", &o.data)
            .option("--no-phrases-data", &o.noPhrasesData)
            .option("--lines",
                    [&](const std::string& v) {
                        o.lines = std::max<size_t>(1, std::strtoul(v.c_str(), nullptr, 10));
                    })
            .option("--seed", [&](const std::string& v) { o.seed = seedOf(v); })
            .option("--hwr", &o.hwr)
            .option("--forms", &o.handForms)
            .option("--kind", &kind);
        if (auto status = readOptions(line, command, args)) return *status;
        if (!kind.empty() && kind != "korean") return line.error(std::cerr, "--kind is korean, not " + kind);
        if (o.data.empty()) return line.error(std::cerr, "lines needs --data FILE");
        if (kind == "korean") return hwreval::runKoreanLines(o);
        std::optional<hwrdata::CharMetadata> meta;
        std::optional<hwrdata::SourceSet> sources;
        if (!loadCharacters(meta, sources)) return 1;
        return hwreval::runLines(o, sources->chars, *meta);
    }
    if (command != "samples" && command != "run") return top.error(std::cerr, "unknown command " + command);
    std::vector<hwreval::SampleSet> sets;
    std::vector<std::string> setNames;
    hwreval::SampleSettings settings;
    size_t limit = 0;
    std::string data, noHmmData, hwr = hwreval::siblingProgram("hwr"),
                                 forms = hwreval::defaultHandFormsPath();
    bool zinnia = true, perCharacterGiven = false;
    line.flag("--no-zinnia", [&] { zinnia = false; })
        .option("--set", &setNames)
        .option("--per-char",
                [&](const std::string& v) {
                    settings.perCharacter = std::max(1, std::atoi(v.c_str()));
                    perCharacterGiven = true;
                })
        .option("--seed", [&](const std::string& v) { settings.seed = seedOf(v); })
        .option("--limit", [&](const std::string& v) { limit = std::strtoul(v.c_str(), nullptr, 10); })
        .option("--data", &data)
        .option("--no-hmm-data", &noHmmData)
        .option("--hwr", &hwr)
        .option("--forms", &forms);
    if (auto status = readOptions(line, command, args)) return *status;
    for (const std::string& name : setNames) {
        auto s = hwreval::setFromName(name);
        if (!s) return line.error(std::cerr, "unknown set " + name);
        sets.push_back(*s);
    }
    if (command == "samples" && sets.size() != 1) return line.error(std::cerr, "samples needs one --set SET");
    if (command == "run" && data.empty()) return line.error(std::cerr, "run needs --data FILE");
    if (sets.empty())
        sets = {
            hwreval::SampleSet::Simplified, hwreval::SampleSet::Traditional, hwreval::SampleSet::Kana,
            hwreval::SampleSet::HandKana,   hwreval::SampleSet::Latin,       hwreval::SampleSet::HandLatin,
            hwreval::SampleSet::Digits,     hwreval::SampleSet::HandDigits,  hwreval::SampleSet::Kanjivg};
    std::string error;
    std::vector<hwreval::HandForm> hands;
    if (std::any_of(sets.begin(), sets.end(), hwreval::isHandSet)) {
        auto read = hwreval::readHandForms(forms, &error);
        if (!read) {
            std::fprintf(stderr, "hwreval: %s\n", error.c_str());
            return 1;
        }
        hands = std::move(*read);
    }
    // The Korean set's forms: as many a syllable as samples, each from a jamo writer of its own.
    std::vector<hwrdata::SourceChar> korean;
    if (std::find(sets.begin(), sets.end(), hwreval::SampleSet::Korean) != sets.end()) {
        auto forms =
            hwreval::koreanSampleForms(perCharacterGiven ? settings.perCharacter : 1, settings.seed, &error);
        if (!forms) {
            std::fprintf(stderr, "hwreval: %s\n", error.c_str());
            return 1;
        }
        korean = std::move(*forms);
    }
    std::optional<hwrdata::CharMetadata> meta;
    std::optional<hwrdata::SourceSet> sources;
    if (!loadCharacters(meta, sources)) return 1;
    // KanjiVG's kanji of the character set whose KanjiVG form the data is not built from: written by the same
    // held-out writers as the other sets.
    if (std::find(sets.begin(), sets.end(), hwreval::SampleSet::Kanjivg) != sets.end()) {
        std::set<char32_t> hanzi, kanjivgForms;
        for (const auto& c : sources->chars)
            if (c.script == hwrdata::Script::Hanzi)
                (c.source == "kanjivg" ? kanjivgForms : hanzi).insert(c.code);
        for (char32_t c : kanjivgForms)
            hanzi.erase(c);
        auto kanji = hwrdata::loadKanjivgKanji(
            hwrdata::defaultKanjivgDirectory(), [&](char32_t cp) { return hanzi.count(cp) != 0; }, &error);
        if (!kanji) {
            std::fprintf(stderr, "hwreval: %s\n", error.c_str());
            return 1;
        }
        for (auto& c : *kanji)
            sources->chars.push_back(std::move(c));
    }
    if (command == "run")
        return run(sets, settings, perCharacterGiven, sources->chars, *meta, hands, korean, data, noHmmData,
                   hwr, zinnia);
    std::vector<hwrdata::SourceChar> chosen;
    if (hwreval::isHandSet(sets[0])) chosen = hwreval::handCharacters(hands, handSetOf(sets[0]));
    if (sets[0] == hwreval::SampleSet::Korean) chosen = std::move(korean);
    for (auto& c : sources->chars)
        if (hwreval::inSet(sets[0], c, *meta)) chosen.push_back(std::move(c));
    size_t written = 0;
    for (const auto& s : hwreval::writeSamples(chosen, settings)) {
        if (limit && written >= limit) break;
        std::cout << hwreval::sampleToJsonLine(s) << "\n";
        ++written;
    }
    std::fprintf(
        stderr, "hwreval: %zu samples of the %s set; %s\n", written, hwreval::setName(sets[0]),
        sets[0] == hwreval::SampleSet::Kanjivg
            ? "KanjiVG's kanji, a stroke source the data file is not built from"
        : sets[0] == hwreval::SampleSet::Korean
            ? "syllables composed by held-out jamo writers from the templates' jamo table and font layouts"
        : hwreval::isHandSet(sets[0])
            ? "hand forms drawn for the evaluation, which the data builder never reads"
            : "they share the stroke sources of the templates, so they measure the pipeline, not real "
              "handwriting");
    return 0;
}

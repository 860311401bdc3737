// hwrdata: the recognition data builder. "sources" lists what the stroke sources give, "ink" prints the
// source ink of characters as JSON lines, "plan" prints the template numbering.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "hwrdata/augment.h"
#include "hwrdata/hangul_source.h"
#include "hwrdata/hangul_syllables.h"
#include "hwrdata/ink.h"
#include "hwrdata/numbering.h"
#include "hwrdata/packer.h"
#include "hwrdata/phrase_dict.h"
#include "hwrdata/sources.h"
#include "platform/file_io.h"
#include "unihan/unihan.h"

namespace {

// Forms a syllable in the Korean file: the taught letters and up to five variant letter forms (enough for
// every variant of nearly every syllable).
constexpr int kHangulFormsPerSyllable = 6;

int usage() {
    std::fprintf(
        stderr,
        "usage: hwrdata sources [--no-kanjivg]\n"
        "       hwrdata ink [--writers N] [--seed S] CHARACTER...\n"
        "       hwrdata plan\n"
        "       hwrdata build --out FILE [--language 1|4] [--reduced N] [--writers N] [--templates K] "
        "[--threads T] [--dict DICTENG] [--seed S] [--no-hmm] [--no-phrases] [--no-kanjivg]\n"
        "       (language 4: the Korean file, KS X 1001 Hangul with the letters, digits, symbols and "
        "gestures)\n"
        "environment: HWR_HANZI_DIR, HWR_HERSHEY_DIR, HWR_KANJIVG_DIR, UNIHAN_DIR override the source "
        "folders\n");
    return 2;
}

hwrdata::IntInk toWritingArea(const hwrdata::Strokes& strokes) {
    hwrdata::IntInk ink;
    for (const auto& s : strokes) {
        hwrdata::IntStroke out;
        for (const auto& p : s)
            out.push_back({static_cast<int>(p.x + 0.5), static_cast<int>(p.y + 0.5)});
        ink.push_back(std::move(out));
    }
    return ink;
}

// The reduced build keeps the first N characters of GB 2312 level 1 and of Big5 level 1 (in code order)
// and every non-Chinese form.
std::vector<char32_t> reducedHanzi(const hwrdata::CharMetadata& meta, size_t n) {
    std::vector<char32_t> out;
    for (int set = 0; set < 2; ++set) {
        const auto list = set == 0 ? meta.gbCharacters(1) : meta.big5Characters(1);
        for (size_t i = 0; i < list.size() && i < n; ++i)
            if (std::find(out.begin(), out.end(), list[i]) == out.end()) out.push_back(list[i]);
    }
    std::sort(out.begin(), out.end());
    return out;
}

int build(int argc, char** argv, int first) {
    std::string out, dictFile;
    size_t reduced = 0;
    hwrdata::PackOptions options;
    std::vector<std::string> args;
    bool phrases = true, kanjivg = true;
    for (int i = first; i < argc; ++i) {
        const std::string opt = argv[i];
        if (opt == "--no-hmm")
            options.hmm = false;
        else if (opt == "--no-phrases")
            phrases = false;
        else if (opt == "--no-kanjivg")
            kanjivg = false;
        else
            args.push_back(opt);
    }
    for (size_t i = 0; i + 1 < args.size(); i += 2) {
        const std::string opt = args[i], value = args[i + 1];
        if (opt == "--out")
            out = value;
        else if (opt == "--reduced")
            reduced = std::strtoul(value.c_str(), nullptr, 10);
        else if (opt == "--writers")
            options.writers = std::max(1, std::atoi(value.c_str()));
        else if (opt == "--templates")
            options.templatesPerForm = std::max(1, std::atoi(value.c_str()));
        else if (opt == "--threads")
            options.threads = std::max(1, std::atoi(value.c_str()));
        else if (opt == "--seed")
            options.seed = std::strtoull(value.c_str(), nullptr, 0);
        else if (opt == "--dict")
            dictFile = value;
        else if (opt == "--language" && (value == "1" || value == "4"))
            options.language = std::atoi(value.c_str());
        else
            return usage();
    }
    if (out.empty() || args.size() % 2 != 0) return usage();
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    auto meta = hwrdata::CharMetadata::load(unihan::defaultDirectory(), &error);
    if (!meta) {
        std::fprintf(stderr, "hwrdata: %s\n", error.c_str());
        return 1;
    }
    hwrdata::SourceOptions sourceOptions = hwrdata::defaultSourceOptions();
    if (reduced) sourceOptions.hanziSubset = reducedHanzi(*meta, reduced);
    sourceOptions.kanjivg = kanjivg;
    auto set = options.language == 4
                   ? hwrdata::loadKoreanSources(sourceOptions, kHangulFormsPerSyllable, &error)
                   : hwrdata::loadSources(sourceOptions, &error);
    if (!set) {
        std::fprintf(stderr, "hwrdata: %s\n", error.c_str());
        return 1;
    }
    if (!dictFile.empty()) {
        auto table = platform::readWholeFile(dictFile);
        if (!table || table->empty()) {
            std::fprintf(stderr, "hwrdata: cannot read the English dictionary table %s\n", dictFile.c_str());
            return 1;
        }
        options.dictEng = std::move(*table);
    }
    const std::string compositionFile = hwrdata::defaultCompositionSource();
    if (!compositionFile.empty()) {
        auto compositions = hwrdata::loadSideBySideCompositions(compositionFile, &error);
        if (!compositions) {
            std::fprintf(stderr, "hwrdata: %s\n", error.c_str());
            return 1;
        }
        options.compositions = std::move(*compositions);
    }
    hwrdata::PhraseDictionaries phraseDicts;
    // The phrase dictionaries are Chinese and Japanese.
    if (options.language == 4) phrases = false;
    if (phrases) {
        auto d = hwrdata::buildPhraseDictionaries(hwrdata::PhraseSources{}, &error);
        if (!d) {
            std::fprintf(stderr, "hwrdata: %s\n", error.c_str());
            return 1;
        }
        phraseDicts = std::move(*d);
        options.phraseDict1 = phraseDicts.dict1;
        options.phraseDict2 = phraseDicts.dict2;
    }
    hwrdata::PackReport report;
    auto bytes = hwrdata::packDataFile(set->chars, *meta, options, &report, &error);
    if (!bytes) {
        std::fprintf(stderr, "hwrdata: %s\n", error.c_str());
        return 1;
    }
    if (!platform::writeFileAtomically(out, bytes->data(), bytes->size(), 0644)) {
        std::fprintf(stderr, "hwrdata: cannot write %s\n", out.c_str());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "hwrdata: %s: %zu bytes, %zu forms (%zu without features), %zu character templates (%d a form), "
        "%zu alphanumeric templates, %zu compositions, %.1f s%s\n",
        out.c_str(), bytes->size(), report.forms, report.formsWithoutFeatures, report.characterTemplates,
        report.templatesPerForm, report.alnumTemplates, report.compositions, seconds,
        reduced ? " (reduced character set)" : "");
    if (phrases)
        std::printf("hwrdata: phrases: %zu words in dictionary 1, %zu in dictionary 2\n", phraseDicts.words1,
                    phraseDicts.words2);
    else
        std::printf("hwrdata: no phrase dictionaries\n");
    std::printf("hwrdata: built-in records: %zu in group 1, %zu in group 2\n", report.builtinGroupOne,
                report.builtinGroupTwo);
    if (options.hmm)
        std::printf(
            "hwrdata: HMM: %d models over %d stroke components and %d connectors (%d forms without one), "
            "hmmSeqLimit %u\nhwrdata: %s\n",
            report.hmm.models, report.hmm.strokeComponents, hwrdata::kConnectors,
            report.hmm.formsWithoutModel, report.hmmSeqLimit, hwrdata::histogramLine(report.hmm).c_str());
    else
        std::printf("hwrdata: no HMM tables (hmmSeqLimit 0)\n");
    for (const auto& w : report.warnings)
        std::printf("warning: %s\n", w.c_str());
    return 0;
}

// One template a form for the listing; the packer asks for a few a form.
int printPlan(const hwrdata::SourceSet& set) {
    std::string error;
    auto meta = hwrdata::CharMetadata::load(unihan::defaultDirectory(), &error);
    if (!meta) {
        std::fprintf(stderr, "hwrdata: %s\n", error.c_str());
        return 1;
    }
    std::vector<hwrdata::TemplateRequest> requests;
    for (const auto& c : set.chars)
        requests.push_back({c.code, c.script, static_cast<int>(c.strokes.size()), c.writingCode});
    auto plan = hwrdata::planNumbering(requests, *meta, &error);
    if (!plan) {
        std::fprintf(stderr, "hwrdata: %s\n", error.c_str());
        return 1;
    }
    for (const auto* ts : {&plan->characterSet, &plan->alnumSet}) {
        std::printf("%s set: %zu templates\n", ts == &plan->characterSet ? "character" : "alphanumeric",
                    ts->templates.size());
        for (int g = 0; g < hwrdata::kGroupCount; ++g) {
            const auto& grp = ts->groups[static_cast<size_t>(g)];
            if (grp.end > grp.first)
                std::printf("  group %2d  mask 0x%05X  templates %5d .. %5d\n", g, grp.typeMask, grp.first,
                            grp.end - 1);
        }
    }
    const auto& k = plan->constants;
    std::printf(
        "common traditional ends at %d; main-then-class-1 tier %d .. %d; simplified-first tier %d .. %d\n",
        k.seqClassBothHigh, k.seqClass1TierLow, k.seqClass1TierHigh, k.seqClass1FirstLow,
        k.seqClass1FirstHigh);
    std::printf("non-Chinese %d .. %d; extension from %d; promoted %d; letter symbol %d\n", k.seqMainCodeFrom,
                k.seqMainCodeHigh, k.seqExtendedLang1, k.seqPromoted, k.seqLetterSymbol);
    std::printf("GB numbering: level 1 < %d, level 2 < %d, Big5 level 1 < %d, Big5 level 2 < %d, all < %d\n",
                k.gbCommonEnd, k.gbLevel2End, k.gbTraditionalEnd, k.gbRareTraditionalEnd, k.gbEnd);
    std::printf("supported types 0x%X\n", plan->supportedTypes);
    for (const auto& w : plan->warnings)
        std::printf("warning: %s\n", w.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    hwrdata::SourceOptions options = hwrdata::defaultSourceOptions();
    if (command == "build") return build(argc, argv, 2);
    int writers = 0;
    uint64_t seed = 1;
    int first = 2;
    while (first < argc && argv[first][0] == '-' && argv[first][1] == '-') {
        const std::string opt = argv[first];
        if (opt == "--no-kanjivg") {
            options.kanjivg = false;
            ++first;
            continue;
        }
        if (first + 1 >= argc) return usage();
        if (opt == "--writers")
            writers = std::atoi(argv[first + 1]);
        else if (opt == "--seed")
            seed = std::strtoull(argv[first + 1], nullptr, 0);
        else
            return usage();
        first += 2;
    }
    std::vector<char32_t> syllables;
    if (command == "ink") {
        for (int i = first; i < argc; ++i) {
            auto cp = hwrdata::singleCodePoint(argv[i]);
            if (!cp) {
                std::fprintf(stderr, "hwrdata: not one character: %s\n", argv[i]);
                return 1;
            }
            if (hwrdata::syllableLetters(*cp))
                syllables.push_back(*cp);
            else if (*cp >= 0x2E80)
                options.hanziSubset.push_back(*cp);
        }
        if (options.hanziSubset.empty()) options.hanziSubset.push_back(U'\u4E00');
    } else if (command != "sources" && command != "plan") {
        return usage();
    }
    std::string error;
    auto set = hwrdata::loadSources(options, &error);
    if (!set) {
        std::fprintf(stderr, "hwrdata: %s\n", error.c_str());
        return 1;
    }
    if (!syllables.empty()) {
        // Hangul is composed in the measured font layouts, as the Korean file's templates are.
        const auto layouts = hwrdata::measureDefaultLayouts(&error);
        if (!layouts) {
            std::fprintf(stderr, "hwrdata: %s\n", error.c_str());
            return 1;
        }
        for (auto& c : hwrdata::buildHangulForms(syllables, *layouts, kHangulFormsPerSyllable))
            set->chars.push_back(std::move(c));
    }
    if (command == "plan") return printPlan(*set);
    if (command == "sources") {
        // (source, script) -> characters, forms
        std::map<std::pair<std::string, std::string>, std::pair<std::set<char32_t>, int>> counts;
        for (const auto& c : set->chars) {
            auto& n = counts[{c.source, hwrdata::scriptName(c.script)}];
            n.first.insert(c.code);
            n.second++;
        }
        for (const auto& [key, n] : counts)
            std::printf("%-18s %-10s %6zu characters %6d forms\n", key.first.c_str(), key.second.c_str(),
                        n.first.size(), n.second);
        for (const auto& w : set->warnings)
            std::printf("warning: %s\n", w.c_str());
        return 0;
    }
    for (int i = first; i < argc; ++i) {
        const char32_t cp = *hwrdata::singleCodePoint(argv[i]);
        for (const auto& c : set->chars) {
            if (c.code != cp) continue;
            const std::vector<std::pair<std::string, std::string>> tags{{"char", hwrdata::utf8(c.code)},
                                                                        {"form", c.form}};
            if (writers <= 0) {
                std::cout << hwrdata::inkToJsonLine(toWritingArea(c.strokes), tags) << "\n";
                continue;
            }
            for (const auto& ink : hwrdata::augment(c, writers, seed, {}, {}))
                std::cout << hwrdata::inkToJsonLine(ink, tags) << "\n";
        }
    }
    return 0;
}

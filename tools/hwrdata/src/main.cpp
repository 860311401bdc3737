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
#include "hwrdata/kanji_coverage.h"
#include "hwrdata/korean_phrases.h"
#include "hwrdata/numbering.h"
#include "hwrdata/packer.h"
#include "hwrdata/phrase_dict.h"
#include "hwrdata/sources.h"
#include "platform/file_io.h"
#include "toolcli/command_line.h"
#include "unihan/unihan.h"

namespace {

// Forms a syllable in the Korean file: the taught letters and up to five variant letter forms (enough for
// every variant of nearly every syllable).
constexpr int kHangulFormsPerSyllable = 6;

const char* const kHwrdataUsage =
    "usage: hwrdata sources [--no-kanjivg]\n"
    "       hwrdata ink [--writers N] [--seed S] CHARACTER...\n"
    "       hwrdata plan\n"
    "       hwrdata build --out FILE [--language 1|4] [--reduced N] [--writers N] [--templates K] "
    "[--threads T] [--dict DICTENG] [--seed S] [--no-hmm] [--no-phrases] [--no-kanjivg]\n"
    "       (every command also takes --real-ink FILE [--real-writers all|W,W,...|RmodM]: real writers'\n"
    "       letters, digits and symbols as template forms, one sample a line with \"code\", \"writer\" and\n"
    "       \"strokes\")\n"
    "       (language 4: the Korean file, KS X 1001 Hangul with the letters, digits, symbols and "
    "gestures)\n"
    "environment: HWR_HANZI_DIR, HWR_HERSHEY_DIR, HWR_KANJIVG_DIR, UNIHAN_DIR override the source "
    "folders\n";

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

// --real-ink and --real-writers into the source options; false and `error` for a filter that does not parse.
bool realInkOptions(const std::string& file, const std::string& writers, hwrdata::SourceOptions& o,
                    std::string* error) {
    auto filter = hwrdata::parseWriterFilter(writers, error);
    if (!filter) return false;
    o.realInk = file;
    o.realInkWriters = *filter;
    return true;
}

int build(const std::vector<std::string>& args) {
    std::string out, dictFile;
    size_t reduced = 0;
    hwrdata::PackOptions options;
    bool noHmm = false, noPhrases = false, noKanjivg = false;
    std::string language, realInk, realWriters = "all";
    toolcli::CommandLine line("hwrdata", kHwrdataUsage);
    line.option("--real-ink", &realInk).option("--real-writers", &realWriters);
    line.flag("--no-hmm", &noHmm)
        .flag("--no-phrases", &noPhrases)
        .flag("--no-kanjivg", &noKanjivg)
        .option("--out", &out)
        .option("--reduced", [&](const std::string& v) { reduced = std::strtoul(v.c_str(), nullptr, 10); })
        .option("--writers",
                [&](const std::string& v) { options.writers = std::max(1, std::atoi(v.c_str())); })
        .option("--templates",
                [&](const std::string& v) { options.templatesPerForm = std::max(1, std::atoi(v.c_str())); })
        .option("--threads",
                [&](const std::string& v) { options.threads = std::max(1, std::atoi(v.c_str())); })
        .option("--seed", [&](const std::string& v) { options.seed = std::strtoull(v.c_str(), nullptr, 0); })
        .option("--dict", &dictFile)
        .option("--language", &language);
    if (auto status = line.parse(args, std::cout, std::cerr)) return *status;
    if (!line.arguments().empty()) return line.error(std::cerr, "build takes no " + line.arguments()[0]);
    if (!language.empty() && language != "1" && language != "4")
        return line.error(std::cerr, "--language is 1 or 4, not " + language);
    if (!language.empty()) options.language = std::atoi(language.c_str());
    if (out.empty()) return line.error(std::cerr, "build needs --out FILE");
    if (noHmm) options.hmm = false;
    bool phrases = !noPhrases, kanjivg = !noKanjivg;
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
    sourceOptions.japaneseKanji = hwrdata::japaneseKanji(*meta);
    if (!realInkOptions(realInk, realWriters, sourceOptions, &error)) return line.error(std::cerr, error);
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
    // Chinese and Japanese phrases in language 1; Hangul phrases, from the Korean word list that the OCR's
    // Korean phrase file is made of, in language 4 (the kernel reads Korean phrases from dictionary 1).
    if (phrases && options.language == 4) {
        auto words = hwrdata::readKoreanPhrases(hwrdata::kKoreanWordList, &error);
        if (!words) {
            std::fprintf(stderr, "hwrdata: %s\n", error.c_str());
            return 1;
        }
        phraseDicts.dict1 = hwrdata::layOutPhraseDictionary(*words);
        phraseDicts.words1 = words->size();
        options.phraseDict1 = phraseDicts.dict1;
    } else if (phrases) {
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
    // Every kanji a Japanese or Chinese writer uses: the full file fails when a list is short.
    bool covered = true;
    if (options.language == 1) {
        const auto coverage =
            hwrdata::coverageOf(hwrdata::coverageLists(*meta), report.templatedCodes, *meta);
        std::printf("hwrdata: coverage: %s\n", hwrdata::coverageLine(coverage).c_str());
        for (const auto& c : coverage)
            covered = covered && c.missing.empty();
    }
    if (!covered && !reduced && kanjivg) {
        std::fprintf(stderr, "hwrdata: a character list is short of templates; %s not written\n",
                     out.c_str());
        return 1;
    }
    const std::string formFile = out + ".forms";
    if (!platform::writeFileAtomically(out, bytes->data(), bytes->size(), 0644) ||
        !platform::writeFileAtomically(formFile, report.formTable.data(), report.formTable.size(), 0644)) {
        std::fprintf(stderr, "hwrdata: cannot write %s or %s\n", out.c_str(), formFile.c_str());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "hwrdata: %s: %zu bytes, %zu forms (%zu without features), %zu character templates (%d a form, %d "
        "a rare Chinese form), %zu alphanumeric templates, %zu compositions, %.1f s%s\n",
        out.c_str(), bytes->size(), report.forms, report.formsWithoutFeatures, report.characterTemplates,
        report.templatesPerForm, report.rareTemplatesPerForm, report.alnumTemplates, report.compositions,
        seconds, reduced ? " (reduced character set)" : "");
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
int printPlan(const hwrdata::SourceSet& set, const hwrdata::CharMetadata& meta) {
    std::string error;
    std::vector<hwrdata::TemplateRequest> requests;
    for (const auto& c : set.chars)
        requests.push_back({c.code, c.script, static_cast<int>(c.strokes.size()), c.writingCode});
    auto plan = hwrdata::planNumbering(requests, meta, &error);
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
    toolcli::CommandLine top("hwrdata", kHwrdataUsage);
    top.stopAtArgument();
    if (auto status = top.parse(argc, argv, std::cout, std::cerr)) return *status;
    const std::vector<std::string>& words = top.remaining();
    if (words.empty()) return top.error(std::cerr, "no command (sources, ink, plan, build)");
    const std::string& command = words[0];
    const std::vector<std::string> rest(words.begin() + 1, words.end());
    if (command == "build") return build(rest);
    if (command != "ink" && command != "sources" && command != "plan")
        return top.error(std::cerr, "unknown command " + command);
    hwrdata::SourceOptions options = hwrdata::defaultSourceOptions();
    int writers = 0;
    uint64_t seed = 1;
    bool noKanjivg = false;
    std::string realInk, realWriters = "all";
    toolcli::CommandLine line("hwrdata", kHwrdataUsage);
    line.option("--real-ink", &realInk).option("--real-writers", &realWriters);
    line.flag("--no-kanjivg", &noKanjivg)
        .option("--writers", [&](const std::string& v) { writers = std::atoi(v.c_str()); })
        .option("--seed", [&](const std::string& v) { seed = std::strtoull(v.c_str(), nullptr, 0); });
    if (auto status = line.parse(rest, std::cout, std::cerr)) return *status;
    if (noKanjivg) options.kanjivg = false;
    std::string error;
    auto meta = hwrdata::CharMetadata::load(unihan::defaultDirectory(), &error);
    if (!meta) {
        std::fprintf(stderr, "hwrdata: %s\n", error.c_str());
        return 1;
    }
    options.japaneseKanji = hwrdata::japaneseKanji(*meta);
    if (!realInkOptions(realInk, realWriters, options, &error)) return line.error(std::cerr, error);
    const std::vector<std::string>& characters = line.arguments();
    if (command != "ink" && !characters.empty())
        return line.error(std::cerr, command + " takes no " + characters[0]);
    std::vector<char32_t> syllables;
    if (command == "ink") {
        for (const std::string& character : characters) {
            auto cp = hwrdata::singleCodePoint(character);
            if (!cp) {
                std::fprintf(stderr, "hwrdata: not one character: %s\n", character.c_str());
                return 1;
            }
            if (hwrdata::syllableLetters(*cp))
                syllables.push_back(*cp);
            else if (*cp >= 0x2E80)
                options.hanziSubset.push_back(*cp);
        }
        if (options.hanziSubset.empty()) options.hanziSubset.push_back(U'\u4E00');
    }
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
    if (command == "plan") return printPlan(*set, *meta);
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
    for (const std::string& character : characters) {
        const char32_t cp = *hwrdata::singleCodePoint(character);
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

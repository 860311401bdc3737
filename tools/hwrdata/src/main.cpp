// hwrdata: the recognition data builder. "sources" lists what the stroke sources give, "ink" prints the
// source ink of characters as JSON lines, "plan" prints the template numbering.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>

#include "hwrdata/augment.h"
#include "hwrdata/ink.h"
#include "hwrdata/numbering.h"
#include "hwrdata/sources.h"
#include "unihan/unihan.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: hwrdata sources\n"
                 "       hwrdata ink [--writers N] [--seed S] CHARACTER...\n"
                 "       hwrdata plan\n"
                 "environment: HWR_HANZI_DIR, HWR_HERSHEY_DIR, UNIHAN_DIR override the source folders\n");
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
    int writers = 0;
    uint64_t seed = 1;
    int first = 2;
    while (first + 1 < argc && argv[first][0] == '-' && argv[first][1] == '-') {
        const std::string opt = argv[first];
        if (opt == "--writers")
            writers = std::atoi(argv[first + 1]);
        else if (opt == "--seed")
            seed = std::strtoull(argv[first + 1], nullptr, 0);
        else
            return usage();
        first += 2;
    }
    if (command == "ink") {
        for (int i = first; i < argc; ++i) {
            auto cp = hwrdata::singleCodePoint(argv[i]);
            if (!cp) {
                std::fprintf(stderr, "hwrdata: not one character: %s\n", argv[i]);
                return 1;
            }
            if (*cp >= 0x2E80) options.hanziSubset.push_back(*cp);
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
    if (command == "plan") return printPlan(*set);
    if (command == "sources") {
        std::map<std::string, std::pair<int, int>> counts;  // script -> characters, forms
        char32_t last = 0;
        for (const auto& c : set->chars) {
            auto& n = counts[hwrdata::scriptName(c.script)];
            n.second++;
            if (c.code != last) n.first++;
            last = c.code;
        }
        for (const auto& [name, n] : counts)
            std::printf("%-12s %6d characters %6d forms\n", name.c_str(), n.first, n.second);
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

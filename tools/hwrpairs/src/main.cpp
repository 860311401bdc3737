// hwrpairs: chooses the confusable template pairs of the recognition data's two lists and writes them as
// the data builder's table. The ink is the builder's own: its writers (the seed and distortion of the build),
// of whom the first 24 are the ones its templates are made from and the rest write the same way; the
// held-out writers of the evaluation (other seeds, wider distortion) never take part, so that an
// evaluation on them measures the lists fairly.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "data_image.h"
#include "hwrdata/augment.h"
#include "hwrdata/char_metadata.h"
#include "hwrdata/sources.h"
#include "pair_search.h"
#include "platform/utf8.h"
#include "toolcli/command_line.h"
#include "unihan/unihan.h"

namespace {

const char* const kUsage =
    "usage: hwrpairs select --data FILE [--writers N] [--seed S] [--threads T] [--min-gain G]\n"
    "                [--min-count C] [--table OUT]\n"
    "       hwrpairs show --data FILE\n"
    "       hwrpairs apart --data FILE [--writers N] [--seed S]\n"
    "select: recognises the builder's writers' ink with the file's lists empty, tries the confused template\n"
    "pairs in them and prints (and with --table writes) the pairs kept; show: the pairs a file holds;\n"
    "apart: the first pair of the file's lists of which a builder's writing reads right with the lists\n"
    "and as the other character with them empty (status 1 when there is none).\n";

// The builder's writers: its default seed and distortion (hwrdata's PackOptions).
constexpr uint64_t kBuilderSeed = 1;
// Writers a character for the selection: the builder's 24 and twice as many more of the same hand, enough
// for the matcher to confuse a few hundred template pairs.
constexpr int kSelectionWriters = 72;

hwrpairs::Sample sampleOf(char32_t truth, const hwrdata::IntInk& ink) {
    hwrpairs::Sample s;
    s.truth = truth;
    for (const auto& stroke : ink) {
        if (stroke.empty()) continue;
        for (const auto& p : stroke)
            s.points.push_back({static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)});
        s.points.push_back({-1, -1});
        ++s.strokes;
    }
    s.points.push_back({-2, -2});
    return s;
}

// The builder's writers' ink of the Chinese characters of GB 2312 level 1 and Big5 level 1, or of `only`.
std::vector<hwrpairs::Sample> trainingSamples(int writers, uint64_t seed, const std::vector<char32_t>& only,
                                              std::string* error) {
    std::vector<hwrpairs::Sample> out;
    auto meta = hwrdata::CharMetadata::load(unihan::defaultDirectory(), error);
    if (!meta) return out;
    hwrdata::SourceOptions options = hwrdata::defaultSourceOptions();
    options.hanziSubset = only;
    options.kanjivg = false;  // its kanji never become templates
    auto sources = hwrdata::loadSources(options, error);
    if (!sources) return out;
    for (const hwrdata::SourceChar& c : sources->chars) {
        if (c.script != hwrdata::Script::Hanzi) continue;
        const hwrdata::CharInfo& info = meta->info(c.code);
        if (only.empty() && hwrdata::gbLevel(info.gb) != 1 && hwrdata::big5Level(info.big5) != 1) continue;
        for (const hwrdata::IntInk& ink : hwrdata::augment(c, writers, seed, {}, {}))
            out.push_back(sampleOf(c.code, ink));
    }
    return out;
}

// The first pair of the lists that a writing of one of its characters reads right with the lists and as
// its partner without them.
int findApart(hwrpairs::DataImage& image, int writers, uint64_t seed) {
    const std::vector<hwrpairs::ListEntry> lists = image.lists();
    if (lists.empty()) {
        std::printf("the lists are empty\n");
        return 1;
    }
    hwrpairs::SearchOptions o;
    o.threads = 1;
    std::string error;
    for (const hwrpairs::ListEntry& e : lists) {
        const char32_t a = image.code(e.a), b = image.code(e.b);
        const std::vector<hwrpairs::Sample> samples = trainingSamples(writers, seed, {a, b}, &error);
        std::vector<size_t> all(samples.size());
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = i;
        image.setLists(lists);
        const std::vector<hwrpairs::Outcome> with = hwrpairs::recognise(image, samples, all, o);
        image.setLists({});
        const std::vector<hwrpairs::Outcome> without = hwrpairs::recognise(image, samples, all, o);
        image.setLists(lists);
        for (size_t i = 0; i < samples.size(); ++i) {
            const char32_t other = samples[i].truth == a ? b : a;
            if (!with[i].right || without[i].right || image.code(without[i].topSeq) != other) continue;
            std::printf("%s/%s told apart: a builder's writing of %s reads %s with the lists, %s without\n",
                        platform::utf8Of(a).c_str(), platform::utf8Of(b).c_str(),
                        platform::utf8Of(samples[i].truth).c_str(),
                        platform::utf8Of(samples[i].truth).c_str(), platform::utf8Of(other).c_str());
            return 0;
        }
    }
    std::printf("no pair of the lists told apart\n");
    return 1;
}

void printPair(std::ostream& out, const hwrpairs::DataImage& image, const hwrpairs::ListEntry& e) {
    out << platform::utf8Of(image.code(e.a)) << "#" << image.indexInCode(e.a) << " (" << e.a << ") / "
        << platform::utf8Of(image.code(e.b)) << "#" << image.indexInCode(e.b) << " (" << e.b << ")";
}

bool writeTable(const std::string& path, const hwrpairs::DataImage& image, const hwrpairs::SearchReport& r,
                int writers) {
    std::ofstream out(path);
    out << "// Written by `hwrpairs select --writers " << writers
        << "` from the data builder's own writers' ink; not edited by hand.\n"
           "// Each row: the character of list A and which of its templates, then list B's; the comment "
           "gives the\n"
           "// samples of that ink the pair read right less those it spoilt, and how often the matcher "
           "confused\n"
           "// the two templates with the lists empty.\n"
           "// clang-format off\n"
           "inline constexpr ConfusablePair kConfusablePairTable[] = {\n";
    for (const hwrpairs::KeptPair& k : r.kept)
        out << "    {U'" << platform::utf8Of(image.code(k.entry.a)) << "', " << image.indexInCode(k.entry.a)
            << ", U'" << platform::utf8Of(image.code(k.entry.b)) << "', " << image.indexInCode(k.entry.b)
            << "},  // +" << k.gain << ", confused " << k.count << "\n";
    out << "};\n// clang-format on\n";
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    toolcli::CommandLine top("hwrpairs", kUsage);
    top.stopAtArgument();
    if (auto status = top.parse(argc, argv, std::cout, std::cerr)) return *status;
    if (top.remaining().empty()) return top.error(std::cerr, "no command");
    const std::string command = top.remaining()[0];
    if (command != "select" && command != "show" && command != "apart")
        return top.error(std::cerr, "unknown command " + command);
    std::string data, table;
    int writers = kSelectionWriters;
    uint64_t seed = kBuilderSeed;
    hwrpairs::SearchOptions o;
    toolcli::CommandLine line("hwrpairs", kUsage);
    line.option("--data", &data)
        .option("--table", &table)
        .option("--writers", [&](const std::string& v) { writers = std::max(1, std::atoi(v.c_str())); })
        .option("--seed", [&](const std::string& v) { seed = std::strtoull(v.c_str(), nullptr, 0); })
        .option("--threads", [&](const std::string& v) { o.threads = std::max(1, std::atoi(v.c_str())); })
        .option("--min-gain", [&](const std::string& v) { o.minGain = std::max(1, std::atoi(v.c_str())); })
        .option("--min-count", [&](const std::string& v) { o.minCount = std::max(1, std::atoi(v.c_str())); });
    const std::vector<std::string> rest(top.remaining().begin() + 1, top.remaining().end());
    if (auto status = line.parse(rest, std::cout, std::cerr)) return *status;
    if (data.empty()) return line.error(std::cerr, "--data is needed");
    std::string error;
    auto image = hwrpairs::DataImage::load(data, &error);
    if (!image) {
        std::fprintf(stderr, "hwrpairs: %s\n", error.c_str());
        return 1;
    }
    if (command == "show") {
        for (const hwrpairs::ListEntry& e : image->lists()) {
            printPair(std::cout, *image, e);
            std::cout << "\n";
        }
        return 0;
    }
    if (command == "apart") return findApart(*image, writers, seed);
    const std::vector<hwrpairs::Sample> samples = trainingSamples(writers, seed, {}, &error);
    if (samples.empty()) {
        std::fprintf(stderr, "hwrpairs: %s\n", error.empty() ? "no Chinese characters" : error.c_str());
        return 1;
    }
    std::string log;
    const hwrpairs::SearchReport r = hwrpairs::searchPairs(*image, samples, o, &log);
    std::cout << log;
    for (const hwrpairs::KeptPair& k : r.kept) {
        printPair(std::cout, *image, k.entry);
        std::cout << "  +" << k.gain << " (confused " << k.count << ")\n";
    }
    std::printf("samples %zu, pairs tried %zu, kept %zu; first candidate right %zu before, %zu after\n",
                r.samples, r.pairsTried, r.kept.size(), r.rightBefore, r.rightAfter);
    if (!table.empty() && !writeTable(table, *image, r, writers)) {
        std::fprintf(stderr, "hwrpairs: cannot write %s\n", table.c_str());
        return 1;
    }
    return 0;
}

// hwreval: held-out evaluation of the recognition data. "samples" writes the held-out samples of a set as
// ink JSON lines on stdout.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "hwrdata/sources.h"
#include "hwreval/sample_writer.h"
#include "unihan/unihan.h"

namespace {

int usage() {
    std::fprintf(
        stderr,
        "usage: hwreval samples --set simplified|traditional|kana|latin|digits [--per-char N] [--seed S]\n"
        "                       [--limit N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) != "samples") return usage();
    std::optional<hwreval::SampleSet> set;
    hwreval::SampleSettings settings;
    size_t limit = 0;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string opt = argv[i], value = argv[i + 1];
        if (opt == "--set")
            set = hwreval::setFromName(value);
        else if (opt == "--per-char")
            settings.perCharacter = std::max(1, std::atoi(value.c_str()));
        else if (opt == "--seed")
            settings.seed = std::strtoull(value.c_str(), nullptr, 0);
        else if (opt == "--limit")
            limit = std::strtoul(value.c_str(), nullptr, 10);
        else
            return usage();
    }
    if (!set || argc % 2 != 0) return usage();
    std::string error;
    auto meta = hwrdata::CharMetadata::load(unihan::defaultDirectory(), &error);
    if (!meta) {
        std::fprintf(stderr, "hwreval: %s\n", error.c_str());
        return 1;
    }
    hwrdata::SourceOptions options = hwrdata::defaultSourceOptions();
    auto sources = hwrdata::loadSources(options, &error);
    if (!sources) {
        std::fprintf(stderr, "hwreval: %s\n", error.c_str());
        return 1;
    }
    std::vector<hwrdata::SourceChar> chosen;
    for (auto& c : sources->chars)
        if (hwreval::inSet(*set, c, *meta)) chosen.push_back(std::move(c));
    size_t written = 0;
    for (const auto& s : hwreval::writeSamples(chosen, settings)) {
        if (limit && written >= limit) break;
        std::cout << hwreval::sampleToJsonLine(s) << "\n";
        ++written;
    }
    std::fprintf(
        stderr,
        "hwreval: %zu samples of the %s set; they share the stroke sources of the templates, so they "
        "measure the pipeline, not real handwriting\n",
        written, hwreval::setName(*set));
    return 0;
}

// ocrtrain alpha: trains the four table sets of the alphabetic line recognizer and writes them as the C++
// source the recognizer compiles in; --check reads a source back and validates every set.
//
//   ocrtrain alpha [--config full|reduced] [--out FILE.cpp] [--threads N] [--hold-out FAMILY,...]
//                  [--seed S]
//   ocrtrain alpha --check [FILE.cpp]
//   ocrtrain alpha --build ce|greek|cyrillic|turkish|we|arabic|thai|vietnamese [--config full|reduced]
//                  [--out FILE.cpp] [--threads N] [--seed S]
//   ocrtrain alpha --build NAME --check [FILE.cpp]
//
// --build fits the one table set of a second-generation build to glyphs of its code page, drawn in the
// training fonts that cover it, from words of its languages' lists; for the Arabic build, its letter and
// ligature sets to the letters its own passes cut from shaped lines; for the Thai build, its classifying
// and re-checking sets to the cluster glyphs its first steps cut; for the Vietnamese build, its one set to
// the glyphs its first steps cut, each with all its marks.
//
// --hold-out leaves training families out, so that a change to the recipe can be judged on fonts of the
// training list that the tables were not fitted on (a work split), never on the held-out test fonts.
//
// --seed replaces the seed every random choice of the run is hashed from (the text of the pages, the damage,
// which glyphs a class keeps, the prototypes' clustering and refinement; decimal or 0x hex), so that a change
// to the recipe can be judged on more than one training; without it the run keeps its configuration's seed
// and writes the same tables as ever.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>

#include "alpha_builds.h"
#include "alpha_command.h"
#include "alpha_fit.h"
#include "alpha_samples.h"
#include "alpha_source.h"
#include "alphaline/class_tables.h"
#include "alphaline/classifier.h"
#include "script_builds.h"
#include "toolcli/command_line.h"

#ifndef OCRTRAIN_ALPHA_SOURCE
#define OCRTRAIN_ALPHA_SOURCE "alpha_trained_tables.cpp"
#endif

namespace ocrtrain {

namespace {

// Look-alike group of every class (the class itself when it is in none), so a reading inside the right
// class's group counts as right.
std::vector<std::uint16_t> LookAlikes(const alphaline::Profile& profile, int classes) {
    std::vector<std::uint16_t> group(classes);
    for (int c = 0; c < classes; ++c)
        group[c] = static_cast<std::uint16_t>(c);
    for (int g = 0; g < profile.confusionGroupCount; ++g)
        for (int m = 0; m < profile.confusionSizes[g]; ++m)
            if (profile.confusionMembers[g][m] < classes)
                group[profile.confusionMembers[g][m]] = static_cast<std::uint16_t>(1000 + g);
    return group;
}

// The pairs that the shape rules after a match settle (c or C against e, G against C and c, A against R
// and H, Q against O, F against E) with the factors they test; the strict re-match tests c against e at
// 11 tenths.
std::vector<FitRequest::Margin> RescoredPairs(const alphaline::Profile& profile, bool strict) {
    struct Pair {
        char top, partner;
        int factor;
    };
    const Pair pairs[] = {{'c', 'e', strict ? 11 : 13},
                          {'C', 'e', strict ? 11 : 13},
                          {'G', 'C', 13},
                          {'G', 'c', 13},
                          {'A', 'R', 13},
                          {'A', 'H', 12},
                          {'Q', 'O', 13},
                          {'F', 'E', 13}};
    std::vector<FitRequest::Margin> margins;
    for (const Pair& p : pairs)
        margins.push_back(FitRequest::Margin{
            alphaline::ClassOfCode(profile, static_cast<std::uint8_t>(p.top)),
            alphaline::ClassOfCode(profile, static_cast<std::uint8_t>(p.partner)), p.factor});
    return margins;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int Check(const std::string& path, const std::vector<ExpectedSet>& expected = ExpectedAlphaSets()) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "ocrtrain: cannot read " << path << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<TableSetData> sets;
    std::string error;
    if (!ParseAlphaTablesSource(text.str(), expected, &sets, &error)) {
        std::cerr << "ocrtrain: " << path << ": " << error << "\n";
        return 1;
    }
    int faults = 0;
    for (std::size_t s = 0; s < sets.size(); ++s) {
        const std::vector<std::string> found = CheckTableSet(expected[s], sets[s]);
        for (const std::string& f : found)
            std::cerr << "ocrtrain: " << f << "\n";
        faults += static_cast<int>(found.size());
        if (found.empty())
            std::cout << "set " << expected[s].name << " classes " << sets[s].classCount << " prototypes "
                      << sets[s].prototypes.size() / 64 << "\n";
    }
    return faults ? 1 : 0;
}

// Where a build's tables go unless --out says: beside the English tables.
std::string DefaultBuildSource(const std::string& build) {
    const std::string english = OCRTRAIN_ALPHA_SOURCE;
    const std::size_t slash = english.rfind('/');
    return (slash == std::string::npos ? std::string() : english.substr(0, slash + 1)) + "alpha_" + build +
           "_tables.cpp";
}

int TrainBuild(const SecondBuildTraining& build, const std::string& configName, std::string out, bool check,
               int threads, std::optional<std::uint64_t> seed) {
    if (out.empty()) out = DefaultBuildSource(build.name);
    const std::vector<ExpectedSet> expected = {build.set};
    if (check) return Check(out, expected);
    AlphaConfig config;
    if (!SecondConfigNamed(configName, &config, build.name)) {
        std::cerr << "ocrtrain: unknown configuration \"" << configName << "\" (full or reduced)\n";
        return 2;
    }
    if (seed) config.seed = *seed;
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    SampleAlphabet alphabet;
    if (!SecondBuildAlphabet(build, 60000, &alphabet, &error)) {
        std::cerr << "ocrtrain: " << error << "\n";
        return 1;
    }
    SamplePools pools;
    if (!CollectAlphaSamples(config, alphabet, threads, &pools, &error)) {
        std::cerr << "ocrtrain: " << error << "\n";
        return 1;
    }
    std::printf(
        "alpha %s %s: %zu words, %d faces, %llu pieces cut, %llu labelled, kept %zu, %llu whole glyphs "
        "added (%.1f s)\n",
        build.name.c_str(), config.name.c_str(), alphabet.words.size(), pools.faces,
        static_cast<unsigned long long>(pools.cut), static_cast<unsigned long long>(pools.labelled),
        pools.sets[0].size(), static_cast<unsigned long long>(pools.wholes / 2), SecondsSince(start));
    FitRequest request;
    request.name = build.set.name;
    request.classCount = build.set.classes;
    request.prototypes = build.set.prototypes;
    request.shift = build.set.shift;
    request.seed = config.seed + 16;
    const SecondBuildClasses classes = ClassesOf(build);
    request.groups = classes.lookAlikes;
    if (config.lookAlikeMargins) request.margins = LookAlikeMargins(classes, alphabet.unicode);
    // With this many classes a few damaged glyphs project far out; letting them clamp keeps the scale where
    // the line passes expect right readings.
    request.reachQuantile = 0.9995;
    TableSetData set;
    if (!FitTableSet(request, pools.sets[0], &set, &error)) {
        std::cerr << "ocrtrain: " << error << "\n";
        return 1;
    }
    std::cout << FormatReport(set, EvaluateTableSet(set, pools.sets[0], request.groups));
    const std::string header = "// Generated by ocrtrain alpha --build " + build.name + " --config " +
                               config.name +
                               ": the trained matcher tables of a second-generation alphabetic build.\n";
    if (!WriteFileAtomically(out, AlphaTablesSource({set}, expected, header), &error)) {
        std::cerr << "ocrtrain: " << error << "\n";
        return 1;
    }
    std::printf("alpha %s %s: wrote %s (%.1f s in all)\n", build.name.c_str(), config.name.c_str(),
                out.c_str(), SecondsSince(start));
    return Check(out, expected);
}

int TrainScriptBuild(const ScriptBuildTraining& build, const std::string& configName, std::string out,
                     bool check, int threads, std::optional<std::uint64_t> seed) {
    if (out.empty()) out = DefaultBuildSource(build.name);
    const std::vector<ScriptSet> sets = build.sets();
    std::vector<ExpectedSet> expected;
    for (const ScriptSet& s : sets)
        expected.push_back(s.expected);
    if (check) return Check(out, expected);
    AlphaConfig config;
    if (!build.config(configName, &config)) {
        std::cerr << "ocrtrain: unknown configuration \"" << configName << "\" (full or reduced)\n";
        return 2;
    }
    if (seed) config.seed = *seed;
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    ScriptSamples samples;
    if (!build.collect(config, threads, &samples, &error)) {
        std::cerr << "ocrtrain: " << error << "\n";
        return 1;
    }
    std::printf("alpha %s %s: %s (%.1f s)\n", build.name.c_str(), config.name.c_str(),
                samples.summary.c_str(), SecondsSince(start));
    std::vector<TableSetData> fitted;
    for (std::size_t k = 0; k < sets.size(); ++k) {
        // Classes short of glyphs, named before the fit refuses them (or fits them on a few).
        std::vector<int> count(static_cast<std::size_t>(sets[k].expected.classes), 0);
        for (const GlyphSample& g : samples.sets[k])
            ++count[g.classNumber];
        std::string few;
        for (std::size_t c = 0; c < count.size(); ++c)
            if (count[c] < 10) few += " " + std::to_string(c) + ":" + std::to_string(count[c]);
        if (!few.empty())
            std::printf("set %s: classes of fewer than 10 glyphs:%s\n", sets[k].expected.name.c_str(),
                        few.c_str());
        FitRequest request;
        request.name = sets[k].expected.name;
        request.classCount = sets[k].expected.classes;
        request.prototypes = sets[k].expected.prototypes;
        request.shift = sets[k].expected.shift;
        request.seed = config.seed + 32 + k;
        request.groups = sets[k].groups;
        request.rivals = sets[k].rivals;
        request.reachQuantile = 0.9995;
        TableSetData set;
        if (!FitTableSet(request, samples.sets[k], &set, &error)) {
            std::cerr << "ocrtrain: " << error << "\n";
            return 1;
        }
        std::cout << FormatReport(set,
                                  EvaluateTableSet(set, samples.sets[k], request.groups, request.rivals));
        fitted.push_back(std::move(set));
    }
    const std::string header = "// Generated by ocrtrain alpha --build " + build.name + " --config " +
                               config.name + ": the trained matcher tables of the " + build.name +
                               " build.\n";
    if (!WriteFileAtomically(out, AlphaTablesSource(fitted, expected, header), &error)) {
        std::cerr << "ocrtrain: " << error << "\n";
        return 1;
    }
    std::printf("alpha %s %s: wrote %s (%.1f s in all)\n", build.name.c_str(), config.name.c_str(),
                out.c_str(), SecondsSince(start));
    return Check(out, expected);
}

}  // namespace

bool SeedOfText(const std::string& text, std::uint64_t* seed) {
    // strtoull would take leading blanks and a sign (a minus wraps round), so the text must start with a
    // digit.
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, text.rfind("0x", 0) == 0 ? 16 : 10);
    if (errno == ERANGE || end != text.c_str() + text.size()) return false;
    *seed = v;
    return true;
}

int AlphaCommand(const std::vector<std::string>& args) {
    std::string configName = "full", out = OCRTRAIN_ALPHA_SOURCE, checkPath;
    std::string heldOut, buildName, seedText;
    bool check = false, outGiven = false;
    int threads = static_cast<int>(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
    toolcli::CommandLine line(
        "ocrtrain",
        "usage: ocrtrain alpha [--config full|reduced] [--out FILE.cpp] [--threads N]\n"
        "                      [--hold-out FAMILY,...] [--seed S]\n"
        "       ocrtrain alpha --check [FILE.cpp]\n"
        "       ocrtrain alpha --build NAME [--config full|reduced] [--out FILE.cpp] "
        "[--threads N] [--seed S] [--check [FILE.cpp]]\n"
        "NAME: ce, greek, cyrillic, turkish, we, arabic, thai, vietnamese\n"
        "--seed S: the run's seed (decimal or 0x hex) in place of the configuration's\n");
    // --check takes the argument right after it, when there is one, as the source to check.
    bool afterCheck = false;
    const auto value = [&afterCheck](std::string* to) {
        return [to, &afterCheck](const std::string& v) {
            *to = v;
            afterCheck = false;
        };
    };
    std::string stray;
    line.option("--config", value(&configName))
        .option("--out",
                [&](const std::string& v) {
                    out = v;
                    outGiven = true;
                    afterCheck = false;
                })
        .option("--build", value(&buildName))
        .option("--threads",
                [&](const std::string& v) {
                    threads = std::atoi(v.c_str());
                    afterCheck = false;
                })
        .option("--hold-out", value(&heldOut))
        .option("--seed", value(&seedText))
        .flag("--check",
              [&] {
                  check = true;
                  afterCheck = true;
              })
        .onArgument([&](const std::string& a) {
            if (afterCheck && checkPath.empty() && stray.empty())
                checkPath = a;
            else if (stray.empty())
                stray = a;
            afterCheck = false;
        });
    if (auto status = line.parse(args, std::cout, std::cerr)) return *status;
    if (!stray.empty()) return line.error(std::cerr, "alpha takes no " + stray);
    std::optional<std::uint64_t> seed;
    if (!seedText.empty()) {
        std::uint64_t s = 0;
        if (!SeedOfText(seedText, &s))
            return line.error(std::cerr,
                              "--seed takes a number (decimal or 0x hex), not \"" + seedText + "\"");
        seed = s;
    }
    if (!buildName.empty()) {
        const SecondBuildTraining* build = SecondBuildNamed(buildName);
        const ScriptBuildTraining* script = ScriptBuildNamed(buildName);
        if (!build && !script)
            return line.error(std::cerr,
                              "unknown build \"" + buildName +
                                  "\" (ce, greek, cyrillic, turkish, we, arabic, thai or vietnamese)");
        if (!heldOut.empty())
            return line.error(std::cerr, "--hold-out splits the English training fonts only");
        const std::string path = check && !checkPath.empty() ? checkPath : outGiven ? out : std::string();
        return build ? TrainBuild(*build, configName, path, check, threads, seed)
                     : TrainScriptBuild(*script, configName, path, check, threads, seed);
    }
    if (check) return Check(checkPath.empty() ? out : checkPath);
    AlphaConfig config;
    std::string error;
    if (!AlphaConfigNamed(configName, &config))
        return line.error(std::cerr, "unknown configuration \"" + configName + "\" (full or reduced)");
    if (seed) config.seed = *seed;
    if (!heldOut.empty() && !HoldOutFamilies(heldOut, &config, &error)) {
        std::cerr << "ocrtrain: " << error << "\n";
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    SamplePools pools;
    if (!CollectAlphaSamples(config, threads, &pools, &error)) {
        std::cerr << "ocrtrain: " << error << "\n";
        return 1;
    }
    std::printf("alpha %s: %d faces, %llu pieces cut, %llu labelled, kept %zu and %zu (%.1f s)\n",
                config.name.c_str(), pools.faces, static_cast<unsigned long long>(pools.cut),
                static_cast<unsigned long long>(pools.labelled), pools.sets[0].size(), pools.sets[1].size(),
                SecondsSince(start));

    // The alphanumeric sets come from the glyphs of English set 0: its first 62 classes are theirs, and
    // the second set's 14 classes are the digits and A-D.
    std::vector<GlyphSample> alnum, second;
    const std::uint16_t kSecond[14] = {52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 26, 27, 28, 29};
    for (const GlyphSample& s : pools.sets[0]) {
        if (s.classNumber < 62) alnum.push_back(s);
        for (std::uint16_t k = 0; k < 14; ++k)
            if (s.classNumber == kSecond[k]) {
                GlyphSample t = s;
                t.classNumber = k;
                second.push_back(t);
            }
    }
    const alphaline::Profile& english = alphaline::EnglishProfile();
    const alphaline::Profile& alphanumeric = alphaline::AlphanumericProfile();
    struct Job {
        const std::vector<GlyphSample>* samples;
        std::vector<std::uint16_t> groups;
    };
    const std::vector<Job> jobs = {{&pools.sets[0], LookAlikes(english, 98)},
                                   {&pools.sets[1], LookAlikes(english, 98)},
                                   {&alnum, LookAlikes(alphanumeric, 62)},
                                   {&second, LookAlikes(alphanumeric, 0)}};
    std::vector<TableSetData> sets;
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        const ExpectedSet& e = ExpectedAlphaSets()[j];
        FitRequest request;
        request.name = e.name;
        request.classCount = e.classes;
        request.prototypes = e.prototypes;
        request.shift = e.shift;
        request.seed = config.seed + j;
        std::vector<std::uint16_t> groups = jobs[j].groups;
        groups.resize(e.classes);
        for (int c = 0; c < e.classes; ++c)
            if (jobs[j].groups.size() <= static_cast<std::size_t>(c))
                groups[c] = static_cast<std::uint16_t>(c);
        request.groups = groups;
        // The 14 classes of the last set are matched without the shape rules.
        if (j < 3) request.margins = RescoredPairs(j < 2 ? english : alphanumeric, j == 1);
        // The English line passes' fixed distances are met on print of ordinary size.
        request.scaleOnOrdinaryPrint = true;
        TableSetData set;
        if (!FitTableSet(request, *jobs[j].samples, &set, &error)) {
            std::cerr << "ocrtrain: " << error << "\n";
            return 1;
        }
        std::cout << FormatReport(set, EvaluateTableSet(set, *jobs[j].samples, groups));
        sets.push_back(std::move(set));
    }
    const std::string header = "// Generated by ocrtrain alpha --config " + config.name +
                               ": the trained classifier tables of the alphabetic line recognizer.\n";
    if (!WriteFileAtomically(out, AlphaTablesSource(sets, header), &error)) {
        std::cerr << "ocrtrain: " << error << "\n";
        return 1;
    }
    std::printf("alpha %s: wrote %s (%.1f s in all)\n", config.name.c_str(), out.c_str(),
                SecondsSince(start));
    return Check(out);
}

}  // namespace ocrtrain

// ocrtrain cjk: draws the training cells of each file, fits its model, writes it in the file's layout
// through the engine's writer (a temporary file renamed over the old one), reads it back and checks it.
//
//   ocrtrain cjk [--config full|reduced] [--out DIR] [--threads N] [--files trad,sim,jis,ksc] [--seed S]
//   ocrtrain cjk --check [DIR]
#include "cjk_command.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <thread>

#include "alpha_command.h"
#include "cjk_fit.h"
#include "ocrcharrec/cjk_data.h"
#include "ocrtrain/cjk_classes.h"
#include "ocrtrain/cjk_samples.h"
#include "toolcli/command_line.h"

#ifndef OCRTRAIN_CJK_DATA_DIR
#define OCRTRAIN_CJK_DATA_DIR "data"
#endif

namespace ocrtrain {

namespace {

const char* const kFileKeys[ocr::CJK_FILE_COUNT] = {"trad", "sim", "jis", "ksc"};

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool ReadFile(const std::string& path, std::vector<std::uint8_t>* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteByRename(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error) {
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::filesystem::remove(temporary);
            *error = "cannot write " + temporary;
            return false;
        }
    }
    std::error_code failed;
    std::filesystem::rename(temporary, path, failed);
    if (failed) {
        std::filesystem::remove(temporary);
        *error = "cannot replace " + path + ": " + failed.message();
        return false;
    }
    return true;
}

// Reads a written file back and runs the loader's layout check and the generator's own checks.
int CheckFile(const std::string& dir, ocr::CjkDataFile file) {
    const ocr::CjkClassifierLayout& l = ocr::CjkLayout(file);
    const std::string path = (std::filesystem::path(dir) / l.name).string();
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(path, &bytes)) {
        std::cerr << "ocrtrain: cannot read " << path << "\n";
        return 1;
    }
    const std::vector<std::string> faults = CheckCjkFile(file, CjkClassesOf(file), bytes);
    for (const std::string& f : faults)
        std::cerr << "ocrtrain: " << f << "\n";
    if (!faults.empty()) return 1;
    const ocr::CjkTableOffsets o = ocr::CjkOffsets(l);
    std::uint32_t owning = 0;
    for (std::uint32_t c = 0; c < l.C; ++c) {
        std::uint16_t from, to;
        std::memcpy(&from, bytes.data() + o.classStarts + 2 * c, 2);
        std::memcpy(&to, bytes.data() + o.classStarts + 2 * (c + 1), 2);
        owning += to > from;
    }
    std::uint16_t used;
    std::memcpy(&used, bytes.data() + o.classStarts + 2 * l.C, 2);
    std::printf("file %s bytes %zu classes %u/%u templates %u/%u members %u/%u ok\n", l.name, bytes.size(),
                owning, l.C, used, l.T, ocr::CjkMembersInUse(bytes.data()), o.memberCapacity);
    return 0;
}

CjkFontSet FontsOf(ocr::CjkDataFile file, bool reduced) {
    const std::vector<std::string> latin = {"DejaVu Sans", "DejaVu Serif", "Liberation Sans",
                                            "Liberation Serif"};
    switch (file) {
        case ocr::CJK_TRAD:
            if (reduced) return {{"AR PL UMing TW", "WenQuanYi Zen Hei"}, {}};
            // Ming (song), Hei and Kai faces. AR PL KaitiM is left out: the held-out AR PL UKai is Arphic's
            // Unicode extension of its very glyphs. TW-Kai is a third Kai hand of its own design. Pages drawn
            // in TW-Kai while it was untrained (30 lines, 12 and 10 pt) read 6.83 % of their characters
            // wrong, 6.92 % without LXGW WenKai, 7.00 % with cwTeXFangSong and cwTeXMing as well: a face of
            // another style does not teach an untrained Kai hand. The held-out pages (12 and 10 pt, columns,
            // 150 dpi, degraded) in AR PL UKai TW read 4.84 % wrong before TW-Kai, 2.50 % with it (3.22 %
            // with the two cwTeX faces too); Noto Serif CJK TC 1.65 % and 1.54 %.
            return {{"AR PL UMing TW", "AR PL Mingti2L Big5", "WenQuanYi Zen Hei", "WenQuanYi Micro Hei",
                     "Noto Sans CJK TC", "cwTeXKai", "LXGW WenKai", "TW-Kai"},
                    latin};
        case ocr::CJK_SIMP:
            if (reduced) return {{"AR PL UMing CN", "WenQuanYi Micro Hei"}, {}};
            // TW-Kai and the cwTeX faces draw the classes they have a glyph for. The held-out pages read
            // 5.98 % of their characters wrong in AR PL UKai CN before, 3.63 % so (3.66 % with TW-Kai alone);
            // Noto Serif CJK SC 1.52 % and 1.24 % (1.59 %).
            return {{"AR PL UMing CN", "AR PL SungtiL GB", "WenQuanYi Zen Hei", "WenQuanYi Micro Hei",
                     "Noto Sans CJK SC", "LXGW WenKai", "cwTeXKai", "TW-Kai", "cwTeXFangSong", "cwTeXMing"},
                    latin};
        case ocr::CJK_JIS:
            if (reduced) return {{"IPAMincho", "IPAGothic"}, {}};
            // Mincho, Gothic and LXGW WenKai's textbook (kai) hand. The held-out pages read 4.0 % of their
            // characters wrong before, 3.9 % with IPAexMincho and LXGW WenKai, 4.6 % with the rounded
            // MotoyaLMaru as well.
            return {
                {"IPAMincho", "IPAGothic", "IPAexGothic", "Noto Sans CJK JP", "IPAexMincho", "LXGW WenKai"},
                latin};
        default:
            if (reduced) return {{"NanumGothic", "Baekmuk Batang"}, {}};
            // UnGungseo, NanumBarunGothic and NanumSquareRound are held out. Neither the brush and pen faces
            // UnPilgi and UnPenheulim nor UnShinmun, UnGraphic and Baekmuk Dotum read the held-out pages
            // better (20.2 % to 23.1 % of their characters wrong with the last three, by the order of the
            // faces alone, which seeds the damage; 22.3 % with all five, 20.5 % without), so kocr keeps
            // these.
            return {{"NanumGothic", "NanumMyeongjo", "UnBatang", "UnDotum", "Baekmuk Batang", "Baekmuk Gulim",
                     "Noto Sans CJK KR"},
                    latin};
    }
}

}  // namespace

std::uint64_t CjkSeedOf(std::uint64_t runSeed, ocr::CjkDataFile file) {
    return runSeed + static_cast<std::uint64_t>(file);
}

bool CjkConfigNamed(const std::string& name, ocr::CjkDataFile file, CjkSampleConfig* config) {
    if (name != "full" && name != "reduced") return false;
    const bool reduced = name == "reduced";
    config->name = name;
    config->fonts = FontsOf(file, reduced);
    config->variants = reduced ? 6 : 8;
    config->classLimit = reduced ? 300 : 0;
    config->seed = CjkSeedOf(kCjkDefaultSeed, file);
    // The full cocr_sim's first block (GB level 1, the characters of ordinary text) weighs twice in the
    // discriminant, within classes as between them, and in the share of templates and cluster places, so that
    // the directions that part its look-alikes are kept. Measured with TW-Kai left out of training, on its
    // dev pages and the other dev faces' (12 and 10 pt, columns, 150 dpi, degraded): Kai 3.44 % of the
    // characters wrong before, 3.28 % so, Song 23.77 and 23.50, Hei 1.35 and 1.31. The dev pages of the full
    // training (every dev face trained), seeds 0x43a5eed0 and 0x43a5efd0: 7.13 and 7.16 % before, 7.15
    // and 7.08 % so. Four times: Kai 3.14 % left out, but 7.27 and 7.38 % trained; 16 times: Kai 3.49 %;
    // learning vector quantisation of the first block's templates (8 passes, at 4): Kai 2.82 %, Hei 1.80 %.
    if (file == ocr::CJK_SIMP && !reduced) {
        config->firstBlockWeight = 2;
        config->weighWithin = true;
    }
    // Hangul syllables differ in small parts: kocr is drawn from 20 px up, and its first block weighs 64
    // times in the discriminant and in the share of templates and cluster places, so the directions that part
    // syllables are kept (measured on held-out Noto Serif CJK KR: 0.82 top-1 at equal weights, 0.89 so).
    // The scatter within classes takes the same weight (the spread of Hangul cells, not of the far more
    // numerous Hanja cells, is what the projection must whiten), under a lighter shrinkage. Measured with
    // NanumMyeongjo left out of training and read at 32 px: 0.830 top-1 before, 0.863 with the weight,
    // 0.876 with shrinkage 0.001 as well (0.01 and 0.1: 0.863 and 0.825; 0.0002: 0.869; 12 templates a
    // Hangul class and 3 for the others: no gain). Learning vector quantisation of the Hangul templates
    // against their nearest rivals, 8 passes: 0.896 (3 passes 0.892; twice the step 0.876; 12 cells a
    // Hangul class and font in place of 8, without it: 0.873).
    if (file == ocr::CJK_KSC) {
        config->minPixels = 20;
        config->firstBlockWeight = 64;
        config->weighWithin = true;
        config->shrinkage = 0.001;
        config->refinePasses = 8;
        // Print of a face never drawn falls a little off the training cells, often nearest another cluster
        // than theirs, and kocr reads the nearest cluster's members alone: a syllable that is not one of
        // them is not even a candidate (관 in Noto Serif CJK KR from 32 px up, nearest the cluster of 판).
        // The Hangul classes also take the other near clusters of their cells, before the Hanja's further
        // clusters (the letters, digits and symbols keep theirs). Pages of 30 lines in faces neither trained
        // nor held out (UnShinmun, UnGraphic, Baekmuk Dotum and Headline; 12 and 10 pt at 300 dpi, 12 pt at
        // 150 dpi): 30.5 % of their characters wrong before, 28.0 % so, 25.4 % with the ems spread over
        // 20-64 px as well (DamageOf; before, the bands under 20 px were drawn at 20, 3 of 8 cells); Hanja
        // drawn alone in UnShinmun at 48 px: 0.82 top-1 before, 0.65 so.
        config->nearFirstBlock = true;
        // The full kocr takes the other files' 1200: the Korean line's fixed steps are sized for distances
        // of that order. At 550 a cell's score, doubled only above 1851, never grew for a poor match, so
        // the consonant and the bar of an untrained face's 지 read X (956) and 1 (3) cost less than 지
        // (567, counted twice) and the syllable split; and the phrase pass's 30 k^2 off a k-syllable
        // phrase outweighed the classifier's choices more often (합 -> 할 24 times, 17 at 1200). Dev pages
        // in Baekmuk Dotum and UnShinmun (neither trained nor held out): 10.77 % of their characters
        // wrong at 550, 6.34 % at 1200; with a second training seed 11.18 % and 7.04 %. The reduced file
        // keeps 550: on its few hundred Hangul classes 1200 sends the untrained syllables past the
        // reject, where the Korean build reads them as letters.
        config->medianTarget = reduced ? 550 : 1200;
    }
    return true;
}

std::string HeldOutFamily(ocr::CjkDataFile file) {
    static const char* const kHeldOut[] = {"Noto Serif CJK TC", "Noto Serif CJK SC", "Noto Serif CJK JP",
                                           "Noto Serif CJK KR"};
    return kHeldOut[file];
}

int CjkCommand(const std::vector<std::string>& args) {
    std::string configName = "full", out = OCRTRAIN_CJK_DATA_DIR, files = "trad,sim,jis,ksc", fonts, measured,
                seedText;
    bool check = false;
    int threads = static_cast<int>(std::min(3u, std::max(1u, std::thread::hardware_concurrency())));
    const std::string usage =
        "usage: ocrtrain cjk [--config full|reduced] [--out DIR] [--threads N] [--files trad,sim,jis,ksc]\n"
        "                   [--fonts FAMILY,...]   (in place of the configuration's CJK training families)\n"
        "                   [--measure FAMILY]     (the family measured after the fit, in place of the "
        "held-out one)\n"
        "                   [--seed S]             (decimal or 0x hex: another training's draws and fit)\n"
        "       ocrtrain cjk --check [DIR]\n";
    toolcli::CommandLine line("ocrtrain", usage);
    // --check takes the argument right after it, when there is one, as the folder to check.
    bool afterCheck = false;
    const auto value = [&afterCheck](std::string* to) {
        return [to, &afterCheck](const std::string& v) {
            *to = v;
            afterCheck = false;
        };
    };
    std::string stray;
    line.option("--config", value(&configName))
        .option("--out", value(&out))
        .option("--threads",
                [&](const std::string& v) {
                    threads = std::max(1, std::atoi(v.c_str()));
                    afterCheck = false;
                })
        .option("--files", value(&files))
        .option("--fonts", value(&fonts))
        .option("--measure", value(&measured))
        .option("--seed", value(&seedText))
        .flag("--check",
              [&] {
                  check = true;
                  afterCheck = true;
              })
        .onArgument([&](const std::string& a) {
            if (afterCheck && stray.empty())
                out = a;
            else if (stray.empty())
                stray = a;
            afterCheck = false;
        });
    if (auto status = line.parse(args, std::cout, std::cerr)) return *status;
    if (!stray.empty()) return line.error(std::cerr, "cjk takes no " + stray);
    std::vector<ocr::CjkDataFile> chosen;
    std::stringstream list(files);
    for (std::string key; std::getline(list, key, ',');) {
        int f = 0;
        while (f < ocr::CJK_FILE_COUNT && key != kFileKeys[f])
            ++f;
        if (f == ocr::CJK_FILE_COUNT)
            return line.error(std::cerr, "unknown file \"" + key + "\" (trad, sim, jis or ksc)");
        chosen.push_back(static_cast<ocr::CjkDataFile>(f));
    }
    if (check) {
        int faults = 0;
        for (ocr::CjkDataFile f : chosen)
            faults += CheckFile(out, f);
        return faults ? 1 : 0;
    }
    std::vector<CjkSampleConfig> configs(ocr::CJK_FILE_COUNT);
    for (ocr::CjkDataFile f : chosen)
        if (!CjkConfigNamed(configName, f, &configs[f]))
            return line.error(std::cerr, "unknown configuration \"" + configName + "\" (full or reduced)");
    if (!seedText.empty()) {
        std::uint64_t seed = 0;
        if (!SeedOfText(seedText, &seed))
            return line.error(std::cerr,
                              "--seed takes a number (decimal or 0x hex), not \"" + seedText + "\"");
        for (ocr::CjkDataFile f : chosen)
            configs[f].seed = CjkSeedOf(seed, f);
    }
    if (!fonts.empty()) {
        std::vector<std::string> families;
        std::stringstream names(fonts);
        for (std::string family; std::getline(names, family, ',');)
            families.push_back(family);
        for (ocr::CjkDataFile f : chosen)
            configs[f].fonts.families = families;
    }
    // Every family is looked up before anything is drawn or written: a missing one names its package.
    for (ocr::CjkDataFile f : chosen) {
        GlyphDrawer probe;
        std::vector<std::string> families = configs[f].fonts.families;
        families.insert(families.end(), configs[f].fonts.latinFamilies.begin(),
                        configs[f].fonts.latinFamilies.end());
        std::string error;
        if (!probe.Open(families, &error)) {
            std::cerr << "ocrtrain: " << error << "; nothing was written\n";
            return 1;
        }
    }
    std::error_code made;
    std::filesystem::create_directories(out, made);
    const auto start = std::chrono::steady_clock::now();
    for (ocr::CjkDataFile f : chosen) {
        const ocr::CjkClassifierLayout& l = ocr::CjkLayout(f);
        const auto fileStart = std::chrono::steady_clock::now();
        const std::vector<CjkClass> classes = CjkClassesOf(f);
        CjkSamples samples;
        std::string error;
        if (!CollectCjkSamples(f, classes, configs[f], threads, &samples, &error)) {
            std::cerr << "ocrtrain: " << error << "\n";
            return 1;
        }
        const double drawn = SecondsSince(fileStart);
        // Clean cells of the held-out family at 32 px, for the run's report only.
        CjkSamples heldOut;
        CjkSampleConfig heldOutConfig = configs[f];
        heldOutConfig.fonts = {{measured.empty() ? HeldOutFamily(f) : measured}, {}};
        heldOutConfig.variants = 1;
        heldOutConfig.cleanPixels = 32;
        const bool measureHeldOut = CollectCjkSamples(f, classes, heldOutConfig, threads, &heldOut, &error);
        CjkFitOptions options;
        if (measureHeldOut) options.heldOut = &heldOut;
        options.threads = threads;
        options.unionOfFour = f != ocr::CJK_KSC;
        options.firstBlockWeight = configs[f].firstBlockWeight;
        options.seed = configs[f].seed;
        options.weighWithin = configs[f].weighWithin;
        options.nearFirstBlock = configs[f].nearFirstBlock;
        options.shrinkage = configs[f].shrinkage;
        options.medianTarget = configs[f].medianTarget;
        options.maxTemplates = configs[f].maxTemplates;
        options.refinePasses = configs[f].refinePasses;
        ocr::CjkClassifierModel model;
        CjkFitReport report;
        if (!FitCjkModel(f, classes, samples, options, &model, &report, &error)) {
            std::cerr << "ocrtrain: " << error << "\n";
            return 1;
        }
        const std::vector<std::uint8_t> bytes = ocr::CjkEncodeData(f, model, &error);
        if (bytes.empty()) {
            std::cerr << "ocrtrain: " << l.name << ": " << error << "\n";
            return 1;
        }
        const std::string path = (std::filesystem::path(out) / l.name).string();
        if (!WriteByRename(path, bytes, &error)) {
            std::cerr << "ocrtrain: " << error << "\n";
            return 1;
        }
        std::printf(
            "cjk %s %s: %zu cells of %d classes in %zu faces (%.1f s), %d templates, members %u/%u, "
            "scale %.1f; training cells: top1=%.4f (every template %.4f) top10=%.4f median=%u below2000=%.4f "
            "(%.1f s)\n",
            configName.c_str(), l.name, samples.features.size(), samples.classesDrawn,
            configs[f].fonts.families.size() + configs[f].fonts.latinFamilies.size(), drawn,
            report.templatesUsed, report.membersUsed, report.memberCapacity, report.scale, report.top1,
            report.bruteTop1, report.top10, report.medianCorrect, report.below2000, SecondsSince(fileStart));
        if (measureHeldOut)
            std::printf(
                "cjk %s %s: held out %s at 32 px, first block: top1=%.4f (every template %.4f) "
                "below2000=%.4f\n",
                configName.c_str(), l.name, heldOutConfig.fonts.families[0].c_str(), report.heldOutTop1,
                report.heldOutBruteTop1, report.heldOutBelow2000);
        std::fflush(stdout);
        if (CheckFile(out, f) != 0) return 1;
    }
    std::printf("cjk %s: wrote %zu files to %s (%.1f s in all)\n", configName.c_str(), chosen.size(),
                out.c_str(), SecondsSince(start));
    return 0;
}

}  // namespace ocrtrain

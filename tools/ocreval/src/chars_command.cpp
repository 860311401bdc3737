// ocreval chars: every class of a CJK classifier file drawn alone in one font at one size, as a clean cell
// cropped to its ink, and classified by the language's classifier over the files in the data directory.
// Prints top-1 and top-10 by class block, the distance histogram of correct readings, and last
// `top1=F top10=F below2000=F` over the first CJK block.
//
//   ocreval chars --lang 1-4 --font FAMILY [--size PX] [--data DIR] [--misses N]
#include <algorithm>
#include <cstdio>
#include <iostream>

#include "eval_commands.h"
#include "langres/data_directory.h"
#include "langres/langres_services.h"
#include "ocrcharrec/cjk_classifier.h"
#include "ocrcharrec/cjk_data.h"
#include "ocrtrain/cjk_classes.h"
#include "ocrtrain/cjk_samples.h"

#ifndef OCREVAL_DATA_DIR
#define OCREVAL_DATA_DIR "data"
#endif

namespace ocreval {

namespace {

constexpr int kBin = 250, kBins = 13;

struct BlockTally {
    const char* name;
    int cells = 0, top1 = 0, top10 = 0;
};

const char* BlockName(ocr::CjkDataFile file, const ocr::CjkClassifierLayout& l, std::uint32_t c) {
    if (c < l.F) {
        static const char* const kFirst[] = {"Big5 level 1", "GB level 1", "kana and JIS level 1",
                                             "KS Hangul"};
        return kFirst[file];
    }
    if (c < l.H) return file == ocr::CJK_JIS ? "JIS level 2" : "level 2";
    if (c < l.S) return file == ocr::CJK_KSC ? "KS Hanja" : "extension";
    if (c < l.A) return "symbols";
    if (c < l.digits) return "letters";
    if (c < l.asciiSymbols) return "digits";
    return "ASCII symbols";
}

int Classify(int language, ocr::CharBitmapDesc* desc, ocr::CharCandidates* out) {
    switch (language) {
        case 1:
        case 2:
            return ocr::CocrRecogChar(desc, out, nullptr);
        case 3:
            return ocr::JocrRecogChar(desc, out, nullptr);
        default:
            return ocr::KocrRecogChar(desc, out, nullptr);
    }
}

}  // namespace

int CharsCommand(const std::vector<std::string>& args) {
    std::map<std::string, std::string> options;
    std::string error;
    if (auto status =
            ReadOptions("chars", args, {"--lang", "--font", "--size", "--data", "--misses"}, &options))
        return *status;
    int language = 0, size = 32, misses = 0;
    if (!LanguageOption(options, &language) || language < 1 || language > 4 || !options.count("--font"))
        return UsageError("chars takes --lang 1-4 --font FAMILY [--size PX] [--data DIR] [--misses N]");
    if (options.count("--size") && (!IntegerOption(options, "--size", &size) || size < 8 || size > 200))
        return UsageError("--size takes 8 to 200 pixels");
    if (options.count("--misses")) IntegerOption(options, "--misses", &misses);
    const std::string family = options["--font"];
    std::string data = options.count("--data") ? options["--data"] : OCREVAL_DATA_DIR;
    if (data.empty() || data.back() != '/') data += '/';
    const auto file = static_cast<ocr::CjkDataFile>(language - 1);
    const ocr::CjkClassifierLayout& layout = ocr::CjkLayout(file);

    ocrtrain::GlyphDrawer drawer;
    if (!drawer.Open({family}, &error)) {
        std::cerr << "ocreval: " << error << "\n";
        return 1;
    }
    langres::OcrSetDataDirectory(data.c_str());
    langres::OcrInstallLangresServices();

    const std::vector<ocrtrain::CjkClass> classes = ocrtrain::CjkClassesOf(file);
    std::vector<BlockTally> blocks;
    std::vector<int> histogram(kBins, 0);
    int firstCells = 0, firstTop1 = 0, firstTop10 = 0, firstBelow = 0, uncovered = 0, shown = 0;
    ocrtrain::Damage clean;
    clean.pixels = size;
    for (std::uint32_t c = 0; c < layout.C; ++c) {
        const ocrtrain::CjkClass& cls = classes[c];
        if (cls.drawing == ocrtrain::Drawing::None) continue;
        ocrtrain::InkCell cell;
        if (!drawer.Covers(0, cls.source) || !ocrtrain::DrawCell(drawer, 0, cls, clean, 0, &cell)) {
            ++uncovered;
            continue;
        }
        ocr::CharBitmapDesc desc{0xD0,
                                 static_cast<std::uint16_t>(language == 2 ? 0x20 : 0x10),
                                 1,
                                 0,
                                 1,
                                 0,
                                 0,
                                 static_cast<std::int16_t>(cell.width),
                                 static_cast<std::int16_t>(cell.height),
                                 cell.pixels.data()};
        // The shape hints a line recognizer gives a cell of that aspect.
        const int w = cell.width, h = cell.height;
        if (w >= 2 * h) desc.hints = static_cast<std::int16_t>(0x100 | (w >= 4 * h ? 0x800 : 0));
        if (h >= 2 * w) desc.hints = static_cast<std::int16_t>(0x200 | (h >= 4 * w ? 0x800 : 0));
        ocr::CharCandidates out{};
        const int status = Classify(language, &desc, &out);
        if (status != 0) {
            std::cerr << "ocreval: the classifier cannot map " << layout.name << " in " << data << " (status "
                      << status << ")\n";
            return 1;
        }
        const char* name = BlockName(file, layout, c);
        if (blocks.empty() || blocks.back().name != name) blocks.push_back(BlockTally{name});
        BlockTally& b = blocks.back();
        ++b.cells;
        const bool right = out.count > 0 && out.codes[0] == cls.code;
        bool inTen = false;
        for (int i = 0; i < out.count && i < 10; ++i)
            inTen = inTen || out.codes[i] == cls.code;
        b.top1 += right;
        b.top10 += inTen;
        if (c < layout.F) {
            ++firstCells;
            firstTop1 += right;
            firstTop10 += inTen;
            if (right) {
                ++histogram[std::min(kBins - 1, out.distances[0] / kBin)];
                firstBelow += out.distances[0] < 2000;
            } else if (shown < misses) {
                ++shown;
                std::printf("miss class %u U+%04X read 0x%04X at %d\n", c, cls.unicode,
                            out.count ? out.codes[0] : 0, out.count ? out.distances[0] : 0);
            }
        }
    }
    std::printf(
        "%s in %s at %d px: clean renders of single characters, cropped to their ink (%d classes the face "
        "lacks)\n",
        layout.name, family.c_str(), size, uncovered);
    for (const BlockTally& b : blocks)
        std::printf("  %-22s %6d cells  top1=%.4f top10=%.4f\n", b.name, b.cells,
                    b.cells ? double(b.top1) / b.cells : 0.0, b.cells ? double(b.top10) / b.cells : 0.0);
    std::printf("distance of correct readings, first block:\n");
    for (int i = 0; i < kBins; ++i) {
        if (i < kBins - 1)
            std::printf("  %4d-%-4d %6d\n", i * kBin, (i + 1) * kBin - 1, histogram[i]);
        else
            std::printf("  %4d+     %6d\n", i * kBin, histogram[i]);
    }
    std::printf("top1=%.4f top10=%.4f below2000=%.4f\n", firstCells ? double(firstTop1) / firstCells : 0.0,
                firstCells ? double(firstTop10) / firstCells : 0.0,
                firstTop1 ? double(firstBelow) / firstTop1 : 0.0);
    return 0;
}

}  // namespace ocreval

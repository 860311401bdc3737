// The trained CJK classifier files in the data directory, checked against the engine: their layouts, the
// 32-bit bound of the projection, every template's code mapping back to the class that owns it by the
// classifiers' own code-to-class functions, classes without a character owning nothing, kocr's Hangul table
// left zero; and a trained character drawn again is read as itself by the real entry points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cocr_internal.h"
#include "langres/code_pages.h"
#include "langres/data_directory.h"
#include "langres/langres_services.h"
#include "ocrcharrec/cjk_classifier.h"
#include "ocrcharrec/cjk_data.h"
#include "ocrcjkline/ko_struct_table.h"
#include "ocrtrain/cjk_classes.h"
#include "ocrtrain/cjk_samples.h"

namespace {

using ocr::CjkDataFile;

// The Hangul syllables read in a face no configuration trains (the first, which both configurations
// train), and the most of them that may be read as another character (before: 27 at 32 px and 24 at
// 48 px, reduced files).
constexpr int kSyllables = 300;
constexpr int kMostMisses = 15;

std::vector<std::uint8_t> ReadData(const ocr::CjkClassifierLayout& l) {
    std::ifstream in(std::string(OCRTRAIN_CJK_DATA_DIR) + l.name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::uint16_t v;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}

// The class the engine gives a template code of the file, by block.
int EngineClassOf(CjkDataFile file, const ocr::CjkClassifierLayout& l, std::uint32_t cls,
                  std::uint16_t code) {
    switch (file) {
        case ocr::CJK_TRAD:
        case ocr::CJK_SIMP: {
            const bool trad = file == ocr::CJK_TRAD;
            const int grid = ocr::CocrCodeToClass(code, trad ? 0x10 : 0x20);
            // The extension block is known only through its codes: none of them is a class of the grid.
            if (cls >= l.H && cls < l.S) return grid == -1 && code >= 0x100 ? static_cast<int>(cls) : -1;
            if (cls < l.S) return grid;
            if (cls < l.A) return ocr::CocrSymbolCode(trad, cls - l.S) == code ? static_cast<int>(cls) : -1;
            return code < 0x100 ? static_cast<int>(cls) : -1;
        }
        case ocr::CJK_JIS:
            return ocr::JocrCodeToClassFull(code);
        default:
            if (cls < l.S) return ocr::KocrCodeToClass(code);
            return cls >= l.A ? (code < 0x100 ? static_cast<int>(cls) : -1) : static_cast<int>(cls);
    }
}

class CjkFilesTest : public ::testing::TestWithParam<int> {};

TEST_P(CjkFilesTest, TemplatesBelongToTheirClassesAndTheFileHoldsItsLayout) {
    const auto file = static_cast<CjkDataFile>(GetParam());
    const ocr::CjkClassifierLayout& l = ocr::CjkLayout(file);
    const ocr::CjkTableOffsets o = ocr::CjkOffsets(l);
    const std::vector<std::uint8_t> bytes = ReadData(l);
    ASSERT_EQ(bytes.size(), o.size) << l.name;
    EXPECT_EQ(ocr::CjkValidateData(file, bytes.data(), bytes.size()), "");
    for (int d = 0; d < 64; ++d) {
        std::int64_t sum = 0;
        for (int j = 0; j < 640; ++j)
            sum += std::abs(static_cast<std::int16_t>(U16(bytes, o.projection + 2 * (640 * d + j))));
        EXPECT_LT(255 * sum, std::int64_t{1} << 31) << l.name << " row " << d;
    }
    const std::vector<ocrtrain::CjkClass> classes = ocrtrain::CjkClassesOf(file);
    ASSERT_EQ(classes.size(), l.C);
    int owning = 0, wrong = 0;
    for (std::uint32_t c = 0; c < l.C; ++c) {
        const std::uint16_t from = U16(bytes, o.classStarts + 2 * c),
                            to = U16(bytes, o.classStarts + 2 * c + 2);
        if (classes[c].drawing == ocrtrain::Drawing::None) {
            EXPECT_EQ(from, to) << l.name << " class " << c;
        }
        if (to == from) continue;
        ++owning;
        for (std::uint32_t t = from; t < to; ++t) {
            const std::uint16_t code = U16(bytes, o.codes + 2 * t);
            if (EngineClassOf(file, l, c, code) != static_cast<int>(c) && ++wrong <= 5)
                ADD_FAILURE() << l.name << " template " << t << " code 0x" << std::hex << code << " in class "
                              << std::dec << c;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(owning, 300) << l.name;
    // kocr carries the Hangul structure table its generator makes, byte for byte.
    if (file == ocr::CJK_KSC) {
        const std::vector<std::uint8_t> table = ocr::HangulStructTable();
        ASSERT_EQ(table.size(), 6u * l.hangulClasses);
        for (std::uint32_t i = 0; i < 6 * l.hangulClasses; ++i)
            ASSERT_EQ(bytes[o.hangul + i], table[i]) << "Hangul structure byte " << i;
    }
}

// A character the file was trained on, drawn clean in a training font, comes back first.
TEST_P(CjkFilesTest, ATrainedCharacterIsReadAsItself) {
    const auto file = static_cast<CjkDataFile>(GetParam());
    static const char* const kFonts[] = {"AR PL UMing TW", "AR PL UMing CN", "IPAMincho", "NanumGothic"};
    ocrtrain::GlyphDrawer drawer;
    std::string error;
    ASSERT_TRUE(drawer.Open({kFonts[file]}, &error)) << error;
    langres::OcrSetDataDirectory(OCRTRAIN_CJK_DATA_DIR);
    langres::OcrInstallLangresServices();
    const std::vector<ocrtrain::CjkClass> classes = ocrtrain::CjkClassesOf(file);
    int read = 0, tried = 0;
    for (std::uint32_t c : {3u, 40u, 150u, 210u}) {
        ocrtrain::Damage clean;
        clean.pixels = 40;
        ocrtrain::InkCell cell;
        ASSERT_TRUE(ocrtrain::DrawCell(drawer, 0, classes[c], clean, 0, &cell)) << c;
        ocr::CharBitmapDesc desc{0xD0,
                                 static_cast<std::uint16_t>(file == ocr::CJK_SIMP ? 0x20 : 0x10),
                                 1,
                                 0,
                                 1,
                                 0,
                                 0,
                                 static_cast<std::int16_t>(cell.width),
                                 static_cast<std::int16_t>(cell.height),
                                 cell.pixels.data()};
        ocr::CharCandidates out{};
        const int status = file <= ocr::CJK_SIMP  ? ocr::CocrRecogChar(&desc, &out, nullptr)
                           : file == ocr::CJK_JIS ? ocr::JocrRecogChar(&desc, &out, nullptr)
                                                  : ocr::KocrRecogChar(&desc, &out, nullptr);
        ASSERT_EQ(status, 0);
        ++tried;
        read += out.count > 0 && out.codes[0] == classes[c].code;
    }
    EXPECT_GE(read, tried - 1) << ocr::CjkLayout(file).name;
}

INSTANTIATE_TEST_SUITE_P(Files, CjkFilesTest, ::testing::Range(0, 4));

// The code kocr reads first for a cell, 0 when it reads nothing.
std::uint16_t KocrFirst(const ocrtrain::InkCell& cell) {
    ocr::CharBitmapDesc desc{0xD0,
                             0x10,
                             1,
                             0,
                             1,
                             0,
                             0,
                             static_cast<std::int16_t>(cell.width),
                             static_cast<std::int16_t>(cell.height),
                             cell.pixels.data()};
    ocr::CharCandidates out{};
    if (ocr::KocrRecogChar(&desc, &out, nullptr) != 0 || out.count == 0) return 0;
    return out.codes[0];
}

// Hangul in a serif face that no configuration trains, large enough for its strokes to show, comes back as
// itself: such print falls a little off the training cells, often nearest another cluster, and kocr reads
// the nearest cluster's members alone (관 from 32 px up fell nearest the cluster of 판 and was no
// candidate). The first 300 syllables, which both configurations train, at two ems; and 관 from 32 to 64 px.
TEST(KocrUntrainedFace, HangulSyllablesAreReadAsThemselves) {
    ocrtrain::GlyphDrawer drawer;
    std::string error;
    ASSERT_TRUE(drawer.Open({"Noto Serif CJK KR"}, &error)) << error;
    langres::OcrSetDataDirectory(OCRTRAIN_CJK_DATA_DIR);
    langres::OcrInstallLangresServices();
    const std::vector<ocrtrain::CjkClass> classes = ocrtrain::CjkClassesOf(ocr::CJK_KSC);
    for (int pixels : {32, 48}) {
        ocrtrain::Damage clean;
        clean.pixels = pixels;
        int misses = 0;
        for (int c = 0; c < kSyllables; ++c) {
            ocrtrain::InkCell cell;
            ASSERT_TRUE(ocrtrain::DrawCell(drawer, 0, classes[c], clean, 0, &cell)) << c;
            misses += KocrFirst(cell) != classes[c].code;
        }
        EXPECT_LE(misses, kMostMisses) << pixels << " px";
    }
    const auto gwan = std::find_if(classes.begin(), classes.end(),
                                   [](const ocrtrain::CjkClass& c) { return c.unicode == U'관'; });
    ASSERT_NE(gwan, classes.end());
    for (int pixels : {32, 44, 48, 56, 64}) {
        ocrtrain::Damage clean;
        clean.pixels = pixels;
        ocrtrain::InkCell cell;
        ASSERT_TRUE(ocrtrain::DrawCell(drawer, 0, *gwan, clean, 0, &cell));
        EXPECT_EQ(KocrFirst(cell), gwan->code) << "관 at " << pixels << " px";
    }
}

// Every code of kocr's symbol block is one the language resources turn into a character, not □: a class
// without one reads a Korean sentence's full stop as □.
TEST(KocrSymbolBlock, EveryCodeNamesACharacter) {
    const std::uint16_t* natural = ocrtrain::KocrSymbolCodes();
    for (int k = 0; k < 10; ++k) {
        const auto engine = static_cast<std::uint16_t>((natural[k] & 0xFF) << 8 | natural[k] >> 8);
        EXPECT_NE(langres::EngineCodeToUnicode(engine, 4, 0), 0x25A1)
            << "entry " << k << std::hex << " " << natural[k];
    }
}

}  // namespace

// The Kai, FangSong and Ming faces the full Chinese files draw: each opens, names the package that ships it
// (a missing face stops the run with that name), and draws the characters that untrained Kai print was
// misread on (訊 split into 言 and 代, 支 read as 大, 為 as 烏).
TEST(CjkChineseFaces, KaiFangSongAndMingFacesDrawTheirCharacters) {
    const struct {
        const char* family;
        const char* package;
    } kFaces[] = {{"TW-Kai", "fonts-cns11643-kai"},
                  {"cwTeXKai", "fonts-cwtex-kai"},
                  {"LXGW WenKai", "fonts-lxgw-wenkai"},
                  {"cwTeXFangSong", "fonts-cwtex-fs"},
                  {"cwTeXMing", "fonts-cwtex-ming"}};
    const std::vector<ocrtrain::CjkClass> classes = ocrtrain::CjkClassesOf(ocr::CJK_TRAD);
    for (const auto& face : kFaces) {
        EXPECT_EQ(ocrtrain::PackageOfFamily(face.family), face.package) << face.family;
        ocrtrain::GlyphDrawer drawer;
        std::string error;
        ASSERT_TRUE(drawer.Open({face.family}, &error)) << error;
        for (char32_t u : std::u32string(U"訊支為")) {
            const auto cls = std::find_if(classes.begin(), classes.end(),
                                          [u](const ocrtrain::CjkClass& c) { return c.unicode == u; });
            ASSERT_NE(cls, classes.end());
            ocrtrain::Damage clean;
            clean.pixels = 40;
            ocrtrain::InkCell cell;
            ASSERT_TRUE(ocrtrain::DrawCell(drawer, 0, *cls, clean, 0, &cell)) << face.family;
            EXPECT_GT(std::count(cell.pixels.begin(), cell.pixels.end(), 1), 40) << face.family;
        }
    }
}

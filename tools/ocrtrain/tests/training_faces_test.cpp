// The faces the trainers draw: none is a held-out face of the scripts it reads or shares its design, a long
// list of faces is drawn at every other size in turn, and the scan variants damage the lines that ask for
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "alpha_builds.h"
#include "alpha_samples.h"
#include "arabic_training.h"
#include "cjk_command.h"
#include "dev_faces.h"
#include "doubled_ink.h"
#include "held_out_faces.h"
#include "thai_training.h"
#include "training_lines.h"
#include "vietnamese_training.h"

namespace ocrtrain {
namespace {

// Families that draw a held-out face's design under another name: training on them would measure the
// held-out pages on print the tables have seen.
const std::map<std::string, std::string>& SameDesign() {
    static const std::map<std::string, std::string> same = {
        {"AR PL KaitiM GB", "AR PL UKai CN"},
        {"AR PL KaitiM Big5", "AR PL UKai TW"},
        {"AR PL UKai HK", "AR PL UKai TW"},
        {"FreeSans", "FreeSerif"},
        {"FreeMono", "FreeSerif"},
        {"Linux Biolinum O", "Linux Libertine O"},
        {"Linux Libertine Display O", "Linux Libertine O"},
        {"PT Serif Caption", "PT Serif"},
        {"PT Sans Caption", "PT Sans"},
        {"NanumSquare", "NanumSquareRound"},
        {"VL PGothic", "VL Gothic"},
        {"Noto Sans Thai UI", "Noto Sans Thai"},
        {"Noto Serif CJK HK", "Noto Serif CJK TC"},
        {"Noto Sans Arabic UI", "Noto Sans Arabic"},
    };
    return same;
}

using ocreval::FaceScript;

// The held-out families of the scripts a trainer's tables read.
std::set<std::string> HeldOutFamilies(const std::vector<FaceScript>& scripts) {
    std::set<std::string> held;
    for (FaceScript s : scripts)
        for (const ocreval::HeldOutFace& f : ocreval::HeldOutFaces(s))
            held.insert(f.family);
    return held;
}

struct Trained {
    std::vector<FaceScript> scripts;  // what its tables read
    std::vector<std::string> families;
};

// Every family a trainer draws in one of its configurations, by "trainer configuration".
std::map<std::string, Trained> TrainedFamilies() {
    const std::vector<FaceScript> latin = {FaceScript::Latin};
    const std::vector<FaceScript> second = {FaceScript::Latin, FaceScript::Cyrillic, FaceScript::Greek};
    const std::vector<FaceScript> cjk[] = {{FaceScript::ChineseTraditional},
                                           {FaceScript::ChineseSimplified},
                                           {FaceScript::Japanese},
                                           {FaceScript::Korean}};
    std::map<std::string, Trained> trained;
    for (const char* name : {"full", "reduced"}) {
        AlphaConfig c;
        EXPECT_TRUE(AlphaConfigNamed(name, &c));
        trained[std::string("english ") + name] = {latin, c.families};
        for (const char* build : {"ce", "greek", "cyrillic", "turkish", "we"}) {
            EXPECT_TRUE(SecondConfigNamed(name, &c, build));
            trained[std::string(build) + " " + name] = {second, c.families};
        }
        EXPECT_TRUE(ThaiConfigNamed(name, &c));
        trained[std::string("thai ") + name] = {{FaceScript::Thai}, c.families};
        EXPECT_TRUE(ArabicConfigNamed(name, &c));
        trained[std::string("arabic ") + name] = {{FaceScript::Arabic}, c.families};
        for (const std::string& display : ArabicDisplayFaces(name))
            trained[std::string("arabic ") + name].families.push_back(display);
        EXPECT_TRUE(VietnameseConfigNamed(name, &c));
        trained[std::string("vietnamese ") + name] = {{FaceScript::Vietnamese, FaceScript::Latin},
                                                      c.families};
        for (ocr::CjkDataFile f : {ocr::CJK_TRAD, ocr::CJK_SIMP, ocr::CJK_JIS, ocr::CJK_KSC}) {
            CjkSampleConfig config;
            EXPECT_TRUE(CjkConfigNamed(name, f, &config));
            Trained& t = trained["cjk " + std::to_string(f) + " " + name];
            t.scripts = cjk[f];
            t.families = config.fonts.families;
            t.families.insert(t.families.end(), config.fonts.latinFamilies.begin(),
                              config.fonts.latinFamilies.end());
            // The file's own held-out face, which its run measures itself on.
            EXPECT_EQ(std::count(t.families.begin(), t.families.end(), HeldOutFamily(f)), 0)
                << HeldOutFamily(f);
        }
    }
    return trained;
}

// A face held out for one script may be drawn by the trainers of others (Noto Serif, the Vietnamese pages'
// face, by the English and second-generation ones), never by a trainer of its own script.
TEST(TrainingFacesTest, NoTrainerDrawsAHeldOutFaceOfItsScriptsOrItsDesign) {
    for (const auto& [trainer, t] : TrainedFamilies()) {
        const std::set<std::string> held = HeldOutFamilies(t.scripts);
        ASSERT_GE(held.size(), 2u) << trainer;  // the held-out list was read
        EXPECT_FALSE(t.families.empty()) << trainer;
        for (const std::string& f : t.families) {
            EXPECT_EQ(held.count(f), 0u) << trainer << " draws the held-out " << f;
            auto same = SameDesign().find(f);
            EXPECT_TRUE(same == SameDesign().end())
                << trainer << " draws " << f << ", the design of the held-out " << same->second;
        }
    }
}

// The Central European and Turkish tables draw no Latin dev face nor its design under another name (URW's
// Palladio, Times and Courier outlines are TeX Gyre Pagella's, Termes' and Cursor's), so that their dev
// pages stay print the tables have not seen; the other Latin trainers draw some (ocreval's dev list says
// which).
TEST(TrainingFacesTest, CentralEuropeanAndTurkishRunsDrawNoLatinDevFace) {
    const std::map<std::string, std::string> sameDesign = {{"P052", "TeX Gyre Pagella"},
                                                           {"Nimbus Roman", "TeX Gyre Termes"},
                                                           {"Nimbus Mono PS", "TeX Gyre Cursor"},
                                                           {"Gentium Plus", "Gentium Book Plus"}};
    std::set<std::string> dev;
    for (const ocreval::HeldOutFace& f : ocreval::DevFaces(FaceScript::Latin))
        dev.insert(f.family);
    ASSERT_GE(dev.size(), 5u);
    for (const char* name : {"full", "reduced"})
        for (const char* build : {"ce", "turkish"}) {
            AlphaConfig c;
            ASSERT_TRUE(SecondConfigNamed(name, &c, build));
            for (const std::string& f : c.families) {
                EXPECT_EQ(dev.count(f), 0u) << build << " " << name << " draws the dev face " << f;
                auto same = sameDesign.find(f);
                EXPECT_TRUE(same == sameDesign.end()) << build << " " << name << " draws " << f
                                                      << ", the design of the dev face " << same->second;
            }
        }
}

// What the lines of one run were: the sizes each face drew and the ink of every variant of every line.
class RecordingWorker : public LineWorker {
  public:
    struct Drawn {
        int family;
        bool bold, italic;
        int cap;
        std::size_t variant;
        std::vector<std::uint8_t> ink;
        int width, height;
        std::vector<LabelledBox> boxes;
    };
    // A box a glyph, so that the doubled lines' boxes can be checked.
    std::vector<LabelledBox> labelLine(const std::vector<ocrrender::BoxRow>& rows) override {
        std::vector<LabelledBox> boxes;
        for (const ocrrender::BoxRow& g : rows)
            if (g.level == 6)
                boxes.push_back(LabelledBox{g.left, g.top, g.left + g.width - 1, g.top + g.height - 1, 0});
        return boxes;
    }
    void visit(const TrainingLine& line) override {
        drawn.push_back(Drawn{line.face.family, line.face.bold, line.face.italic, line.cap, line.variant,
                              std::vector<std::uint8_t>(line.ink.begin(), line.ink.end()), line.width,
                              line.height, line.boxes});
    }
    std::vector<Drawn> drawn;
};

// The lines of one run of a page of one line a face and size; `pageSeeds`, when given, gathers the seeds the
// pages' text was asked for.
std::vector<RecordingWorker::Drawn> DrawLines(const AlphaConfig& config,
                                              std::set<std::uint64_t>* pageSeeds = nullptr) {
    LineSource source;
    for (char32_t c : std::u32string(U"abcdefghij"))
        source.characters.push_back(c);
    source.faceText = [pageSeeds](const std::vector<bool>&) -> LineSource::PageText {
        return [pageSeeds](std::uint64_t seed, int) {
            if (pageSeeds) pageSeeds->insert(seed);
            return std::string("bed faced a hide\n");
        };
    };
    std::vector<RecordingWorker::Drawn> all;
    int faces = 0;
    std::string error;
    EXPECT_TRUE(DrawTrainingLines(
        config, source, 1, [] { return std::make_unique<RecordingWorker>(); },
        [&](LineWorker& w) {
            auto& d = static_cast<RecordingWorker&>(w).drawn;
            all.insert(all.end(), d.begin(), d.end());
        },
        &faces, &error))
        << error;
    return all;
}

TEST(TrainingFacesTest, AFaceDrawsEveryOtherSizeAndEverySizeIsDrawn) {
    AlphaConfig config;
    config.name = "stride";
    config.families = {"DejaVu Sans", "DejaVu Serif"};
    config.capHeights = {12, 16, 20, 24};
    config.linesPerPage = 1;
    config.strictSet = false;
    config.sizeStride = 2;
    std::map<std::pair<int, int>, std::set<int>> sizesOfFace;  // (family, bold + 2 italic) -> caps
    std::map<int, std::set<int>> sizesOfFamily;
    for (const RecordingWorker::Drawn& d : DrawLines(config)) {
        sizesOfFace[{d.family, d.bold + 2 * d.italic}].insert(d.cap);
        sizesOfFamily[d.family].insert(d.cap);
    }
    ASSERT_EQ(sizesOfFace.size(), 6u);  // regular, bold and italic of both
    for (const auto& [face, caps] : sizesOfFace) {
        EXPECT_EQ(caps.size(), 2u);
        EXPECT_TRUE(caps == std::set<int>({12, 20}) || caps == std::set<int>({16, 24}));
    }
    for (const auto& [family, caps] : sizesOfFamily)
        EXPECT_EQ(caps, std::set<int>({12, 16, 20, 24})) << family;
}

// A family listed italic-only draws its italic face and no other; one not installed is refused by name.
TEST(TrainingFacesTest, AnItalicOnlyFamilyDrawsItsItalicFaceAlone) {
    AlphaConfig config;
    config.name = "italic";
    config.families = {"DejaVu Sans", "DejaVu Serif"};
    config.italicOnly = {"DejaVu Serif"};
    config.capHeights = {16};
    config.linesPerPage = 1;
    config.strictSet = false;
    std::set<std::pair<int, int>> faces;  // (family, bold + 2 italic)
    for (const RecordingWorker::Drawn& d : DrawLines(config))
        faces.insert({d.family, d.bold + 2 * d.italic});
    EXPECT_EQ(faces, (std::set<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {1, 2}}));

    config.families = {"DejaVu Sans", "No Such Family"};
    config.italicOnly = {"No Such Family"};
    LineSource source;
    source.characters = {U'a'};
    source.faceText = [](const std::vector<bool>&) -> LineSource::PageText {
        return [](std::uint64_t, int) { return std::string("a\n"); };
    };
    int drawn = 0;
    std::string error;
    EXPECT_FALSE(DrawTrainingLines(
        config, source, 1, [] { return std::make_unique<RecordingWorker>(); }, [](LineWorker&) {}, &drawn,
        &error));
    EXPECT_NE(error.find("\"No Such Family\" is not installed in an italic face"), std::string::npos)
        << error;
}

// The run's seed reaches every page's text and the specks of the damage: another seed draws other pages, the
// same seed the same ones.
TEST(TrainingFacesTest, TheRunsSeedChoosesThePagesAndTheirDamage) {
    AlphaConfig config;
    config.name = "seed";
    config.families = {"DejaVu Sans"};
    config.capHeights = {16, 20};
    config.linesPerPage = 1;
    config.strictSet = false;
    struct Run {
        std::set<std::uint64_t> pageSeeds;
        std::vector<std::vector<std::uint8_t>> specked;  // the ink of the specked variant, line by line
    };
    auto run = [&](std::uint64_t seed) {
        config.seed = seed;
        Run r;
        for (const RecordingWorker::Drawn& d : DrawLines(config, &r.pageSeeds))
            if (kVariants[d.variant].speckle > 0 && !kVariants[d.variant].heavy) r.specked.push_back(d.ink);
        return r;
    };
    const Run first = run(1), again = run(1), other = run(2);
    ASSERT_EQ(first.pageSeeds.size(), 6u);  // three faces, two sizes
    ASSERT_FALSE(first.specked.empty());
    EXPECT_EQ(again.pageSeeds, first.pageSeeds);
    EXPECT_EQ(again.specked, first.specked);
    ASSERT_EQ(other.pageSeeds.size(), first.pageSeeds.size());
    for (std::uint64_t s : other.pageSeeds)
        EXPECT_EQ(first.pageSeeds.count(s), 0u);
    EXPECT_NE(other.specked, first.specked);
}

TEST(TrainingFacesTest, ScanVariantsDamageTheLinesOfConfigurationsThatAskForThem) {
    AlphaConfig config;
    config.name = "scan";
    config.families = {"DejaVu Serif"};
    config.capHeights = {20};
    config.linesPerPage = 1;
    config.strictSet = false;
    std::set<std::size_t> plain;
    for (const RecordingWorker::Drawn& d : DrawLines(config))
        plain.insert(d.variant);
    for (std::size_t v : plain)
        EXPECT_FALSE(kVariants[v].scan) << v;
    config.scanDamage = true;
    const std::vector<RecordingWorker::Drawn> drawn = DrawLines(config);
    // The clean render of each face, and the share of its pixels each scan variant changed.
    std::map<std::pair<bool, bool>, const std::vector<std::uint8_t>*> clean;
    for (const RecordingWorker::Drawn& d : drawn)
        if (d.variant == 0) clean[{d.bold, d.italic}] = &d.ink;
    std::set<std::size_t> scans;
    for (const RecordingWorker::Drawn& d : drawn) {
        if (!kVariants[d.variant].scan) continue;
        scans.insert(d.variant);
        const std::vector<std::uint8_t>& c = *clean.at({d.bold, d.italic});
        if (kVariants[d.variant].degrees != 0) continue;  // a turned line has other sizes
        ASSERT_EQ(d.ink.size(), c.size()) << d.variant;
        long changed = 0, ink = 0;
        for (std::size_t i = 0; i < c.size(); ++i) {
            changed += d.ink[i] != c[i];
            ink += c[i];
        }
        EXPECT_GT(changed, ink / 50) << "variant " << d.variant << " left the line as it was";
        EXPECT_LT(changed, ink) << "variant " << d.variant << " is no longer the line";
    }
    std::set<std::size_t> all;
    for (std::size_t v = 0; v < kVariantCount; ++v)
        if (kVariants[v].scan) all.insert(v);
    EXPECT_EQ(scans, all);
    EXPECT_GE(all.size(), 5u);
}

// Small print is taught doubled as well, as the page road binarises a block of it: each clean and blurred
// line again at twice its size through the engine's interpolated binariser, its boxes doubled and their ink
// inside them; print at or above the doubled cap height, and configurations that do not ask, draw none.
TEST(TrainingFacesTest, SmallPrintIsTaughtDoubledAsThePageRoadBinarisesIt) {
    AlphaConfig config;
    config.name = "doubled";
    config.families = {"DejaVu Serif"};
    config.italicOnly = {"DejaVu Serif"};
    config.capHeights = {12, kDoubledCapHeight};
    config.linesPerPage = 1;
    config.strictSet = false;
    const auto caps = [](const std::vector<RecordingWorker::Drawn>& drawn) {
        std::set<int> c;
        for (const RecordingWorker::Drawn& d : drawn)
            c.insert(d.cap);
        return c;
    };
    EXPECT_EQ(caps(DrawLines(config)), (std::set<int>{12, kDoubledCapHeight}));
    config.doubledSmallPrint = true;
    const std::vector<RecordingWorker::Drawn> drawn = DrawLines(config);
    EXPECT_EQ(caps(drawn), (std::set<int>{12, 24, kDoubledCapHeight}));
    std::map<std::size_t, const RecordingWorker::Drawn*> drawnSize;
    for (const RecordingWorker::Drawn& d : drawn)
        if (d.cap == 12) drawnSize[d.variant] = &d;
    std::set<std::size_t> doubledVariants;
    for (const RecordingWorker::Drawn& d : drawn) {
        if (d.cap != 24) continue;
        doubledVariants.insert(d.variant);
        const RecordingWorker::Drawn& small = *drawnSize.at(d.variant);
        ASSERT_EQ(d.width, 2 * small.width);
        ASSERT_EQ(d.height, 2 * small.height);
        ASSERT_EQ(d.boxes.size(), small.boxes.size());
        long inBoxes = 0, all = 0, smallInk = 0;
        for (std::uint8_t p : small.ink)
            smallInk += p;
        for (std::uint8_t p : d.ink)
            all += p;
        for (std::size_t b = 0; b < d.boxes.size(); ++b) {
            EXPECT_EQ(d.boxes[b].left, 2 * small.boxes[b].left);
            EXPECT_EQ(d.boxes[b].bottom, 2 * small.boxes[b].bottom + 1);
            const long n = InkInside(d.ink, d.width, d.height, d.boxes[b]);
            EXPECT_GT(n, 0) << "glyph " << b << " lost its ink";
            inBoxes += n;
        }
        EXPECT_GE(inBoxes, all * 4 / 5) << "variant " << d.variant << ": ink outside the glyphs";
        // About four times the drawn size's ink (more where the threshold of the drawn size thins a blurred
        // line), and not that ink made twice as large: the binariser draws its own edges.
        EXPECT_GT(all, 2 * smallInk) << d.variant;
        EXPECT_LT(all, 12 * smallInk) << d.variant;
        long differ = 0;
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.width; ++x)
                differ += d.ink[static_cast<std::size_t>(y) * d.width + x] !=
                          small.ink[static_cast<std::size_t>(y / 2) * small.width + x / 2];
        EXPECT_GT(differ, all / 50) << "variant " << d.variant << " is the drawn line made twice as large";
    }
    EXPECT_EQ(doubledVariants, (std::set<std::size_t>{0, 3}));
}

// The interpolated binarisation of an image the binariser refuses (doubled, a side under the 5 pixels its
// smoothing takes), or whose pixels do not fill its size, is no ink.
TEST(TrainingFacesTest, AnImageTheBinariserRefusesGivesNoDoubledInk) {
    GrayImage tiny{2, 2, std::vector<std::uint8_t>(4, 0)};
    std::vector<std::uint8_t> ink(4, 1);
    EXPECT_FALSE(DoubledInk(tiny, &ink));
    EXPECT_TRUE(ink.empty());
    GrayImage wrongSize{20, 20, std::vector<std::uint8_t>(10, 0)};
    EXPECT_FALSE(DoubledInk(wrongSize, &ink));
}

// Which second-generation tables learn the scan variants in the full configuration (the reduced one draws
// none), and at which share of the sizes: the Turkish tables read degraded pages far worse without them,
// and clean ones worse when they draw half the sizes. Only the full Central European tables learn small
// print doubled.
TEST(TrainingFacesTest, FullSecondGenerationTablesThatLearnTheScanVariants) {
    const struct {
        const char* build;
        bool scans;
        int sizeStride;
        bool doubled;
        bool lookAlikes;
    } cases[] = {{"ce", false, 1, true, false},
                 {"turkish", true, 1, false, false},
                 {"greek", true, 2, false, false},
                 {"cyrillic", true, 2, false, false},
                 {"we", true, 2, true, true}};
    for (const auto& c : cases) {
        AlphaConfig full, reduced;
        ASSERT_TRUE(SecondConfigNamed("full", &full, c.build));
        ASSERT_TRUE(SecondConfigNamed("reduced", &reduced, c.build));
        EXPECT_EQ(full.scanDamage, c.scans) << c.build;
        EXPECT_FALSE(reduced.scanDamage) << c.build;
        EXPECT_EQ(full.sizeStride, c.sizeStride) << c.build;
        EXPECT_EQ(full.doubledSmallPrint, c.doubled) << c.build;
        EXPECT_FALSE(reduced.doubledSmallPrint) << c.build;
        EXPECT_EQ(full.lookAlikeMargins, c.lookAlikes) << c.build;
        EXPECT_FALSE(reduced.lookAlikeMargins) << c.build;
    }
}

// The full Korean file's distances take the scale of the other CJK files, for which the Korean line's fixed
// steps are sized (a score doubled above 1851, 30 k^2 off a k-syllable phrase): at 550 an untrained face's
// 지 split into X and 1 on the dev pages. The reduced file keeps 550, where 1200 sends its untrained
// syllables past the reject.
TEST(TrainingFacesTest, FullKoreanFileTakesTheOtherCjkFilesDistanceScale) {
    CjkSampleConfig korean, reducedKorean;
    ASSERT_TRUE(CjkConfigNamed("full", ocr::CJK_KSC, &korean));
    ASSERT_TRUE(CjkConfigNamed("reduced", ocr::CJK_KSC, &reducedKorean));
    for (ocr::CjkDataFile f : {ocr::CJK_TRAD, ocr::CJK_SIMP, ocr::CJK_JIS}) {
        CjkSampleConfig other;
        ASSERT_TRUE(CjkConfigNamed("full", f, &other));
        EXPECT_EQ(korean.medianTarget, other.medianTarget) << f;
    }
    EXPECT_EQ(korean.medianTarget, 1200.0);
    EXPECT_EQ(reducedKorean.medianTarget, 550.0);
}

}  // namespace
}  // namespace ocrtrain

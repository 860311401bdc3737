// The Arabic trainer: how a glyph cluster of a shaped word is labelled (form, lam-alef, ligatures, mirrored
// signs), how joining is read from the word, the two sets the build matches against, the faces no run draws,
// the class the display faces do not teach and the tables the build generated; and classes that never meet in
// a candidate list left apart by the fit's report.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "alpha_fit.h"
#include "alpha_source.h"
#include "alphaline_arabic/arabic_classes.h"
#include "alphaline_arabic/arabic_records.h"
#include "alphaline_arabic/letter_classifier.h"
#include "arabic_training.h"
#include "dev_faces.h"
#include "page_render.h"
#include "script_builds.h"

namespace ocrtrain {
namespace {

TEST(ArabicTrainingTest, ClustersAreLabelledByTheirFormInTheWord) {
    struct Case {
        const char32_t* text;
        bool before, after;
        int set, classNumber;
    } cases[] = {
        {U"\u0628", false, false, 0, 111},        // beh isolated U+FE8F
        {U"\u0628", false, true, 0, 113},         // initial U+FE91
        {U"\u0628", true, true, 0, 114},          // medial U+FE92
        {U"\u0628", true, false, 0, 112},         // final U+FE90
        {U"\u0627", true, false, 0, 110},         // alef final U+FE8E
        {U"\u0621", true, true, 0, 96},           // hamza has one form
        {U"\u0629", true, true, 0, 116},          // teh marbuta has no medial: its final U+FE94
        {U"\u0628\u064E", false, false, 0, 111},  // a vowel sign rides on its letter
        {U"\u0644\u0627", false, false, 0, 219},  // lam-alef isolated U+FEFB
        {U"\u0644\u0627", true, false, 0, 220},   // and final U+FEFC
        {U"\u0644\u0623", false, false, 0, 215},
        {U"\u0628\u0645", false, false, 1, 0},        // U+FC08 beh-meem isolated
        {U"\u0628\u0645", false, true, 1, 35},        // U+FC9F beh-meem initial
        {U"\u0628\u0631", true, false, 1, 19},        // U+FC6A beh-reh final
        {U"\u0644\u0645\u062D", false, true, 1, 64},  // U+FD88 lam-meem-hah initial
        {U"\uFC08", false, false, 1, 0},              // the ligature's own code
        {U"\u0663", false, false, 0, 224},            // Arabic-Indic three
        {U"\u066A", false, false, 0, 240},
        {U"\uFE70", false, false, 0, 231},  // the spacing form of fathatan
        {U"%", false, false, 0, 68},
        {U"\u00AB", false, false, 0, 94},
        {U"q", false, false, 0, 16},
        {U"\u0628\u0645", true, true, -1, 0},  // no medial ligature is a class
        {U"\u0628\u062F\u0645", false, false, -1, 0},
        {U" ", false, false, -1, 0},
        {U"\u00E9", false, false, -1, 0},
    };
    for (const Case& c : cases) {
        const std::u32string text = c.text;
        SCOPED_TRACE(std::to_string(text[0]) + " of " + std::to_string(text.size()));
        const ArabicLabel label = LabelOfArabicText(text, c.before, c.after);
        EXPECT_EQ(label.set, c.set);
        if (c.set >= 0) {
            EXPECT_EQ(label.classNumber, c.classNumber);
        }
    }
}

TEST(ArabicTrainingTest, JoiningComesFromTheNeighboursJoiningTypes) {
    struct Case {
        const char32_t* word;
        const char* joins;  // per character: b joins before, a after, 2 both, - neither
    } cases[] = {
        {U"\u0628\u064A\u062A", "a2b"},         // beh yeh teh
        {U"\u062F\u0627\u0631", "---"},         // dal alef reh join nothing after them
        {U"\u0628\u064E\u064A\u062A", "a-2b"},  // the fatha is skipped over
        {U"\u0644\u0627", "ab"},
        {U"\u0628\u0621\u0628", "---"},  // hamza joins neither side
        {U"a\u0628", "--"},
    };
    for (const Case& c : cases) {
        const std::vector<Joining> j = JoiningOfWord(c.word);
        std::string got;
        for (const Joining& k : j)
            got += k.before && k.after ? '2' : k.before ? 'b' : k.after ? 'a' : '-';
        EXPECT_EQ(got, c.joins);
    }
}

TEST(ArabicTrainingTest, TheTwoSetsAndHowTheirClassesMeet) {
    const std::vector<ScriptSet> sets = ArabicSets();
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].expected.classes, 241);
    EXPECT_EQ(sets[0].expected.prototypes, 705);
    EXPECT_EQ(sets[0].expected.shift, 7);
    EXPECT_EQ(sets[1].expected.classes, 70);
    EXPECT_EQ(sets[1].expected.prototypes, 92);
    EXPECT_EQ(sets[1].expected.shift, 5);
    const std::vector<std::uint32_t>& letters = sets[0].rivals;
    ASSERT_EQ(letters.size(), 241u);
    EXPECT_EQ(letters[231], 0u);                        // the vowel signs are in no subset
    EXPECT_EQ(letters[113], 1u << 5);                   // beh initial: initial with marks only
    EXPECT_NE(letters[109] & letters[11], 0u);          // alef isolated meets l
    EXPECT_EQ(letters[113] & letters[114], 0u);         // initial and medial never meet
    EXPECT_EQ(sets[0].groups[11], sets[0].groups[34]);  // l and I look alike
    EXPECT_NE(sets[0].groups[109], sets[0].groups[11]);
    // Ligatures meet within the lists of one form: beh-meem isolated and initial never do.
    EXPECT_EQ(sets[1].rivals[0] & sets[1].rivals[35], 0u);
    EXPECT_NE(sets[1].rivals[0] & sets[1].rivals[1], 0u);
    ASSERT_NE(ScriptBuildNamed("arabic"), nullptr);
    EXPECT_EQ(ScriptBuildNamed("thai-ish"), nullptr);
}

// No run draws a dev face of the script (two square Kufi faces, a sans one and a Naskh text face), among its
// text faces or its display faces: the pages read in them to choose what to mend would otherwise be print the
// tables have seen.
TEST(ArabicTrainingTest, NoRunDrawsADevFace) {
    const std::vector<ocreval::HeldOutFace> dev = ocreval::DevFaces(ocreval::FaceScript::Arabic);
    ASSERT_GE(dev.size(), 4u);
    EXPECT_EQ(std::count_if(dev.begin(), dev.end(),
                            [](const ocreval::HeldOutFace& f) { return std::string(f.style) == "naskh"; }),
              1);
    for (const char* name : {"full", "reduced"}) {
        AlphaConfig c;
        ASSERT_TRUE(ArabicConfigNamed(name, &c));
        ASSERT_FALSE(c.families.empty()) << name;
        const std::vector<std::string> display = ArabicDisplayFaces(name);
        for (const ocreval::HeldOutFace& f : dev) {
            EXPECT_EQ(std::count(c.families.begin(), c.families.end(), f.family), 0)
                << name << " draws the dev face " << f.family;
            EXPECT_EQ(std::count(display.begin(), display.end(), f.family), 0)
                << name << " draws the dev face " << f.family << " among its display faces";
        }
    }
}

// Naskh print that follows the written hand leans its alef and lam, and tables that never saw one read a
// leaning initial lam as a tooth letter (then noon). The full run also cuts each clean line leaning; the
// reduced run leans none, so CI's tables stay as they were. The leaning copy of a rendered word keeps its
// ink, each glyph box still holds its glyph's ink, and the alef leans by the rows it rises.
TEST(ArabicTrainingTest, TheFullRunCutsALeaningCopyOfACleanLine) {
    EXPECT_GT(ArabicLeanOf("full"), 0.1);
    EXPECT_EQ(ArabicLeanOf("reduced"), 0.0);
    // A lone alef and the book (alef, lam, kaf, teh, alef, beh) in Amiri, right to left.
    const ocrrender::RenderOptions book{"\u0627 \u0627\u0644\u0643\u062A\u0627\u0628", "Amiri", 20, 300,
                                        ocrrender::Layout::Rtl};
    ocrrender::RenderedPage page;
    std::string error;
    ASSERT_TRUE(ocrrender::RenderPage(book, &page, &error)) << error;
    std::vector<std::uint8_t> ink;
    std::vector<LabelledBox> boxes;
    for (std::uint8_t gray : page.gray)
        ink.push_back(gray < 128);
    for (const ocrrender::BoxRow& g : page.boxes)
        if (g.level == 6)
            boxes.push_back(LabelledBox{g.left, g.top, g.left + g.width - 1, g.top + g.height - 1, 0});
    ASSERT_GE(boxes.size(), 4u);
    // The lone alef is the rightmost glyph, a word space away from the others.
    auto rightmost = [](const std::vector<LabelledBox>& in) {
        return *std::max_element(in.begin(), in.end(), [](const LabelledBox& a, const LabelledBox& b) {
            return a.right < b.right;
        });
    };
    const LabelledBox alef = rightmost(boxes);
    // How far the ink of a box's top fifth lies right of its bottom fifth's, and how many rows apart they
    // are.
    struct Lean {
        double columns = 0, rows = 0;
    };
    auto lean = [&](const std::vector<std::uint8_t>& in, int width, const LabelledBox& b) {
        const int fifth = (b.bottom - b.top + 1) / 5;
        double sums[2][2] = {};
        int counts[2] = {};
        for (int y = b.top; y <= b.bottom; ++y)
            for (int x = b.left; x <= b.right; ++x)
                if (in[static_cast<std::size_t>(y) * width + x] &&
                    (y < b.top + fifth || y > b.bottom - fifth)) {
                    const int k = y < b.top + fifth ? 0 : 1;
                    sums[k][0] += x, sums[k][1] += y, ++counts[k];
                }
        EXPECT_TRUE(counts[0] && counts[1]);
        return Lean{sums[0][0] / std::max(counts[0], 1) - sums[1][0] / std::max(counts[1], 1),
                    sums[1][1] / std::max(counts[1], 1) - sums[0][1] / std::max(counts[0], 1)};
    };
    const Lean upright = lean(ink, page.width, alef);
    ASSERT_LT(std::abs(upright.columns), 3.0);
    ASSERT_GT(upright.rows, 20.0);
    for (double by : {0.25, -0.25}) {
        SCOPED_TRACE(by);
        const LeaningLine leaning = LeanLine(ink, page.width, page.height, boxes, by);
        ASSERT_EQ(leaning.boxes.size(), boxes.size());
        EXPECT_EQ(std::count(leaning.ink.begin(), leaning.ink.end(), 1),
                  std::count(ink.begin(), ink.end(), 1));
        for (std::size_t b = 0; b < boxes.size(); ++b)
            EXPECT_GE(InkInside(leaning.ink, leaning.width, page.height, leaning.boxes[b]),
                      InkInside(ink, page.width, page.height, boxes[b]));
        // The alef's top moves by the lean over the rows between its top and bottom, to a pixel.
        const Lean leant = lean(leaning.ink, leaning.width, rightmost(leaning.boxes));
        EXPECT_NEAR(leant.columns - upright.columns, by * upright.rows, 1.0);
    }
}

// DejaVu Sans draws Arabic in its regular and bold faces and none in its oblique: a run that names it trains
// on the two with Arabic and leaves the oblique out by name (it once died dividing by the oblique's empty
// letter list); a family that draws no Arabic at all is refused by name.
TEST(ArabicTrainingTest, AFaceWithoutArabicLettersIsLeftOutByName) {
    AlphaConfig config;
    ASSERT_TRUE(ArabicConfigNamed("reduced", &config));
    config.families = {"DejaVu Sans"};
    config.capHeights = {20};
    config.linesPerPage = 2;
    ScriptSamples samples;
    std::string error;
    testing::internal::CaptureStderr();
    const bool drawn = CollectArabicSamples(config, 1, &samples, &error);
    const std::string notes = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(drawn) << error;
    EXPECT_NE(notes.find("\"DejaVu Sans\" italic draws none of the script's letters: left out"),
              std::string::npos)
        << notes;
    EXPECT_EQ(notes.find("bold"), std::string::npos) << notes;
    EXPECT_EQ(samples.summary.rfind("2 faces, ", 0), 0u) << samples.summary;
    ASSERT_EQ(samples.sets.size(), 2u);
    EXPECT_FALSE(samples.sets[0].empty());

    config.families = {"DejaVu Sans", "DejaVu Serif"};
    EXPECT_FALSE(CollectArabicSamples(config, 1, &samples, &error));
    EXPECT_EQ(error, "font family \"DejaVu Serif\" draws none of the script's letters");
}

// Most display faces draw the Arabic-Indic one as the very bar of their alef; taught from them, it came first
// for the alef of square Kufi print. Their glyphs of that class are left out, in their order, and every other
// class they teach (the alef, the Latin one, the other digits) is kept; the text faces still teach it.
TEST(ArabicTrainingTest, TheDisplayFacesTeachNoArabicIndicOne) {
    namespace ar = alphaline::arabic;
    const std::uint16_t one = ar::ArabicCodeToClass(0x0661), two = ar::ArabicCodeToClass(0x0662);
    const std::uint16_t alef = ar::LetterFormClass(0x0627, ar::kIsolated),
                        latinOne = ar::ArabicCodeToClass('1');
    ASSERT_NE(one, two);
    ASSERT_NE(one, alef);
    ASSERT_NE(one, latinOne);
    std::vector<GlyphSample> glyphs;
    for (std::uint16_t c : {alef, one, latinOne, one, two, alef}) {
        GlyphSample g{};
        g.classNumber = c;
        g.features[0] = static_cast<std::uint8_t>(glyphs.size());
        glyphs.push_back(g);
    }
    LeaveOutDisplayDigitOne(&glyphs);
    ASSERT_EQ(glyphs.size(), 4u);
    const std::uint16_t kept[4] = {alef, latinOne, two, alef};
    const std::uint8_t from[4] = {0, 2, 4, 5};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(glyphs[i].classNumber, kept[i]) << i;
        EXPECT_EQ(glyphs[i].features[0], from[i]) << i;
    }
}

// The tables the build compiled in pass the check with the counts the recognizer expects.
TEST(ArabicTrainingTest, TheBuildsTablesPassWithTheirCounts) {
    const std::string english = OCRTRAIN_ALPHA_SOURCE;
    std::ifstream in(english.substr(0, english.rfind('/') + 1) + "alpha_arabic_tables.cpp");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<ExpectedSet> expected;
    for (const ScriptSet& s : ArabicSets())
        expected.push_back(s.expected);
    std::vector<TableSetData> sets;
    std::string error;
    ASSERT_TRUE(ParseAlphaTablesSource(text.str(), expected, &sets, &error)) << error;
    ASSERT_EQ(sets.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_TRUE(CheckTableSet(expected[k], sets[k]).empty()) << expected[k].name;
        EXPECT_EQ(static_cast<int>(sets[k].prototypes.size()), expected[k].prototypes * 64);
    }
}

// Classes 0 and 1 have the very same glyphs but are never matched in one list: the fit does not push them
// apart, and its report does not count one against the other (with them meeting, a tie reads class 1's
// glyphs as class 0).
TEST(AlphaFitTest, ClassesThatNeverMeetAreNotRivals) {
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0, 20);
    std::vector<GlyphSample> samples;
    for (int c : {0, 2})
        for (int n = 0; n < 80; ++n) {
            GlyphSample s;
            s.classNumber = static_cast<std::uint16_t>(c);
            for (int j = 0; j < 385; ++j) {
                const double centre = c == 2 ? (j % 2 ? 60 : 190) : (j % 2 ? 190 : 60);
                s.features[j] = static_cast<std::uint8_t>(std::clamp(centre + noise(random), 0.0, 255.0));
            }
            samples.push_back(s);
            if (c == 0) {
                s.classNumber = 1;
                samples.push_back(s);
            }
        }
    FitRequest request;
    request.name = "rivals";
    request.classCount = 3;
    request.prototypes = 3;
    request.groups = {0, 1, 2};
    request.rivals = {1, 2, 3};
    TableSetData set;
    std::string error;
    ASSERT_TRUE(FitTableSet(request, samples, &set, &error)) << error;
    EXPECT_EQ(EvaluateTableSet(set, samples, request.groups, request.rivals).top1, 240);
    EXPECT_EQ(EvaluateTableSet(set, samples, request.groups).top1, 160);
}

}  // namespace
}  // namespace ocrtrain

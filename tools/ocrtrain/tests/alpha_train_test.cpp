// The trainer's output and its check: the build's generated tables pass with the counts the recognizer
// expects, every kind of fault is named, and the fit itself separates classes within the bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <random>
#include <sstream>

#include "alpha_builds.h"
#include "alpha_command.h"
#include "alpha_fit.h"
#include "alpha_samples.h"
#include "alpha_source.h"
#include "alphaline/classifier.h"
#include "box_matched_samples.h"
#include "page_render.h"

namespace ocrtrain {
namespace {

std::string BuildSource() {
    std::ifstream in(OCRTRAIN_ALPHA_SOURCE);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<TableSetData> BuildSets() {
    std::vector<TableSetData> sets;
    std::string error;
    EXPECT_TRUE(ParseAlphaTablesSource(BuildSource(), &sets, &error)) << error;
    return sets;
}

bool Mentions(const std::vector<std::string>& faults, const std::string& part) {
    for (const std::string& f : faults)
        if (f.find(part) != std::string::npos) return true;
    return false;
}

TEST(AlphaTablesTest, TheBuildsSetsPassWithTheirCounts) {
    const std::vector<TableSetData> sets = BuildSets();
    ASSERT_EQ(sets.size(), 4u);
    const int classes[4] = {98, 98, 62, 14}, prototypes[4] = {334, 341, 62, 14};
    for (int s = 0; s < 4; ++s) {
        EXPECT_TRUE(CheckTableSet(ExpectedAlphaSets()[s], sets[s]).empty()) << sets[s].name;
        EXPECT_EQ(sets[s].classCount, classes[s]);
        EXPECT_EQ(static_cast<int>(sets[s].prototypes.size()), prototypes[s] * 64);
    }
    // The alphanumeric sets keep one prototype a class.
    for (int s = 2; s < 4; ++s)
        for (std::uint8_t n : sets[s].counts)
            EXPECT_EQ(n, 1);
}

// The second-generation builds' tables as the build generated them, one set a build.
TEST(AlphaTablesTest, TheSecondBuildsSetsPassWithTheirCounts) {
    const std::string english = OCRTRAIN_ALPHA_SOURCE;
    const std::string folder = english.substr(0, english.rfind('/') + 1);
    struct Case {
        const char* build;
        int classes, prototypes;
    } cases[] = {{"ce", 176, 809}, {"greek", 165, 1087}, {"cyrillic", 163, 990}, {"turkish", 106, 417}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.build);
        const SecondBuildTraining* build = SecondBuildNamed(c.build);
        ASSERT_NE(build, nullptr);
        std::ifstream in(folder + "alpha_" + c.build + "_tables.cpp");
        std::stringstream text;
        text << in.rdbuf();
        std::vector<TableSetData> sets;
        std::string error;
        ASSERT_TRUE(ParseAlphaTablesSource(text.str(), {build->set}, &sets, &error)) << error;
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_TRUE(CheckTableSet(build->set, sets[0]).empty());
        EXPECT_EQ(sets[0].classCount, c.classes);
        EXPECT_EQ(static_cast<int>(sets[0].prototypes.size()), c.prototypes * 64);
        // The English sets' prefix is not this build's: its arrays are not found in their source.
        EXPECT_FALSE(ParseAlphaTablesSource(BuildSource(), {build->set}, &sets, &error));
    }
    EXPECT_EQ(SecondBuildNamed("western"), nullptr);
}

// Each build's classes draw the characters its code page has at their codes, and its words are made of
// them.
TEST(AlphaTablesTest, SecondBuildClassesAndWords) {
    struct Case {
        const char* build;
        int classNumber;
        std::uint32_t unicode;
    } cases[] = {{"ce", 108, 0x0142},       {"ce", 94, 0x0160},      {"greek", 101, 0x0390},
                 {"cyrillic", 162, 0x2116}, {"turkish", 98, 0x0130}, {"turkish", 0, 'a'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.build) + " " + std::to_string(c.classNumber));
        const SecondBuildTraining* build = SecondBuildNamed(c.build);
        ASSERT_NE(build, nullptr);
        const SecondBuildClasses classes = ClassesOf(*build);
        ASSERT_EQ(static_cast<int>(classes.codes.size()), build->set.classes);
        EXPECT_EQ(UnicodeOfPageByte(build->codePage, static_cast<std::uint8_t>(classes.codes[c.classNumber])),
                  c.unicode);
        SampleAlphabet alphabet;
        std::string error;
        ASSERT_TRUE(SecondBuildAlphabet(*build, 500, &alphabet, &error)) << error;
        EXPECT_EQ(alphabet.unicode[c.classNumber], c.unicode);
        EXPECT_GE(alphabet.words.size(), 400u);
        EXPECT_LE(alphabet.words.size(), 500u);
        for (const std::u32string& w : alphabet.words)
            for (char32_t ch : w)
                ASSERT_NE(std::find(alphabet.unicode.begin(), alphabet.unicode.end(), ch),
                          alphabet.unicode.end());
    }
    // Look-alike groups: in the Central European build l, I, 1 and | are one group, a and b are not.
    const SecondBuildClasses ce = ClassesOf(*SecondBuildNamed("ce"));
    EXPECT_EQ(ce.lookAlikes[11], ce.lookAlikes[34]);  // l, I
    EXPECT_NE(ce.lookAlikes[0], ce.lookAlikes[1]);
}

// The margins a fit asks of a build's look-alikes, each both ways: for the basic Latin letters of one group
// that are each other's capital and, wider, for a small basic letter and the small marked letters of its
// group (i and i with grave and acute), and the case rule's for j and J; none for a group's other members
// (l and I, i and its marked capitals, two marked letters) or for other letters in no group.
TEST(AlphaTablesTest, LookAlikeMarginsHoldTheTwinsAndMarkedFormsOfAGroup) {
    const SecondBuildTraining& we = *SecondBuildNamed("we");
    const SecondBuildClasses classes = ClassesOf(we);
    std::vector<std::uint32_t> unicode;
    for (std::uint16_t code : classes.codes)
        unicode.push_back(code > 0x20 ? UnicodeOfPageByte(we.codePage, static_cast<std::uint8_t>(code)) : 0);
    const auto classOf = [&](std::uint32_t u) {
        return static_cast<std::uint16_t>(std::find(unicode.begin(), unicode.end(), u) - unicode.begin());
    };
    const std::vector<FitRequest::Margin> margins = LookAlikeMargins(classes, unicode);
    const auto asked = [&](std::uint32_t top, std::uint32_t partner, int factor) {
        return std::any_of(margins.begin(), margins.end(), [&](const FitRequest::Margin& m) {
            return m.top == classOf(top) && m.partner == classOf(partner) && m.factor == factor;
        });
    };
    EXPECT_TRUE(asked('v', 'V', kCasePairMargin));
    EXPECT_TRUE(asked('V', 'v', kCasePairMargin));
    EXPECT_TRUE(asked('k', 'K', kCasePairMargin));
    EXPECT_TRUE(asked('i', 0xEC, kMarkedPairMargin));
    EXPECT_TRUE(asked('i', 0xED, kMarkedPairMargin));
    EXPECT_TRUE(asked(0xEC, 'i', kMarkedPairMargin));
    EXPECT_TRUE(asked(0xED, 'i', kMarkedPairMargin));
    EXPECT_TRUE(asked('j', 'J', kCaseRuleMargin));
    EXPECT_TRUE(asked('J', 'j', kCaseRuleMargin));
    for (int factor : {kCasePairMargin, kMarkedPairMargin, kCaseRuleMargin}) {
        EXPECT_FALSE(asked('l', 'I', factor));
        EXPECT_FALSE(asked('a', 'A', factor));  // in no group
        EXPECT_FALSE(asked('y', 'Y', factor));
        EXPECT_FALSE(asked(0xF6, 0xD6, factor));  // o with diaeresis
        EXPECT_FALSE(asked('i', 0xCC, factor));   // a marked capital
        EXPECT_FALSE(asked(0xEC, 0xED, factor));  // two marked letters
        EXPECT_FALSE(asked(0xCC, 'I', factor));   // capitals with marks
    }
    // c o p s u v w x z k and their capitals, i and its two marked forms, j and J
    EXPECT_EQ(margins.size(), 26u);
}

TEST(AlphaTablesTest, EveryFaultIsNamed) {
    const std::vector<TableSetData> sets = BuildSets();
    ASSERT_FALSE(sets.empty());
    struct Case {
        const char* fault;
        void (*damage)(TableSetData*);
    };
    const Case cases[] = {
        {"value table decreases at index 9",
         [](TableSetData* s) { s->values[9] = static_cast<std::int16_t>(s->values[8] - 1); }},
        {"class 3 has no prototype",
         [](TableSetData* s) {
             s->counts[3] = 0;
             s->counts[4] = static_cast<std::uint8_t>(s->counts[4] + 1);
         }},
        {"more than 10", [](TableSetData* s) { s->counts[0] = 11; }},
        {"prototypes counted",
         [](TableSetData* s) { s->counts[5] = static_cast<std::uint8_t>(s->counts[5] + 1); }},
        {"projection row 7 can overflow",
         [](TableSetData* s) {
             for (int j = 0; j < 385; ++j)
                 s->projection[7 * 385 + j] = 30000;
         }},
        {"not 64 x 385", [](TableSetData* s) { s->projection.resize(64 * 384); }},
        {"value table holds 255", [](TableSetData* s) { s->values.pop_back(); }},
    };
    EXPECT_TRUE(CheckTableSet(ExpectedAlphaSets()[0], sets[0]).empty());
    for (const Case& c : cases) {
        TableSetData broken = sets[0];
        c.damage(&broken);
        EXPECT_TRUE(Mentions(CheckTableSet(ExpectedAlphaSets()[0], broken), c.fault)) << c.fault;
    }
}

TEST(AlphaTablesTest, SourcesThatCannotBeReadAreRefused) {
    const std::string source = BuildSource();
    struct Case {
        std::string text;
        const char* fault;
    };
    std::string shortened = source;
    const std::size_t at = shortened.find("kTrainedAlnum1Counts[14] = {");
    ASSERT_NE(at, std::string::npos);
    shortened.replace(shortened.find('1', at + 28), 2, "");  // one count fewer than declared
    std::string wide = source;
    const std::size_t first =
        wide.find_first_of("0123456789", wide.find('{', wide.find("kTrainedEnglish1Prototypes")));
    wide.replace(first, wide.find(',', first) - first, "256");
    const Case cases[] = {
        {"", "array kTrainedEnglish0Projection is missing"},
        {shortened, "kTrainedAlnum1Counts declares 14 values and holds 13"},
        {wide, "kTrainedEnglish1Prototypes holds a value outside 0..255"},
    };
    for (const Case& c : cases) {
        std::vector<TableSetData> sets;
        std::string error;
        EXPECT_FALSE(ParseAlphaTablesSource(c.text, &sets, &error));
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
}

// Five classes of glyphs around their own feature pattern, with noise: the fit must tell them apart,
// keep its weights inside the 32-bit bound and put the distances of right matches near its target.
TEST(AlphaFitTest, SeparatesClassesWithinTheBounds) {
    std::mt19937 random(7);
    std::vector<std::array<double, 385>> centres(5);
    std::uniform_real_distribution<double> place(40, 215);
    for (auto& c : centres)
        for (double& v : c)
            v = place(random);
    std::normal_distribution<double> noise(0, 40);
    std::vector<GlyphSample> samples;
    for (int c = 0; c < 5; ++c)
        for (int n = 0; n < 120; ++n) {
            GlyphSample s;
            s.classNumber = static_cast<std::uint16_t>(c);
            // Two looks a class, so that more than one prototype helps.
            const double shift = n % 2 ? 30 : -30;
            for (int j = 0; j < 385; ++j)
                s.features[j] = static_cast<std::uint8_t>(
                    std::clamp(centres[c][j] + (j < 40 ? shift : 0) + noise(random), 0.0, 255.0));
            samples.push_back(s);
        }
    FitRequest request;
    request.name = "english.0";
    request.classCount = 5;
    request.prototypes = 12;
    TableSetData set;
    std::string error;
    ASSERT_TRUE(FitTableSet(request, samples, &set, &error)) << error;
    int total = 0;
    for (std::uint8_t n : set.counts) {
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 10);
        total += n;
    }
    EXPECT_EQ(total, 12);
    ExpectedSet expected{"synthetic", "kSynthetic", 5, 12, 7};
    EXPECT_TRUE(CheckTableSet(expected, set).empty());
    const FitReport report = EvaluateTableSet(set, samples, {0, 1, 2, 3, 4});
    EXPECT_EQ(report.top1, report.glyphs);
    EXPECT_GT(report.medianCorrect, 500u);
    EXPECT_LT(report.medianCorrect, 1300u);
}

TEST(AlphaFitTest, RefusesWhatCannotBeFitted) {
    GlyphSample one{};
    one.classNumber = 0;
    std::vector<GlyphSample> samples(3, one);
    FitRequest request;
    request.name = "alnum.1";
    request.classCount = 2;
    request.prototypes = 2;
    TableSetData set;
    std::string error;
    EXPECT_FALSE(FitTableSet(request, samples, &set, &error));
    EXPECT_NE(error.find("class 1 has 0 glyphs"), std::string::npos) << error;
    samples.push_back(GlyphSample{{}, 1});
    samples.push_back(GlyphSample{{}, 1});
    request.prototypes = 21;
    EXPECT_FALSE(FitTableSet(request, samples, &set, &error));
    EXPECT_NE(error.find("21 prototypes cannot serve 2 classes"), std::string::npos) << error;
}

// Distances of a glyph to every class of a fitted set, through the recognizer's own matcher.
std::vector<std::uint32_t> ClassDistances(const TableSetData& set, const GlyphSample& glyph) {
    const alphaline::ClassifierTableSet tables = ClassifierTablesOf(set);
    alphaline::ClassifierContext context{};
    context.featureLength = 385;
    context.projectedLength = 64;
    context.projectionShift = static_cast<std::uint8_t>(set.shift);
    std::int16_t p[64];
    alphaline::ProjectFeatures(p, &context, glyph.features.data(), tables);
    std::vector<std::uint32_t> d;
    int first = 0;
    for (int c = 0; c < set.classCount; ++c) {
        d.push_back(alphaline::PrototypeDistance(p, &set.prototypes[first * 64], set.counts[c], 64, tables));
        first += set.counts[c];
    }
    return d;
}

// Two classes that differ slightly in a few features, as F and E do: a shape rule after the match would
// put the second class first whenever it lies within 13 tenths of the first's distance. Asked for that
// margin, the fit keeps most glyphs of the first class outside it; unasked, far fewer.
TEST(AlphaFitTest, KeepsShapeRulePartnersOutsideTheirFactor) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> place(60, 195);
    std::array<double, 385> centre;
    for (double& v : centre)
        v = place(random);
    std::normal_distribution<double> noise(0, 25);
    std::vector<GlyphSample> samples;
    for (int c = 0; c < 3; ++c)
        for (int n = 0; n < 300; ++n) {
            GlyphSample s;
            s.classNumber = static_cast<std::uint16_t>(c);
            for (int j = 0; j < 385; ++j) {
                // Class 1 adds a bar (features 0-19) to class 0; class 2 lies far from both.
                const double bar = (c == 1 && j < 20) ? 5 : c == 2 ? (j % 2 ? 60 : -60) : 0;
                s.features[j] =
                    static_cast<std::uint8_t>(std::clamp(centre[j] + bar + noise(random), 0.0, 255.0));
            }
            samples.push_back(s);
        }
    auto keptShare = [&](const std::vector<FitRequest::Margin>& margins) {
        FitRequest request;
        request.name = "english.0";
        request.classCount = 3;
        request.prototypes = 3;
        request.margins = margins;
        TableSetData set;
        std::string error;
        EXPECT_TRUE(FitTableSet(request, samples, &set, &error)) << error;
        int kept = 0, first = 0;
        for (const GlyphSample& s : samples) {
            if (s.classNumber != 0) continue;
            ++first;
            const std::vector<std::uint32_t> d = ClassDistances(set, s);
            kept += 10 * static_cast<std::uint64_t>(d[1]) > 13 * static_cast<std::uint64_t>(d[0]);
        }
        return static_cast<double>(kept) / first;
    };
    const double unasked = keptShare({}), asked = keptShare({{0, 1, 13}});
    EXPECT_GT(asked, 0.7);
    EXPECT_GT(asked, unasked + 0.3) << unasked;
}

// Look-alikes of one group never push each other's prototypes apart, so with the prototypes left to fall
// where they will, some glyphs of a letter lie where the reading passes take its partner: a small letter
// drawn at x-height and its capital at cap height are one shape, and the zone check keeps the capital
// whenever the small one lies more than twice as far. Fitted on rendered lines, the fit asked the group's
// margins keeps such glyphs few. (On a fit this small the margins of i against i with grave, and of j
// against J, do not part those glyphs much more than the refinement does unasked: their worth shows on
// whole tables and pages.)
TEST(AlphaFitTest, ALookAlikesGlyphsStayWhereTheReadingTakesTheirOwnLetter) {
    struct Case {
        std::uint32_t letter, partner;
        std::vector<std::u32string> words;
        int misread;  // tenths: a glyph is taken for the partner when its own distance is this far
        int margin;
    } cases[] = {
        {'v', 'V', {U"vonne", U"oven", U"even", U"noon", U"nevo", U"VON"}, 20, kCasePairMargin},
    };
    for (const Case& c : cases) {
        AlphaConfig config;
        config.name = "look-alikes";
        config.families = {"DejaVu Sans", "Liberation Sans", "Liberation Mono"};
        config.capHeights = {12, 22, 31};
        config.linesPerPage = 3;
        config.samplesPerClass = 100000;
        SampleAlphabet alphabet;
        alphabet.unicode = {c.letter, c.partner, 'o', 'n', 'e'};
        alphabet.words = c.words;
        SamplePools pools;
        std::string error;
        ASSERT_TRUE(CollectAlphaSamples(config, alphabet, 2, &pools, &error)) << error;
        SecondBuildClasses classes;
        classes.codes = {static_cast<std::uint16_t>(c.letter), static_cast<std::uint16_t>(c.partner), 'o',
                         'n', 'e'};
        classes.lookAlikes = {1000, 1000, 2, 3, 4};
        const std::vector<FitRequest::Margin> margins = LookAlikeMargins(classes, alphabet.unicode);
        ASSERT_FALSE(margins.empty());
        EXPECT_EQ(margins[0].factor, c.margin);
        struct Share {
            int glyphs = 0, misread = 0,
                outside = 0;  // a letter's glyphs; of them misread, within the margin
        };
        const auto fit = [&](const std::vector<FitRequest::Margin>& asked) {
            FitRequest request;
            request.name = "look-alikes";
            request.classCount = 5;
            request.prototypes = 15;
            request.groups = classes.lookAlikes;
            request.margins = asked;
            TableSetData set;
            EXPECT_TRUE(FitTableSet(request, pools.sets[0], &set, &error)) << error;
            std::array<Share, 2> share;  // the letter's glyphs against the partner, the partner's against it
            for (const GlyphSample& s : pools.sets[0]) {
                if (s.classNumber > 1) continue;
                const std::vector<std::uint32_t> d = ClassDistances(set, s);
                const std::uint64_t own = d[s.classNumber], partner = d[1 - s.classNumber];
                Share& of = share[s.classNumber];
                ++of.glyphs;
                of.misread += 10 * own > c.misread * partner;
                of.outside += c.margin * own >= 10 * partner;
            }
            return share;
        };
        const std::array<Share, 2> unasked = fit({}), asked = fit(margins);
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(side ? c.partner : c.letter);
            ASSERT_GT(unasked[side].glyphs, 1000);
            EXPECT_GT(unasked[side].misread, 0);
            EXPECT_LE(asked[side].misread, unasked[side].misread / 4);
            EXPECT_LE(asked[side].outside, unasked[side].outside / 4);
            EXPECT_LT(asked[side].outside, asked[side].glyphs / 100);
        }
    }
}

// The line passes judge by fixed distances set for print of ordinary size: asked to, the scale puts the
// median distance of ordinary glyphs to their own class on the target, however loosely the small print
// that also trained the set matches; small print alone still sets it when it is all there is.
TEST(AlphaFitTest, ScaleIsJudgedOnOrdinaryPrint) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> place(60, 195), apart(-6, 6);
    std::array<double, 385> base;
    for (double& v : base)
        v = place(random);
    std::normal_distribution<double> close(0, 12), loose(0, 40);
    std::vector<GlyphSample> samples;
    for (int c = 0; c < 3; ++c) {
        std::array<double, 385> centre = base;
        for (double& v : centre)
            v += apart(random);
        for (int n = 0; n < 400; ++n) {
            GlyphSample s;
            s.classNumber = static_cast<std::uint16_t>(c);
            s.smallPrint = n % 2 == 1;
            for (int j = 0; j < 385; ++j)
                s.features[j] = static_cast<std::uint8_t>(
                    std::clamp(centre[j] + (s.smallPrint ? loose : close)(random), 0.0, 255.0));
            samples.push_back(s);
        }
    }
    // The median distance to their own class, over the target, of the glyphs that `samples` marks as
    // ordinary print, in a set fitted to `fitted` (the same glyphs, marked as they may be).
    auto ordinaryMedian = [&](const std::vector<GlyphSample>& fitted, bool onOrdinaryPrint) {
        FitRequest request;
        request.name = "english.0";
        request.classCount = 3;
        request.prototypes = 3;
        request.scaleOnOrdinaryPrint = onOrdinaryPrint;
        TableSetData set;
        std::string error;
        EXPECT_TRUE(FitTableSet(request, fitted, &set, &error)) << error;
        std::vector<std::uint32_t> own;
        for (std::size_t i = 0; i < fitted.size(); ++i)
            if (!samples[i].smallPrint)
                own.push_back(ClassDistances(set, fitted[i])[fitted[i].classNumber] >> 6);
        std::nth_element(own.begin(), own.begin() + own.size() / 2, own.end());
        return static_cast<double>(own[own.size() / 2]) / request.medianTarget;
    };
    std::vector<GlyphSample> unmarked = samples, allMarked = samples;
    for (GlyphSample& s : unmarked)
        s.smallPrint = false;
    for (GlyphSample& s : allMarked)
        s.smallPrint = true;
    const double marked = ordinaryMedian(samples, true), blind = ordinaryMedian(unmarked, true);
    EXPECT_NEAR(marked, 1.0, 0.05);
    EXPECT_LT(blind, 0.9 * marked);  // the loose half would pull ordinary print's distances down
    // Small print alone sets the scale as unmarked print does; unasked, the fit takes every glyph.
    EXPECT_DOUBLE_EQ(ordinaryMedian(allMarked, true), blind);
    EXPECT_DOUBLE_EQ(ordinaryMedian(samples, false), blind);
}

// Small print is crowded, a component every few pixels; the recognizer cleans such a line and cuts it
// like any other, and so must the training, or small print is never taught.
TEST(AlphaSamplesTest, CrowdedSmallPrintIsCutLikeOtherPrint) {
    for (int cap : {8, 10, 24}) {
        SCOPED_TRACE(cap);
        ocrrender::RenderOptions options;
        options.family = "Liberation Sans";
        options.dpi = 72;
        options.sizePoints = cap / 0.7;
        options.text = "the quick brown fox jumps over the lazy dog";
        ocrrender::RenderedPage page;
        std::string error;
        ASSERT_TRUE(ocrrender::RenderPage(options, &page, &error)) << error;
        std::vector<std::uint8_t> ink(page.gray.size());
        for (std::size_t i = 0; i < ink.size(); ++i)
            ink[i] = page.gray[i] < 128;
        const long glyphs = std::count_if(page.boxes.begin(), page.boxes.end(),
                                          [](const ocrrender::BoxRow& b) { return b.level == 6; });
        const std::vector<CutGlyph> pieces = CutLineInk(ink, page.width, page.height);
        EXPECT_GE(2 * static_cast<long>(pieces.size()), glyphs) << pieces.size() << " of " << glyphs;
        EXPECT_LE(pieces.size(), static_cast<std::size_t>(glyphs));
        // Glyphs of a cleaned line are marked, so the fit can tell small print from ordinary print.
        for (const CutGlyph& piece : pieces)
            EXPECT_EQ(piece.smallPrint, cap < 24);
    }
    // An image whose pixels do not fill its size is no line.
    EXPECT_TRUE(CutLineInk(std::vector<std::uint8_t>(10, 1), 4, 3).empty());
}

// A face's ligature fi is one glyph box of two letters: taught as the letter the build's suggestions spell
// fi out from, or not at all.
TEST(AlphaSamplesTest, ALigatureIsTaughtAsItsJoinedLetter) {
    AlphaConfig config;
    config.name = "ligatures";
    config.families = {"DejaVu Serif"};  // draws fi as one glyph
    config.capHeights = {22};
    config.linesPerPage = 2;
    config.samplesPerClass = 100000;
    SampleAlphabet alphabet;
    alphabet.unicode = {'f', 'i', 'h', 'e', 'd'};
    alphabet.words = {U"fied", U"hide"};
    alphabet.touchingLeftOut = true;
    auto counts = [&](const SampleAlphabet& a) {
        SamplePools pools;
        std::string error;
        EXPECT_TRUE(CollectAlphaSamples(config, a, 2, &pools, &error)) << error;
        std::vector<int> n(5, 0);
        for (const GlyphSample& g : pools.sets[0])
            ++n.at(g.classNumber);
        return n;
    };
    const std::vector<int> plain = counts(alphabet);
    alphabet.joined = {{"fi", "h"}};
    const std::vector<int> joined = counts(alphabet);
    EXPECT_GT(plain[2], 0);               // the h of "hide"
    EXPECT_GT(joined[2], plain[2] + 20);  // and every fi
    EXPECT_EQ(joined[0], plain[0]);       // no f learns the ligature's shape
    EXPECT_EQ(joined[3], plain[3]);
}

// Touching letters are one cut glyph over two boxes: it holds both boxes' ink, unlike a letter whose box
// merely reaches into its neighbour's (an italic f over its i).
TEST(AlphaSamplesTest, AGlyphHoldsTheBoxesWhoseInkItHas) {
    const int width = 30, height = 20;
    std::vector<std::uint8_t> ink(width * height, 0);
    auto fill = [&](int left, int right, int top, int bottom) {
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                ink[static_cast<std::size_t>(y) * width + x] = 1;
    };
    fill(2, 4, 2, 17);    // l
    fill(5, 9, 16, 17);   // the serifs that touch
    fill(10, 12, 2, 17);  // l
    fill(20, 22, 8, 17);  // i
    const std::vector<LabelledBox> boxes = {{1, 2, 6, 17, 0}, {8, 2, 13, 17, 0}, {19, 8, 23, 17, 1}};
    std::vector<int> boxInk;
    for (const LabelledBox& b : boxes)
        boxInk.push_back(InkInside(ink, width, height, b));
    // A glyph cut over columns left..right, rows top..bottom, holding the ink left of column `end`.
    auto glyph = [&](int left, int right, int top, int bottom, int end) {
        CutGlyph g;
        g.box.xMin = static_cast<std::int16_t>(left);
        g.box.xMax = static_cast<std::int16_t>(right);
        g.box.yMax = static_cast<std::int16_t>(height - 1 - top);
        g.box.yMin = static_cast<std::int16_t>(height - 1 - bottom);
        g.width = right - left + 1;
        g.height = bottom - top + 1;
        for (int y = 0; y < g.height; ++y)  // bottom row first, 0 ink
            for (int x = 0; x < g.width; ++x)
                g.bitmap.push_back(
                    left + x < end && ink[static_cast<std::size_t>(bottom - y) * width + left + x] ? 0 : 255);
        return g;
    };
    using Held = std::vector<std::size_t>;
    auto held = [&](const CutGlyph& g) { return BoxesHeldWhole(g, ink, width, height, boxes, boxInk); };
    EXPECT_EQ(held(glyph(2, 12, 2, 17, 30)), (Held{0, 1}));  // ll touching
    EXPECT_EQ(held(glyph(2, 4, 2, 17, 30)), (Held{0}));      // one l, its serif lost
    EXPECT_EQ(held(glyph(10, 22, 2, 17, 15)), (Held{1}));    // reaching over the i without its ink
    EXPECT_EQ(held(glyph(20, 22, 8, 17, 30)), (Held{2}));
    EXPECT_EQ(held(glyph(14, 18, 2, 17, 30)), (Held{}));  // no box's ink
}

TEST(AlphaConfigTest, HoldingOutLeavesOnlyNamedFamiliesOut) {
    AlphaConfig config;
    ASSERT_TRUE(AlphaConfigNamed("full", &config));
    const std::size_t families = config.families.size();
    std::string error;
    ASSERT_TRUE(HoldOutFamilies("Nimbus Mono PS,TeX Gyre Cursor", &config, &error)) << error;
    EXPECT_EQ(config.families.size(), families - 2);
    for (const std::string& f : config.families) {
        EXPECT_NE(f, "Nimbus Mono PS");
        EXPECT_NE(f, "TeX Gyre Cursor");
    }
    // A family outside the list (a test font is never in it) and a split that leaves nothing are errors.
    EXPECT_FALSE(HoldOutFamilies("FreeMono", &config, &error));
    EXPECT_NE(error.find("\"FreeMono\" is not a family"), std::string::npos) << error;
    AlphaConfig reduced;
    ASSERT_TRUE(AlphaConfigNamed("reduced", &reduced));
    EXPECT_FALSE(HoldOutFamilies("Liberation Sans,Liberation Serif", &reduced, &error));
    EXPECT_NE(error.find("leaves no family"), std::string::npos) << error;
}

// --seed takes the whole text as one number, decimal or 0x hex, and nothing with a sign, blank or tail.
TEST(AlphaCommandTest, ASeedIsOneWholeNumber) {
    struct Case {
        const char* text;
        bool taken;
        std::uint64_t seed;
    };
    const Case cases[] = {
        {"2", true, 2},
        {"0", true, 0},
        {"0x5eed0a1fa", true, 0x5eed0a1faull},
        {"18446744073709551615", true, 18446744073709551615ull},
        {"18446744073709551616", false, 0},
        {"-1", false, 0},
        {"+1", false, 0},
        {" 1", false, 0},
        {"12x", false, 0},
        {"0x", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        std::uint64_t seed = 77;
        EXPECT_EQ(SeedOfText(c.text, &seed), c.taken) << '"' << c.text << '"';
        EXPECT_EQ(seed, c.taken ? c.seed : 77u) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace ocrtrain

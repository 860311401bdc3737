// The shape-rule pass over lines of components whose glyphs the Thai fonts draw (and a few drawn by hand):
// which part of a class each rule corrects, which components are left alone, and the nikhahit marker that
// the sara am pass reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "alphaline_thai/thai_classes.h"
#include "alphaline_thai/thai_consonant_rules.h"
#include "alphaline_thai/thai_glyph_pinholes.h"
#include "alphaline_thai/thai_mark_rules.h"
#include "alphaline_thai/thai_script_passes.h"
#include "alphaline_thai/thai_shape_rules.h"
#include "line_image.h"
#include "thai_drawn_glyph.h"
#include "thai_record_line.h"

namespace alphaline::thai {
namespace {

std::int16_t shapeClassOf(const std::u16string& codes) {
    return ThaiCodesToClass(reinterpret_cast<const std::uint16_t*>(codes.data()),
                            static_cast<std::uint16_t>(codes.size()));
}

std::u16string codesOf(int classNumber) {
    std::uint16_t n = 0;
    const std::uint16_t* codes = ExpandThaiClass(classNumber, &n);
    return codes ? std::u16string(reinterpret_cast<const char16_t*>(codes), n) : u"?";
}

// `d` with a tall stroke 3 wide standing 2 columns right of it, from 2 rows above the glyph's top down to
// row `bottom`.
Drawn withStrokeBeside(const Drawn& d, int bottom) {
    const int w = d.record.width(), h = d.record.height(), W = w + 5, H = h + 2;
    std::vector<bool> ink(static_cast<std::size_t>(W) * H);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ink[static_cast<std::size_t>(y + 2) * W + x] =
                d.bitmap[static_cast<std::size_t>(h - 1 - y) * w + x] == 0;
    for (int y = 0; y <= bottom + 2; ++y)
        for (int x = w + 2; x < W; ++x)
            ink[static_cast<std::size_t>(y) * W + x] = true;
    Drawn out;
    out.set(W, H, ink);
    return out;
}

// `d` with a 3 x 3 speck 3 columns right of it at its middle row.
Drawn withSpeck(const Drawn& d) {
    const int w = d.record.width(), h = d.record.height(), W = w + 6;
    std::vector<bool> ink(static_cast<std::size_t>(W) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ink[static_cast<std::size_t>(y) * W + x] =
                d.bitmap[static_cast<std::size_t>(h - 1 - y) * w + x] == 0;
    for (int y = h / 2; y < h / 2 + 3; ++y)
        for (int x = w + 3; x < W; ++x)
            ink[static_cast<std::size_t>(y) * W + x] = true;
    Drawn out;
    out.set(W, h, ink);
    return out;
}

// `d` with a light speck of 2 x 2 pixels inside its ink: the middle of the first block of 4 x 4 ink pixels
// met scanning rows of the box x0..x1, y0..y1 (fractions of the glyph's width and height, top row
// first). Empty when the box holds no such block.
Drawn withLightSpeck(const Drawn& d, double x0, double y0, double x1, double y1) {
    const int w = d.record.width(), h = d.record.height();
    auto ink = [&](int x, int y) { return d.bitmap[static_cast<std::size_t>(h - 1 - y) * w + x] == 0; };
    for (int y = static_cast<int>(y0 * h); y + 4 <= static_cast<int>(y1 * h); ++y)
        for (int x = static_cast<int>(x0 * w); x + 4 <= static_cast<int>(x1 * w); ++x) {
            bool solid = true;
            for (int dy = 0; dy < 4 && solid; ++dy)
                for (int dx = 0; dx < 4 && solid; ++dx)
                    solid = ink(x + dx, y + dy);
            if (!solid) continue;
            Drawn out = d;
            out.record.bitmap = out.bitmap.data();
            for (int dy = 1; dy < 3; ++dy)
                for (int dx = 1; dx < 3; ++dx)
                    out.bitmap[static_cast<std::size_t>(h - 1 - (y + dy)) * w + x + dx] = 255;
            return out;
        }
    return Drawn();
}

class ThaiShapeRulesTest : public RecordLine {
  protected:
    // A component with the glyph of `d` right of the line's last one, read as `codes` (a second candidate
    // behind it).
    ComponentRecord* add(const Drawn& d, const std::u16string& codes) {
        const std::int16_t x = next_;
        ComponentRecord* r = append(Box{x, static_cast<std::int16_t>(d.record.height() - 1),
                                        static_cast<std::int16_t>(x + d.record.width() - 1), 0});
        next_ = static_cast<std::int16_t>(x + d.record.width() + 4);
        r->bitmap = static_cast<std::uint8_t*>(std::malloc(d.bitmap.size()));
        std::memcpy(r->bitmap, d.bitmap.data(), d.bitmap.size());
        r->candidateCount = 2;
        r->candidates[0] = static_cast<std::uint16_t>(shapeClassOf(codes));
        r->candidates[1] = 0;
        r->distances[0] = 300;
        r->distances[1] = 900;
        return r;
    }
    ComponentRecord* addRendered(const std::u16string& text, const std::u16string& codes, const char* font) {
        const Drawn d = renderGlyph(utf8(text), font, 48);
        if (d.empty()) return nullptr;
        return add(d, codes);
    }
    void run() { EXPECT_TRUE(RunThaiShapeRules(group_, 40)); }
    // A new line; the glyphs of the one before go with its pool.
    void reset() {
        FreeComponentPool(&pool_);
        restart();
        next_ = 0;
    }

    std::int16_t next_ = 0;
};

const char* const kShapeRuleFonts[] = {"Garuda", "Kinnari", "Umpush", "Norasi"};

// Clusters at 48 pt read with a wrong consonant, vowel or tone mark, and what the pass makes of them.
TEST_F(ThaiShapeRulesTest, ClustersAreCorrectedPartByPart) {
    struct Case {
        std::u16string drawn, read, corrected;
        const char* what;
    };
    const Case cases[] = {
        {u"\u0E15\u0E48", u"\u0E14\u0E48", u"\u0E15\u0E48", "the consonant of a two-code cluster"},
        {u"\u0E01\u0E49", u"\u0E01\u0E48", u"\u0E01\u0E49", "its tone mark"},
        {u"\u0E1B\u0E48", u"\u0E1A\u0E48", u"\u0E1B\u0E48", "an ascender beside a separate mark"},
        {u"\u0E01\u0E35\u0E48", u"\u0E01\u0E35", u"\u0E01\u0E35\u0E48",
         "a tall stroke over the vowel's right is U+0E48"},
        {u"\u0E01\u0E35\u0E48", u"\u0E01\u0E35\u0E49", u"\u0E01\u0E35\u0E48",
         "the tone mark of a three-code cluster"},
        {u"\u0E19\u0E34\u0E49", u"\u0E19\u0E34\u0E48", u"\u0E19\u0E34\u0E49", "above an upper vowel"},
        {u"\u0E01\u0E38\u0E49", u"\u0E01\u0E38\u0E48", u"\u0E01\u0E38\u0E49",
         "above a consonant with a lower vowel"},
        {u"\u0E01\u0E49", u"\u0E01\u0E31\u0E48", u"\u0E01\u0E49",
         "one upper piece read as mai han-akat and mai ek"},
        {u"\u0E01\u0E31", u"\u0E01\u0E31\u0E48", u"\u0E01\u0E31", "mai han-akat alone"},
    };
    for (const char* font : kShapeRuleFonts)
        for (const Case& c : cases) {
            reset();
            ComponentRecord* r = addRendered(c.drawn, c.read, font);
            if (!r) GTEST_SKIP() << font << " is not installed";
            ASSERT_GE(r->candidates[0], kFirstCluster) << c.what;
            run();
            EXPECT_EQ(codesOf(r->candidates[0]), c.corrected) << font << ": " << c.what;
            EXPECT_EQ(r->candidates[1], 0) << "the other candidates stay";
            EXPECT_EQ(r->distances[0], 300);
        }
}

TEST_F(ThaiShapeRulesTest, AToneMarkFusedWithTheAscenderMakesTheAscenderLetter) {
    struct Case {
        std::u16string read;
        std::uint16_t letter;
    };
    const Case cases[] = {
        {u"\u0E1A\u0E48", 0x0E1B},
        {u"\u0E1B\u0E4B", 0x0E1B},
        {u"\u0E1C\u0E48", 0x0E1D},
        {u"\u0E1E\u0E48", 0x0E1F},
    };
    for (const Case& c : cases) {
        reset();
        const Drawn d = renderGlyph(utf8(c.letter), "Garuda", 48);
        if (d.empty()) GTEST_SKIP() << "Garuda is not installed";
        ComponentRecord* r = add(d, c.read);
        run();
        EXPECT_EQ(codesOf(r->candidates[0]), std::u16string(1, static_cast<char16_t>(c.letter)));
    }
    // A drawn one-piece glyph: a U whose right stroke rises high above the body.
    reset();
    std::vector<std::string> rows(30, std::string(16, '.'));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 16; ++x)
            if ((x < 3 && y >= 10) || x > 12 || y >= 27) rows[y][x] = '#';
    ComponentRecord* r = add(Drawn(rows), u"\u0E1A\u0E48");
    run();
    EXPECT_EQ(codesOf(r->candidates[0]), u"\u0E1B");
}

// A light speck of a scan inside a stroke is no loop: bo baimai with one in its foot is not mo ma or no nu,
// sara ii with one in its body is not sara ue; the glyph keeps its speck for the passes after the rules.
TEST_F(ThaiShapeRulesTest, ALightSpeckInsideAStrokeIsNoLoop) {
    struct Case {
        std::u16string drawn;
        double x0, y0, x1, y1;  // where the speck goes
        const char* what;
    };
    const Case cases[] = {
        {u"\u0E1A", 0.0, 0.6, 0.5, 1.0, "bo baimai, its lower left"},
        {u"\u0E1A", 0.5, 0.6, 1.0, 1.0, "bo baimai, its lower right"},
        {u"\u0E01\u0E35", 0.5, 0.0, 1.0, 0.3, "sara ii, its right half"},
    };
    for (const char* font : kShapeRuleFonts)
        for (const Case& c : cases) {
            reset();
            const Drawn clean = renderGlyph(utf8(c.drawn), font, 48);
            if (clean.empty()) GTEST_SKIP() << font << " is not installed";
            const Drawn specked = withLightSpeck(clean, c.x0, c.y0, c.x1, c.y1);
            if (specked.empty()) continue;  // no stroke there 4 pixels thick in this face
            ComponentRecord* r = add(specked, c.drawn);
            run();
            EXPECT_EQ(codesOf(r->candidates[0]), c.drawn) << font << ": " << c.what;
            EXPECT_EQ(std::memcmp(r->bitmap, specked.bitmap.data(), specked.bitmap.size()), 0)
                << font << ": " << c.what;
        }
}

// Enclosed background regions of at most the limit are filled, larger ones and those open to a side of
// the bitmap are kept; the limit follows the line's character height.
TEST(ThaiGlyphSpecks, OnlySmallEnclosedRegionsAreFilled) {
    struct Case {
        std::vector<std::string> rows;
        int limit, filled;
        const char* what;
    };
    const Case cases[] = {
        {{"######", "##..##", "##..##", "######"}, 4, 4, "a 2 x 2 hole"},
        {{"######", "##..##", "##...#", "######"}, 4, 0, "a hole of 5 pixels"},
        {{"######", "#.####", "####.#", "######"}, 1, 2, "two holes of one pixel, each within the limit"},
        {{"######", "##..##", "##..##", "##.###"}, 9, 0, "a region open to the bottom side"},
        {{"######", "#....#", "#....#", "######"}, 0, 0, "no limit"},
    };
    for (const Case& c : cases) {
        Drawn d(c.rows);
        const std::vector<std::uint8_t> before = d.bitmap;
        const int w = d.record.width(), h = d.record.height();
        EXPECT_EQ(FillGlyphSpecks(d.bitmap.data(), w, h, c.limit), c.filled) << c.what;
        int changed = 0;
        for (std::size_t i = 0; i < before.size(); ++i)
            changed += before[i] != d.bitmap[i] ? (d.bitmap[i] == 0 ? 1 : 100) : 0;
        EXPECT_EQ(changed, c.filled) << c.what << ": only background turns to ink";
    }
    EXPECT_EQ(SpeckLimit(17), 0);
    EXPECT_EQ(SpeckLimit(40), 4);
    EXPECT_EQ(SpeckLimit(48), 7);
}

TEST_F(ThaiShapeRulesTest, SingleLettersAreReadOnlyWhenTheirGlyphIsOnePiece) {
    for (const char* font : kShapeRuleFonts) {
        reset();
        const Drawn to = renderGlyph(utf8(u"\u0E15"), font, 48);
        if (to.empty()) GTEST_SKIP() << font << " is not installed";
        ComponentRecord* alone = add(to, u"\u0E14");
        ComponentRecord* speck = add(withSpeck(to), u"\u0E14");
        ComponentRecord* two = add(renderGlyph(utf8(u"\u0E15\u0E48"), font, 48), u"\u0E14");
        run();
        EXPECT_EQ(codesOf(alone->candidates[0]), u"\u0E15") << font;
        EXPECT_EQ(codesOf(speck->candidates[0]), u"\u0E15") << font << ": a speck is no piece";
        EXPECT_EQ(codesOf(two->candidates[0]), u"\u0E14") << font << ": two large pieces are left alone";
    }
}

TEST_F(ThaiShapeRulesTest, AVowelBodyBesideATallStrokeIsSaraUee) {
    for (const char* font : kShapeRuleFonts) {
        reset();
        const Drawn ii = renderGlyph(utf8(u"\u0E01\u0E35"), font, 48);
        if (ii.empty()) GTEST_SKIP() << font << " is not installed";
        Labelled l(ii);
        ASSERT_EQ(l.count, 2);
        ComponentRecord* r = add(withStrokeBeside(ii, l.topmostOther()->bottom), u"\u0E01\u0E35");
        run();
        EXPECT_EQ(codesOf(r->candidates[0]), u"\u0E01\u0E37") << font;
    }
}

TEST_F(ThaiShapeRulesTest, SaraIiFusedWithMaiEkIsNotSaraUee) {
    for (const char* font : kShapeRuleFonts) {
        reset();
        const Drawn fused = fuseTopPiece(renderGlyph(utf8(u"\u0E19\u0E35\u0E48"), font, 48));
        if (fused.empty()) GTEST_SKIP() << font << " is not installed";
        ComponentRecord* r = add(fused, u"\u0E19\u0E37\u0E48");
        run();
        EXPECT_EQ(codesOf(r->candidates[0]), u"\u0E19\u0E35\u0E48") << font;
    }
}

// U+0E04 has no cluster with U+0E4D: a nikhahit read as mai han-akat stays, and is marked for the sara am
// pass only when a sara aa follows.
TEST_F(ThaiShapeRulesTest, NikhahitWithoutItsOwnClusterIsMarkedForSaraAm) {
    ASSERT_LT(shapeClassOf(u"\u0E04\u0E4D"), 0);
    const Drawn khoNikhahit = renderGlyph(utf8(u"\u0E04\u0E4D"), "Garuda", 48);
    if (khoNikhahit.empty()) GTEST_SKIP() << "Garuda is not installed";
    const Drawn aa = renderGlyph(utf8(u"\u0E32"), "Garuda", 48);

    ComponentRecord* alone = add(khoNikhahit, u"\u0E04\u0E31");
    run();
    EXPECT_EQ(codesOf(alone->candidates[0]), u"\u0E04\u0E31") << "no class to change to";
    EXPECT_EQ(alone->kind, kComponentKind);

    reset();
    ComponentRecord* kho = add(khoNikhahit, u"\u0E04\u0E31");
    ComponentRecord* saraAa = add(aa, u"\u0E32");
    run();
    EXPECT_EQ(codesOf(kho->candidates[0]), u"\u0E04\u0E31");
    EXPECT_EQ(kho->kind, kNikhahitMarked);
    FormSaraAm(group_);
    EXPECT_EQ(codesOf(kho->candidates[0]), u"\u0E04");
    EXPECT_EQ(codesOf(saraAa->candidates[0]), u"\u0E33");
    EXPECT_EQ(kho->kind, kComponentKind);
}

// A glyph that the classifier read as Latin u in a Thai word: the word's script brings a Thai reading up,
// and the shape rule of no nu and bo baimai, which passed the glyph by while it read Latin, chooses between
// the two among its candidates, whichever of them came first.
TEST_F(ThaiShapeRulesTest, ALetterReadAsLatinUInAThaiWordIsReadNoOrBoByItsShape) {
    for (const char* font : {"Sawasdee", "Garuda"}) {
        const Drawn no = renderGlyph(utf8(u"\u0E19"), font, 48), bo = renderGlyph(utf8(u"\u0E1A"), font, 48);
        const Drawn kho = renderGlyph(utf8(u"\u0E02"), font, 48);
        if (no.empty() || bo.empty() || kho.empty()) GTEST_SKIP() << font << " is not installed";
        struct Case {
            const Drawn& glyph;
            std::u16string firstThai, secondThai, read;
        };
        const Case cases[] = {{no, u"\u0E1A", u"\u0E19", u"\u0E19"},
                              {bo, u"\u0E19", u"\u0E1A", u"\u0E1A"},
                              {no, u"\u0E19", u"\u0E1A", u"\u0E19"},
                              {bo, u"\u0E1A", u"\u0E19", u"\u0E1A"}};
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << font << " " << utf8(c.read) << " first " << utf8(c.firstThai));
            reset();
            add(kho, u"\u0E02");
            ComponentRecord* letter = add(c.glyph, u"u");
            letter->candidateCount = 3;
            letter->candidates[1] = static_cast<std::uint16_t>(shapeClassOf(c.firstThai));
            letter->candidates[2] = static_cast<std::uint16_t>(shapeClassOf(c.secondThai));
            letter->distances[2] = 950;
            LineImage image(200, 60);
            ResolveMixedScriptWordsThai(image.image(), group_, &pool_);
            EXPECT_EQ(codesOf(letter->candidates[0]), c.read);
            EXPECT_EQ(letter->candidateCount, 3);
        }
    }
}

// Mai tho of a loopless face at 12 pt (35 x 17: a head over a bar) 4 rows above a plain block, read as
// ko kai with sara i: the vowel rule reads no sara i in it, and its left edge steps in under the head and
// stays there, so the cluster is read with mai tho; an arc that rises from the right, as sara i's does,
// stays.
TEST_F(ThaiShapeRulesTest, AnUnreadSaraIWithMaiThosStepIsMaiTho) {
    const std::vector<std::string> maiTho = {
        ".#########.........................", "############.......................",
        "#############......................", "#############......................",
        "##############.....................", "##############.....................",
        "##############.....................", "##############.....................",
        ".##...########.....................", ".......#######.....................",
        ".......########...################.", ".......############################",
        ".......############################", ".......############################",
        "......#############################", ".......############################",
        ".......###########################.",
    };
    const std::vector<std::string> arc = [] {
        std::vector<std::string> rows;
        for (int y = 0; y < 10; ++y)
            rows.push_back(std::string(static_cast<std::size_t>(std::max(0, 26 - 3 * y)), '.') +
                           std::string(static_cast<std::size_t>(std::min(35, 9 + 3 * y)), '#'));
        return rows;
    }();
    for (const auto* mark : {&maiTho, &arc}) {
        std::vector<std::string> rows = *mark;
        for (int y = 0; y < 4; ++y)
            rows.emplace_back(35, '.');
        for (int y = 0; y < 24; ++y)
            rows.push_back(std::string(4, '.') + std::string(27, '#') + std::string(4, '.'));
        reset();
        ComponentRecord* r = add(Drawn(rows), u"\u0E01\u0E34");
        run();
        EXPECT_EQ(codesOf(r->candidates[0]), mark == &maiTho ? u"\u0E01\u0E49" : u"\u0E01\u0E34")
            << (mark == &maiTho ? "mai tho" : "an arc");
    }
}

// A one-piece U+0E1B glyph that a cluster of U+0E1A U+0E48 would turn into U+0E1B.
TEST_F(ThaiShapeRulesTest, SpacesAndClassesWithoutRulesAreLeftAlone) {
    const Drawn po = renderGlyph(utf8(u"\u0E1B"), "Garuda", 48);
    if (po.empty()) GTEST_SKIP() << "Garuda is not installed";
    ComponentRecord* space = add(po, u"\u0E1A\u0E48");
    space->space = 1;
    ComponentRecord* latin = add(po, u"b");
    ComponentRecord* none = add(po, u"\u0E1A");
    none->candidateCount = 0;
    const std::int16_t classes[] = {shapeClassOf(u"\u0E1A\u0E48"), shapeClassOf(u"b"),
                                    shapeClassOf(u"\u0E1A")};
    run();
    EXPECT_EQ(space->candidates[0], classes[0]);
    EXPECT_EQ(latin->candidates[0], classes[1]);
    EXPECT_EQ(none->candidates[0], classes[2]);
}

// Every Thai class of the model as one word each, drawn in `family` at `points` (96 dpi): the ink of each
// word's box as a glyph, with the class it was drawn from.
std::vector<std::pair<int, Drawn>> everyThaiClass(const char* family, int points) {
    std::vector<std::pair<int, Drawn>> out;
    std::vector<int> classes;
    for (int k = kFirstThaiClass; k < kClassCount; ++k) {
        std::uint16_t n = 0;
        const std::uint16_t* codes = ExpandThaiClass(k, &n);
        if (codes && n && codes[0] >= 0x0E01 && codes[0] <= 0x0E5B) classes.push_back(k);
    }
    for (std::size_t first = 0; first < classes.size(); first += 40) {
        std::string text;
        for (std::size_t i = first; i < classes.size() && i < first + 40; ++i)
            text += (i > first ? " " : "") + utf8(codesOf(classes[i]));
        ocrrender::RenderedPage page;
        if (!render(text, &page, family, points)) return {};
        std::size_t word = first;
        for (const ocrrender::BoxRow& box : page.boxes) {
            if (box.level != 5 || word >= classes.size()) continue;
            std::vector<bool> ink(static_cast<std::size_t>(box.width) * box.height);
            for (int y = 0; y < box.height; ++y)
                for (int x = 0; x < box.width; ++x)
                    ink[static_cast<std::size_t>(y) * box.width + x] =
                        page.gray[static_cast<std::size_t>(box.top + y) * page.width + box.left + x] < 128;
            Drawn d;
            d.set(box.width, box.height, ink);
            out.emplace_back(classes[word++], std::move(d));
        }
    }
    return out;
}

bool oneOf(std::uint16_t code, std::initializer_list<std::uint16_t> allowed) {
    if (!code) return true;
    for (std::uint16_t a : allowed)
        if (a == code) return true;
    return false;
}

// Each rule on each piece of every Thai class in two designs and three sizes answers 0 or one of its own
// letters, and the drivers -1 or a class of the model; the sanitizers watch every probe on the way.
TEST(ThaiShapeSweepTest, EveryRuleStaysWithinItsLettersOnEveryRenderedClass) {
    int glyphs = 0;
    for (const char* font : {"Loma", "Purisa"})
        for (int points : {7, 18, 45}) {
            const auto drawn = everyThaiClass(font, points);
            if (drawn.empty()) GTEST_SKIP() << font << " is not installed";
            for (const auto& [k, d] : drawn) {
                ++glyphs;
                Labelled l(d);
                for (const GlyphPiece* p = l.pieces; p; p = p->next) {
                    const std::uint16_t* b = l.buffer;
                    const ComponentRecord* c = &d.record;
                    SCOPED_TRACE(testing::Message() << font << " " << points << " class " << k);
                    EXPECT_TRUE(oneOf(ResolveKhoDoTo(b, c, *p, 0x0E04), {0x0E14, 0x0E15}));
                    EXPECT_TRUE(
                        oneOf(ResolveNoBoPoMo(b, c, *p, 0x0E1A), {0x0E19, 0x0E1A, 0x0E1B, 0x0E21, 0x0E22}));
                    EXPECT_TRUE(
                        oneOf(ResolveNoBoPoMo(b, c, *p, 0x0E21), {0x0E19, 0x0E1A, 0x0E1B, 0x0E21, 0x0E22}));
                    EXPECT_TRUE(oneOf(ResolvePhoFo(b, c, *p, 0x0E1E), {0x0E1E, 0x0E1F, 0x0E17}));
                    EXPECT_TRUE(oneOf(ResolvePhoFo(b, c, *p, 0x0E1D), {0x0E1C, 0x0E1D}));
                    EXPECT_TRUE(oneOf(ResolveThoPho(b, c, *p, 0x0E16), {0x0E16, 0x0E20, 0x0E25, 0x0E01}));
                    EXPECT_TRUE(oneOf(ResolveThoHo(b, c, *p), {0x0E17, 0x0E2B}));
                    EXPECT_TRUE(oneOf(ResolveRoWo(b, c, *p), {0x0E23, 0x0E27}));
                    EXPECT_TRUE(oneOf(ResolveLoSo(b, c, *p), {0x0E2A}));
                    EXPECT_TRUE(oneOf(ResolveChoSo(b, c, *p), {0x0E0A, 0x0E0B}));
                    EXPECT_TRUE(oneOf(ResolveChoChan(b, c, *p), {0x0E2D}));
                    EXPECT_TRUE(oneOf(ResolveSaraAi(b, c, *p), {0x0E44}));
                    EXPECT_TRUE(
                        oneOf(ResolveUpperVowel(b, c, *p), {0x0E34, 0x0E35, 0x0E36, 0x0E37, 0x0E47, 0x0E4C}));
                    for (std::uint16_t mark : {0x0E31, 0x0E4A})
                        EXPECT_TRUE(oneOf(ResolveUpperMark(b, c, *p, mark),
                                          {0x0E31, 0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, 0x0E4D}));
                    EXPECT_TRUE(oneOf(ResolveSaraUeeWithMaiEk(b, c, *p), {0x0E35, 0x0E36, 0x0E37}));
                    EXPECT_TRUE(oneOf(ResolveSaraUu(b, c, *p), {0x0E39, 0x0E0D}));
                }
                std::uint16_t n = 0;
                const std::uint16_t* codes = ExpandThaiClass(k, &n);
                ComponentRecord record = d.record;
                const ShapeRuleFlags all{1, 1, 1, -1};
                const std::int16_t r =
                    n == 1   ? ApplySingleCodeShapeRules(&record, codes, 1, all)
                    : n == 2 ? ApplyTwoCodeShapeRules(&record, codes, 2, all)
                             : ApplyThreeCodeShapeRules(&record, codes, 3, all, d.record.height());
                EXPECT_TRUE(r == -1 || (r >= 0 && r < kClassCount))
                    << font << " " << points << " class " << k;
            }
        }
    EXPECT_GT(glyphs, 3000);
}

}  // namespace
}  // namespace alphaline::thai

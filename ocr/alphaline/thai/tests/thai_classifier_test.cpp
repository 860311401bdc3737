// The Thai classifier: class subsets by glyph size, the match over the stand-in tables, the confidence
// margin against look-alikes and the shape-mask fit.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline_thai/thai_build.h"
#include "alphaline_thai/thai_classes.h"
#include "alphaline_thai/thai_classifier.h"
#include "page_render.h"

namespace alphaline::thai {
namespace {

std::vector<std::uint16_t> masks() {
    std::vector<std::uint16_t> m(kClassCount);
    BuildThaiClassMaskTable(m.data());
    return m;
}

// Runs the class selection alone and cuts the list to the count it returns. The descriptor has no
// bitmap, so the choice must rest on the size flags, the class masks and the `charset` bits: 1 for
// letters, 2 for digits, 4 for punctuation.
std::vector<std::uint16_t> selected(std::uint16_t sizeFlags, std::uint16_t charset) {
    const std::vector<std::uint16_t> m = masks();
    std::vector<std::uint16_t> list(kClassCount + 1);
    const GlyphDescriptor d{10, 10, sizeFlags, nullptr};
    list.resize(static_cast<std::size_t>(SelectCandidateClasses(d, list.data(), m.data(), charset)));
    return list;
}

TEST(ThaiClassifierTest, ClassSubsetsBySize) {
    EXPECT_TRUE(selected(kSmallGlyph, 1).empty()) << "letters only: no small punctuation";
    EXPECT_EQ(selected(kSmallGlyph, 4), (std::vector<std::uint16_t>{62, 69, 71, 74, 84, 85, 87, 89}));
    EXPECT_EQ(selected(kLowWideGlyph, 7).size(), 10u);
    // The narrow subset is picked by shape flag 64, with J added at the end. The loop below
    // therefore stops one short of the last entry.
    const std::vector<std::uint16_t> narrow = selected(kTallNarrowGlyph, 7);
    ASSERT_FALSE(narrow.empty());
    EXPECT_EQ(narrow.back(), 35) << "J follows the narrow classes";
    for (std::size_t i = 0; i + 1 < narrow.size(); ++i)
        EXPECT_TRUE(ThaiClassShapeFlags(narrow[i]) & 64) << narrow[i];
    // J is class 35, a letter, so a charset of 6, digits and punctuation without letters, has to
    // keep it out.
    const std::vector<std::uint16_t> noJ = selected(kTallNarrowGlyph, 6);
    EXPECT_TRUE(noJ.empty() || noJ.back() != 35);
    // Without size flags the charset alone decides. With all three bits set the whole model
    // passes; with 2 just the ten classes 52 to 61 do.
    EXPECT_EQ(selected(0, 7).size(), static_cast<std::size_t>(kClassCount));
    EXPECT_EQ(selected(0, 2).size(), 10u);
    // Thai digits are Thai classes: letters' bit, not the digits'.
    const std::vector<std::uint16_t> letters = selected(0, 1);
    // The letters' bit leaves out the 10 digits and the 36 punctuation classes 62 to 97.
    EXPECT_EQ(letters.size(), static_cast<std::size_t>(kClassCount - 10 - 36));
}

// A glyph drawn as the fixture writer draws its prototypes reads back as its class.
std::vector<std::uint8_t> drawn(const std::string& text, int* w, int* h) {
    // At 96 dpi, 24 points make an em of 24 * 96 / 72 = 32 pixels. Font and size have to follow
    // those of the prototypes, because the tests expect a distance of exactly 0.
    ocrrender::RenderOptions options;
    options.text = text;
    options.family = "Loma";
    options.sizePoints = 24;
    options.dpi = 96;
    ocrrender::RenderedPage page;
    std::string error;
    if (!ocrrender::RenderPage(options, &page, &error)) return {};
    // The bounds start inverted, so a page without a pixel darker than 128 leaves `right` at -1.
    // The result is then empty and `*w` and `*h` are not written.
    int left = page.width, right = -1, top = page.height, bottom = -1;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (page.gray[static_cast<std::size_t>(y) * page.width + x] < 128) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return {};
    *w = right - left + 1;
    *h = bottom - top + 1;
    // The glyph is cut to its ink, with 0 for ink and 0xFF for background. Its rows run from the
    // bottom up: row 0 is the page's row `bottom`, so the page is read at `bottom - r`.
    std::vector<std::uint8_t> glyph(static_cast<std::size_t>(*w) * *h, 0xFF);
    for (int r = 0; r < *h; ++r)
        for (int x = 0; x < *w; ++x)
            if (page.gray[static_cast<std::size_t>(bottom - r) * page.width + left + x] < 128)
                glyph[static_cast<std::size_t>(r) * *w + x] = 0;
    return glyph;
}

TEST(ThaiClassifierTest, StandInTablesReadTheirOwnDrawings) {
    const std::vector<std::uint16_t> m = masks();
    LineRecognitionContext context;
    context.state = &State().engine;
    ASSERT_TRUE(thai::CreateClassifierContexts(&context));
    // The context keeps a pointer to the mask table, so `m` has to outlive its use. Mask 7
    // together with size flags of 0 lets every class compete.
    context.classMask = m.data();
    context.callerMask = 7;
    struct Case {
        const char* text;
        std::vector<std::uint16_t> codes;
    };
    const Case cases[] = {{"\u0E01", {0x0E01}}, {"\u0E1B\u0E38", {0x0E1B, 0x0E38}}, {"k", {'k'}}};
    for (const Case& c : cases) {
        int w = 0, h = 0;
        std::vector<std::uint8_t> glyph = drawn(c.text, &w, &h);
        if (glyph.empty()) GTEST_SKIP() << "Loma is not installed";
        const GlyphDescriptor d{static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), 0,
                                glyph.data()};
        CandidateBlock block;
        ASSERT_GE(ClassifyGlyph(&context, d, &block), 1) << c.text;
        EXPECT_EQ(block.distances[0], 0) << c.text;
        // Several classes may tie at distance 0, and their order is not fixed here. The expected
        // class may stand anywhere in the leading run of zeros, which ends at the first larger
        // distance because the list is sorted.
        bool found = false;
        for (int i = 0; i < block.count && block.distances[i] == 0; ++i)
            found |= block.classes[i] ==
                     ThaiCodesToClass(c.codes.data(), static_cast<std::uint16_t>(c.codes.size()));
        EXPECT_TRUE(found) << c.text;
        for (int i = 1; i < block.count; ++i)
            EXPECT_LE(block.distances[i - 1], block.distances[i]);
    }
    // Nothing of the small subset is allowed by letters alone.
    std::vector<std::uint8_t> dot(4, 0);
    CandidateBlock block;
    context.callerMask = 1;
    // An empty class subset gives -1, not a count of 0.
    EXPECT_EQ(ClassifyGlyph(&context, GlyphDescriptor{2, 2, kSmallGlyph, dot.data()}, &block), -1);
    FreeClassifierContexts(&context);
}

// The margin is the distance of the nearest real competitor in percent of the best distance: 150
// against 100 gives 150, and 260 against 200 gives 130. Look-alikes of the best class are passed
// over, since losing to one of them says little about the shape. With no competitor left, or a
// best distance of 0 that nothing can be divided by, the margin is 255.
TEST(ThaiClassifierTest, ConfusionMargin) {
    ASSERT_EQ(InitClassTables(), 1);
    const BuildState& s = State();
    auto margin = [&](std::vector<std::uint16_t> classes, std::vector<std::uint16_t> distances) {
        return ConfusionMargin(classes.data(), distances.data(), static_cast<int>(classes.size()),
                               s.alternates, s.alternateCounts);
    };
    const std::uint16_t o = 14, O = 40, zero = 52, thaiZero = 157, kho = 99, khoKhuat = 100;
    EXPECT_EQ(margin({o}, {100}), 255);
    EXPECT_EQ(margin({o, O, zero, thaiZero}, {100, 110, 120, 130}), 255) << "all look-alikes";
    EXPECT_EQ(margin({o, O, kho}, {100, 110, 150}), 150) << "the first outside the group competes";
    EXPECT_EQ(margin({kho, khoKhuat, o}, {200, 210, 260}), 130);
    const std::uint16_t cluster = 169;
    // The second candidate, 98, counts at once here: 101 * 100 / 100 = 101, and the 300 of class
    // 170 plays no part.
    EXPECT_EQ(margin({cluster, 98, 170}, {100, 101, 300}), 101) << "a cluster against its second";
    EXPECT_EQ(margin({o, kho}, {0, 50}), 255) << "a best distance of 0";
}

TEST(ThaiClassifierTest, ShapeMaskFit) {
    struct Case {
        std::uint16_t code;
        std::uint16_t mask;
        int fits;
    };
    // A mask of 0 fits any class. Sharing one bit is not always enough: the comma's flags, 368 =
    // 256 + 64 + 32 + 16, hold 16 but not 128, so it fails 16 | 128 yet passes 32 | 256. In the
    // same way 'b' fits 4 but not 4 | 64, while 'l' fits both bits together.
    const Case cases[] = {
        {'a', 0, 1},        {'_', 32, 1},        {'a', 32, 0},     {'"', 16 | 128, 1}, {',', 16 | 128, 0},
        {',', 32 | 256, 1}, {'-', 16 | 512, 1},  {'b', 4, 1},      {'a', 4, 0},        {'g', 8, 1},
        {'a', 2, 1},        {'b', 2, 0},         {'l', 4 | 64, 1}, {'b', 4 | 64, 0},   {'g', 0x400, 1},
        {'a', 0x400, 0},    {'a', 0x800, 1},     {'b', 0x800, 0},  {'g', 0x800, 0},    {'~', 0x800, 1},
        {0x0E1B, 4, 1},     {0x0E40, 2 | 64, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassFitsShapeMask(ThaiCodeToClass(c.code), c.mask), c.fits)
            << std::hex << c.code << " mask " << c.mask;
    const std::uint16_t cluster[] = {0x0E1B, 0x0E38};  // flags 12
    EXPECT_EQ(ClassFitsShapeMask(ThaiCodesToClass(cluster, 2), 4 | 8), 1);
    EXPECT_EQ(ClassFitsShapeMask(ThaiCodesToClass(cluster, 2), 2), 0);

    const std::uint16_t list[] = {0, 1, 6};  // a b g
    // The search begins at the index given last and returns an index into the list, not a class.
    // If nothing fits, it returns the list's length, here 3. A start beyond the end comes back
    // unchanged, as the 5 shows, so a caller has to test for an index below the length rather than
    // for equality with it.
    EXPECT_EQ(FirstClassFittingMask(list, 3, 4, 0), 1);
    EXPECT_EQ(FirstClassFittingMask(list, 3, 8, 2), 2);
    EXPECT_EQ(FirstClassFittingMask(list, 3, 32, 0), 3);
    EXPECT_EQ(FirstClassFittingMask(list, 3, 0, 5), 5);
}

// Both records carry the pixels of a k but claim to be an x. A changed reading therefore proves
// that the glyph was matched again, and an x that stays proves that it was left alone.
TEST(ThaiClassifierTest, DoubtfulReadingsAreMatchedAgain) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> glyph = drawn("k", &w, &h);
    if (glyph.empty()) GTEST_SKIP() << "Loma is not installed";
    ReleaseLineRecognizer();  // no word list: every reading needs a margin of 120
    // The build's state is shared by the tests of one process, so an earlier one could have left a
    // word list loaded. The tables of look-alikes, which the margin needs, are then set up again.
    ASSERT_EQ(InitClassTables(), 1);
    const std::vector<std::uint16_t> m = masks();
    LineRecognitionContext context;
    context.state = &State().engine;
    ASSERT_TRUE(thai::CreateClassifierContexts(&context));
    ComponentPool pool;
    ASSERT_TRUE(InitComponentPool(&pool, 100, 50));
    ComponentRecord* group =
        AddGroup(&pool, AddLine(&pool, nullptr, nullptr, Box{}), nullptr, nullptr, Box{});
    auto add = [&](ComponentRecord* previous, std::vector<std::uint16_t> classes,
                   std::vector<std::uint16_t> d) {
        ComponentRecord* r =
            AddComponent(&pool, group, previous, nullptr,
                         Box{0, static_cast<std::int16_t>(h - 1), static_cast<std::int16_t>(w - 1), 0});
        r->candidateCount = static_cast<std::uint16_t>(classes.size());
        for (std::size_t i = 0; i < classes.size(); ++i)
            r->candidates[i] = classes[i], r->distances[i] = d[i];
        // Each record gets its own copy on the C heap, the kind of memory InsertWordSpaces gives a
        // space's bitmap, so the two records never share a buffer.
        r->bitmap = static_cast<std::uint8_t*>(std::malloc(glyph.size()));
        std::copy(glyph.begin(), glyph.end(), r->bitmap);
        return r;
    };
    const std::uint16_t x = ThaiCodeToClass('x'), z = ThaiCodeToClass('z'), k = ThaiCodeToClass('k');
    // The margin here is 1050 * 100 / 1000 = 105, below the 120 needed; the next record has 1300 *
    // 100 / 1000 = 130 and passes.
    ComponentRecord* doubtful = add(nullptr, {x, z}, {1000, 1050});
    ComponentRecord* sure = add(doubtful, {x, z}, {1000, 1300});
    sure->candidates[1] = ThaiCodeToClass(0x0E01);
    // The disabled call has to come first, because the enabled one overwrites the doubtful
    // reading. The result counts the records that were changed.
    EXPECT_EQ(RecheckUncertainGlyphs(&context, group, &pool, false, m.data(), 7), 0) << "not enabled";
    EXPECT_EQ(doubtful->candidates[0], x);
    EXPECT_EQ(RecheckUncertainGlyphs(&context, group, &pool, true, m.data(), 7), 1);
    EXPECT_EQ(doubtful->candidates[0], k);
    EXPECT_EQ(doubtful->distances[0], 0);
    EXPECT_EQ(doubtful->candidateCount, 2) << "the list keeps its length";
    EXPECT_LE(doubtful->distances[0], doubtful->distances[1]);
    EXPECT_EQ(sure->candidates[0], x) << "a margin of 130 is not doubtful";
    FreeComponentPool(&pool);
    FreeClassifierContexts(&context);
}

}  // namespace
}  // namespace alphaline::thai

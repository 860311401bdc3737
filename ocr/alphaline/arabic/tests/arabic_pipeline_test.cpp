// The Arabic pipeline over drawn and rendered lines: lines that fail, and letters cut from print.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "alphaline/components.h"
#include "alphaline_arabic/arabic_pipeline.h"
#include "alphaline_arabic/arabic_records.h"
#include "rendered_line.h"

namespace alphaline::arabic::testing {
namespace {

class NoMatcher : public ArabicMatcher {
  public:
    int match(int, const std::uint8_t*, int, int, const std::uint16_t* classes, int,
              CandidateBlock* block) override {
        block->count = 1;
        block->classes[0] = classes[0];
        block->distances[0] = 100;
        return 1;
    }
};

struct PoolGuard {
    ComponentPool pool{};
    ~PoolGuard() { FreeComponentPool(&pool); }
};

TEST(ArabicPipeline, LinesWithoutUsableComponentsFail) {
    NoMatcher matcher;
    LineImage speck(20, 10);
    speck.fill(5, 5, 6, 6);  // 2 x 2: dropped as tiny
    PoolGuard a;
    EXPECT_FALSE(RecognizeLinePipeline(&matcher, speck.image(), &a.pool, 7));
    LineImage dots(1025 * 5, 6);
    for (int i = 0; i < 1025; ++i)
        dots.fill(5 * i, 1, 5 * i + 2, 3);
    PoolGuard b;
    EXPECT_FALSE(RecognizeLinePipeline(&matcher, dots.image(), &b.pool, 7));
}

// A line of print in `family`, right to left as the engine hands lines over.
LineImage printLine(const char* family, const char* text, int points, int dpi) {
    ocrrender::RenderedPage page;
    ocrrender::RenderOptions options;
    options.text = text;
    options.family = family;
    options.sizePoints = points;
    options.dpi = dpi;
    options.layout = ocrrender::Layout::Rtl;
    std::string error;
    EXPECT_TRUE(ocrrender::RenderPage(options, &page, &error)) << error;
    return lineOf(page);
}

// A word of Amiri print.
LineImage amiriLine(const char* text) {
    return printLine("Amiri", text, 36, 96);
}

// The line's passes up to the letters' glyphs; false when the line fails.
bool cutLetters(LineImage& image, PoolGuard* g, LineMeasures* m, Specks specks = Specks::kKept) {
    std::vector<std::uint16_t> labels(
        static_cast<std::size_t>(image.image().header->biWidth) * image.image().header->biHeight, 0);
    return CutLineIntoLetters(image.image(), &g->pool, labels.data(), m, specks);
}

TEST(ArabicPipeline, ThreeJoinedLettersOfPrintAreCutIntoFinalMedialAndInitial) {
    LineImage image = amiriLine("\xD8\xA8\xD9\x8A\xD9\x86");  // beh yeh noon
    PoolGuard g;
    LineMeasures m;
    ASSERT_TRUE(cutLetters(image, &g, &m));
    std::vector<std::uint8_t> forms;
    int lastLeft = -1;
    for (ComponentRecord* r = LineGroup(&g.pool)->firstChild; r; r = r->next) {
        if (IsGapMarker(r)) continue;
        forms.push_back(Ar(r).joinForm);
        EXPECT_GT(r->xMin, lastLeft);
        lastLeft = r->xMin;
        EXPECT_NE(r->bitmap, nullptr);
    }
    EXPECT_EQ(forms, (std::vector<std::uint8_t>{kFinal, kMedial, kInitial}));
    EXPECT_GE(Ar(LineGroup(&g.pool)->firstChild).markCount, 1);  // the noon's dot
}

// Seen, lam and meem print as one body narrower than its height: the line is still read, not emptied
// by a stroke width as thick as the line.
TEST(ArabicPipeline, AOneWordLineOfUprightLettersKeepsItsBody) {
    LineImage image = amiriLine("\xD8\xB3\xD9\x84\xD9\x85");  // seen lam meem
    PoolGuard g;
    LineMeasures m;
    ASSERT_TRUE(cutLetters(image, &g, &m));
    EXPECT_LT(m.strokeWidth, image.image().header->biHeight / 4);
    int bodies = 0;
    for (ComponentRecord* r = LineGroup(&g.pool)->firstChild; r; r = r->next)
        bodies += IsBody(r) && !IsGapMarker(r);
    EXPECT_GE(bodies, 1);
}

struct CutLetter {
    int left, right, joinForm, marks;
    bool operator==(const CutLetter&) const = default;
};

std::vector<CutLetter> lettersOf(PoolGuard* g) {
    std::vector<CutLetter> out;
    for (ComponentRecord* r = LineGroup(&g->pool)->firstChild; r; r = r->next)
        if (IsBody(r) && !IsGapMarker(r)) out.push_back({r->xMin, r->xMax, Ar(r).joinForm, Ar(r).markCount});
    return out;
}

// Square specks of `side` pixels on a grid over the line wherever they touch no ink; the count placed.
int sprinkleSpecks(LineImage* image, int side, int pitch) {
    const int w = image->image().header->biWidth, h = image->image().header->biHeight;
    int placed = 0;
    for (int y = 2; y + side + 2 < h; y += pitch)
        for (int x = 2 + (y / pitch % 2) * pitch / 2; x + side + 2 < w; x += pitch) {
            bool clear = true;
            for (int v = y - 2; v < y + side + 2 && clear; ++v)
                for (int u = x - 2; u < x + side + 2 && clear; ++u)
                    clear = !image->ink(u, v);
            if (!clear) continue;
            image->fill(x, y, x + side - 1, y + side - 1);
            ++placed;
        }
    return placed;
}

// A noisy scan's specks outnumber the dots several times over: they are dropped, and the line is cut into
// the same letters with the same marks and measured with the same dot size as without them (kept, the
// specks' size would stand for the dots', and they would stand as letters of their own).
TEST(ArabicPipeline, SpecksOfNoiseLeaveTheCutOfACleanLine) {
    const char* text = "\xD8\xA8\xD9\x8A\xD8\xAA \xD9\x81\xD9\x8A \xD8\xA8\xD9\x86\xD8\xAA";  // bayt fi bint
    LineImage clean = amiriLine(text);
    PoolGuard a;
    LineMeasures before;
    ASSERT_TRUE(cutLetters(clean, &a, &before, Specks::kDropped));
    const std::vector<CutLetter> letters = lettersOf(&a);
    ASSERT_GE(before.strokeWidth, 5);
    LineImage noisy = amiriLine(text);
    const int side = 3 * before.strokeWidth / 5;
    ASSERT_GE(sprinkleSpecks(&noisy, side, 4 * side), 40);
    PoolGuard b;
    LineMeasures after;
    ASSERT_TRUE(cutLetters(noisy, &b, &after, Specks::kDropped));
    EXPECT_EQ(after.strokeWidth, before.strokeWidth);
    EXPECT_EQ(after.dotWidth, before.dotWidth);
    EXPECT_EQ(after.dotHeight, before.dotHeight);
    EXPECT_TRUE(lettersOf(&b) == letters) << lettersOf(&b).size() << " letters against " << letters.size();
}

bool cutWithJoinedReh(LineImage& image, PoolGuard* g, JoinedReh reh) {
    std::vector<std::uint16_t> labels(
        static_cast<std::size_t>(image.image().header->biWidth) * image.image().header->biHeight, 0);
    LineMeasures m;
    return CutLineIntoLetters(image.image(), &g->pool, labels.data(), &m, Specks::kDropped, reh);
}

// "tariq al-shajara": in a square Kufi face at 10 pt, both rehs (after tah and after jeem) stand within
// the left end that the cut skips as a word part's tail and stay joined to the letter before them; parted,
// each is a narrow final letter of its own. Amiri's rehs are cut already, and its letters stay the same.
TEST(ArabicPipeline, ARehJoinedAtAWordPartsLeftEndBecomesAFinalLetter) {
    const char* text = "\xD8\xB7\xD8\xB1\xD9\x8A\xD9\x82 \xD8\xA7\xD9\x84\xD8\xB4\xD8\xAC\xD8\xB1\xD8\xA9";
    LineImage kufi = printLine("Tarablus", text, 10, 300);
    PoolGuard kept, parted;
    ASSERT_TRUE(cutWithJoinedReh(kufi, &kept, JoinedReh::kKept));
    ASSERT_TRUE(cutWithJoinedReh(kufi, &parted, JoinedReh::kSplit));
    const std::vector<CutLetter> before = lettersOf(&kept), after = lettersOf(&parted);
    ASSERT_EQ(after.size(), before.size() + 2);
    std::vector<CutLetter> added;
    for (const CutLetter& l : after)
        if (std::find(before.begin(), before.end(), l) == before.end()) added.push_back(l);
    // Each parted reh and the letter before it are new: a final reh, and its neighbour now joined on.
    ASSERT_EQ(added.size(), 4u);
    int rehs = 0;
    for (std::size_t i = 0; i + 1 < added.size(); ++i)
        if (added[i].joinForm == kFinal && added[i + 1].left == added[i].right + 1 &&
            added[i + 1].joinForm != kFinal &&
            added[i].right - added[i].left < added[i + 1].right - added[i + 1].left)
            ++rehs;
    EXPECT_EQ(rehs, 2);

    LineImage naskh = amiriLine(text);
    PoolGuard naskhKept, naskhParted;
    ASSERT_TRUE(cutWithJoinedReh(naskh, &naskhKept, JoinedReh::kKept));
    ASSERT_TRUE(cutWithJoinedReh(naskh, &naskhParted, JoinedReh::kSplit));
    EXPECT_TRUE(lettersOf(&naskhParted) == lettersOf(&naskhKept));
}

TEST(ArabicPipeline, AWordOfPrintRunsThroughToCodes) {
    LineImage image = amiriLine("\xD8\xA8\xD9\x8A\xD9\x86");
    NoMatcher matcher;
    PoolGuard g;
    ASSERT_TRUE(RecognizeLinePipeline(&matcher, image.image(), &g.pool, 7));
    std::vector<std::uint16_t> codes;
    for (ComponentRecord* r = LineGroup(&g.pool)->firstChild; r; r = r->next)
        if (!IsGapMarker(r)) codes.push_back(r->candidates[0]);
    // The scripted matcher answers each subset's first class: final, medial and initial forms with marks.
    EXPECT_EQ(codes.size(), 3u);
    for (std::uint16_t c : codes)
        EXPECT_GE(c, 0x0621) << std::hex << c;
}

}  // namespace
}  // namespace alphaline::arabic::testing

// The Hangul verifier's second (vertical-vowel) and third (part-shape) checks: their stated cases on glyphs
// drawn by hand, reads beyond small and random glyphs, and syllables rendered from NanumGothic and UnDotum
// measured against the structure table.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "../src/ko/ko_part_tests.h"
#include "../src/ko/ko_vowel_scan.h"
#include "glyph_render.h"
#include "ko_fixture.h"
#include "ocrcjkline/ko_verify.h"

namespace ocr {
namespace {

// A blank glyph of W x H bytes (row 0 at the bottom) with its two profiles.
class HandGlyph {
  public:
    HandGlyph(int W, int H) : W_(W), H_(H), px_(static_cast<std::size_t>(W) * H, 0), cp_(W), rp_(H) {}
    // Ink over columns x0 .. x1 and rows y0 .. y1 (both ends included).
    HandGlyph& Ink(int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                px_[static_cast<std::size_t>(y) * W_ + x] = 1;
        return *this;
    }
    void Profiles() {
        int peak = 0, at = 0, mark = 0;
        HangulColumnProfile(px_.data(), cp_.data(), W_, &peak, &at, W_, 0, H_);
        colPeakX_ = at;
        peak = 0;
        HangulRowProfile(px_.data(), rp_.data(), W_, H_, &peak, &mark, W_, 0);
    }
    struct Second {
        int V, Z, mainLeft, secondLeft, strokes;
    };
    Second VerticalVowel(std::initializer_list<int> entry) {
        Profiles();
        std::uint8_t e[6] = {};
        std::copy(entry.begin(), entry.end(), e);
        Second out{e[2], 0, 0, 0, 0};
        HangulCheckVerticalVowel(px_.data(), cp_.data(), rp_.data(), W_, H_, colPeakX_, e, &out.V, &out.Z,
                                 &out.mainLeft, &out.secondLeft, &out.strokes);
        return out;
    }
    int ColumnCount(int x, int from) const {
        int n = 0;
        for (int y = from; y < H_; ++y)
            n += px_[static_cast<std::size_t>(y) * W_ + x];
        return n;
    }
    int W_, H_;
    std::vector<std::uint8_t> px_;
    std::vector<std::uint16_t> cp_, rp_;
    int colPeakX_ = 0;
};

// ㄱ-like initial on the left, a vertical stroke at the right.
HandGlyph StrokeGlyph(int W, int H) {
    HandGlyph g(W, H);
    g.Ink(2, H - 8, 14, H - 5).Ink(11, H / 3, 14, H - 5);  // the initial's bar and stem
    g.Ink(W - 9, 1, W - 5, H - 2);                         // the vowel's stroke
    return g;
}

TEST(HangulVerticalVowel, CodeTwentyOneLeavesTheZoneAndTheColumnProfile) {
    HandGlyph g = StrokeGlyph(40, 40);
    g.Profiles();
    const std::vector<std::uint16_t> before = g.cp_;
    const HandGlyph::Second s = g.VerticalVowel({21, 40, 2});
    EXPECT_EQ(s.Z, 0);
    EXPECT_EQ(g.cp_, before);
    EXPECT_EQ(s.strokes, 1);
    EXPECT_EQ(s.mainLeft, 31);
}

TEST(HangulVerticalVowel, FinalCodesRecountTheColumnsAboveTheZone) {
    for (int code : {33, 41}) {
        HandGlyph g(40, 48);
        g.Ink(2, 40, 14, 43).Ink(11, 26, 14, 43);  // the initial
        g.Ink(30, 20, 34, 46);                     // the stroke, ending above the final
        g.Ink(4, 2, 34, 5).Ink(4, 2, 7, 12);       // a final consonant in the low rows
        const HandGlyph::Second s = g.VerticalVowel({code, 40, 2, 41, 41});
        ASSERT_GT(s.Z, 0) << code;
        for (int x = 0; x < g.W_; ++x)
            ASSERT_EQ(g.cp_[x], g.ColumnCount(x, s.Z)) << code << " column " << x;
    }
}

TEST(HangulVerticalVowel, NoTallColumnOnTheRightMeasuresNothing) {
    HandGlyph g(40, 40);
    g.Ink(2, 5, 14, 34).Ink(18, 30, 26, 33);  // ink only in the left half and a short bar
    const HandGlyph::Second s = g.VerticalVowel({21, 41, 1});
    EXPECT_EQ(s.strokes, 0);
    EXPECT_EQ(s.V, 1);
}

TEST(HangulVerticalVowel, ThinSecondStrokeOfAOneStrokeClassCountsAsOne) {
    // A main stroke the full height and a left one of 0.65 of it: two strokes for class 5 and up, one for
    // class 0-4.
    auto glyph = [] {
        HandGlyph g(40, 40);
        g.Ink(2, 20, 8, 23);   // a small initial
        g.Ink(33, 0, 36, 39);  // main stroke, 40 rows
        g.Ink(25, 7, 28, 32);  // second stroke, 26 rows
        return g;
    };
    HandGlyph a = glyph();
    EXPECT_EQ(a.VerticalVowel({21, 41, 2}).strokes, 1);
    HandGlyph b = glyph();
    EXPECT_EQ(b.VerticalVowel({21, 41, 5}).strokes, 2);
}

TEST(HangulVerticalVowel, EdgeJumpIsCappedAtTwenty) {
    struct Row {
        int H, d, jump;
    };
    const Row rows[] = {{40, 40, 7},    {89, 89, 15},   {90, 90, 12},  {139, 139, 19},
                        {140, 140, 20}, {200, 200, 20}, {300, 150, 20}};
    for (const Row& r : rows)
        EXPECT_EQ(HangulEdgeJump(r.H, r.d), r.jump) << r.H << " " << r.d;
}

TEST(HangulVerticalVowel, CloseBarsOfCodeTwentyOneMerge) {
    // Centres closer than 1.5 stroke widths (1.2 from width 10 on) make one bar, except for class 4.
    struct Row {
        int vowel, mainWidth, c1, c2, count, centre, thickness;
    };
    const Row rows[] = {
        {3, 4, 20, 24, 1, 22, 6},                            // 1 + 4 < 6: one bar
        {3, 4, 20, 25, 2, 20, 3},                            // 1 + 5 = 6: two bars
        {4, 4, 20, 24, 2, 20, 3},                            // class 4 keeps two
        {3, 9, 20, 32, 1, 26, 6},                            // 13 < 13.5
        {3, 10, 20, 32, 2, 20, 3},                           // 13 is not below 12 from width 10 on
        {3, 10, 20, 30, 1, 25, 6}, {3, 4, 3, 30, 1, 30, 3},  // a first bar in the lowest seventh is dropped
    };
    for (const Row& r : rows) {
        VowelScan s{};
        s.g.H = 40;
        s.structure = 21, s.vowel = r.vowel, s.mainWidth = r.mainWidth;
        s.bars.count = 2;
        s.bars.c[0] = r.c1, s.bars.c[1] = r.c2, s.bars.t[0] = s.bars.t[1] = 3;
        HangulMergeCloseBars(s);
        EXPECT_EQ(s.bars.count, r.count) << r.vowel << " " << r.mainWidth << " " << r.c1 << " " << r.c2;
        EXPECT_EQ(s.bars.c[0], r.centre);
        EXPECT_EQ(s.bars.t[0], r.thickness);
    }
    VowelScan s{};
    s.g.H = 40, s.structure = 33, s.vowel = 3, s.mainWidth = 4;
    s.bars.count = 2, s.bars.c[0] = 20, s.bars.c[1] = 21;
    HangulMergeCloseBars(s);
    EXPECT_EQ(s.bars.count, 2);  // only code 21 merges
}

// The third check's dispatch on a glyph of ink with every mark set.
int PartVerdict(HandGlyph& g, std::initializer_list<int> entry, int r) {
    g.Profiles();
    std::uint8_t e[6] = {};
    std::copy(entry.begin(), entry.end(), e);
    int verdict = -1, F = 0, top = 20, bottom = 18, mainLeft = 30, secondLeft = 0, strokes = 1;
    HangulCheckPartShapes(g.px_.data(), g.cp_.data(), g.rp_.data(), g.W_, g.H_, 30, g.colPeakX_, 30, 20, e,
                          &verdict, &F, &top, &bottom, &mainLeft, &secondLeft, &strokes, r);
    return verdict;
}

TEST(HangulPartShapes, CodesWithoutTestsAndRoundTwoKeepTheExpectedPart) {
    std::mt19937 random(7);
    HandGlyph g(40, 40);
    for (auto& p : g.px_)
        p = random() % 3 == 0;
    struct Row {
        std::initializer_list<int> e;
        int r;
    };
    const Row rows[] = {{{10, 44, 2}, 1},
                        {{20, 50, 22}, 1},
                        {{41, 44, 1, 43, 40}, 1},
                        {{41, 44, 1, 43, 40}, 3},
                        {{43, 53, 22, 43, 40}, 1},
                        {{43, 53, 22, 43, 40}, 4},
                        {{50, 44, 20, 1, 41, 40}, 5},
                        {{32, 44, 20, 45}, 2},
                        {{33, 51, 1, 44}, 2}};
    for (const Row& row : rows) {
        const int expected = *(row.e.begin() + row.r);
        EXPECT_EQ(PartVerdict(g, row.e, row.r), expected) << *row.e.begin() << " round " << row.r;
    }
}

TEST(HangulPartShapes, FiftyOneToFortyFiveWithoutBarsAndInkOnTheLeft) {
    // Two upright stems on the left and no bar between them: 45. Bars across them leave the verdict.
    HandGlyph open(60, 40);
    open.Ink(4, 2, 5, 37).Ink(20, 2, 21, 37).Ink(50, 0, 53, 39);
    const std::uint8_t e[6] = {33, 51, 1, 44, 0, 0};
    auto verdictOf = [&](HandGlyph& g) {
        g.Profiles();
        int verdict = 51, marks = 0;
        PartScan p{HangulReads{g.px_.data(), g.cp_.data(), g.rp_.data(), 60, 40},
                   30,
                   50,
                   30,
                   20,
                   e,
                   verdict,
                   0,
                   20,
                   18,
                   48,
                   marks,
                   1,
                   1};
        HangulPartTest51To45(p);
        return verdict;
    };
    HandGlyph barred = open;
    barred.Ink(4, 8, 21, 10).Ink(4, 20, 21, 22).Ink(4, 32, 21, 34);
    EXPECT_EQ(verdictOf(open), 45);
    EXPECT_EQ(verdictOf(barred), 51);
}

TEST(HangulVerifyGlyph, SmallAndRandomGlyphsStayInsideTheirBuffers) {
    // Every structure code the table holds, on glyphs from 1 x 1 up: under the sanitizers a read or write
    // outside the glyph or the profiles fails here.
    std::vector<std::uint8_t> table(kHangulStructBytes, 0);
    const std::uint8_t entries[][6] = {
        {21, 44, 1},         {21, 55, 5},         {21, 48, 8},          {22, 50, 22},
        {22, 54, 23},        {31, 47, 20, 1},     {31, 50, 20, 1},      {32, 44, 20, 45},
        {32, 40, 21, 51},    {33, 42, 3, 42},     {33, 51, 6, 44},      {33, 45, 2, 47},
        {41, 42, 1, 43, 40}, {42, 42, 20, 1, 44}, {43, 53, 22, 43, 40}, {50, 44, 20, 1, 41, 40}};
    constexpr int kEntries = sizeof entries / sizeof entries[0];
    for (int k = 0; k < kEntries; ++k)
        std::copy(entries[k], entries[k] + 6, &table[6 * k]);
    std::mt19937 random(11);
    for (int W = 1; W <= 24; W += 1 + W / 4)
        for (int H = 1; H <= 24; H += 1 + H / 4)
            for (int k = 0; k < kEntries; ++k)
                for (int fill : {2, 3}) {
                    std::vector<std::uint8_t> px(static_cast<std::size_t>(W) * H);
                    for (auto& p : px)
                        p = random() % fill != 0;
                    const HangulGlyph glyph{static_cast<std::uint16_t>(W), static_cast<std::uint16_t>(H), 300,
                                            px.data()};
                    std::vector<HangulCheckTrace> trace;
                    ASSERT_EQ(HangulVerifyGlyph(glyph, table.data(), k, nullptr, &trace), 0);
                    for (const HangulCheckTrace& t : trace)
                        EXPECT_FALSE(t.promoted);
                }
}

}  // namespace
}  // namespace ocr

namespace ocr {
namespace {

// A syllable of U+AC00..U+D7A3 written as UTF-8.
char32_t CodePointOf(const char* utf8) {
    const auto* u = reinterpret_cast<const unsigned char*>(utf8);
    return ((u[0] & 0x0Fu) << 12) | ((u[1] & 0x3Fu) << 6) | (u[2] & 0x3Fu);
}

// Syllables of every structure code (21, 22, 31, 32, 33, 41, 42, 43, 50).
constexpr const char* kCleanSyllables[] = {"가", "개", "게", "기", "나", "고", "구", "그", "교", "과",
                                           "귀", "의", "곡", "공", "국", "각", "간", "갈", "갑", "한",
                                           "닭", "값", "읽", "관", "권", "괜", "흙", "봤", "없"};

// Clean syllables of two families, cropped to their ink, measured with their own class: every check that
// runs measures the part the structure table gives.
TEST(HangulVerifyGlyph, RenderedSyllablesMeasureTheirOwnParts) {
    const std::vector<std::uint8_t> table = HangulStructTable();
    ASSERT_EQ(table.size(), kHangulStructBytes);
    for (const char* family : {"NanumGothic", "UnDotum"}) {
        ocrrender::GlyphFace face;
        std::string error;
        if (!face.Open(family, &error)) GTEST_SKIP() << error;
        for (const char* syllable : kCleanSyllables)
            for (int size : {40, 64}) {
                const EngineCharCode code = kotest::Ks(syllable);
                const int cls = KocrCodeToClass(code);
                ASSERT_GE(cls, 0);
                ASSERT_LT(cls, kHangulClasses);
                ocrrender::GrayGlyph gray;
                ASSERT_TRUE(face.Draw(CodePointOf(syllable), size, 2, &gray)) << syllable;
                std::vector<std::uint8_t> px;
                int W = 0, H = 0;
                ASSERT_TRUE(HangulBytesFromGray(gray.gray.data(), gray.width, gray.height, &px, &W, &H));
                const HangulGlyph glyph{static_cast<std::uint16_t>(W), static_cast<std::uint16_t>(H), 300,
                                        px.data()};
                std::vector<HangulCheckTrace> trace;
                ASSERT_EQ(HangulVerifyGlyph(glyph, table.data(), cls, nullptr, &trace), 0);
                EXPECT_FALSE(trace.empty()) << syllable;
                for (const HangulCheckTrace& t : trace)
                    EXPECT_EQ(t.measured, t.expected) << family << " " << size << " px " << syllable
                                                      << " check " << t.check << " part " << t.part;
            }
    }
}

}  // namespace
}  // namespace ocr

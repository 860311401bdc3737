// The Hangul verifier: the structure table's design, the frame's choice of checks and its re-decision on
// in-memory entries, the bar-stroke decision, and the first check on a syllable rendered in NanumGothic.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

#include "../src/ko/ko_bar_scan.h"
#include "ko_fixture.h"
#include "lattice_fixture.h"
#include "ocrcjkline/ko_verify.h"
#include "page_render.h"

namespace ocr {
namespace {

using cjktest::Box;
using cjktest::Lattice;
using cjktest::LinePage;
using kotest::Ks;

std::vector<int> Entry(const char32_t syllable) {
    std::uint8_t e[6];
    HangulStructEntryOf(syllable, e);
    return {e[0], e[1], e[2], e[3], e[4], e[5]};
}

TEST(HangulStructTable, EntriesFromTheJamo) {
    EXPECT_EQ(Entry(U'그'), (std::vector<int>{22, 40, 22, 0, 0, 0}));
    EXPECT_EQ(Entry(U'고'), (std::vector<int>{22, 40, 20, 0, 0, 0}));
    EXPECT_EQ(Entry(U'가'), (std::vector<int>{21, 40, 1, 0, 0, 0}));
    EXPECT_EQ(Entry(U'각'), (std::vector<int>{33, 40, 1, 40, 0, 0}));
    EXPECT_EQ(Entry(U'값'), (std::vector<int>{41, 40, 1, 45, 47, 0}));
    EXPECT_EQ(Entry(U'곡'), (std::vector<int>{32, 40, 20, 40, 0, 0}));
    EXPECT_EQ(Entry(U'닭'), (std::vector<int>{41, 42, 1, 43, 40, 0}));
    EXPECT_EQ(Entry(U'과'), (std::vector<int>{31, 40, 20, 1, 0, 0}));
    EXPECT_EQ(Entry(U'관'), (std::vector<int>{42, 40, 20, 1, 41, 0}));
    EXPECT_EQ(Entry(U'괜'), (std::vector<int>{42, 40, 20, 5, 41, 0}));
    EXPECT_EQ(Entry(U'흙'), (std::vector<int>{43, 53, 22, 43, 40, 0}));
    EXPECT_EQ(Entry(U'A'), (std::vector<int>{0, 0, 0, 0, 0, 0}));
    const std::vector<std::uint8_t> table = HangulStructTable();
    ASSERT_EQ(table.size(), kHangulStructBytes);
    EXPECT_EQ(table[0], 21);  // class 0 is 가
    EXPECT_EQ(std::vector<int>(table.begin() + 6 * 2349, table.begin() + 6 * 2350),
              Entry(U'힝'));  // the last class
    for (int k = 0; k < kHangulClasses; ++k) {
        const int s = table[6 * k];
        const bool known =
            s == 21 || s == 22 || s == 31 || s == 32 || s == 33 || s == 41 || s == 42 || s == 43 || s == 50;
        EXPECT_TRUE(known) << k;
    }
}

TEST(HangulBarDecide, CountsToVowelParts) {
    const std::uint8_t s22[6] = {22, 40, 20, 0, 0, 0};
    const std::uint8_t s31[6] = {31, 47, 20, 1, 0, 0};
    struct Row {
        const std::uint8_t* e;
        int A, B;
        bool flag;
        int R;
    };
    const Row rows[] = {
        {s22, 0, 0, false, 22}, {s22, 1, 0, false, 20}, {s22, 2, 0, false, 21}, {s22, 0, 1, false, 23},
        {s22, 0, 2, false, 24}, {s22, 1, 1, true, 23},  // with the flag a lower stroke wins
        {s22, 1, 1, false, 20}, {s22, 3, 0, false, 20}, {s31, 0, 0, false, 22}, {s31, 1, 2, false, 20},
        {s31, 0, 1, false, 23}, {s31, 0, 2, false, 7},  // two lower strokes leave R as it was
    };
    for (const Row& r : rows)
        EXPECT_EQ(HangulBarDecide(r.e, r.A, r.B, 7, r.flag), r.R) << int{r.e[0]} << " " << r.A << " " << r.B;
}

// A page with one glyph node and an in-memory table whose entries a test sets.
class VerifierFrame : public ::testing::Test {
  protected:
    VerifierFrame() : table_(kHangulStructBytes, 0) {}
    void SetEntry(const std::string& syllable, std::initializer_list<int> e) {
        const int cls = KocrCodeToClass(Ks(syllable));
        int k = 0;
        for (int v : e)
            table_[6 * cls + k++] = static_cast<std::uint8_t>(v);
    }
    OcrNode* Glyph(std::initializer_list<EngineCharCode> cands, PackedRect box = PackedRect{10, 49, 49, 10}) {
        page_.Paint(PackedRect{12, 47, 47, 44});
        page_.Paint(PackedRect{12, 20, 47, 16});
        OcrNode* node = page_.Add(box);
        for (EngineCharCode c : cands) {
            node->cand.codes[node->cand.count] = c;
            node->cand.distances[node->cand.count] = static_cast<std::uint16_t>(1000 + node->cand.count);
            ++node->cand.count;
        }
        return node;
    }
    std::vector<std::pair<int, int>> Checks(OcrNode* node) {
        Lattice l(page_, false, 0, 0, true);
        std::vector<HangulCheckTrace> trace;
        result_ = KocrVerifyNode(l.get(), node, table_.data(), &trace);
        std::vector<std::pair<int, int>> out;
        for (const HangulCheckTrace& t : trace)
            out.emplace_back(t.check, t.part);
        return out;
    }
    LinePage page_;
    std::vector<std::uint8_t> table_;
    int result_ = 0;
};

TEST_F(VerifierFrame, StructureCodeChoosesTheChecks) {
    using Checks = std::vector<std::pair<int, int>>;
    SetEntry("가", {21, 40, 1});
    EXPECT_EQ(this->Checks(Glyph({Ks("가")})), (Checks{{2, 2}, {3, 1}}));
    SetEntry("곡", {32, 40, 20, 40});
    EXPECT_EQ(this->Checks(Glyph({Ks("곡")})), (Checks{{1, 2}, {3, 1}, {3, 2}, {3, 3}}));
    SetEntry("흙", {43, 53, 22, 43, 40});
    EXPECT_EQ(this->Checks(Glyph({Ks("흙")})), (Checks{{1, 2}, {3, 1}, {3, 2}, {3, 3}, {3, 4}}));
    SetEntry("과", {31, 47, 20, 1});
    EXPECT_EQ(this->Checks(Glyph({Ks("과")})), (Checks{{1, 2}, {3, 1}}));  // the right-bar form of the first
}

TEST_F(VerifierFrame, OneCandidateIsMeasuredAndKept) {
    SetEntry("고", {22, 40, 20});
    OcrNode* node = Glyph({Ks("고")});
    EXPECT_FALSE(this->Checks(node).empty());
    ASSERT_EQ(node->cand.count, 1);
    EXPECT_EQ(node->cand.codes[0], Ks("고"));
    EXPECT_EQ(node->cand.distances[0], 1000);
}

TEST_F(VerifierFrame, HanjaAndLatinTopsArePassedOverWithoutACut) {
    // A box the cut refuses: a Hangul top ends the pass there, the others never reach the cut.
    const PackedRect broken{40, 49, 10, 10};
    SetEntry("가", {21, 40, 1});
    for (EngineCharCode top : {Dbcs(0xCAA1), static_cast<EngineCharCode>('A')}) {
        OcrNode* node = Glyph({top, Ks("가")}, broken);
        EXPECT_TRUE(this->Checks(node).empty());
        EXPECT_EQ(result_, 0);
        EXPECT_EQ(node->cand.codes[0], top);
    }
    this->Checks(Glyph({Ks("가")}, broken));
    EXPECT_EQ(result_, -1);
}

TEST(HangulPromoteCandidate, SameStructureWhosePartFits) {
    std::vector<std::uint8_t> table(kHangulStructBytes, 0);
    auto set = [&](const std::string& s, std::initializer_list<int> e) {
        int k = 0;
        for (int v : e)
            table[6 * KocrCodeToClass(Ks(s)) + k++] = static_cast<std::uint8_t>(v);
    };
    set("고", {22, 40, 20});
    set("그", {22, 40, 22});
    set("가", {21, 40, 1});
    set("노", {22, 41, 22});
    OcrNode node{};
    const EngineCharCode codes[] = {Ks("고"), Ks("가"), Ks("노"), Ks("그")};
    for (EngineCharCode c : codes) {
        node.cand.codes[node.cand.count] = c;
        node.cand.distances[node.cand.count] = static_cast<std::uint16_t>(1000 + 10 * node.cand.count);
        node.cand.auxValues[node.cand.count] = static_cast<std::uint16_t>(node.cand.count);
        ++node.cand.count;
    }
    const std::uint8_t* e = &table[6 * KocrCodeToClass(Ks("고"))];
    EXPECT_FALSE(HangulPromoteCandidate(table.data(), e, &node, 24, 2, 1, false));  // nothing measures 24
    ASSERT_TRUE(HangulPromoteCandidate(table.data(), e, &node, 22, 2, 1, false));
    // 가 has another structure, 노 another initial: 그 comes up, the others move down with their distances.
    EXPECT_EQ(node.cand.codes[0], Ks("그"));
    EXPECT_EQ(node.cand.codes[1], Ks("고"));
    EXPECT_EQ(node.cand.codes[3], Ks("노"));
    EXPECT_EQ(node.cand.distances[0], 950);
    EXPECT_EQ(node.cand.distances[1], 1000);
    EXPECT_EQ(node.cand.distances[3], 1020);
    EXPECT_EQ(node.cand.auxValues[0], 0);  // aux words stay where they are
}

TEST(HangulProfiles, RowModeTwoMarksOnlyTheLowRows) {
    // Rows grow wider going up: mode 3 marks the top row, mode 2 none at or above 30% of the height.
    const int W = 20, H = 20;
    std::vector<std::uint8_t> px(W * H, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x <= y; ++x)
            px[y * W + x] = 1;
    std::vector<std::uint16_t> profile(H);
    for (int mode : {2, 3}) {
        int peak = 0, mark = 0;
        HangulRowProfile(px.data(), profile.data(), W, H, &peak, &mark, W, mode);
        EXPECT_EQ(peak, 20);
        EXPECT_EQ(mark, mode == 2 ? 5 : 19);
    }
    std::vector<std::uint16_t> columns(W);
    int peak = 0, at = -1;
    HangulColumnProfile(px.data(), columns.data(), W, &peak, &at, W, 0, H);
    EXPECT_EQ(columns[0], 20);
    EXPECT_EQ(peak, 20);
    EXPECT_EQ(at, 0);
}

TEST(HangulFirstCheck, RenderedGeuIsReadOverGo) {
    ocrrender::RenderOptions options;
    options.text = "그";
    options.family = "NanumGothic";
    options.sizePoints = 48.0 * 72.0 / 300.0;  // 48 pixels at 300 dpi
    ocrrender::RenderedPage rendered;
    std::string error;
    if (!ocrrender::RenderPage(options, &rendered, &error)) GTEST_SKIP() << error;
    LinePage page(rendered.width, rendered.height);
    int left = rendered.width, right = -1, top = -1, bottom = rendered.height;
    for (int y = 0; y < rendered.height; ++y)
        for (int x = 0; x < rendered.width; ++x)
            if (rendered.gray[static_cast<std::size_t>(y) * rendered.width + x] < 128) {
                const int row = rendered.height - 1 - y;
                page.Paint(PackedRect{static_cast<std::int16_t>(x), static_cast<std::int16_t>(row),
                                      static_cast<std::int16_t>(x), static_cast<std::int16_t>(row)});
                left = std::min(left, x), right = std::max(right, x);
                top = std::max(top, row), bottom = std::min(bottom, row);
            }
    ASSERT_GE(right, left);
    OcrNode* node = page.Add(PackedRect{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                                        static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom)});
    node->cand.count = 2;
    node->cand.codes[0] = Ks("고");
    node->cand.distances[0] = 1000;
    node->cand.codes[1] = Ks("그");
    node->cand.distances[1] = 1001;
    const std::vector<std::uint8_t> table = HangulStructTable();
    Lattice l(page, false, 0, 0, true);
    std::vector<HangulCheckTrace> trace;
    ASSERT_EQ(KocrVerifyNode(l.get(), node, table.data(), &trace), 0);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace[0].measured, 22);
    EXPECT_EQ(node->cand.codes[0], Ks("그"));
    EXPECT_EQ(node->cand.distances[0], 950);
    EXPECT_EQ(node->cand.codes[1], Ks("고"));
    EXPECT_EQ(node->cand.distances[1], 1000);
}

// 유 as UnDotum draws it at 40 pixels: a bar of three rows over legs of two columns, thinner than the
// bar. Rows top down; the glyph is handed over bottom up, as the OCR holds it.
const char* const kThinLegYu[] = {
    "............############...........", ".........##################........",
    ".......######################......", "......######............######.....",
    ".....#####.................####....", ".....###....................###....",
    ".....###....................###....", ".....###....................###....",
    ".....###....................###....", ".....###....................###....",
    ".....#####................#####....", "......######...........#######.....",
    ".......######################......", ".........##################........",
    "............###########............", "...................................",
    "...................................", "...................................",
    ".##################################", ".##################################",
    ".##################################", "..........##............##.........",
    "..........##............##.........", "..........##............##.........",
    "..........##............##.........", "..........##............##.........",
    "..........##............##.........", "..........##............##.........",
    "..........##............##.........", "..........##............##.........",
    "..........##............##.........", "..........##............##.........",
    "..........##............##.........", "..........##............##.........",
    "..........##............##.........", "...................................",
};

// The vowel part the first check measures on the drawing with legs of `legWidth` columns (0: none).
int MeasuredLowerVowel(const char* syllable, int legWidth) {
    const int H = static_cast<int>(std::size(kThinLegYu)), W = static_cast<int>(std::strlen(kThinLegYu[0]));
    std::vector<std::uint8_t> px(static_cast<std::size_t>(W) * H, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Below the bar the legs are drawn here, at columns 10 and 24.
            const bool ink = y < 21 ? kThinLegYu[y][x] == '#'
                                    : (x >= 10 && x < 10 + legWidth) || (x >= 24 && x < 24 + legWidth);
            px[static_cast<std::size_t>(H - 1 - y) * W + x] = ink ? 1 : 0;
        }
    const std::vector<std::uint8_t> table = HangulStructTable();
    const HangulGlyph glyph{static_cast<std::uint16_t>(W), static_cast<std::uint16_t>(H), 300, px.data()};
    std::vector<HangulCheckTrace> trace;
    EXPECT_EQ(HangulVerifyGlyph(glyph, table.data(), KocrCodeToClass(Ks(syllable)), nullptr, &trace), 0);
    for (const HangulCheckTrace& t : trace)
        if (t.check == 1) return t.measured;
    return -1;
}

TEST(HangulFirstCheck, LegsThinnerThanTheBarAreCounted) {
    EXPECT_EQ(MeasuredLowerVowel("유", 2), 24) << "ㅠ with legs of two columns under a bar of three rows";
    EXPECT_EQ(MeasuredLowerVowel("유", 3), 24) << "legs as thick as the bar";
    EXPECT_EQ(MeasuredLowerVowel("유", 0), 22) << "no legs: ㅡ";
    EXPECT_EQ(MeasuredLowerVowel("으", 0), 22);
}

// The re-counts on a blank 40 x 40 glyph with the strokes placed by hand.
class Recounts : public ::testing::Test {
  protected:
    Recounts() : px_(40 * 40, 0), cp_(40, 0), rp_(40, 0) {}
    BarScan Scan(const std::uint8_t* e) {
        BarScan s{};
        s.px = px_.data(), s.cp = cp_.data(), s.rp = rp_.data();
        s.W = s.H = 40;
        s.colPeak = 30, s.colPeakX = 20, s.rowPeak = 40;
        s.e = e;
        s.Q0 = 4, s.Qa = 12, s.Qb = 9;
        s.strokeLeft = 4, s.strokeRight = 36, s.centre = 20;
        s.c1 = 20, s.w1 = 5;
        s.gapLimit = 5, s.maxWidth = 13, s.scanRows = 8, s.minWidth = 4;
        s.frac = 0.5;
        return s;
    }
    std::vector<std::uint8_t> px_;
    std::vector<std::uint16_t> cp_, rp_;
};

TEST_F(Recounts, StructureLimitsOfTheCounts) {
    const std::uint8_t s31[6] = {31, 47, 20, 1, 0, 0};
    const std::uint8_t s43[6] = {43, 53, 22, 43, 40, 0};
    const std::uint8_t s22[6] = {22, 40, 23, 0, 0, 0};
    BarScan s = Scan(s31);
    for (int a : {0, 1, 2, 3}) {
        const int r = HangulUpperRecount(s, a);
        EXPECT_TRUE(r == 0 || r == 1) << a;  // structure 31 keeps A at 0 or 1
    }
    int A = 0, B = 3;
    HangulLowerRecount(s, false, &A, &B);
    EXPECT_EQ(B, 0);  // three lower strokes under structure 31
    BarScan t = Scan(s43);
    EXPECT_EQ(HangulUpperRecount(t, 1), 1);  // a centred stroke of another structure passes
    BarScan u = Scan(s22);
    for (int b : {4, 5}) {
        A = 0, B = b;
        HangulLowerRecount(u, false, &A, &B);
        EXPECT_EQ(B, 0) << b;
    }
    // A lone lower stroke far left of the centre is dropped.
    u.c1 = 8;
    A = 0, B = 1;
    HangulLowerRecount(u, false, &A, &B);
    EXPECT_EQ(B, 0);
}

}  // namespace
}  // namespace ocr

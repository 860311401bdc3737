// The confusable-character rules over a candidate list, run on an engine state whose character geometry the
// test sets: case pairs, the stroke-count rules, the repeat mark, the list tuning and rectangle relations.
#include "kernel_fixture.h"
#include "single/single.h"

namespace hwrtest {
namespace {

namespace p = hwr::plain;

class FinalAdjust : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(k_.setUp(), 0);
        p::EngineState& s = st();
        s.f.recogType = 0xFFFF;
        s.callerType = 0xFFFF;
        s.admitScore = 20000;
        s.candCount = 0;
        s.f.langId = 1;
        s.f.charSizeClass = 1;
        s.f.width30 = s.f.height30 = 300;
        s.f.width50 = s.f.height50 = 500;
        s.f.deta12pc = 120;
        s.f.deta20pc = 200;
        s.f.deta30pc = 300;
        s.f.charWidth = s.f.charHeight = 700;
        s.f.charStrokeCount = 1;
        for (auto& a : s.f.attributes)
            a = hwr::StrokeAttribute{};
        for (auto& e : s.f.strokeLabelEnd)
            e = 0;
    }
    p::EngineState& st() { return *p::state_of(k_.get()); }
    void list(std::initializer_list<std::pair<uint16_t, int16_t>> entries, int16_t source = 5) {
        p::EngineState& s = st();
        s.candCount = 0;
        for (const auto& [code, score] : entries)
            s.cand[s.candCount++] = CandidateEntry{code, score, source, -1, 1};
    }
    // The codes after duplicate removal, as small_sub leaves them.
    std::vector<uint16_t> codes() {
        p::EngineState& s = st();
        const int n = p::discard_duplicate(s.candCount, s.cand);
        std::vector<uint16_t> v;
        for (int i = 0; i < n; ++i)
            v.push_back(s.cand[i].code);
        return v;
    }
    std::vector<uint16_t> head(size_t n) {
        std::vector<uint16_t> v = codes();
        v.resize(std::min(n, v.size()));
        return v;
    }
    hwr::StrokeAttribute& stroke(int k) { return st().f.attributes[k]; }
    static void box(hwr::StrokeAttribute& a, int minX, int minY, int maxX, int maxY) {
        a.minX = minX;
        a.minY = minY;
        a.maxX = maxX;
        a.maxY = maxY;
    }

    MappedFile file_{fixture_bytes()};
    Handle k_{file_.base()};
};

using U16 = std::vector<uint16_t>;

TEST_F(FinalAdjust, LearntAndAiLeadersAreLeftAlone) {
    list({{'c', 100}}, -1);
    p::final_adjust1(st());
    EXPECT_EQ(codes(), U16{'c'});
    list({{'c', 100}});
    st().cand[0].aux = 3;
    p::final_adjust1(st());
    EXPECT_EQ(codes(), U16{'c'});
    EXPECT_EQ(st().cand[0].score, 100);
}

TEST_F(FinalAdjust, CasePairsOfletterAlikes) {
    struct Case {
        std::vector<uint16_t> in;
        int16_t sizeClass;
        int16_t wordMode;
        U16 want;
    };
    const Case cases[] = {
        {{'c', 'C'}, 1, 0, {'c', 'C'}},                        // both forms there already
        {{'c'}, 0, 0, {'c', 'C'}},                             // small first for a small character
        {{'c'}, 1, 0, {'C', 'c'}},      {{'c'}, 1, 1, {'C'}},  // a letter of a word settles on one form
        {{'C'}, 0, 1, {'c'}},           {{'a'}, 1, 0, {'a'}},
    };
    for (const Case& c : cases) {
        st().f.charSizeClass = c.sizeClass;
        st().wordCharMode = c.wordMode;
        st().f.charStrokeCount = 5;  // no stroke-count rule applies
        st().candCount = 0;
        for (size_t i = 0; i < c.in.size(); ++i)
            st().cand[st().candCount++] =
                CandidateEntry{c.in[i], static_cast<int16_t>(100 + 10 * i), 5, -1, 1};
        p::final_adjust1(st());
        EXPECT_EQ(codes(), c.want) << c.in[0] << " size " << c.sizeClass << " word " << c.wordMode;
    }
    st().wordCharMode = 0;
}

TEST_F(FinalAdjust, LowScoresAreRaisedBeforeEachRuleStage) {
    // A first score of 2 grows by 3 before the top-code rules; the q those rules offer at 3 leads, so the
    // scores grow by 3 again before the stroke-count rules.
    st().f.charStrokeCount = 7;
    list({{'9', 2}, {'g', 4}});
    p::final_adjust1(st());
    EXPECT_EQ(codes(), (U16{'q', '9', 'g'}));
    EXPECT_EQ(st().cand[0].score, 6);
    EXPECT_EQ(st().cand[1].score, 8);
    EXPECT_EQ(st().cand[2].score, 11);  // grown by its position too
    // Without a low first score nothing is raised.
    list({{0x4EBA, 50}, {0x5165, 60}});
    p::final_adjust1(st());
    EXPECT_EQ(st().cand[0].score, 50);
    EXPECT_EQ(st().cand[1].score, 61);
}

TEST_F(FinalAdjust, OneStrokeRingBySize) {
    struct Case {
        int16_t w, h;
        U16 want;
    };
    const Case cases[] = {
        {100, 100, {0x3002, '0', 'o', 'O'}},  // smaller than half the box and below deta30pc
        {400, 400, {'o', '0', 'O', 0x3002}},
        {400, 700, {'0', 'O', 'o', 0x25CB}},
        {700, 700, {'O', '0', 'o', 0x25CB, 0x3002}},
    };
    for (const Case& c : cases) {
        st().f.charWidth = c.w;
        st().f.charHeight = c.h;
        st().f.charSizeClass = 0;
        list({{'o', 100}});
        p::final_adjust1(st());
        EXPECT_EQ(head(c.want.size()), c.want) << c.w << "x" << c.h;
    }
}

TEST_F(FinalAdjust, DotRuleWhenTheFirstStrokeReachesBelowTheSecond) {
    st().f.charStrokeCount = 2;
    st().f.charHeight = 120;
    box(stroke(0), 40, 0, 42, 80);
    box(stroke(1), 40, 70, 42, 110);  // s0.maxY > s1.minY
    list({{'!', 100}, {'l', 300}});
    p::final_adjust1(st());
    const p::EngineState& s = st();
    ASSERT_GE(s.candCount, 3);
    // ; and : come at d1, after the first entry (score d + 1 = first - 1 + 1).
    EXPECT_EQ(s.cand[0].code, '!');
    EXPECT_EQ(s.cand[1].code, ';');
    EXPECT_EQ(s.cand[2].code, ':');
    EXPECT_EQ(s.cand[1].score, s.cand[0].score);
}

TEST_F(FinalAdjust, FourStrokeSunAndMoon) {
    st().f.charStrokeCount = 4;
    box(stroke(0), 0, 0, 10, 110);
    box(stroke(1), 0, 0, 70, 110);
    box(stroke(2), 10, 50, 60, 55);
    struct Case {
        int lastBottom;
        int16_t w, h;
        U16 want;
    };
    const Case cases[] = {
        {50, 600, 700, {0x6708}},           // the last stroke ends well above the bottoms: 月
        {105, 600, 700, {0x65E5, 0x66F0}},  // 日 first when taller than wide
        {105, 700, 600, {0x66F0, 0x65E5}},
    };
    for (const Case& c : cases) {
        box(stroke(3), 10, c.lastBottom - 5, 60, c.lastBottom);
        st().f.charWidth = c.w;
        st().f.charHeight = c.h;
        list({{0x65E5, 100}});
        p::final_adjust1(st());
        EXPECT_EQ(head(c.want.size()), c.want) << c.lastBottom;
    }
}

TEST_F(FinalAdjust, EarthAndScholarByTheirHorizontals) {
    st().f.charStrokeCount = 3;
    box(stroke(0), 10, 40, 70, 42);  // upper horizontal, long
    stroke(0).chordLength = 60;
    box(stroke(1), 38, 10, 42, 100);
    stroke(1).chordDir = 48;
    box(stroke(2), 25, 98, 55, 100);  // lower horizontal, shorter
    stroke(2).chordLength = 30;
    list({{0x571F, 100}, {0x4EBA, 200}});
    p::final_adjust1(st());
    EXPECT_EQ(head(3), (U16{0x58EB, 0x571F, 0x00B1}));
    stroke(2).chordLength = 80;
    list({{0x571F, 100}, {0x4EBA, 200}});
    p::final_adjust1(st());
    EXPECT_EQ(head(3), (U16{0x571F, 0x58EB, 0x00B1}));
}

TEST_F(FinalAdjust, RepeatMarkOfferedBelow360) {
    st().f.charStrokeCount = 2;
    for (const int16_t score : {358, 359}) {  // 359 and 360 once grown by their position
        list({{0x4EBA, 100}, {0x3005, score}});
        p::final_adjust1(st());
        const U16 got = codes();
        ASSERT_GE(got.size(), 2u);
        if (score == 358)
            EXPECT_EQ(got[0], 0x3005);
        else
            EXPECT_EQ(got[0], 0x4EBA);
    }
    st().f.langId = 3;  // Japanese data: no repeat rule
    list({{0x4EBA, 100}, {0x3005, 300}});
    p::final_adjust1(st());
    EXPECT_EQ(codes()[0], 0x4EBA);
}

TEST_F(FinalAdjust, TypeWordGatesEveryOffer) {
    st().f.recogType = 0x3;  // letters only: the ring rule's digit and symbols are dropped
    st().f.charWidth = st().f.charHeight = 100;
    st().f.charSizeClass = 0;
    list({{'o', 100}});
    p::final_adjust1(st());
    EXPECT_EQ(codes(), (U16{'o', 'O'}));
}

TEST_F(FinalAdjust, SomeTuneAfterDuplicates) {
    struct Case {
        uint16_t t;
        int16_t w, h, strokes;
        U16 want;
    };
    const Case cases[] = {
        {'o', 150, 150, 1, {0x3002, '0', 'o', 'O', 0x25CB}},  // below deta20pc in both
        {'o', 250, 250, 1, {'o', '0', 'O', 0x3002, 0x25CB}},
        {'|', 700, 700, 1, {'1', '|'}},
        {'9', 700, 700, 2, {'9', 'q'}},
        {'p', 700, 700, 1, {'p'}},
    };
    for (const Case& c : cases) {
        st().f.charWidth = c.w;
        st().f.charHeight = c.h;
        st().f.charStrokeCount = c.strokes;
        list({{c.t, 100}});
        p::some_tune(st());
        EXPECT_EQ(head(c.want.size()), c.want) << c.t;
    }
    list({{'x', 0}});
    p::some_tune(st());
    EXPECT_EQ(st().cand[0].score, 1);  // a first score of 0 grows by one
}

TEST_F(FinalAdjust, OutOfRangeGeometryStaysInsideTheRecords) {
    // Counts past the records (a point count beyond the point buffer, more strokes than attribute records,
    // an extreme index past the points): every rule reads inside the engine state.
    st().f.linearPointCount = 30000;
    st().f.strokeExtremes[0].bottomIndex = 32000;
    for (const int strokes : {1, 2, 3, 4, 5, 40})
        for (const uint16_t t :
             U16{0x3072, 0x30D5, 0x4E16, 0x3076, 0x304B, 0x65E5, 0x81EA, 0x4E14, 'X', 'Y', 'U'}) {
            st().f.charStrokeCount = static_cast<int16_t>(strokes);
            list({{t, 100}, {0x4EBA, 110}});
            p::final_adjust1(st());
            p::some_tune(st());
            EXPECT_GE(st().candCount, 1) << t << " " << strokes;
        }
}

TEST(CheckTwoRectangle, Relations) {
    using R = p::Rect32;
    struct Case {
        R a, b;
        int want;
    };
    const Case cases[] = {
        {{10, 10, 20, 20}, {0, 0, 30, 30}, 2},
        {{0, 0, 30, 30}, {10, 10, 20, 20}, 4},
        {{10, 10, 30, 30}, {0, 0, 20, 20}, 5},
        {{10, 10, 30, 30}, {0, 20, 20, 40}, 6},
        {{10, 10, 30, 30}, {20, 0, 40, 20}, 7},
        {{10, 10, 30, 30}, {20, 20, 40, 40}, 8},
        {{10, 10, 30, 30}, {0, 0, 40, 20}, 9},
        {{10, 10, 30, 30}, {0, 20, 40, 40}, 10},
        {{10, 10, 30, 30}, {0, 0, 20, 40}, 11},
        {{10, 10, 30, 30}, {20, 0, 40, 40}, 12},
        {{0, 10, 40, 30}, {10, 0, 30, 40}, 13},
        {{10, 0, 30, 40}, {0, 10, 40, 30}, 9},  // b across a: the bottom-edge line comes first
        {{40, 0, 60, 20}, {0, 0, 40, 20}, 64},  // touching at an edge, overlapping vertically
        {{0, 0, 20, 20}, {40, 0, 60, 20}, 128},
        {{0, 40, 20, 60}, {0, 0, 20, 20}, 16},
        {{40, 40, 60, 60}, {0, 0, 20, 20}, 80},
        {{0, 40, 20, 60}, {40, 0, 60, 20}, 144},
        {{0, 0, 20, 20}, {0, 40, 20, 60}, 32},
        {{40, 0, 60, 20}, {0, 40, 20, 60}, 96},
        {{0, 0, 20, 20}, {40, 40, 60, 60}, 160},
    };
    for (const Case& c : cases)
        EXPECT_EQ(p::CheckTwoRectangle(c.a, c.b), c.want)
            << c.a.left << "," << c.a.top << " " << c.b.left << "," << c.b.top;
}

}  // namespace
}  // namespace hwrtest

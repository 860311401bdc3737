// The letter rule passes over placed and classified records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "alphaline_arabic/arabic_classes.h"
#include "alphaline_arabic/letter_rules.h"
#include "arabic_fixture.h"
#include "rendered_line.h"

namespace alphaline::arabic::testing {
namespace {

class LetterRulesTest : public ArabicLineTest {
  protected:
    ComponentRecord* read(int left, int top, int right, int bottom,
                          std::initializer_list<std::uint16_t> codes, std::uint8_t form) {
        ComponentRecord* r = place(left, top, right, bottom);
        Ar(r).joinForm = form;
        Ar(r).recheck = 1;
        for (std::uint16_t c : codes) {
            r->candidates[r->candidateCount] = ArabicCodeToClass(c);
            r->distances[r->candidateCount] = static_cast<std::uint16_t>(1000 + 100 * r->candidateCount);
            ++r->candidateCount;
        }
        return r;
    }
    ComponentRecord* markOn(ComponentRecord* body, int left, int top, int right, int bottom,
                            std::uint8_t side) {
        ComponentRecord* m = place(left, top, right, bottom, 0);
        ComponentRecord* last = body;
        while (Ar(last).nextMark)
            last = Ar(last).nextMark;
        Ar(last).nextMark = m;
        Ar(m).markSide = side;
        ++Ar(body).markCount;
        Ar(body).markSide = side;
        return m;
    }
    LineMeasures measures() const {
        LineMeasures m;
        m.strokeWidth = 3;
        m.ascenderHeight = 20;
        m.toothHeight = 4;
        m.dotWidth = 4;
        m.dotHeight = 4;
        m.tallLetterHeight = 24;
        m.halfDotSize = 4;
        return m;
    }
    static std::uint16_t best(const ComponentRecord* r) { return ArabicClassForm(r->candidates[0]); }
    // Each placed body's best reading against its case's `expected`, one trace per case, in order.
    template <typename Case, std::size_t N>
    static void expectReadings(const std::vector<ComponentRecord*>& placed, const Case (&cases)[N]) {
        ASSERT_EQ(placed.size(), N);
        for (std::size_t i = 0; i < N; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(best(placed[i]), cases[i].expected);
        }
    }
    std::vector<std::uint16_t> forms() const {
        std::vector<std::uint16_t> out;
        for (ComponentRecord* r : members())
            if (IsBody(r)) out.push_back(best(r));
        return out;
    }
};

TEST_F(LetterRulesTest, PiecesAndMarksDecideSeenSheenAndDad) {
    emptyLine(200, 40);
    ComponentRecord* sheen = read(0, 10, 19, 0, {0xFE91}, kMedial);
    Ar(sheen).pieceCount = 3;
    markOn(sheen, 5, 16, 10, 13, 0);
    ComponentRecord* seen = read(30, 10, 49, 0, {0xFEB4}, kMedial);
    Ar(seen).pieceCount = 3;
    ComponentRecord* dad = read(60, 10, 79, 0, {0xFEB9}, kIsolated);
    Ar(dad).pieceCount = 2;
    markOn(dad, 65, 16, 68, 13, 0);
    ComponentRecord* sad = read(90, 10, 109, 0, {0xFEE1, 0xFE91, 0xFEBA}, kFinal);
    Ar(sad).pieceCount = 2;
    ResolveLetterShapes(line_, measures());
    EXPECT_EQ(best(sheen), 0xFEB8);
    EXPECT_EQ(best(seen), 0xFEB4);
    EXPECT_EQ(Ar(seen).recheck, 0);
    EXPECT_EQ(best(dad), 0xFEBD);
    EXPECT_EQ(best(sad), 0xFEBA);
}

TEST_F(LetterRulesTest, MarksPromoteTheLetterTheyBelongTo) {
    emptyLine(200, 40);
    ComponentRecord* teh = read(0, 10, 19, 0, {0xFEE7, 0xFE91, 0xFE97}, kInitial);
    markOn(teh, 4, 16, 12, 13, 0);  // one wide mark above: two dots
    ComponentRecord* lone = read(30, 10, 49, 0, {0xFEE7}, kInitial);
    markOn(lone, 34, 16, 42, 13, 0);
    ComponentRecord* yeh = read(60, 10, 79, 0, {0xFE91, 0xFEF3}, kInitial);
    markOn(yeh, 64, -1, 72, -4, 1);  // two dots below
    ResolveLetterShapes(line_, measures());
    EXPECT_EQ(best(teh), 0xFE97);
    EXPECT_EQ(teh->distances[0], 1000);
    EXPECT_EQ(best(lone), 0xFEE7);  // nothing to promote
    EXPECT_EQ(best(yeh), 0xFEF3);
}

// An initial or medial feh under two dots, or under one mark as wide as two dots run together (1.4 dot
// widths), reads qaf; under one dot cut flat (5 x 1), wider than tall by more than a dot's tolerance but only
// 1.25 dot widths wide, it stays feh.
TEST_F(LetterRulesTest, AFehTakesQafOnlyUnderTwoDotsWorth) {
    emptyLine(200, 40);
    ComponentRecord* flatDot = read(0, 12, 19, 0, {0xFED3, 0xFED7}, kInitial);
    markOn(flatDot, 6, 17, 10, 17, 0);  // 5 x 1 over dots of 4 x 4
    ComponentRecord* pairRun = read(30, 12, 49, 0, {0xFED4, 0xFED8}, kMedial);
    markOn(pairRun, 36, 18, 41, 17, 0);  // 6 x 2: two dots run together
    ComponentRecord* twoDots = read(60, 12, 79, 0, {0xFED3, 0xFED7}, kInitial);
    markOn(twoDots, 63, 20, 66, 17, 0);
    markOn(twoDots, 69, 20, 72, 17, 0);
    ResolveLetterShapes(line_, measures());
    EXPECT_EQ(best(flatDot), 0xFED3);
    EXPECT_EQ(best(pairRun), 0xFED8);
    EXPECT_EQ(best(twoDots), 0xFED7);
}

TEST_F(LetterRulesTest, AlefWithAWiderTopIsAlefWithHamza) {
    // A tall alef, its top quarter (the hamza) two columns wider than the stroke below.
    std::vector<std::string> rows;
    for (int i = 0; i < 8; ++i)
        rows.push_back("..######..");
    for (int i = 0; i < 24; ++i)
        rows.push_back("...####...");
    draw(rows);
    ComponentRecord* alef = line_->firstChild;
    Ar(alef).kind = 1;
    Ar(alef).shapeClass = 2;
    Ar(alef).meanBaseline = 2;
    alef->candidateCount = 1;
    alef->candidates[0] = ArabicCodeToClass(0xFE8D);
    LineMeasures m = measures();
    m.tallLetterHeight = 20;
    ResolveAlefAndDalShapes(line_, labels_, m);
    EXPECT_EQ(best(alef), 0xFE83);
    rows.assign(32, "...####...");
    draw(rows);
    ComponentRecord* plain = line_->firstChild;
    Ar(plain).kind = 1;
    Ar(plain).shapeClass = 2;
    Ar(plain).meanBaseline = 2;
    plain->candidateCount = 1;
    plain->candidates[0] = ArabicCodeToClass(0xFE8D);
    ResolveAlefAndDalShapes(line_, labels_, m);
    EXPECT_EQ(best(plain), 0xFE8D);
}

// A lam-alef drawn as a U (a Kufi face's) reads as lam-alef with hamza below though no mark lies below it;
// the hamza follows the marks. A bare lam-alef under a mark above keeps its reading (the mark may be a
// neighbour's dot), and so does hamza above without marks where no ink is there to judge its alef's top.
TEST_F(LetterRulesTest, LamAlefHamzaFollowsItsMarks) {
    enum Marks { kNone, kAbove, kBelow };
    struct Case {
        std::uint16_t read;
        std::uint8_t form;
        Marks marks;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {0xFEF9, kIsolated, kNone, 0xFEFB},  {0xFEFA, kFinal, kNone, 0xFEFC},
        {0xFEF9, kIsolated, kAbove, 0xFEF7}, {0xFEFA, kFinal, kAbove, 0xFEF8},
        {0xFEFB, kIsolated, kBelow, 0xFEF9}, {0xFEF8, kFinal, kBelow, 0xFEFA},
        {0xFEF7, kIsolated, kNone, 0xFEF7},  {0xFEFB, kIsolated, kAbove, 0xFEFB},
        {0xFEF5, kIsolated, kAbove, 0xFEF5}, {0xFEFB, kIsolated, kNone, 0xFEFB},
        {0xFE8D, kIsolated, kBelow, 0xFE8D},
    };
    emptyLine(600, 40);
    std::vector<ComponentRecord*> placed;
    int left = 0;
    for (const Case& c : cases) {
        ComponentRecord* r = read(left, 20, left + 11, 0, {c.read}, c.form);
        if (c.marks == kAbove) markOn(r, left + 4, 26, left + 7, 23, 0);
        if (c.marks == kBelow) markOn(r, left + 4, -3, left + 7, -6, 1);
        placed.push_back(r);
        left += 40;
    }
    ResolveLamAlefHamza(line_, labels_, measures());
    expectReadings(placed, cases);
}

// Both strokes of a lam-alef rise to the tall letters (24 pixels here): a body read lam-alef lower than 0.95
// of them, marks included, takes its first candidate among the first four that is no lam-alef; one as tall
// keeps its reading, and so does a low one whose first four candidates are all lam-alefs.
TEST_F(LetterRulesTest, ALamAlefLowerThanTheTallLettersIsAnotherLetter) {
    struct Case {
        std::initializer_list<std::uint16_t> read;
        int height;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {{0xFEF8, 0xFEFC, 0xFEE2}, 22, 0xFEE2},
        {{0xFEF7, 0xFEE6}, 20, 0xFEE6},
        {{0xFEFC, 0xFEE2}, 23, 0xFEFC},
        {{0xFEF8, 0xFEFC, 0xFEF6, 0xFEFA, 0xFEE2}, 20, 0xFEF8},
    };
    emptyLine(400, 40);
    std::vector<ComponentRecord*> placed;
    int left = 0;
    for (const Case& c : cases) {
        placed.push_back(read(left, c.height - 1, left + 11, 0, c.read, kFinal));
        left += 30;
    }
    ResolveLamAlefHamza(line_, labels_, measures());
    expectReadings(placed, cases);
}

// A lam-alef read with hamza above and no mark keeps its hamza only where its alef (the left stroke) shows
// one: a hook of two runs at the stroke's top (a hamza touching it), or ink of another body above the
// stroke within the box (a hamza apart that no mark took). A plain top reads bare, in both forms.
TEST_F(LetterRulesTest, LamAlefHamzaAboveWithoutMarksNeedsOneAtTheAlefsTop) {
    const std::vector<std::string> stem(16, "###.......##");
    std::vector<std::string> bare = {"###.......##", "###.......##"};
    std::vector<std::string> hooked = {"####......##", "#..#......##", "####......##"};
    std::vector<std::string> apart = {"###.......##", "###.......##", "..........##"};
    for (auto* rows : {&bare, &hooked, &apart}) {
        rows->insert(rows->end(), stem.begin(), stem.end());
        rows->push_back("############");
    }
    struct Case {
        const std::vector<std::string>* rows;
        std::uint16_t read, expected;
    };
    const Case cases[] = {
        {&bare, 0xFEF7, 0xFEFB},   {&bare, 0xFEF8, 0xFEFC},  {&hooked, 0xFEF7, 0xFEF7},
        {&hooked, 0xFEF8, 0xFEF8}, {&apart, 0xFEF7, 0xFEF7}, {&apart, 0xFEF8, 0xFEF8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "rows " << c.rows->size() << " read " << c.read);
        draw(*c.rows);
        ComponentRecord* body = nullptr;
        for (ComponentRecord* r : members()) {
            Ar(r).kind = Width(r) == 12 ? 1 : 0;
            if (IsBody(r)) body = r;
        }
        ASSERT_NE(body, nullptr);
        body->yMax = static_cast<std::int16_t>(c.rows->size() - 1);  // the box holds a hamza apart
        body->candidateCount = 1;
        body->candidates[0] = ArabicCodeToClass(c.read);
        ResolveLamAlefHamza(line_, labels_, measures());
        EXPECT_EQ(best(body), c.expected);
    }
}

// A sans face's dal (a hook without a loop) matches the prototypes of feh and qaf taught where their dot
// merged; without marks or a loop the first candidate of another shape is read. A looped or dotted feh
// stays, and so does one whose candidates are all looped letters.
TEST_F(LetterRulesTest, FehWithoutDotOrLoopTakesItsFirstUnloopedCandidate) {
    struct Case {
        std::initializer_list<std::uint16_t> read;
        std::uint8_t form;
        bool loop, mark;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {{0xFED2, 0xFEAA, 0xFEC2}, kFinal, false, false, 0xFEAA},
        {{0xFED1, 0xFED5, 0xFEC1, 0xFEA9}, kIsolated, false, false, 0xFEA9},
        {{0xFED2, 0xFEAA}, kFinal, true, false, 0xFED2},
        {{0xFED2, 0xFEAA}, kFinal, false, true, 0xFED2},
        {{0xFED5, 0xFEC1, 0xFEC5}, kIsolated, false, false, 0xFED5},
        {{0xFEAA, 0xFED2}, kFinal, false, false, 0xFEAA},
    };
    emptyLine(400, 40);
    std::vector<ComponentRecord*> placed;
    int left = 0;
    for (const Case& c : cases) {
        ComponentRecord* r = read(left, 20, left + 15, 0, c.read, c.form);
        Ar(r).loopHint = Ar(r).columnLoopHit = c.loop ? 1 : 0;
        if (c.mark) markOn(r, left + 6, 26, left + 9, 23, 0);
        placed.push_back(r);
        left += 40;
    }
    ResolveUnloopedFeh(line_);
    expectReadings(placed, cases);
}

// Under marks, an initial or medial feh or qaf none of whose rows crosses two strokes has no loop either (a
// sans face's medial teh read qaf): it takes its first candidate of another shape among the next three when
// that one is within 105 % of its distance. One with such rows, one whose other candidate stands at 110 % and
// a final one keep their reading.
TEST_F(LetterRulesTest, AMarkedToothWithoutALoopIsNoQaf) {
    struct Case {
        std::initializer_list<std::uint16_t> read;
        std::initializer_list<std::uint16_t> distances;
        std::uint8_t form;
        bool rowLoop;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {{0xFED8, 0xFE98}, {1000, 1020}, kMedial, false, 0xFE98},
        {{0xFED7, 0xFED3, 0xFEE7}, {1000, 1010, 1040}, kInitial, false, 0xFEE7},
        {{0xFED8, 0xFE98}, {1000, 1020}, kMedial, true, 0xFED8},
        {{0xFED8, 0xFE98}, {1000, 1100}, kMedial, false, 0xFED8},
        {{0xFED6, 0xFE96}, {1000, 1020}, kFinal, false, 0xFED6},
    };
    emptyLine(400, 40);
    std::vector<ComponentRecord*> placed;
    int left = 0;
    for (const Case& c : cases) {
        ComponentRecord* r = read(left, 20, left + 15, 0, c.read, c.form);
        int i = 0;
        for (std::uint16_t d : c.distances)
            r->distances[i++] = d;
        Ar(r).rowLoopHit = c.rowLoop ? 1 : 0;
        markOn(r, left + 3, 26, left + 6, 23, 0);
        markOn(r, left + 9, 26, left + 12, 23, 0);
        placed.push_back(r);
        left += 40;
    }
    ResolveUnloopedFeh(line_);
    expectReadings(placed, cases);
}

// A final body read feh that rises to the ascenders and descends, without marks or loop, is a lam joined to
// the final alef maksura after it (a Kufi face's على read عل): it reads medial lam, with a final alef maksura
// put to its left. A body that only rises (a sans face's final dal, read feh first), one with a dot, one with
// a loop and one with no lam among its first three candidates keep one letter.
TEST_F(LetterRulesTest, ARisingAndDescendingFinalFehIsLamWithAlefMaksura) {
    struct Case {
        std::initializer_list<std::uint16_t> read;
        std::uint8_t strokes;
        bool loop, mark;
        std::vector<std::uint16_t> expected;  // the line's letters, left first
    };
    const Case cases[] = {
        {{0xFED2, 0xFEDE, 0xFEB6}, 3, false, false, {0xFEF0, 0xFEE0}},
        {{0xFED2, 0xFEB6, 0xFEDE}, 3, false, false, {0xFEF0, 0xFEE0}},
        {{0xFED2, 0xFEAA, 0xFEDE}, 2, false, false, {0xFED2}},
        {{0xFED2, 0xFEDE}, 3, false, true, {0xFED2}},
        {{0xFED2, 0xFEDE}, 3, true, false, {0xFED2}},
        {{0xFED2, 0xFEB6, 0xFEAA, 0xFEDE}, 3, false, false, {0xFED2}},
        {{0xFEDE, 0xFED2}, 3, false, false, {0xFEDE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.size());
        emptyLine(100, 40);
        ComponentRecord* r = read(10, 30, 40, 0, c.read, kFinal);
        Ar(r).strokeFlags = c.strokes;
        Ar(r).loopHint = Ar(r).columnLoopHit = c.loop ? 1 : 0;
        if (c.mark) markOn(r, 20, 36, 23, 33, 0);
        ASSERT_TRUE(SplitLamWithFinalAlefMaksura(&pool_, line_));
        EXPECT_EQ(forms(), c.expected);
    }
}

// An isolated or final lam's bowl is narrow beside its stem: a lam read on a body without marks that rises
// and descends, at least 0.85 of its height wide (26 x 30 here) and read no nearer than 1300, holds the final
// alef maksura joined to it (a Kufi face's لى). The alef maksura is put to its left and descends with the
// body, so the rule that reads a narrow alef maksura on the line as dal leaves it. A narrower lam, a nearer
// one, one that does not descend and one under a mark keep one letter.
TEST_F(LetterRulesTest, AWideFarLamThatRisesAndDescendsHoldsAFinalAlefMaksura) {
    struct Case {
        std::uint16_t read;
        std::uint8_t form;
        int width;
        std::uint16_t distance;
        std::uint8_t strokes;
        bool mark;
        std::vector<std::uint16_t> expected;  // the line's letters, left first
    };
    const Case cases[] = {
        {0xFEDE, kFinal, 26, 1400, 3, false, {0xFEF0, 0xFEE0}},
        {0xFEDD, kIsolated, 26, 1400, 3, false, {0xFEF0, 0xFEDF}},
        {0xFEDE, kFinal, 24, 1400, 3, false, {0xFEDE}},
        {0xFEDE, kFinal, 26, 1200, 3, false, {0xFEDE}},
        {0xFEDD, kIsolated, 26, 1400, 2, false, {0xFEDD}},
        {0xFEDE, kFinal, 26, 1400, 3, true, {0xFEDE}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        emptyLine(100, 40);
        ComponentRecord* r = read(10, 29, 10 + c.width - 1, 0, {c.read, 0xFED2}, c.form);
        r->distances[0] = c.distance;
        Ar(r).strokeFlags = c.strokes;
        Ar(r).letterBox[0] = 10;
        Ar(r).letterBox[1] = 29;
        Ar(r).letterBox[2] = static_cast<std::uint16_t>(10 + c.width - 1);
        Ar(r).letterBox[3] = 0;
        if (c.mark) markOn(r, 20, 36, 23, 33, 0);
        ASSERT_TRUE(SplitLamWithFinalAlefMaksura(&pool_, line_));
        ResolveDalAndAlefMaksuraByWidth(line_);
        EXPECT_EQ(forms(), c.expected);
    }
}

// The dots the marks show choose among near candidates: two dots above make a medial noon teh and a final
// theh teh, one dot below makes a medial yeh beh, two dots run into one mark count as two, also when the mark
// is narrow enough to pass for one dot but wider than tall (a medial beh then yeh). A candidate with the
// right dots but far behind the first, a mark that is not a dot, a round dot as wide and a first reading
// whose dots agree change nothing. A hamza is larger than a dot (4 x 4 pixels here): a hamza yeh keeps its
// reading under a mark 6 pixels tall, and a noon or teh under a 5 x 5 mark of more ink than the dot's box
// takes a near hamza yeh candidate; a hollow mark of that size, or a hamza yeh too far behind, does not. A
// mark shaped as a hamza, 5 x 6 with 20 pixels of ink, makes an initial or medial noon or teh a hamza yeh
// however far its candidate, or without one; a mark of three dots' ink (a theh's, read noon), one wider than
// tall by more than a row and one lighter than 1.1 dot boxes do not. An initial or medial teh under one dot
// no wider than 1.2 dots reads noon however far its noon candidate, or without one; under a wider dot, or
// final, it keeps its reading. An isolated or final hamza yeh whose marks all stand below it reads yeh, its
// candidate or none; under a mark above it keeps its reading.
TEST_F(LetterRulesTest, DotsOfTheMarksChooseAmongNearCandidates) {
    enum Marks {
        kTwoAbove,
        kOneBelow,
        kTwoRunTogetherAbove,
        kWideBlotAbove,
        kOneAbove,
        kTwoCloseBelow,
        kRoundBelow,
        kTallAbove,
        kHamzaSizedAbove,
        kHollowAbove,
        kHamzaShapedAbove,
        kHeavyAbove,
        kWideShapedAbove,
        kLightShapedAbove,
        kWideDotAbove,
        kNoMarks
    };
    struct Case {
        std::initializer_list<std::uint16_t> read;  // distances 1000, 1100, 1200, ...
        std::uint8_t form;
        Marks marks;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {{0xFEE8, 0xFE98, 0xFEA8}, kMedial, kTwoAbove, 0xFE98},
        {{0xFE9A, 0xFE96}, kFinal, kTwoAbove, 0xFE96},
        {{0xFEF4, 0xFE92}, kMedial, kOneBelow, 0xFE92},
        {{0xFEE8, 0xFE98}, kMedial, kTwoRunTogetherAbove, 0xFE98},
        {{0xFEE8, 0xFEA8, 0xFE98}, kMedial, kTwoAbove, 0xFEE8},
        {{0xFEE8, 0xFE98}, kMedial, kWideBlotAbove, 0xFEE8},
        {{0xFEE8, 0xFE98}, kMedial, kOneAbove, 0xFEE8},
        {{0xFE92, 0xFEF4}, kMedial, kTwoCloseBelow, 0xFEF4},
        {{0xFE92, 0xFEF4}, kMedial, kRoundBelow, 0xFE92},
        {{0xFE8C, 0xFEE8}, kMedial, kOneAbove, 0xFEE8},
        {{0xFE8B, 0xFEE7}, kInitial, kWideBlotAbove, 0xFE8B},
        {{0xFEC0, 0xFEB8, 0xFEBC}, kMedial, kNoMarks, 0xFEBC},
        {{0xFEC8, 0xFEC4}, kMedial, kNoMarks, 0xFEC4},
        {{0xFEC0, 0xFEBC}, kMedial, kOneAbove, 0xFEC0},
        {{0xFEE8, 0xFEB8, 0xFEE4}, kMedial, kNoMarks, 0xFEE8},
        {{0xFEF3, 0xFE9F, 0xFE91}, kInitial, kOneBelow, 0xFE91},
        {{0xFEF4, 0xFEE8}, kMedial, kOneBelow, 0xFE92},
        {{0xFEF2, 0xFEE6, 0xFE90}, kFinal, kOneBelow, 0xFEF2},
        {{0xFEF4, 0xFEE8, 0xFE92}, kMedial, kRoundBelow, 0xFEF4},
        {{0xFE8C, 0xFEE8}, kMedial, kTallAbove, 0xFE8C},
        {{0xFEE8, 0xFE8C}, kMedial, kOneAbove, 0xFEE8},
        {{0xFEE8, 0xFE8C}, kMedial, kHamzaSizedAbove, 0xFE8C},
        {{0xFE97, 0xFE8B, 0xFEE7}, kInitial, kHamzaSizedAbove, 0xFE8B},
        {{0xFE97, 0xFEE7, 0xFE8B}, kInitial, kHamzaSizedAbove, 0xFEE7},
        {{0xFEE8, 0xFE8C}, kMedial, kHollowAbove, 0xFEE8},
        {{0xFE97, 0xFEE7, 0xFE8B}, kInitial, kHamzaShapedAbove, 0xFE8B},
        {{0xFEE8, 0xFE98}, kMedial, kHamzaShapedAbove, 0xFE8C},
        {{0xFE9C, 0xFEE8, 0xFE8C}, kMedial, kHeavyAbove, 0xFEE8},
        {{0xFEE8, 0xFE98, 0xFE8C}, kMedial, kWideShapedAbove, 0xFEE8},
        {{0xFEE8, 0xFE98, 0xFE8C}, kMedial, kLightShapedAbove, 0xFEE8},
        {{0xFE98, 0xFEA8, 0xFEB8, 0xFEE8}, kMedial, kOneAbove, 0xFEE8},
        {{0xFE97, 0xFEB3}, kInitial, kOneAbove, 0xFEE7},
        {{0xFE98, 0xFEB8, 0xFEE8}, kMedial, kWideDotAbove, 0xFE98},
        {{0xFE96, 0xFEB2, 0xFEE6}, kFinal, kOneAbove, 0xFE96},
        {{0xFE8A, 0xFEF2}, kFinal, kTwoCloseBelow, 0xFEF2},
        {{0xFE89, 0xFEB1}, kIsolated, kOneBelow, 0xFEF1},
        {{0xFE8A, 0xFEF2}, kFinal, kOneAbove, 0xFE8A},
    };
    emptyLine(1800, 40);
    std::vector<ComponentRecord*> placed;
    int left = 0;
    for (const Case& c : cases) {
        ComponentRecord* r = read(left, 12, left + 15, 0, c.read, c.form);
        switch (c.marks) {
            case kTwoAbove:
                markOn(r, left + 3, 20, left + 6, 17, 0);
                markOn(r, left + 9, 20, left + 12, 17, 0);
                break;
            case kOneBelow:
                markOn(r, left + 6, -3, left + 9, -6, 1);
                break;
            case kTwoRunTogetherAbove:
                markOn(r, left + 3, 20, left + 11, 17, 0);
                break;
            case kWideBlotAbove:
                markOn(r, left + 2, 24, left + 13, 17, 0);
                break;
            case kOneAbove:
                markOn(r, left + 6, 20, left + 9, 17, 0);
                break;
            case kTwoCloseBelow:  // 7 x 5: within one dot's 3 pixels, 1.4 times as wide as tall
                markOn(r, left + 4, -3, left + 10, -7, 1);
                break;
            case kRoundBelow:  // 7 x 7: as wide, but round
                markOn(r, left + 4, -3, left + 10, -9, 1);
                break;
            case kTallAbove:  // 4 x 6: a dot's width, one and a half of its height
                markOn(r, left + 6, 22, left + 9, 17, 0);
                break;
            case kHamzaSizedAbove:  // 5 x 5 with 20 pixels of ink
                markOn(r, left + 5, 21, left + 9, 17, 0)->pixelCount = 20;
                break;
            case kHollowAbove:  // 5 x 5 with 12 pixels of ink
                markOn(r, left + 5, 21, left + 9, 17, 0)->pixelCount = 12;
                break;
            case kHamzaShapedAbove:  // 5 x 6 with 20 pixels of ink
                markOn(r, left + 5, 22, left + 9, 17, 0)->pixelCount = 20;
                break;
            case kHeavyAbove:  // 6 x 6 with 36 pixels of ink: three dots run together
                markOn(r, left + 5, 22, left + 10, 17, 0)->pixelCount = 36;
                break;
            case kWideShapedAbove:  // 8 x 6 with 20 pixels of ink
                markOn(r, left + 4, 22, left + 11, 17, 0)->pixelCount = 20;
                break;
            case kLightShapedAbove:  // 5 x 6 with 17 pixels of ink
                markOn(r, left + 5, 22, left + 9, 17, 0)->pixelCount = 17;
                break;
            case kWideDotAbove:  // 5 x 5: one dot, but wider than 1.2 dots
                markOn(r, left + 5, 21, left + 9, 17, 0);
                break;
            case kNoMarks:
                break;
        }
        placed.push_back(r);
        left += 40;
    }
    ResolveDotCounts(line_, measures());
    expectReadings(placed, cases);
}

// A dad or zah is a sad or tah with a dot: one read on a body without marks takes its sad or tah candidate
// among its first four before any other letter without dots, and the first of those only where it has none
// in reach.
TEST_F(LetterRulesTest, ADadWithoutItsDotReadsItsSadFirst) {
    struct Case {
        std::initializer_list<std::uint16_t> read;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {{0xFEC0, 0xFEE4, 0xFEBC}, 0xFEBC},
        {{0xFEC8, 0xFEE4, 0xFEC4}, 0xFEC4},
        {{0xFEC0, 0xFEE4}, 0xFEE4},
        {{0xFEC0, 0xFEE4, 0xFEB8, 0xFEA8, 0xFEBC}, 0xFEE4},
    };
    emptyLine(400, 40);
    std::vector<ComponentRecord*> placed;
    int left = 0;
    for (const Case& c : cases) {
        placed.push_back(read(left, 12, left + 15, 0, c.read, kMedial));
        left += 40;
    }
    ResolveDotCounts(line_, measures());
    expectReadings(placed, cases);
}

// A hamza drawn as a hook fills its box far less than the line's single dots fill theirs (4 x 4 pixels here,
// full): an initial or medial noon under one such mark above, at least a dot tall and no wider than tall,
// reads yeh with hamza, its candidate or without one, and a yeh with hamza under one keeps its reading where
// the dots would make it a noon. A full dot, a hollow mark wider than tall (two dots run together) or lower
// than a dot changes nothing, nor does a hollow mark on a line of too few single dots to compare with.
TEST_F(LetterRulesTest, AMarkFarHollowerThanTheLinesDotsIsAHamza) {
    enum Marks { kHollow, kFull, kHollowWide, kHollowLow };
    struct Case {
        std::initializer_list<std::uint16_t> read;
        std::uint8_t form;
        Marks marks;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {{0xFEE8, 0xFE8C}, kMedial, kHollow, 0xFE8C},     {{0xFEE7, 0xFEB3}, kInitial, kHollow, 0xFE8B},
        {{0xFE8C, 0xFEE8}, kMedial, kHollow, 0xFE8C},     {{0xFEE8, 0xFE8C}, kMedial, kFull, 0xFEE8},
        {{0xFEE8, 0xFE8C}, kMedial, kHollowWide, 0xFEE8}, {{0xFEE8, 0xFE8C}, kMedial, kHollowLow, 0xFEE8},
    };
    // A line of `dots` noons under full single dots, then the cases (the first `count` of them).
    auto run = [&](int dots, std::size_t count) {
        emptyLine(800, 40);
        int left = 0;
        for (int i = 0; i < dots; ++i, left += 40)
            markOn(read(left, 12, left + 15, 0, {0xFEE8}, kMedial), left + 6, 20, left + 9, 17, 0)
                ->pixelCount = 16;
        std::vector<ComponentRecord*> placed;
        for (std::size_t i = 0; i < count; ++i, left += 40) {
            const Case& c = cases[i];
            ComponentRecord* r = read(left, 12, left + 15, 0, c.read, c.form);
            if (c.marks == kHollow) markOn(r, left + 6, 21, left + 9, 17, 0)->pixelCount = 9;  // 4 x 5
            if (c.marks == kFull) markOn(r, left + 6, 21, left + 9, 17, 0)->pixelCount = 18;
            if (c.marks == kHollowWide) markOn(r, left + 5, 20, left + 10, 17, 0)->pixelCount = 10;  // 6 x 4
            if (c.marks == kHollowLow) markOn(r, left + 6, 19, left + 9, 17, 0)->pixelCount = 5;     // 4 x 3
            placed.push_back(r);
        }
        ResolveDotCounts(line_, measures());
        return placed;
    };
    const std::vector<ComponentRecord*> placed = run(7, std::size(cases));
    expectReadings(placed, cases);
    // Three dots and the hollow mark make too few single dots to compare with: the noon stays.
    EXPECT_EQ(best(run(3, 1)[0]), 0xFEE8);
}

// A line where most dots stand in pairs run together (a Naskh face at 12 pt) measures its dot as wide as a
// pair's 7 of 9 pixels: the pairs would pass for one dot each and a yeh be read beh. The single dots among
// the marks, 5 x 5, give the width a dot has; where the narrow marks are specks of unlike sizes the line's
// dot width stands.
TEST_F(LetterRulesTest, PairsRunTogetherCountTwoDotsOnALineOfFewSingleDots) {
    struct Case {
        std::initializer_list<std::pair<int, int>> singles;  // width, height of the line's single dots
        std::uint16_t yeh, teh;
    };
    const Case cases[] = {
        {{{5, 5}, {5, 5}, {6, 5}}, 0xFEF4, 0xFE98},
        {{{3, 5}, {6, 8}}, 0xFE92, 0xFEE8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yeh);
        emptyLine(400, 40);
        int left = 0;
        // Noons under one dot each: their reading stands.
        std::vector<ComponentRecord*> noons;
        for (const auto& [w, h] : c.singles) {
            ComponentRecord* noon = read(left, 12, left + 15, 0, {0xFEE8, 0xFE98}, kMedial);
            markOn(noon, left + 5, 16 + h, left + 4 + w, 17, 0);
            noons.push_back(noon);
            left += 30;
        }
        // Read beh and noon first, each under or over a pair of dots 9 x 7 run together.
        ComponentRecord* yeh = read(left, 12, left + 15, 0, {0xFE92, 0xFEF4}, kMedial);
        markOn(yeh, left + 3, -3, left + 11, -9, 1);
        ComponentRecord* teh = read(left + 30, 12, left + 45, 0, {0xFEE8, 0xFE98}, kMedial);
        markOn(teh, left + 33, 23, left + 41, 17, 0);
        for (int k = 0; k < 3; ++k) {
            ComponentRecord* pair = read(left + 60 + 30 * k, 12, left + 75 + 30 * k, 0, {0xFE98}, kMedial);
            markOn(pair, left + 63 + 30 * k, 23, left + 71 + 30 * k, 17, 0);
        }
        LineMeasures m = measures();
        m.dotWidth = 7;
        m.dotHeight = 6;
        ResolveDotCounts(line_, m);
        EXPECT_EQ(best(yeh), c.yeh);
        EXPECT_EQ(best(teh), c.teh);
        for (const ComponentRecord* noon : noons)
            EXPECT_EQ(best(noon), 0xFEE8);
    }
}

// A khah's head is wide: an initial or medial khah on a body of one dot above narrower than two and a half
// dot widths (4 pixels here) takes its noon candidate, however far down; a wide one, one without a noon
// candidate, one of other marks and a final one keep their reading.
TEST_F(LetterRulesTest, AKhahTooNarrowForItsHeadReadsNoon) {
    enum Marks { kOneAbove, kTwoAbove, kOneBelow };
    struct Case {
        std::initializer_list<std::uint16_t> read;
        std::uint8_t form;
        int width;
        Marks marks;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {{0xFEA8, 0xFE98, 0xFEE8}, kMedial, 7, kOneAbove, 0xFEE8},
        {{0xFEA7, 0xFE97, 0xFEB3, 0xFEA3, 0xFE8B, 0xFEE7}, kInitial, 9, kOneAbove, 0xFEE7},
        {{0xFEA8, 0xFEE8}, kMedial, 10, kOneAbove, 0xFEA8},
        {{0xFEA8, 0xFEE8}, kMedial, 16, kOneAbove, 0xFEA8},
        {{0xFEA8, 0xFE98, 0xFEA4}, kMedial, 7, kOneAbove, 0xFEA8},
        {{0xFEA8, 0xFEE8}, kMedial, 7, kTwoAbove, 0xFEA8},
        {{0xFEA8, 0xFEE8}, kMedial, 7, kOneBelow, 0xFEA8},
        {{0xFEA6, 0xFEE6}, kFinal, 7, kOneAbove, 0xFEA6},
    };
    emptyLine(400, 40);
    std::vector<ComponentRecord*> placed;
    int left = 0;
    for (const Case& c : cases) {
        ComponentRecord* r = read(left, 12, left + c.width - 1, 0, c.read, c.form);
        if (c.marks == kOneBelow) markOn(r, left + 2, -3, left + 5, -6, 1);
        if (c.marks != kOneBelow) markOn(r, left + 2, 20, left + 5, 17, 0);
        if (c.marks == kTwoAbove) markOn(r, left + 2, 26, left + 5, 23, 0);
        placed.push_back(r);
        left += 30;
    }
    ResolveNarrowKhah(line_, measures());
    expectReadings(placed, cases);
}

// A final teh lies flat; a final teh marbuta is a knot about as wide as it is tall, under the same two dots.
// A final or isolated body read teh or beh under two dots above, crossing two strokes on its rows, not
// descending and at most 1.1 times as wide as tall (13 rows) reads teh marbuta, its candidate or none; a wide
// one, one that descends, one without two strokes on its rows, one under one dot or two dots below, a medial
// one and one read qaf keep their reading.
TEST_F(LetterRulesTest, ACompactFinalTehUnderTwoDotsIsTehMarbuta) {
    enum Marks { kTwoAbove, kOneAbove, kTwoBelow };
    struct Case {
        std::initializer_list<std::uint16_t> read;
        std::uint8_t form;
        int width;
        std::uint8_t strokeFlags, rowLoopHit;
        Marks marks;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {{0xFE96, 0xFE94}, kFinal, 13, 0, 1, kTwoAbove, 0xFE94},
        {{0xFE96, 0xFEAA, 0xFED6}, kFinal, 14, 2, 1, kTwoAbove, 0xFE94},
        {{0xFE8F, 0xFEA9}, kIsolated, 12, 0, 1, kTwoAbove, 0xFE93},
        {{0xFE96, 0xFE94}, kFinal, 15, 0, 1, kTwoAbove, 0xFE96},
        {{0xFE95, 0xFE93}, kIsolated, 24, 0, 1, kTwoAbove, 0xFE95},
        {{0xFE96, 0xFE94}, kFinal, 13, 1, 1, kTwoAbove, 0xFE96},
        {{0xFE96, 0xFE94}, kFinal, 13, 0, 0, kTwoAbove, 0xFE96},
        {{0xFE96, 0xFE94}, kFinal, 13, 0, 1, kOneAbove, 0xFE96},
        {{0xFE90, 0xFE94}, kFinal, 13, 0, 1, kTwoBelow, 0xFE90},
        {{0xFE98, 0xFE94}, kMedial, 13, 0, 1, kTwoAbove, 0xFE98},
        {{0xFED6, 0xFE94}, kFinal, 13, 0, 1, kTwoAbove, 0xFED6},
    };
    emptyLine(600, 40);
    std::vector<ComponentRecord*> placed;
    int left = 0;
    for (const Case& c : cases) {
        ComponentRecord* r = read(left, 12, left + c.width - 1, 0, c.read, c.form);
        Ar(r).strokeFlags = c.strokeFlags;
        Ar(r).rowLoopHit = c.rowLoopHit;
        if (c.marks == kTwoAbove || c.marks == kOneAbove) markOn(r, left + 2, 19, left + 5, 16, 0);
        if (c.marks == kTwoAbove) markOn(r, left + 7, 19, left + 10, 16, 0);
        if (c.marks == kTwoBelow) {
            markOn(r, left + 2, -3, left + 5, -6, 1);
            markOn(r, left + 7, -3, left + 10, -6, 1);
        }
        placed.push_back(r);
        left += 40;
    }
    ResolveCompactTehMarbuta(line_, measures());
    expectReadings(placed, cases);
}

// A final lam-alef read on one tall stroke beside a lam of its own (nearer than half the 24-pixel tall
// letters) is the alef the cutting parted from that lam; a lam-alef of two strokes after a lam (a real lam
// and lam-alef), one beside another letter and one far from the lam keep their reading.
TEST_F(LetterRulesTest, ALamAlefOfOneStrokeBesideALamIsItsAlef) {
    enum Marks { kNone, kAbove, kBelow };
    struct Case {
        std::uint16_t read;
        std::uint8_t shape;
        Marks marks;
        std::uint16_t right;
        int gap;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {0xFEFC, 2, kNone, 0xFEDF, 2, 0xFE8E},  {0xFEF8, 2, kAbove, 0xFEE0, 5, 0xFE84},
        {0xFEFA, 2, kBelow, 0xFEDF, 2, 0xFE88}, {0xFEF6, 2, kAbove, 0xFEDF, 2, 0xFE82},
        {0xFEFC, 1, kNone, 0xFEDF, 2, 0xFEFC},  {0xFEFC, 2, kNone, 0xFE91, 2, 0xFEFC},
        {0xFEFC, 2, kNone, 0xFEDF, 12, 0xFEFC},
    };
    emptyLine(400, 40);
    std::vector<ComponentRecord*> placed;
    int left = 0;
    for (const Case& c : cases) {
        ComponentRecord* r = read(left, 24, left + 5, 0, {c.read, 0xFE8E}, kFinal);
        Ar(r).shapeClass = c.shape;
        read(left + 6 + c.gap, 24, left + 12 + c.gap, 0, {c.right}, kInitial);
        if (c.marks == kAbove) markOn(r, left + 1, 30, left + 4, 27, 0);
        if (c.marks == kBelow) markOn(r, left + 1, -3, left + 4, -6, 1);
        placed.push_back(r);
        left += 40;
    }
    ResolveLoneLamAlef(line_, measures());
    expectReadings(placed, cases);
}

// A hamza read on its own whose bottom stands above half the tall letters (24 pixels here) over the first
// columns of an alef or lam-alef to its right is that letter's hamza above; a low one, one clear of the
// letter's columns and one beside another letter stay.
TEST_F(LetterRulesTest, AHamzaStandingOverAnAlefIsItsHamza) {
    struct Case {
        std::uint16_t hamza;
        int bottom, overlap;
        std::uint16_t letter;
        std::uint8_t form;
        std::uint16_t expected;
        bool hamzaGoes;
    };
    const Case cases[] = {
        {0xFE80, 14, 3, 0xFEFB, kIsolated, 0xFEF7, true},   {'\'', 16, 2, 0xFEFC, kFinal, 0xFEF8, true},
        {0xFE80, 14, 1, 0xFE8D, kIsolated, 0xFE83, true},   {0xFE80, 12, 3, 0xFEFB, kIsolated, 0xFEFB, false},
        {0xFE80, 14, -1, 0xFEFB, kIsolated, 0xFEFB, false}, {0xFE80, 14, 3, 0xFEDD, kIsolated, 0xFEDD, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        emptyLine(100, 40);
        ComponentRecord* hamza = read(20, c.bottom + 6, 26, c.bottom, {c.hamza}, kIsolated);
        ComponentRecord* letter = read(27 - c.overlap, 24, 40, 0, {c.letter, 0xFE8E}, c.form);
        ResolveStandingHamza(&pool_, line_, measures());
        EXPECT_EQ(best(letter), c.expected);
        const std::vector<ComponentRecord*> left = bodies();
        EXPECT_EQ(left.size(), c.hamzaGoes ? 1u : 2u);
        EXPECT_EQ(left.back(), letter);
        if (!c.hamzaGoes) {
            EXPECT_EQ(left.front(), hamza);
        }
    }
}

// A tah's stem rises to the tall letters (24 pixels here): a tah or zah read on a body lower than seven
// tenths of them takes the dal or thal among its next three candidates; a tall one, or one without a dal or
// thal in reach, keeps its reading.
TEST_F(LetterRulesTest, ATahTooLowForItsStemReadsDal) {
    struct Case {
        std::initializer_list<std::uint16_t> read;
        int height;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {{0xFEC2, 0xFEAA}, 12, 0xFEAA}, {{0xFEC1, 0xFE93, 0xFEFB, 0xFEA9}, 16, 0xFEA9},
        {{0xFEC6, 0xFEAC}, 10, 0xFEAC}, {{0xFEC2, 0xFEAA}, 17, 0xFEC2},
        {{0xFEC2, 0xFEAA}, 22, 0xFEC2}, {{0xFEC1, 0xFE93, 0xFEFB, 0xFEF1, 0xFEA9}, 12, 0xFEC1},
        {{0xFEAA, 0xFEC2}, 12, 0xFEAA},
    };
    emptyLine(400, 40);
    std::vector<ComponentRecord*> placed;
    int left = 0;
    for (const Case& c : cases) {
        placed.push_back(read(left, c.height - 1, left + 9, 0, c.read, kFinal));
        left += 30;
    }
    ResolveShortTah(line_, measures());
    expectReadings(placed, cases);
}

// A tah's stem rises to the ascenders and its loop lies on the line: an isolated tah or zah read on a body
// without marks that descends below the baseline and does not rise is an alef maksura, its candidate or
// alef maksura where it has none (a Kufi face's ى after a waw). One that rises, one under a mark and a final
// one keep their reading.
TEST_F(LetterRulesTest, AnIsolatedTahThatDescendsReadsAlefMaksura) {
    struct Case {
        std::initializer_list<std::uint16_t> read;
        std::uint8_t form, flags;
        bool mark;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {{0xFEC1, 0xFEC9, 0x0621, 0xFEEF}, kIsolated, 1, false, 0xFEEF},
        {{0xFEC5, 0xFEC9}, kIsolated, 1, false, 0xFEEF},
        {{0xFEC1, 0xFEEF}, kIsolated, 3, false, 0xFEC1},
        {{0xFEC1, 0xFEEF}, kIsolated, 1, true, 0xFEC1},
        {{0xFEC2, 0xFEF0}, kFinal, 1, false, 0xFEC2},
    };
    emptyLine(400, 40);
    std::vector<ComponentRecord*> placed;
    int left = 0;
    for (const Case& c : cases) {
        ComponentRecord* r = read(left, 20, left + 15, 0, c.read, c.form);
        Ar(r).strokeFlags = c.flags;
        if (c.mark) markOn(r, left + 6, 26, left + 9, 23, 0);
        placed.push_back(r);
        left += 30;
    }
    ResolveShortTah(line_, measures());
    expectReadings(placed, cases);
}

// An alef's stem rises to the tall letters too: an alef with hamza below read on a body without marks lower
// than seven tenths of them is a dal of its form, its dal candidate or dal where it has none. A tall one, or
// one under a mark (its hamza), keeps its reading.
TEST_F(LetterRulesTest, AnAlefWithHamzaBelowTooLowForItsStemReadsDal) {
    struct Case {
        std::initializer_list<std::uint16_t> read;
        std::uint8_t form;
        int height;
        bool mark;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {{0xFE87, 0x0024, 0xFE93}, kIsolated, 16, false, 0xFEA9},
        {{0xFE88, 0xFEAA}, kFinal, 12, false, 0xFEAA},
        {{0xFE87, 0x0024}, kIsolated, 17, false, 0xFE87},
        {{0xFE87, 0x0024}, kIsolated, 16, true, 0xFE87},
    };
    emptyLine(400, 40);
    std::vector<ComponentRecord*> placed;
    int left = 0;
    for (const Case& c : cases) {
        ComponentRecord* r = read(left, c.height - 1, left + 9, 0, c.read, c.form);
        if (c.mark) markOn(r, left + 3, -3, left + 6, -6, 1);
        placed.push_back(r);
        left += 30;
    }
    ResolveShortTah(line_, measures());
    expectReadings(placed, cases);
}

// Neither sad nor dad has a stem: one read on a body that rises to the ascenders, its letter at least seven
// tenths of the line's tall letters above the baseline, is the tah or zah of its form (its candidate, or that
// letter where it has none); one that rises less, one without the ascender flag and a rising lam keep theirs.
TEST_F(LetterRulesTest, ARisingSadOrDadReadsTahOrZah) {
    struct Case {
        std::initializer_list<std::uint16_t> read;
        std::uint8_t form, strokeFlags;
        int rise;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {{0xFEC0, 0xFEA4, 0xFEC8}, kMedial, 2, 20, 0xFEC8}, {{0xFEBF, 0xFEB3}, kInitial, 2, 17, 0xFEC7},
        {{0xFEBA, 0xFEC2}, kFinal, 3, 18, 0xFEC2},          {{0xFEC0, 0xFEC8}, kMedial, 2, 13, 0xFEC0},
        {{0xFEC0, 0xFEC8}, kMedial, 1, 20, 0xFEC0},         {{0xFEE0, 0xFEC8}, kMedial, 2, 20, 0xFEE0},
    };
    emptyLine(400, 40);
    std::vector<ComponentRecord*> placed;
    int left = 0;
    for (const Case& c : cases) {
        ComponentRecord* r = read(left, 5 + c.rise, left + 19, 0, c.read, c.form);
        Ar(r).strokeFlags = c.strokeFlags;
        Ar(r).meanBaseline = 5;
        Ar(r).letterBox[0] = static_cast<std::uint16_t>(left);
        Ar(r).letterBox[1] = static_cast<std::uint16_t>(5 + c.rise);
        Ar(r).letterBox[2] = static_cast<std::uint16_t>(left + 19);
        Ar(r).letterBox[3] = 0;
        placed.push_back(r);
        left += 30;
    }
    ResolveRisingSad(line_, measures());
    expectReadings(placed, cases);
}

// An end-form ain's head crosses two strokes on its rows: an isolated or final ain or ghain on a body without
// such rows takes the reh of its form among its next three candidates; one with such rows, one whose reh is
// fifth and a medial one keep their reading.
TEST_F(LetterRulesTest, AnEndFormAinWithoutItsHeadReadsReh) {
    struct Case {
        std::initializer_list<std::uint16_t> read;
        std::uint8_t form;
        int twoRunRowPercent;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {{0xFECA, 0xFEAE}, kFinal, 0, 0xFEAE},
        {{0xFEC9, 0xFEB1, 0xFEAD}, kIsolated, 0, 0xFEAD},
        {{0xFECE, 0xFEAE}, kFinal, 0, 0xFEAE},
        {{0xFECA, 0xFEAE}, kFinal, 30, 0xFECA},
        {{0xFECA, 0xFEB2, 0xFEE6, 0xFEEE, 0xFEAE}, kFinal, 0, 0xFECA},
        {{0xFECC, 0xFEAE}, kMedial, 0, 0xFECC},
    };
    emptyLine(400, 40);
    std::vector<ComponentRecord*> placed;
    int left = 0;
    for (const Case& c : cases) {
        ComponentRecord* r = read(left, 20, left + 9, 0, c.read, c.form);
        Ar(r).twoRunRowShare = c.twoRunRowPercent * 65536 / 100;
        placed.push_back(r);
        left += 30;
    }
    ResolveHeadlessAin(line_);
    expectReadings(placed, cases);
}

// A tah's loop crosses two strokes on its rows: a tah or zah read on a body without such rows takes its first
// lam or alef among the next three candidates, a kaf where it has neither; one with such rows, and one whose
// lam is fifth, keep their reading.
TEST_F(LetterRulesTest, ATahWithoutALoopReadsTheStemAmongItsCandidates) {
    struct Case {
        std::initializer_list<std::uint16_t> read;
        bool rowLoop;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {{0xFEC3, 0xFEA7, 0xFEA3, 0xFEDF}, false, 0xFEDF},
        {{0xFEC4, 0xFEDC, 0xFEE0}, false, 0xFEE0},
        {{0xFEC3, 0xFEA7, 0xFEDB}, false, 0xFEDB},
        {{0xFEC2, 0xFE8E}, false, 0xFE8E},
        {{0xFEC7, 0xFEDF}, false, 0xFEDF},
        {{0xFEC3, 0xFEDF}, true, 0xFEC3},
        {{0xFEC3, 0xFEA7, 0xFEA3, 0xFEE7, 0xFEDF}, false, 0xFEC3},
    };
    emptyLine(400, 40);
    std::vector<ComponentRecord*> placed;
    int left = 0;
    for (const Case& c : cases) {
        ComponentRecord* r = read(left, 30, left + 9, 0, c.read, kInitial);
        Ar(r).rowLoopHit = c.rowLoop ? 1 : 0;
        placed.push_back(r);
        left += 30;
    }
    ResolveUnloopedTah(line_);
    expectReadings(placed, cases);
}

TEST_F(LetterRulesTest, DalAndAlefMaksuraAreToldByWidth) {
    struct Case {
        std::initializer_list<std::uint16_t> read;
        std::uint8_t form;
        int width, height;
        bool descends, marked;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {{0xFEEF, 0x0024, 0xFEA9}, kIsolated, 14, 20, false, false, 0xFEA9},
        {{0xFEEF, 0x0024, 0x0073}, kIsolated, 14, 20, false, false, 0xFEA9},
        {{0xFEF0, 0xFEC2}, kFinal, 14, 20, false, false, 0xFEAA},
        {{0xFEEF, 0xFEA9}, kIsolated, 14, 20, true, false, 0xFEEF},
        {{0xFEEF, 0xFEA9}, kIsolated, 18, 20, false, false, 0xFEEF},
        {{0xFEF0, 0xFEAA}, kFinal, 14, 20, false, true, 0xFEF0},
        {{0xFEC2, 0xFEAA}, kFinal, 14, 20, false, false, 0xFEC2},
        {{0xFE93, 0x0024, 0xFEA9}, kIsolated, 14, 20, false, false, 0xFEA9},
        {{0xFE93, 0x0073}, kIsolated, 14, 20, false, false, 0xFEA9},
        {{0xFE93, 0xFEA9}, kIsolated, 18, 20, false, false, 0xFE93},
        {{0xFE93, 0xFEA9}, kIsolated, 14, 20, false, true, 0xFE93},
        {{0xFE94, 0xFEAA}, kFinal, 14, 20, false, false, 0xFE94},
        {{0xFEAA, 0xFEF0}, kFinal, 34, 20, false, false, 0xFEF0},
        {{0xFEAA, 0xFED2}, kFinal, 34, 20, false, false, 0xFEF0},
        {{0xFEAA, 0xFEF0}, kFinal, 28, 20, false, false, 0xFEAA},
        {{0xFEAA, 0xFEF0}, kFinal, 34, 20, true, false, 0xFEAA},
        {{0xFEAA, 0xFEF0}, kFinal, 34, 20, false, true, 0xFEAA},
    };
    emptyLine(720, 40);
    std::vector<ComponentRecord*> placed;
    int left = 0;
    for (const Case& c : cases) {
        ComponentRecord* r = read(left, c.height - 1, left + c.width - 1, 0, c.read, c.form);
        Ar(r).strokeFlags = c.descends ? 1 : 0;
        if (c.marked) markOn(r, left + 4, 30, left + 8, 26, 0);
        placed.push_back(r);
        left += 40;
    }
    ResolveDalAndAlefMaksuraByWidth(line_);
    expectReadings(placed, cases);
}

TEST_F(LetterRulesTest, AnAlefThatDoesNotRiseReadsRehOfItsForm) {
    emptyLine(200, 60);
    ComponentRecord* low = read(0, 30, 9, 0, {0xFE8D, 0xFEAD}, kIsolated);
    Ar(low).strokeFlags = 1;
    ComponentRecord* lowUnlisted = read(20, 30, 29, 0, {0xFE8D, 0x0031}, kIsolated);
    ComponentRecord* tall = read(40, 50, 49, 0, {0xFE8D, 0xFEAD}, kIsolated);
    Ar(tall).strokeFlags = 2;
    ComponentRecord* finalLow = read(60, 30, 69, 0, {0xFE8E, 0xFEAE}, kFinal);
    ComponentRecord* hamza = read(80, 30, 89, 0, {0xFE8D, 0xFEAD}, kIsolated);
    markOn(hamza, 82, 40, 87, 35, 0);
    ComponentRecord* finalTall = read(100, 50, 109, 0, {0xFE8E, 0xFEAE}, kFinal);
    Ar(finalTall).strokeFlags = 2;
    ResolveLowAlef(line_);
    EXPECT_EQ(best(low), 0xFEAD);
    EXPECT_EQ(best(lowUnlisted), 0xFEAD);
    EXPECT_EQ(best(tall), 0xFE8D);
    EXPECT_EQ(best(finalLow), 0xFEAE);
    EXPECT_EQ(best(finalTall), 0xFE8E);
    EXPECT_EQ(best(hamza), 0xFE8D);
}

// A lam rises to the ascenders: an isolated or final lam without marks that neither rises nor descends reads
// dal of its form, its candidate or none; one that rises, one that descends, one with a mark and a medial one
// that rises keep their reading.
TEST_F(LetterRulesTest, ALamThatNeitherRisesNorDescendsReadsDal) {
    struct Case {
        std::initializer_list<std::uint16_t> read;
        std::uint8_t form, strokeFlags;
        bool mark;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {{0xFEDD, 0xFED1, 0xFEA9}, kIsolated, 0, false, 0xFEA9},
        {{0xFEDE, 0xFED2}, kFinal, 0, false, 0xFEAA},
        {{0xFEDD, 0xFEA9}, kIsolated, 2, false, 0xFEDD},
        {{0xFEDE, 0xFEAA}, kFinal, 1, false, 0xFEDE},
        {{0xFEDD, 0xFEA9}, kIsolated, 0, true, 0xFEDD},
        {{0xFEE0, 0xFEAA}, kMedial, 2, false, 0xFEE0},
    };
    emptyLine(300, 60);
    std::vector<ComponentRecord*> placed;
    int left = 0;
    for (const Case& c : cases) {
        ComponentRecord* r = read(left, 30, left + 15, 0, c.read, c.form);
        Ar(r).strokeFlags = c.strokeFlags;
        if (c.mark) markOn(r, left + 4, 40, left + 8, 36, 0);
        placed.push_back(r);
        left += 40;
    }
    ResolveLowAlef(line_);
    expectReadings(placed, cases);
}

// An initial or medial lam without marks that does not rise takes the first of its next three candidates
// that is neither lam nor kaf and has no dots; one that rises, one under a mark and one without such a
// candidate keep their reading.
TEST_F(LetterRulesTest, AnInitialOrMedialLamThatDoesNotRiseIsAnotherLetter) {
    struct Case {
        std::initializer_list<std::uint16_t> read;
        std::uint8_t form, strokeFlags;
        bool mark;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {{0xFEE0, 0xFEDC, 0xFEA8, 0xFEA4}, kMedial, 0, false, 0xFEA4},
        {{0xFEDF, 0xFEA3}, kInitial, 1, false, 0xFEA3},
        {{0xFEE0, 0xFEA4}, kMedial, 2, false, 0xFEE0},
        {{0xFEE0, 0xFEA4}, kMedial, 0, true, 0xFEE0},
        {{0xFEE0, 0xFEDC, 0xFEA8, 0xFEE8, 0xFEA4}, kMedial, 0, false, 0xFEE0},
    };
    emptyLine(300, 60);
    std::vector<ComponentRecord*> placed;
    int left = 0;
    for (const Case& c : cases) {
        ComponentRecord* r = read(left, 20, left + 15, 0, c.read, c.form);
        Ar(r).strokeFlags = c.strokeFlags;
        if (c.mark) markOn(r, left + 4, 30, left + 8, 26, 0);
        placed.push_back(r);
        left += 40;
    }
    ResolveLowAlef(line_);
    expectReadings(placed, cases);
}

// The dot count takes no initial or medial lam for a body without marks that does not rise: a khah read
// without its dot takes the hah behind the lam; where it rises, the lam.
TEST_F(LetterRulesTest, TheDotCountTakesNoLamWithoutItsStem) {
    emptyLine(200, 60);
    ComponentRecord* low = read(0, 20, 20, 0, {0xFEA8, 0xFEE0, 0xFEA4}, kMedial);
    ComponentRecord* rising = read(40, 30, 60, 0, {0xFEA8, 0xFEE0, 0xFEA4}, kMedial);
    Ar(rising).strokeFlags = 2;
    for (ComponentRecord* r : {low, rising})
        r->distances[2] = 1050;
    ResolveDotCounts(line_, measures());
    EXPECT_EQ(best(low), 0xFEA4);
    EXPECT_EQ(best(rising), 0xFEE0);
}

TEST_F(LetterRulesTest, HookedAndWideBodiesAreSplitIntoTheirLetters) {
    emptyLine(300, 40);
    ComponentRecord* hooked = read(0, 20, 9, 0, {0xFEDF}, kInitial);
    Ar(hooked).hookFlag = 1;
    Ar(hooked).recheck = 0;
    ComponentRecord* wide = read(20, 10, 79, 0, {0xFE8E}, kFinal);        // 60 wide: 10 w > 18 x 24
    ComponentRecord* narrower = read(100, 10, 129, 0, {0xFE8E}, kFinal);  // 30 wide: two letters
    for (ComponentRecord* r : {wide, narrower}) {
        Ar(r).recheck = 0;
        Ar(r).strokeFlags = 1;
        Ar(r).rowLoopHit = Ar(r).columnLoopHit = 1;
        r->distances[0] = 2500;
    }
    ComponentRecord* waiting = read(150, 20, 159, 0, {0xFEDF}, kInitial);
    Ar(waiting).hookFlag = 1;  // recheck still set: left to the ligature model
    ASSERT_TRUE(SplitCombinedBodies(&pool_, line_, labels_, measures()));
    EXPECT_EQ(forms(),
              (std::vector<std::uint16_t>{0xFEE4, 0xFEDF, 0xFEAD, 0xFEAD, 0xFEAE, 0xFEAD, 0xFEAE, 0xFEDF}));
    EXPECT_EQ(members()[0]->xMin, 0);
    EXPECT_EQ(members()[3]->xMin, 49);  // the second new letter has the right half
}

// A letter drawn by the page renderer as `draw` rows (top row first), cut to its ink.
std::vector<std::string> renderedRows(const std::string& text, const char* family, int points) {
    ocrrender::RenderedPage page;
    EXPECT_TRUE(render(text, &page, family, points));
    int x0 = page.width, x1 = -1, y0 = page.height, y1 = -1;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (page.gray[static_cast<std::size_t>(y) * page.width + x] < 128) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    std::vector<std::string> rows;
    for (int y = y0; y <= y1; ++y) {
        std::string row;
        for (int x = x0; x <= x1; ++x)
            row += page.gray[static_cast<std::size_t>(y) * page.width + x] < 128 ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// The height rule reads a medial heh that neither rises nor descends as meem, and the classifier takes a
// square Kufi heh for meem: a heh encloses two counters, a meem one. Amiri's medial heh and meem (between
// tatweels) read as meem with heh second, and then through the letter shape rules: the heh reads heh
// alone, the meem stays meem.
TEST_F(LetterRulesTest, AMedialBodyOfTwoCountersReadsHeh) {
    struct Case {
        const char* text;
        std::uint16_t read;
    } cases[] = {{"\xD9\x80\xD9\x87\xD9\x80", 0xFEEC}, {"\xD9\x80\xD9\x85\xD9\x80", 0xFEE4}};
    for (const Case& c : cases) {
        draw(renderedRows(c.text, "Amiri", 48));
        ASSERT_EQ(members().size(), 1u) << c.text;
        ComponentRecord* r = line_->firstChild;
        Ar(r).kind = 1;
        Ar(r).joinForm = kMedial;
        Ar(r).strokeFlags = 0;
        r->candidateCount = 2;
        r->candidates[0] = ArabicCodeToClass(0xFEE4);
        r->candidates[1] = ArabicCodeToClass(0xFEEC);
        ResolveAlefAndDalShapes(line_, labels_, measures());
        ResolveLetterShapes(line_, measures());
        EXPECT_EQ(best(r), c.read) << c.text;
    }
}

// A medial heh read first with its meem candidate far behind (10 and 20 % here) is read heh alone, and the
// shape rule that reads a medial heh without marks as meem leaves it; with the meem 3 % behind that rule
// reads meem, and a meem read first stays meem.
TEST_F(LetterRulesTest, AHehWithItsMeemFarBehindStaysHeh) {
    struct Case {
        std::initializer_list<std::uint16_t> read;  // distances 1000, 1100, 1200, ...
        int meemDistance;                           // the second candidate's instead, when not 0
        std::uint16_t expected;
    };
    const Case cases[] = {
        {{0xFEEC, 0xFEE4}, 0, 0xFEEC},
        {{0xFEEC, 0xFED8, 0xFEE4}, 0, 0xFEEC},
        {{0xFEEC, 0xFEE4}, 1030, 0xFEE4},
        {{0xFEE4, 0xFEEC}, 0, 0xFEE4},
    };
    emptyLine(200, 40);
    std::vector<ComponentRecord*> placed;
    int left = 0;
    for (const Case& c : cases) {
        ComponentRecord* r = read(left, 12, left + 15, 0, c.read, kMedial);
        if (c.meemDistance) r->distances[1] = static_cast<std::uint16_t>(c.meemDistance);
        placed.push_back(r);
        left += 40;
    }
    ResolveAlefAndDalShapes(line_, labels_, measures());
    ResolveLetterShapes(line_, measures());
    expectReadings(placed, cases);
}

// A speck's hole is no counter: a meem's loop beside a hole of one pixel stays meem; beside a second loop
// as large as a dot it reads heh, initial forms too.
TEST_F(LetterRulesTest, AHoleSmallerThanADotIsNoCounter) {
    const std::vector<std::string> speck = {
        "############", "#....#######", "#....###.###", "#....#######", "############",
    };
    const std::vector<std::string> twoLoops = {
        "############", "#....##....#", "#....##....#", "#....##....#", "############",
    };
    struct Case {
        const std::vector<std::string>* rows;
        std::uint8_t form;
        std::uint16_t meem, read;
    } cases[] = {{&speck, kMedial, 0xFEE4, 0xFEE4},
                 {&twoLoops, kMedial, 0xFEE4, 0xFEEC},
                 {&speck, kInitial, 0xFEE3, 0xFEE3},
                 {&twoLoops, kInitial, 0xFEE3, 0xFEEB}};
    for (const Case& c : cases) {
        draw(*c.rows);
        ComponentRecord* r = line_->firstChild;
        Ar(r).kind = 1;
        Ar(r).joinForm = c.form;
        r->candidateCount = 1;
        r->candidates[0] = ArabicCodeToClass(c.meem);
        ResolveAlefAndDalShapes(line_, labels_, measures());
        EXPECT_EQ(best(r), c.read) << int(c.form);
    }
}

// A feh's tail lies on the line; a feh read on a body that descends below it holds the final yeh a square
// Kufi face joins to it (في read ف): the body reads the feh joined on and a final yeh is inserted to its
// left. A feh that does not descend, and a descending feh without its dot, stay as they are.
TEST_F(LetterRulesTest, AFehThatDescendsHoldsAFinalYeh) {
    emptyLine(200, 40);
    ComponentRecord* dotless = read(0, 20, 19, 0, {0xFED1}, kIsolated);
    ComponentRecord* flat = read(30, 20, 49, 4, {0xFED2}, kFinal);
    markOn(flat, 36, 30, 40, 26, 0);
    ComponentRecord* joined = read(60, 20, 89, 0, {0xFED2}, kFinal);
    markOn(joined, 70, 30, 74, 26, 0);
    ComponentRecord* alone = read(100, 20, 129, 0, {0xFED1}, kIsolated);
    markOn(alone, 110, 30, 114, 26, 0);
    for (ComponentRecord* r : {alone, joined, flat, dotless})
        Ar(r).recheck = 0;
    Ar(alone).strokeFlags = Ar(joined).strokeFlags = Ar(dotless).strokeFlags = 1;
    ASSERT_TRUE(SplitCombinedBodies(&pool_, line_, labels_, measures()));
    EXPECT_EQ(forms(), (std::vector<std::uint16_t>{0xFED1, 0xFED2, 0xFEF2, 0xFED4, 0xFEF2, 0xFED3}));
    EXPECT_EQ(Ar(alone).joinForm, kInitial);
    EXPECT_EQ(Ar(joined).joinForm, kMedial);
}

// A final body under marks on both sides whose tail dips and rises holds two letters, the left one inserted
// to its left: under one dot above (a noon's) and two below, a medial yeh and the final noon (ين); under two
// single dots above and one below, a medial teh and the final yeh (a Kufi or sans face's التي, read الين).
TEST_F(LetterRulesTest, ADippingFinalBodyUnderMarksOnBothSidesIsYehNoonOrTehYeh) {
    emptyLine(200, 40);
    ComponentRecord* yehNoon = read(0, 20, 29, 0, {0xFE90}, kFinal);
    markOn(yehNoon, 20, 30, 23, 27, 0);
    markOn(yehNoon, 8, -2, 11, -5, 1);
    markOn(yehNoon, 14, -2, 17, -5, 1);
    ComponentRecord* tehYeh = read(60, 20, 89, 0, {0xFE90}, kFinal);
    markOn(tehYeh, 76, 30, 79, 27, 0);
    markOn(tehYeh, 82, 30, 85, 27, 0);
    markOn(tehYeh, 70, -2, 73, -5, 1);
    for (ComponentRecord* r : {yehNoon, tehYeh}) {
        Ar(r).recheck = 0;
        Ar(r).tailShape = 1;
        Ar(r).markSide = 2;
    }
    ASSERT_TRUE(SplitCombinedBodies(&pool_, line_, labels_, measures()));
    EXPECT_EQ(forms(), (std::vector<std::uint16_t>{0xFEE6, 0xFEF4, 0xFEF2, 0xFE98}));
    EXPECT_EQ(tehYeh->candidateCount, 1);
}

// A sheen's teeth are parted into three pieces and its dots are three: a final sheen read on a body of one
// piece that descends under two single dots above is a medial teh with the final reh joined to it (a sans
// face's تر), the reh inserted to its left. One under three dots, one of three pieces, one that does not
// descend and one under one mark of two dots run together stay sheen.
TEST_F(LetterRulesTest, AFinalSheenOfOnePieceUnderTwoDotsIsTehAndReh) {
    emptyLine(300, 40);
    std::vector<ComponentRecord*> sheens;
    for (int i = 0; i < 5; ++i) {
        ComponentRecord* r = read(40 * i, 20, 40 * i + 29, 0, {0xFEB6, 0xFEAE}, kFinal);
        Ar(r).pieceCount = i == 1 ? 3 : 1;
        Ar(r).strokeFlags = i == 2 ? 0 : 1;
        Ar(r).recheck = 0;
        if (i == 3) {
            markOn(r, 40 * i + 8, 30, 40 * i + 15, 27, 0);
        } else {
            markOn(r, 40 * i + 4, 30, 40 * i + 7, 27, 0);
            markOn(r, 40 * i + 10, 30, 40 * i + 13, 27, 0);
            if (i == 0) markOn(r, 40 * i + 7, 35, 40 * i + 10, 32, 0);
        }
        sheens.push_back(r);
    }
    ASSERT_TRUE(SplitCombinedBodies(&pool_, line_, labels_, measures()));
    EXPECT_EQ(forms(), (std::vector<std::uint16_t>{0xFEB6, 0xFEB6, 0xFEB6, 0xFEB6, 0xFEAE, 0xFE98}));
    EXPECT_EQ(Ar(sheens[4]).joinForm, kMedial);
    EXPECT_EQ(sheens[4]->candidateCount, 1);
}

// An isolated or final teh lies on the line: one read no nearer than 1410 on a body whose letter reaches
// below its baseline by at least 0.45 of its height holds the final reh joined to it (a Kufi face's تر),
// which is put to its left while the teh takes its joined form. A teh reaching less far below, and one read
// nearer, stay whole.
TEST_F(LetterRulesTest, AFarTehReachingWellBelowTheLineHoldsAFinalReh) {
    struct Case {
        std::uint16_t read;
        std::uint8_t form;
        int depth;
        std::uint16_t distance;
        std::vector<std::uint16_t> expected;  // the line's letters, left first
        std::uint8_t formAfter;
    };
    const Case cases[] = {
        {0xFE96, kFinal, 10, 1450, {0xFEAE, 0xFE98}, kMedial},
        {0xFE95, kIsolated, 10, 1450, {0xFEAE, 0xFE97}, kInitial},
        {0xFE96, kFinal, 8, 1450, {0xFE96}, kFinal},
        {0xFE95, kIsolated, 10, 1405, {0xFE95}, kIsolated},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        emptyLine(100, 40);
        // A 30 x 20 letter from row 0 up to row 19; its baseline `depth` rows above its bottom.
        ComponentRecord* r = read(10, 19, 39, 0, {c.read, 0xFEE6}, c.form);
        r->distances[0] = c.distance;
        Ar(r).recheck = 0;
        Ar(r).meanBaseline = c.depth;
        Ar(r).letterBox[0] = 10;
        Ar(r).letterBox[1] = 19;
        Ar(r).letterBox[2] = 39;
        Ar(r).letterBox[3] = 0;
        markOn(r, 20, 26, 27, 23, 0);
        ASSERT_TRUE(SplitCombinedBodies(&pool_, line_, labels_, measures()));
        EXPECT_EQ(forms(), c.expected);
        EXPECT_EQ(Ar(r).joinForm, c.formAfter);
    }
}

// A piece about a dot's size (4 x 4 pixels here) read waw though joined on its left, touching a medial body
// on its left, is the tip of an ain's head that the cut parted: it goes, and the body, a kaf with an ain
// candidate or a ghain, reads the ain or ghain of the piece's form. A piece beside a kaf without an ain
// candidate, one clear of its neighbour, one of two dots a side and an isolated one stay, and so do their
// neighbours.
TEST_F(LetterRulesTest, ATinyWawJoinedOnItsLeftIsTheTailOfAnAin) {
    struct Case {
        std::initializer_list<std::uint16_t> left;
        int gap, side;
        std::uint8_t form;
        std::uint16_t expected;
        bool tailGoes;
    };
    const Case cases[] = {
        {{0xFEDC, 0xFEB4, 0xFECC}, 0, 4, kInitial, 0xFECB, true},
        {{0xFED0, 0xFEDC}, 0, 4, kMedial, 0xFED0, true},
        {{0xFECC, 0xFEDC}, 0, 4, kInitial, 0xFECB, true},
        {{0xFEDC, 0xFEB4, 0xFEE4, 0xFEA4, 0xFECC}, 0, 4, kInitial, 0xFEDC, false},
        {{0xFEDC, 0xFECC}, 2, 4, kInitial, 0xFEDC, false},
        {{0xFEDC, 0xFECC}, 0, 8, kInitial, 0xFEDC, false},
        {{0xFEDC, 0xFECC}, 0, 4, kIsolated, 0xFEDC, false},
    };
    emptyLine(600, 40);
    std::vector<std::pair<ComponentRecord*, ComponentRecord*>> placed;
    int left = 0;
    for (const Case& c : cases) {
        ComponentRecord* body = read(left, 16, left + 19, 0, c.left, kMedial);
        const int tailLeft = left + 19 + c.gap;
        ComponentRecord* tail = read(tailLeft, 8 + c.side - 1, tailLeft + c.side - 1, 8, {0xFEED}, c.form);
        placed.emplace_back(body, tail);
        left += 60;
    }
    ResolveAinTail(&pool_, line_, measures());
    const std::vector<ComponentRecord*> left_ = bodies();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(best(placed[i].first), cases[i].expected);
        const bool kept = std::find(left_.begin(), left_.end(), placed[i].second) != left_.end();
        EXPECT_EQ(kept, !cases[i].tailGoes);
    }
    EXPECT_EQ(left_.size(), 11u);
    EXPECT_EQ(Ar(placed[0].first).joinForm, kInitial);
    EXPECT_EQ(Ar(placed[1].first).joinForm, kMedial);
}

// A final yeh's bowl crosses two strokes in many columns: a final yeh read at a distance above 1600 on a body
// that descends under two marks below, with few such columns (20 %) and a reh or zain among its first six
// candidates, is a medial yeh with the final reh joined to it, the reh inserted to its left. A near one, one
// with a bowl, one without reh or zain in reach and one that does not descend stay final yehs.
TEST_F(LetterRulesTest, AFarFinalYehWithoutItsBowlIsYehAndReh) {
    struct Case {
        int distance, columnPercent;
        std::initializer_list<std::uint16_t> read;
        std::uint8_t flags;
    };
    const Case cases[] = {
        {1500, 12, {0xFEF2, 0xFED2, 0xFEB0}, 1},                                  // near
        {1700, 40, {0xFEF2, 0xFED2, 0xFEB0}, 1},                                  // a bowl
        {1700, 12, {0xFEF2, 0xFED2, 0xFEA6, 0xFEE6, 0xFEDA, 0xFEA2, 0xFEB0}, 1},  // zain too far
        {1700, 12, {0xFEF2, 0xFED2, 0xFEB0}, 0},                                  // does not descend
        {1700, 12, {0xFEF2, 0xFED2, 0xFEA6, 0xFEB0}, 1},
    };
    emptyLine(400, 40);
    std::vector<ComponentRecord*> yehs;
    int left = 0;
    for (const Case& c : cases) {
        ComponentRecord* r = read(left, 20, left + 29, 0, c.read, kFinal);
        r->distances[0] = static_cast<std::uint16_t>(c.distance);
        Ar(r).twoRunColumnShare = c.columnPercent * 65536 / 100;
        Ar(r).strokeFlags = c.flags;
        Ar(r).recheck = 0;
        markOn(r, left + 8, -3, left + 11, -6, 1);
        markOn(r, left + 14, -3, left + 17, -6, 1);
        yehs.push_back(r);
        left += 40;
    }
    ASSERT_TRUE(SplitCombinedBodies(&pool_, line_, labels_, measures()));
    EXPECT_EQ(forms(), (std::vector<std::uint16_t>{0xFEF2, 0xFEF2, 0xFEF2, 0xFEF2, 0xFEAE, 0xFEF4}));
    EXPECT_EQ(Ar(yehs[4]).joinForm, kMedial);
}

TEST_F(LetterRulesTest, SplittingFailsWhenThePoolRunsOut) {
    emptyLine(300, 40);
    ComponentRecord* hooked = read(0, 20, 9, 0, {0xFEDF}, kInitial);
    Ar(hooked).hookFlag = 1;
    Ar(hooked).recheck = 0;
    while (RequestCharacter(&pool_, line_, hooked, nullptr, Box{100, 1, 100, 0})) {
    }
    EXPECT_FALSE(SplitCombinedBodies(&pool_, line_, labels_, measures()));
}

}  // namespace
}  // namespace alphaline::arabic::testing

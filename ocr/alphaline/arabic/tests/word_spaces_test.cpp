// Word spaces, mixed-script words and punctuation by position, over placed and classified records.
#include <gtest/gtest.h>

#include "alphaline_arabic/arabic_classes.h"
#include "alphaline_arabic/word_spaces.h"
#include "arabic_fixture.h"

namespace alphaline::arabic::testing {
namespace {

class WordSpacesTest : public ArabicLineTest {
  protected:
    // A body read as `codes` (best first), each at distance 100 more than the one before.
    ComponentRecord* read(int left, int right, std::initializer_list<std::uint16_t> codes,
                          std::uint8_t form = kIsolated) {
        ComponentRecord* r = place(left, 10, right, 0);
        Ar(r).joinForm = form;
        for (std::uint16_t c : codes) {
            r->candidates[r->candidateCount] = ArabicCodeToClass(c);
            r->distances[r->candidateCount] = static_cast<std::uint16_t>(1000 + 100 * r->candidateCount);
            ++r->candidateCount;
        }
        return r;
    }
    ComponentRecord* gap(int left, int right) {
        ComponentRecord* g = place(left, 10, right, 0, 0);
        g->space = 1;
        return g;
    }
    static std::uint16_t best(const ComponentRecord* r) { return ArabicClassForm(r->candidates[0]); }
};

TEST_F(WordSpacesTest, OnlyGapsWellAboveTheLinesSpreadStay) {
    emptyLine(100, 20);
    read(0, 8, {0xFE8F});
    gap(8, 10);  // 3
    read(10, 18, {0xFE8F});
    gap(18, 20);  // 3
    read(20, 28, {0xFE8F});
    gap(28, 31);  // 4
    read(31, 38, {0xFE8F});
    gap(38, 49);  // 12
    read(50, 58, {0xFE8F});
    gap(58, 69);  // 12
    read(70, 78, {0xFE8F});
    DecideWordSpaces(&pool_, line_, 20);
    std::vector<std::pair<int, int>> gaps;
    for (ComponentRecord* r : members())
        if (IsGapMarker(r)) gaps.emplace_back(r->xMin, r->xMax);
    const std::vector<std::pair<int, int>> expected = {{39, 49}, {59, 69}};  // fitted between the neighbours
    EXPECT_EQ(gaps, expected);
    EXPECT_EQ(members().size(), 8u);
}

TEST_F(WordSpacesTest, NarrowGapsOnlyLeaveTheLineAlone) {
    emptyLine(100, 20);
    read(0, 8, {0xFE8F});
    ComponentRecord* g = gap(8, 8);
    read(8, 18, {0xFE8F});
    DecideWordSpaces(&pool_, line_, 20);
    EXPECT_EQ(members().size(), 3u);
    EXPECT_EQ(members()[1], g);
}

TEST_F(WordSpacesTest, GapBeforeAFinalRehGrowsBeforeTheTest) {
    emptyLine(200, 20);
    read(0, 8, {0xFE8F});
    gap(8, 15);  // 8 = T: grows by min(2, 30 / 10) to 10 and stays
    read(15, 44, {0xFEAE}, kFinal);
    gap(44, 51);  // 8, before a beh: removed
    read(51, 60, {0xFE8F});
    gap(60, 79);  // 20 keeps T at 8 (with the 8s: mean 12, lo 8, hi 20, T0 14)
    read(80, 90, {0xFE8F});
    DecideWordSpaces(&pool_, line_, 10);
    std::vector<int> lefts;
    for (ComponentRecord* r : members())
        if (IsGapMarker(r)) lefts.push_back(r->xMin);
    EXPECT_EQ(lefts, (std::vector<int>{9, 61}));
}

TEST_F(WordSpacesTest, LookAlikesFollowTheWordsScript) {
    emptyLine(200, 20);
    // A mostly Arabic word: the 'l' becomes alef.
    ComponentRecord* beh = read(0, 9, {0xFE91}, kInitial);
    ComponentRecord* meem = read(10, 19, {0xFEE4}, kMedial);
    ComponentRecord* l = read(20, 25, {'l', 'I', '1', 0xFE8D, 0xFEDF});
    ComponentRecord* single = read(26, 35, {'I'}, kFinal);
    gap(35, 50);
    // Three look-alikes: the word is Arabic-Indic digits.
    ComponentRecord* one = read(50, 55, {'1', 0x0661, 'l'});
    ComponentRecord* o = read(56, 61, {'o', 0x0665});
    ComponentRecord* zero = read(62, 67, {'0', 'o', 0x0660});
    ResolveMixedScriptWords(line_);
    EXPECT_EQ(best(one), 0x0661);
    EXPECT_EQ(best(o), 0x0665);
    EXPECT_EQ(best(zero), 0x0660);
    EXPECT_EQ(best(l), 0xFE8D);
    EXPECT_EQ(l->distances[0], 1000);  // promotion swaps classes only
    EXPECT_EQ(best(beh), 0xFE91);
    EXPECT_EQ(best(meem), 0xFEE4);
    EXPECT_EQ(best(single), 'I');  // one candidate: nothing to promote
}

// اذا (alef, dhal, alef) read l, dhal, I: its two alefs would make it a Latin word, to be read again in
// English ("ISl"); beside its Arabic letter and no other Latin one they are alefs. A word with another Latin
// letter stays Latin.
TEST_F(WordSpacesTest, AlefsReadIOrLBesideArabicLettersAloneStayAlefs) {
    emptyLine(200, 20);
    ComponentRecord* firstAlef = read(0, 5, {'l', 0xFE8D, '1'});
    ComponentRecord* thal = read(6, 15, {0xFEAB, 'S'});
    ComponentRecord* lastAlef = read(16, 21, {'I', 'l', 0xFE8D});
    gap(21, 40);
    ComponentRecord* capital = read(40, 45, {'I', 0xFE8D});
    ComponentRecord* s = read(46, 55, {'S', 0xFEAB});
    ComponentRecord* small = read(56, 61, {'l', 0xFE8D});
    ComponentRecord* dal = read(62, 71, {0xFEA9, 'a'});
    ResolveMixedScriptWords(line_);
    EXPECT_EQ(best(firstAlef), 0xFE8D);
    EXPECT_EQ(best(thal), 0xFEAB);
    EXPECT_EQ(best(lastAlef), 0xFE8D);
    EXPECT_EQ(best(capital), 'I');
    EXPECT_EQ(best(s), 'S');
    EXPECT_EQ(best(small), 'l');
    EXPECT_EQ(best(dal), 'a');
}

// In a word read Arabic an isolated I or l is an alef even with no alef among its candidates (a blurred Kufi
// alef read I, l, # and {); a final one, joined to the letter before, is not.
TEST_F(WordSpacesTest, AnIsolatedIOrLOfAnArabicWordIsAnAlef) {
    emptyLine(200, 20);
    ComponentRecord* capital = read(0, 5, {'I', 'l', '#', '{'});
    read(6, 15, {0xFEDF}, kInitial);
    read(16, 25, {0xFEE4}, kMedial);
    ComponentRecord* small = read(26, 31, {'l', '#'});
    ComponentRecord* joined = read(32, 37, {'I', 'l'}, kFinal);
    read(38, 47, {0xFE91}, kInitial);
    read(48, 57, {0xFEEA}, kFinal);
    ResolveMixedScriptWords(line_);
    EXPECT_EQ(best(capital), 0xFE8D);
    EXPECT_EQ(best(small), 0xFE8D);
    EXPECT_EQ(best(joined), 'I');
}

// So is an isolated brace, # or $ inside or at the start of a word read Arabic (a blurred Kufi alef of ال
// read first as one of those), with or without an alef among its candidates; one joined to the letter before,
// and one at the word's end, where punctuation stands, keep their reading.
TEST_F(WordSpacesTest, AnIsolatedBraceHashOrDollarOfAnArabicWordIsAnAlef) {
    emptyLine(300, 20);
    read(0, 9, {0xFEF2}, kFinal);
    read(10, 19, {0xFEAC}, kFinal);
    read(20, 29, {0xFEDF}, kInitial);
    ComponentRecord* brace = read(30, 35, {'}', 'I', '#', 0xFE8D});
    gap(35, 50);
    read(50, 59, {0xFEE2}, kFinal);
    read(60, 69, {0xFEDF}, kInitial);
    ComponentRecord* hash = read(70, 75, {'#', '$', 'l'});
    gap(75, 90);
    ComponentRecord* trailing = read(90, 95, {'}', 0xFE8D});
    read(96, 105, {0xFEEA}, kFinal);
    read(106, 115, {0xFE92}, kMedial);
    ComponentRecord* joined = read(116, 121, {'$', 'I'}, kFinal);
    read(122, 131, {0xFEE4}, kMedial);
    read(132, 141, {0xFEDF}, kInitial);
    ComponentRecord* dollar = read(142, 147, {'$', 'I'});
    ResolveMixedScriptWords(line_);
    EXPECT_EQ(best(brace), 0xFE8D);
    EXPECT_EQ(best(hash), 0xFE8D);
    EXPECT_EQ(best(dollar), 0xFE8D);
    EXPECT_EQ(best(trailing), '}');
    EXPECT_EQ(best(joined), '$');
}

// اذا (alef, thal, alef): its two alefs are look-alikes of digits, but beside a letter that is none the word
// stays Arabic; read ٧ذ٧, its sevens with an alef among their candidates are alefs. Look-alikes alone, and
// sevens without an alef candidate, are digits.
TEST_F(WordSpacesTest, AlefsBesideALetterAreNoArabicIndicDigits) {
    emptyLine(400, 20);
    // Each word is followed by a thal of its own, which a gap always ends a word before.
    ComponentRecord* firstAlef = read(0, 5, {0xFE8D, 0x0667, 0x0661});
    ComponentRecord* thal = read(8, 17, {0xFEAB, 0xFEF7});
    ComponentRecord* lastAlef = read(20, 25, {0xFE8D, 0x0667});
    gap(25, 40);
    read(40, 49, {0xFEAB});
    gap(49, 60);
    ComponentRecord* firstSeven = read(60, 65, {0x0667, 0xFE8D, 0x0661});
    read(68, 77, {0xFEAB, 0xFEF7});
    ComponentRecord* lastSeven = read(80, 85, {0x0667, '|', 0x0668, 0xFE8D});
    gap(85, 100);
    read(100, 109, {0xFEAB});
    gap(109, 120);
    ComponentRecord* one = read(120, 125, {'1', 0x0661, 'l'});
    ComponentRecord* o = read(126, 131, {'o', 0x0665});
    ComponentRecord* zero = read(132, 137, {'0', 'o', 0x0660});
    gap(131, 150);
    read(150, 159, {0xFEAB});
    gap(159, 170);
    ComponentRecord* bareSeven = read(170, 175, {0x0667, 0x0661});
    read(178, 187, {0xFEAB, 0xFEF7});
    ComponentRecord* otherSeven = read(190, 195, {0x0667, 0x0668});
    ResolveMixedScriptWords(line_);
    EXPECT_EQ(best(firstAlef), 0xFE8D);
    EXPECT_EQ(best(thal), 0xFEAB);
    EXPECT_EQ(best(lastAlef), 0xFE8D);
    EXPECT_EQ(best(firstSeven), 0xFE8D);
    EXPECT_EQ(best(lastSeven), 0xFE8D);
    EXPECT_EQ(best(one), 0x0661);
    EXPECT_EQ(best(o), 0x0665);
    EXPECT_EQ(best(zero), 0x0660);
    EXPECT_EQ(best(bareSeven), 0x0667);
    EXPECT_EQ(best(otherSeven), 0x0667);
}

TEST_F(WordSpacesTest, SmallMarksAreSettledByTheirHeight) {
    emptyLine(200, 40);
    struct Case {
        std::uint16_t code;
        int top, bottom;
        std::uint16_t preset, expected;
    } cases[] = {
        {'\'', 12, 10, 0, '.'}, {'\'', 20, 16, 0, '\''}, {'*', 12, 11, 0, '.'},      {'*', 20, 16, 0, '*'},
        {'_', 14, 13, 0, '-'},  {'_', 9, 8, 0, '_'},     {0xFE8F, 20, 16, '"', '"'},
    };
    for (const Case& c : cases) {
        ComponentRecord* r = place(0, c.top, 3, c.bottom);
        r->candidateCount = 1;
        r->candidates[0] = ArabicCodeToClass(c.code);
        Ar(r).meanBaseline = 10;
        Ar(r).presetClass = c.preset ? ArabicCodeToClass(c.preset) : 0;
        ResolvePunctuationByPosition(line_, 3);
        EXPECT_EQ(best(r), c.expected) << c.code << " " << c.top;
        RemoveComponent(&pool_, r);
    }
    ComponentRecord* zero = read(0, 9, {0x0660, '-', '.'});
    zero->yMin = 12;
    zero->yMax = 13;
    Ar(zero).meanBaseline = 10;
    ResolvePunctuationByPosition(line_, 3);
    EXPECT_EQ(best(zero), '-');  // wide: the dash
    EXPECT_EQ(Ar(zero).recheck, 0);
}

// An isolated angle bracket that descends below the baseline without marks, joined in a word before an
// Arabic letter, is the bowl of an isolated ain (where ain is among its first six candidates) or hah. One
// that stays above the baseline, one under a mark, or one before a word space is left alone.
TEST_F(WordSpacesTest, ADescendingAngleBracketInAnArabicWordIsAHahOrAnAin) {
    emptyLine(400, 40);
    struct Case {
        std::initializer_list<std::uint16_t> read;
        bool descends, mark, space;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {{'<', 0xFEE1, 'e', 0xFECA}, true, false, false, 0xFEC9},
        {{'<', 0xFEE1, 'k', 0x0621, 'Z', 'x', 0xFECA}, true, false, false, 0xFEA1},
        {{'>', 'k'}, true, false, false, 0xFEA1},
        {{'<', 0xFECA}, false, false, false, '<'},
        {{'<', 0xFECA}, true, true, false, '<'},
        {{'<', 0xFECA}, true, false, true, '<'},
    };
    std::vector<ComponentRecord*> brackets;
    int left = 0;
    for (const Case& c : cases) {
        ComponentRecord* r = read(left, left + 9, c.read);
        Ar(r).meanBaseline = 4;
        Ar(r).strokeFlags = c.descends ? 1 : 0;
        Ar(r).markCount = c.mark ? 1 : 0;
        if (c.space) gap(left + 10, left + 19);
        read(left + 20, left + 23, {0xFE8D});
        brackets.push_back(r);
        left += 60;
    }
    ResolvePunctuationByPosition(line_, 3);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(best(brackets[i]), cases[i].expected);
    }
}

}  // namespace
}  // namespace alphaline::arabic::testing

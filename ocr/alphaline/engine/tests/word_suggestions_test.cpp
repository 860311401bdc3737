// Word suggestions from typical misreadings, and their edits applied to the glyphs.
#include <gtest/gtest.h>

#include "alphaline/word_suggestions.h"
#include "pass_fixture.h"
#include "record_paint.h"

namespace alphaline {
namespace {

using testing::PassTest;

class Suggestions : public PassTest {
  protected:
    void SetUp() override {
        PassTest::SetUp();
        english({"modem", "hefty", "house", "hotel", "element", "elephant"});
    }
    void line(const std::string& text) {
        for (char c : text)
            add(c, {}, 2, 8);
        MapClassesToCodes(*context_.profile, group_);
    }
    std::string codes() const {
        std::string s;
        for (const ComponentRecord* c = group_->firstChild; c; c = c->next)
            s += c->space ? ' ' : static_cast<char>(c->candidates[0]);
        return s;
    }
    std::int32_t suggest(const char* word, std::int32_t* count, WordSuggestion* list) {
        return SuggestWords(&context_, 1, word, list, count);
    }
};

TEST_F(Suggestions, TwoGlyphsReadForOneLetterAreMerged) {
    line("rnodem");
    ApplyWordSuggestions(&context_, group_, &pool_, 1);
    EXPECT_EQ(codes(), "modem");
    ComponentRecord* m = group_->firstChild;
    EXPECT_EQ(m->xMin, 0);
    EXPECT_EQ(m->xMax, 17);  // the r (0-7) and the n (10-17)
}

// The merged glyph's bitmap covers its new box, with both glyphs' ink: a later pass reads its width x height
// bytes (the old glyph's bitmap, one glyph wide, was read past its end).
TEST_F(Suggestions, TwoGlyphsMergedForOneLetterHoldBothInksInTheirBox) {
    for (char c : std::string("rnodem"))
        add(c, {}, 2, 8, 0, c == 'n' ? 9 : 19);
    MapClassesToCodes(*context_.profile, group_);
    ComponentRecord* r = group_->firstChild;
    PaintRecord(r, {{{0, 0, 1, 19}}});       // the r's stem
    PaintRecord(r->next, {{{6, 0, 7, 9}}});  // the n's right leg, 10 rows
    ApplyWordSuggestions(&context_, group_, &pool_, 1);
    ASSERT_EQ(codes(), "modem");
    ComponentRecord* m = group_->firstChild;
    ASSERT_EQ(m->width(), 18);
    ASSERT_EQ(m->height(), 20);
    ASSERT_NE(m->bitmap, nullptr);
    int ink = 0;
    for (int i = 0; i < m->width() * m->height(); ++i)
        ink += m->bitmap[i] == 0;
    EXPECT_EQ(ink, 2 * 20 + 2 * 10);
    EXPECT_EQ(m->bitmap[0 * 18 + 0], 0);       // the r's stem, bottom row
    EXPECT_EQ(m->bitmap[19 * 18 + 1], 0);      // its top row
    EXPECT_EQ(m->bitmap[0 * 18 + 16], 0);      // the n's leg, bottom row
    EXPECT_EQ(m->bitmap[9 * 18 + 17], 0);      // its top row
    EXPECT_EQ(m->bitmap[10 * 18 + 17], 0xFF);  // above the n
}

TEST_F(Suggestions, OneGlyphReadForTwoLettersIsSplitAtItsMiddle) {
    line("heAy");
    ApplyWordSuggestions(&context_, group_, &pool_, 1);
    EXPECT_EQ(codes(), "hefty");
    ComponentRecord* f = group_->firstChild->next->next;
    EXPECT_EQ(f->xMin, 20);
    EXPECT_EQ(f->xMax, 23);  // (20 + 27) / 2
    EXPECT_EQ(f->next->xMin, 23);
    EXPECT_EQ(f->next->xMax, 27);
}

TEST_F(Suggestions, ListedAndOneLetterWordsAreLeftAlone) {
    line("house a x hcuse");
    ApplyWordSuggestions(&context_, group_, &pool_, 1);
    EXPECT_EQ(codes(), "house a x hcuse");  // c for o is no misreading of the tables
    WordSuggestion list[20];
    std::int32_t count = 0;
    EXPECT_EQ(suggest("house", &count, list), 0);
    EXPECT_EQ(count, 1);
}

TEST_F(Suggestions, LongerWordsTakeUpToTwoSubstitutions) {
    WordSuggestion list[20];
    std::int32_t count = 0;
    // element read with i for l (7 letters): one substitution, scored 3.
    EXPECT_EQ(suggest("eiement", &count, list), 2);
    EXPECT_STREQ(list[0].text, "element");
    EXPECT_EQ(list[0].score, 3u);
    // Two look-alikes in a 7-letter word are one too many; in an 8-letter word they are scored 6.
    EXPECT_EQ(suggest("eiemenr", &count, list), -1);
    EXPECT_EQ(suggest("eiephanr", &count, list), 2);
    EXPECT_STREQ(list[0].text, "elephant");
    EXPECT_EQ(list[0].score, 6u);
    EXPECT_EQ(list[0].editCount, 2);
}

// The English build's ligatures ff and ft read as one f, and an l read as an opening parenthesis inside a
// word (blurred print): each a listed word again.
TEST_F(PassTest, AnFReadForALigatureAndAParenthesisReadForAnLAreSpeltOut) {
    english({"offer", "software", "dalam", "licensing", "lift", "if"});
    WordSuggestion list[20];
    std::int32_t count = 0;
    const struct {
        const char* read;
        const char* listed;
    } cases[] = {{"ofer", "offer"}, {"sofware", "software"}, {"da(am", "dalam"}, {"(icensing", "licensing"}};
    for (const auto& c : cases) {
        ASSERT_GT(SuggestWords(&context_, 1, c.read, list, &count), 0) << c.read;  // 1 or 2: suggested
        EXPECT_STREQ(list[0].text, c.listed) << c.read;
    }
    // A three-letter word takes one edit at most: "(if" is no "lift" (an l for its parenthesis and ft for
    // its f), while "lif" one edit from "lift" is.
    EXPECT_EQ(SuggestWords(&context_, 1, "(if", list, &count), -1);
    ASSERT_GT(SuggestWords(&context_, 1, "lif", list, &count), 0);
    EXPECT_STREQ(list[0].text, "lift");
}

// With a glyph check, a well-read glyph changes only into one of its candidates: a well-read r of the
// unlisted "bear" stays, not the listed "beat"; a poorly read r, or one that holds t among its candidates, is
// rewritten, and under a margin only a candidate that near its best distance. Cuts of a glyph into two
// letters are checked only when the check names a ligature's first letter: a well-read n becomes "ri" of
// the listed "bari" under the English build's check (no letter named), not under a check that names f.
TEST_F(PassTest, AWellReadGlyphChangesOnlyIntoItsCandidates) {
    english({"beat", "bari"});
    const auto codes = [&] {
        std::string s;
        for (const ComponentRecord* c = group_->firstChild; c; c = c->next)
            s += static_cast<char>(c->candidates[0]);
        return s;
    };
    constexpr std::uint16_t kWell = 500, kPoorly = 3000, kSecond = 300;  // the candidate's distance above
    const struct {
        const char* read;
        std::uint16_t distance;
        char candidate;  // a second candidate of the rewritten glyph, kSecond above its best, or 0
        char ligatureFirst;
        std::uint16_t margin;
        const char* stays;
    } cases[] = {{"bear", kWell, 0, 0, 0, "bear"},     {"bear", kPoorly, 0, 0, 0, "beat"},
                 {"bear", kWell, 't', 0, 0, "beat"},   {"bear", kWell, 't', 0, 200, "bear"},
                 {"bear", kWell, 't', 0, 400, "beat"}, {"bear", kPoorly, 0, 0, 200, "beat"},
                 {"ban", kWell, 0, 0, 0, "bari"},      {"ban", kWell, 0, 'f', 0, "ban"},
                 {"ban", kPoorly, 0, 'f', 0, "bari"}};
    for (const auto& c : cases) {
        resetLine();
        const std::string read = c.read;
        for (std::size_t i = 0; i + 1 < read.size(); ++i)
            add(read[i], {}, 2, 8);
        if (c.candidate)
            add(read.back(),
                {{read.back(), c.distance}, {c.candidate, static_cast<std::uint16_t>(c.distance + kSecond)}});
        else
            add(read.back(), {{read.back(), c.distance}});
        MapClassesToCodes(*context_.profile, group_);
        GlyphCheck check;
        check.poorlyReadDistance = 1900;
        check.ligatureFirst = c.ligatureFirst;
        check.candidateMargin = c.margin;
        ApplyWordSuggestions(&context_, group_, &pool_, 1, check);
        EXPECT_EQ(codes(), c.stays) << c.read << " " << c.distance << " " << c.candidate << " "
                                    << c.ligatureFirst << " " << c.margin;
    }
    // Without a check the tables' first listed spelling is taken, whatever the glyphs.
    resetLine();
    for (char c : std::string("bear"))
        add(c, {}, 2, 8);
    MapClassesToCodes(*context_.profile, group_);
    ApplyWordSuggestions(&context_, group_, &pool_, 1);
    EXPECT_EQ(codes(), "beat");
}

// The single-storey a of italic print reads w, o, 4 or n, its h reads b and its A reads Z; the English
// build's tables spell them again, and its check lets a well-read glyph change only into a near candidate.
TEST_F(PassTest, ItalicLettersMisreadAreSpeltWhereTheyAreNearCandidates) {
    english({"bagi", "tahu", "arsip"});
    const struct {
        const char* read;
        std::size_t at;  // the misread glyph
        char letter;
        const char* listed;
    } cases[] = {{"bwgi", 1, 'a', "bagi"}, {"bogi", 1, 'a', "bagi"}, {"b4gi", 1, 'a', "bagi"},
                 {"bngi", 1, 'a', "bagi"}, {"tabu", 2, 'h', "tahu"}, {"Zrsip", 0, 'A', "Arsip"}};
    for (const auto& c : cases)
        for (const bool near : {true, false}) {
            resetLine();
            const std::string read = c.read;
            for (std::size_t i = 0; i < read.size(); ++i)
                if (i == c.at && near)
                    add(read[i], {{read[i], 500}, {c.letter, 600}});
                else if (i == c.at)
                    add(read[i], {{read[i], 500}});
                else
                    add(read[i], {});
            MapClassesToCodes(*context_.profile, group_);
            GlyphCheck check;
            check.poorlyReadDistance = 1900;
            check.ligatureFirst = 0;
            check.candidateMargin = 200;
            ApplyWordSuggestions(&context_, group_, &pool_, 1, check);
            std::string s;
            for (const ComponentRecord* g = group_->firstChild; g; g = g->next)
                s += static_cast<char>(g->candidates[0]);
            EXPECT_EQ(s, near ? std::string(c.listed) : read) << c.read << " " << near;
        }
}

// A run of letters cut by glyphs the word passes read as breaks joins into a listed word by the letters the
// English build's tables give those glyphs: an l read as @, an r as :, li as & (the glyph cut in two), gg as
// @. An unlisted join, or a break with no letter on one side, stays.
TEST_F(PassTest, ARunCutByAMisreadBreakJoinsIntoAListedWord) {
    english({"dalam", "parts", "pilih", "tinggi", "par"});
    const struct {
        const char* read;
        const char* joined;
        int glyphs;
    } cases[] = {{"da@am", "dalam", 5}, {"pa:ts", "parts", 5},
                 {"pi&h", "pilih", 5},  {"tin@i", "tinggi", 6},
                 {"AT&T", "AT&T", 4},   {"par:", "par:", 4},
                 {":par", ":par", 4},   {"da@am pa:ts", "dalam parts", 11},
                 {"pa:t:", "pa:t:", 5}};
    for (const auto& c : cases) {
        resetLine();
        for (const char* r = c.read; *r; ++r)
            add(*r, {}, 2, 8);
        MapClassesToCodes(*context_.profile, group_);
        JoinWordsAcrossMisreadBreaks(&context_, group_, &pool_, 1);
        std::string s;
        int glyphs = 0;
        for (const ComponentRecord* g = group_->firstChild; g; g = g->next, ++glyphs)
            s += g->space ? ' ' : static_cast<char>(g->candidates[0]);
        EXPECT_EQ(s, c.joined) << c.read;
        EXPECT_EQ(glyphs, c.glyphs) << c.read;
    }
}

TEST_F(PassTest, AnAlphanumericEndingReadWithHForFiIsRepairedThroughItsStem) {
    alphanumeric({"house"}, {"clarify\t4", "house\t1"});
    for (char c : std::string("clarihes"))
        add(c, {}, 2, 8);
    MapClassesToCodes(*context_.profile, group_);
    ApplyWordSuggestions(&context_, group_, &pool_, 0);
    std::string s;
    for (const ComponentRecord* c = group_->firstChild; c; c = c->next)
        s += static_cast<char>(c->candidates[0]);
    EXPECT_EQ(s, "clarifies");
    WordSuggestion list[20];
    std::int32_t count = 0;
    ASSERT_EQ(SuggestWords(&context_, 0, "clarihes", list, &count), 2);
    EXPECT_STREQ(list[0].text, "clarifies");
    ASSERT_EQ(list[0].editCount, 1);
    EXPECT_EQ(list[0].edits[0].position, 5);
    EXPECT_EQ(list[0].edits[0].operation, 21);
}

TEST(InsertSuggestion, KeepsTheListRankedAndTheFirstOfEqualScoresFirst) {
    WordSuggestion list[20];
    std::int32_t count = 0;
    const WordSuggestion::Edit late{4, 11}, early{1, 11};
    const WordSuggestion::Edit both[2] = {late, early};
    InsertSuggestion(list, &count, "b", 3, both, 2);
    InsertSuggestion(list, &count, "a", 0, nullptr, 0);
    InsertSuggestion(list, &count, "c", 3, nullptr, 0);
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(list[0].text, "a");
    EXPECT_STREQ(list[1].text, "b");
    EXPECT_STREQ(list[2].text, "c");
    EXPECT_EQ(list[1].edits[0].position, 1);  // edits sorted by position
    for (int i = 0; i < 30; ++i)
        InsertSuggestion(list, &count, "z", 9, nullptr, 0);
    EXPECT_EQ(count, 20);
    InsertSuggestion(list, &count, "y", 10, nullptr, 0);  // past the end: dropped
    EXPECT_STREQ(list[19].text, "z");
}

}  // namespace
}  // namespace alphaline

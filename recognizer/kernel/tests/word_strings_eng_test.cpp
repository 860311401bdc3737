// The English build's rules of the path string cost: the retry with confusable letters while a sentence
// is recognised, the dot taken out of a word in the whole-word and the inflection searches, and the
// width rule of merge preference against a reference letter width, which the word's small letters bound
// when its strokes are runs of joined letters; the case of a word's letters and the frequency bonus that
// puts a commoner dictionary word first.
#define HWR_ENGLISH_BUILD 1

#include <string>

#include "dict_fixture.h"
#include "word_fixture.h"
#include "words/sentence_state.h"
#include "words/word_stages.h"
#include "words/word_strings.h"

namespace hwrtest {
namespace {

namespace e = hwr::eng;

// A block of one candidate, `code` at distance 100, scoring 100, in the given box.
void setBlock(e::SegBlock& b, int left, int top, int right, int bottom, char code) {
    b = e::SegBlock{};
    b.left = static_cast<int16_t>(left), b.top = static_cast<int16_t>(top);
    b.right = static_cast<int16_t>(right), b.bottom = static_cast<int16_t>(bottom);
    b.candCount = 1;
    b.candCode[0] = static_cast<uint8_t>(code);
    b.candDist[0] = 100;
    b.score = 100;
}

class EnglishStringsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(k_.setUp(3), 0);
        e::ResetSegment(k_.get());
        e::SetParam(w_, k_.get(), 0);
    }
    void TearDown() override { e::bAllowDiff = 0; }
    // One one-segment block per letter, each of its own stroke, with the letter as its only candidate.
    std::vector<int16_t> path_of(const std::string& text) {
        std::vector<int16_t> path;
        for (size_t i = 0; i < text.size(); ++i) {
            w_.segments[i] = {static_cast<int16_t>(i), 0};
            e::SegBlock& b = w_.blocks[i];
            b = e::SegBlock{};
            b.left = static_cast<int16_t>(100 * i), b.top = 100, b.right = static_cast<int16_t>(100 * i + 60),
            b.bottom = 200;
            b.candCount = 1;
            b.candCode[0] = static_cast<uint8_t>(text[i]);
            b.candDist[0] = 10;
            b.candRecord[0] = 0;
            path.push_back(static_cast<int16_t>(i));
        }
        w_.segmentCount = static_cast<int16_t>(text.size());
        w_.bestPathCost = 1000;
        return path;
    }
    // The path of `text` whose letter at `at` (the second unless said), a bare stem read 'I', has 'i'
    // second in its list, and a dot taken out of the word that may belong to segments minOrder..maxOrder
    // (none for -1).
    std::vector<int16_t> stem_read_capital(const std::string& text, int minOrder, int maxOrder, int at = 1) {
        const auto path = path_of(text);
        e::SegBlock& stem = w_.blocks[at];
        stem.candCount = 2;
        stem.candCode[1] = 'i';
        stem.candDist[1] = 20;
        stem.candRecord[1] = 0;
        w_.deferCount = w_.deferMultiCount = 0;
        if (minOrder >= 0) {
            e::DeferStroke& d = w_.deferStrokes[0];
            d = e::DeferStroke{};
            d.stroke = static_cast<int16_t>(text.size());
            d.targetCount = 2;
            d.minOrder = static_cast<int16_t>(minOrder);
            d.maxOrder = static_cast<int16_t>(maxOrder);
            d.taken = 1;
            w_.deferCount = w_.deferMultiCount = 1;
        }
        return path;
    }
    int lookUp(const std::vector<int16_t>& path, e::DictHit* hits) {
        int16_t sets[e::kSegColumns][e::kCandSetWords];
        EXPECT_EQ(e::GetCharCand(w_, path.data(), static_cast<int>(path.size()), sets, 1), 1);
        return e::GetPathStringCost(w_, path.data(), static_cast<int>(path.size()), sets, 1, hits);
    }

    std::vector<uint8_t> data_ = with_dictionary(letter_data(), dict_table_bytes({{"hello", 1, 0},
                                                                                  {"goodbye", 1, 0},
                                                                                  {"tiny", 1, 0},
                                                                                  {"dig", 1, 0},
                                                                                  {"sire", 4, 0},
                                                                                  {"it", 1, 0}}));
    MappedFile file_{data_};
    Handle k_{file_.base(), kEnglish};
    e::WordSegParam w_{};
};

TEST_F(EnglishStringsTest, AConfusableLetterMakesAWordAtACostByLength) {
    struct Case {
        const char* text;
        bool allowDiff;
        int hits;
        int32_t cost;
        char replaced;
    } cases[] = {
        {"hcllo", true, 1, 5 * 10 + 150, 'e'},    // five letters
        {"goodbyc", true, 1, 7 * 10 + 100, 'e'},  // seven letters
        {"hcllo", false, 0, 0, 0},                // only while a sentence is recognised
        {"hello", true, 1, 50, 0},                // a word as it stands
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        e::bAllowDiff = c.allowDiff ? 1 : 0;
        const auto path = path_of(c.text);
        e::DictHit hits[e::kMaxDictHits];
        ASSERT_EQ(lookUp(path, hits), c.hits);
        if (c.hits == 0) continue;
        EXPECT_EQ(hits[0].cost, c.cost);
        if (c.replaced) {
            EXPECT_EQ(hits[0].selectors[1 + (c.text[1] == 'o' ? 5 : 0)], c.replaced);
            char text[e::kTextCapacity];
            e::GetPathStr(w_, path.data(), hits[0].selectors, static_cast<int>(path.size()), text);
            EXPECT_TRUE(std::string(text) == "hello" || std::string(text) == "goodbye") << text;
        }
    }
}

// A path that is no word but begins one is listed as such a beginning once the dictionary step has found
// nothing; a whole word leaves the prefix step out, and letters that begin no word are left to the raw
// strings.
TEST_F(EnglishStringsTest, APathThatOnlyBeginsAWordIsListedByThePrefixStep) {
    struct Case {
        const char* text;
        int words, prefixes;
    } cases[] = {
        {"hell", 0, 1},   // begins hello
        {"goo", 0, 1},    // begins goodbye
        {"hello", 1, 0},  // a word: no prefix step
        {"hxll", 0, 0},   // begins no word
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto path = path_of(c.text);
        e::WordPath& best = w_.bestPaths[0];
        best = e::WordPath{};
        best.blockCount = static_cast<int16_t>(path.size());
        std::copy(path.begin(), path.end(), best.blocks);
        w_.bestPathCount = 1;
        w_.candidateCount = w_.dictWordCount = w_.prefixWordCount = 0;  // as a word driver's call starts
        e::FillDictStrToResult(w_, w_.bestPaths);
        if (w_.candidateCount == 0) e::FillPrefixStrToResult(w_, w_.bestPaths);
        EXPECT_EQ(w_.dictWordCount, c.words);
        EXPECT_EQ(w_.prefixWordCount, c.prefixes);
        ASSERT_EQ(w_.candidateCount, c.words + c.prefixes);
        if (w_.candidateCount == 0) continue;
        char text[e::kTextCapacity];
        const e::WordCandidate& first = w_.candidates[0];
        e::GetPathStr(w_, first.blocks, first.selectors, first.blockCount, text);
        EXPECT_EQ(std::string(text), c.text);
    }
}

TEST_F(EnglishStringsTest, ABareStemReadAsACapitalOwnsTheDotTakenOutOfTheWord) {
    // "tIny": the stem reads 'I' before 'i', and the block's letters differing in case count once. The
    // dot written after the word could belong to the stem or the n: it is taken out of the segment
    // list, and the word needs an i or j where it may go.
    struct Case {
        int minOrder, maxOrder;
        int hits;
        int selector;  // of the stem's block in the first hit
    } cases[] = {
        {1, 2, 1, 1},    // the dot over the stem: the stem's 'i' owns it
        {3, 3, 0, 0},    // a dot over the y: no letter there can own it
        {-1, -1, 1, 0},  // no dot taken out: the word as read, its case for later
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minOrder);
        const auto path = stem_read_capital("tIny", c.minOrder, c.maxOrder);
        e::DictHit hits[e::kMaxDictHits];
        ASSERT_EQ(lookUp(path, hits), c.hits);
        if (c.hits == 0) continue;
        EXPECT_EQ(hits[0].selectors[1], c.selector);
    }
}

TEST_F(EnglishStringsTest, AWordsFirstStemReadAsACapitalKeepsItUnlessTheDotIsItsFirst) {
    // "It": the first block reads 'I' before 'i'. The small letter takes its place only when a dot taken
    // out of the word belongs there; with no dot taken the capital stays, as a capital starts a word.
    struct Case {
        int minOrder, maxOrder;
        int hits;
        int selector;  // of the first block in the first hit
    } cases[] = {
        {-1, -1, 1, 0},  // no dot taken out: "It"
        {0, 0, 1, 1},    // the dot over the stem: "it"
        {0, 1, 1, 1},    // the dot over the stem or the t, the stem's place first: "it"
        {1, 1, 0, 0},    // a dot over the t: no letter there owns it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minOrder * 10 + c.maxOrder);
        const auto path = stem_read_capital("It", c.minOrder, c.maxOrder, 0);
        e::DictHit hits[e::kMaxDictHits];
        ASSERT_EQ(lookUp(path, hits), c.hits);
        if (c.hits == 0) continue;
        EXPECT_EQ(hits[0].selectors[0], c.selector);
        char text[e::kTextCapacity];
        e::GetPathStr(w_, path.data(), hits[0].selectors, static_cast<int>(path.size()), text);
        EXPECT_STREQ(text, c.selector == 1 ? "it" : "It");
    }
}

TEST_F(EnglishStringsTest, AnInflectionFoundThroughItsBaseGivesTheDotToTheStemReadAsACapital) {
    // "dIgs": only "dig" is in the dictionary, so the word is found through its ending, and the stem
    // that reads 'I' first owns the dot there as it does in a word found whole.
    struct Case {
        int minOrder, maxOrder;
        int hits;
        int selector;
    } cases[] = {
        {1, 2, 1, 1},    // the dot over the stem
        {3, 3, 0, 0},    // over the s: no letter there owns it
        {-1, -1, 1, 0},  // no dot taken out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minOrder);
        const auto path = stem_read_capital("dIgs", c.minOrder, c.maxOrder);
        e::DictHit hits[e::kMaxDictHits];
        ASSERT_EQ(lookUp(path, hits), c.hits);
        if (c.hits == 0) continue;
        EXPECT_EQ(hits[0].selectors[1], c.selector);
        char text[e::kTextCapacity];
        e::GetPathStr(w_, path.data(), hits[0].selectors, static_cast<int>(path.size()), text);
        EXPECT_STREQ(text, c.selector == 1 ? "digs" : "dIgs");
    }
}

TEST_F(EnglishStringsTest, AnInflectionIsSoughtPastAStemNoRuleOfItsEndingFits) {
    // "si?ing", the third block reading u before r: no -ing rule makes a base of "siu", and the stems
    // after it are still tried, "sir" coming to "sire".
    const auto path = path_of("siuing");
    e::SegBlock& b = w_.blocks[2];
    b.candCount = 2;
    b.candCode[1] = 'r';
    b.candDist[1] = 20;
    b.candRecord[1] = 0;
    e::DictHit hits[e::kMaxDictHits];
    ASSERT_EQ(lookUp(path, hits), 1);
    char text[e::kTextCapacity];
    e::GetPathStr(w_, path.data(), hits[0].selectors, static_cast<int>(path.size()), text);
    EXPECT_STREQ(text, "siring");
}

TEST_F(EnglishStringsTest, AWideTwoStrokeBlockPaysByItsWidth) {
    struct Case {
        int width;
        int added;
    } cases[] = {{210, 300}, {230, 500}, {150, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        e::SetParam(w_, k_.get(), 2);
        w_.segments[0] = {0, 0};
        w_.segments[1] = {1, 0};
        w_.segmentCount = 2;
        auto set = [&](int x, int l, int r, char code) { setBlock(w_.blocks[x], l, 100, r, 400, code); };
        set(0, 100, 100 + c.width / 3, 'v');
        set(1, 100 + 2 * c.width / 3, 100 + c.width - 1, 'v');
        set(e::block_index(0, 2), 100, 100 + c.width - 1, 'w');
        e::SegBlock& M = w_.blocks[e::block_index(0, 2)];
        e::isFavorMerge(w_, 0, 2, &M, 100);
        EXPECT_EQ(M.score, 100 + c.added);
        EXPECT_EQ(M.mergeWide, c.width >= 140 ? 1 : 0);
    }
}

// Two strokes of joined letters side by side, read together as one letter: the mean stroke box is
// wider than a letter, so the width rule measures the block by the word's small letters (the middle
// zone between its writing lines, 90 high here), and finds the block wide and its runs apart.
TEST_F(EnglishStringsTest, ABlockAcrossAPenLiftIsMeasuredByTheSmallLetters) {
    struct Case {
        const char* name;
        int meanStrokeWidth;  // of the sentence's strokes
        bool lines;           // writing lines known
        int added;
        int wide, separate;
    } cases[] = {
        {"joined strokes", 600, true, 500, 1, 1},
        {"one letter a stroke", 100, true, 500, 1, 1},
        {"no lines, no ink", 600, false, 0, 0, 0},
    };
    std::vector<int16_t> half = {100, 200, 440, 200, 0}, base = {100, 290, 440, 290, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e::SetParam(w_, k_.get(), 2);
        e::bAllowDiff = 1;
        e::Avg_Stroke_Width = c.meanStrokeWidth;
        e::CurrCharIndex = 0;
        e::LineEntryCapacity = c.lines ? 1 : 0;
        e::pHalfLine_Char = c.lines ? half.data() : nullptr;
        e::pBaseLine_Char = c.lines ? base.data() : nullptr;
        w_.segments[0] = {0, 0};
        w_.segments[1] = {1, 0};
        w_.segmentCount = 2;
        auto set = [&](int x, int l, int r, char code) {
            setBlock(w_.blocks[x], l, 150, r, 290, code);
            w_.blockState[x] = 2;
        };
        set(0, 100, 240, 'v');
        set(1, 300, 440, 'v');
        set(e::block_index(0, 2), 100, 440, 'w');
        e::ReCalScore(w_, 0, 1);
        const e::SegBlock& M = w_.blocks[e::block_index(0, 2)];
        EXPECT_EQ(M.score, 100 + c.added);
        EXPECT_EQ(M.mergeWide, c.wide);
        EXPECT_EQ(M.mergeSeparate, c.separate);
    }
    e::pHalfLine_Char = e::pBaseLine_Char = nullptr;
    e::LineEntryCapacity = 0;
    e::Avg_Stroke_Width = 0;
}

TEST_F(EnglishStringsTest, ACapitalAmongSmallLettersIsWrittenSmallEvenWhenItsBlockOffersNoSmallForm) {
    // One block a letter, each offering the codes given, the first of them read. The English build
    // writes a capital among small letters small by its code when its block does not offer it (a bare
    // stem read I with no i in its list); a small letter among capitals is raised only by a code its
    // block offers or by a force bit.
    struct Case {
        std::vector<const char*> blocks;
        const char* reading;
    } cases[] = {
        {{"c", "o", "Il", "t"}, "coit"},  // no i in the I's block: written small all the same
        {{"h", "Ii", "t"}, "hit"},        // the block's own i
        {{"h", "e", "N"}, "hen"},         // any capital with a shape of its own
        {{"c", "O", "W"}, "cow"},         // same-shape capitals by their force bits
        {{"A", "B", "e", "D"}, "ABeD"},   // capitals win, but the e's block offers no E: kept
        {{"H", "E", "N", "s"}, "HENS"},   // a same-shape s made upper
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        const int n = static_cast<int>(c.blocks.size());
        e::WordCandidate& cand = w_.candidates[0];
        cand = e::WordCandidate{};
        for (int i = 0; i < n; ++i) {
            w_.segments[i] = {static_cast<int16_t>(i), 0};
            e::SegBlock& b = w_.blocks[e::block_index(i, 1)];
            setBlock(b, 100 + 60 * i, 100, 140 + 60 * i, 300, c.blocks[i][0]);
            b.candCount = static_cast<uint16_t>(std::string(c.blocks[i]).size());
            for (int k = 1; k < static_cast<int>(b.candCount); ++k) {
                b.candCode[k] = static_cast<uint8_t>(c.blocks[i][k]);
                b.candDist[k] = static_cast<uint16_t>(100 + 50 * k);
            }
            cand.blocks[i] = static_cast<int16_t>(e::block_index(i, 1));
        }
        w_.segmentCount = static_cast<int16_t>(n);
        cand.blockCount = static_cast<int16_t>(n);
        w_.candidateCount = 1;
        e::CheckUpperLower(w_);
        char text[e::kTextCapacity];
        e::GetPathStr(w_, cand.blocks, cand.selectors, cand.blockCount, text);
        EXPECT_STREQ(text, c.reading);
    }
}

TEST_F(EnglishStringsTest, ACommonerDictionaryWordGoesFirstWithinItsFrequencyBonus) {
    // Two dictionary words over ten segments: the cheaper one of the rarest class (45) and a dearer one of a
    // common class (5). The common word's bonus is 120 distance units, the rare word's 26.
    struct Case {
        int commonCost;
        const char* first;
    } cases[] = {
        {1090, "common"},  // 1090 - 120 = 970 below 1000 - 26 = 974
        {1100, "rare"},    // 980 above 974
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commonCost);
        w_.segmentCount = 10;
        w_.dictWordCount = 2;
        w_.prefixWordCount = 0;
        w_.candidateCount = 2;
        w_.candidates[0] = e::WordCandidate{};
        w_.candidates[0].cost = 1000;
        w_.candidates[0].source = 45;
        w_.candidates[1] = e::WordCandidate{};
        w_.candidates[1].cost = c.commonCost;
        w_.candidates[1].source = 5;
        e::ResortResult(w_);
        EXPECT_STREQ(w_.candidates[0].source == 5 ? "common" : "rare", c.first);
    }
}

}  // namespace
}  // namespace hwrtest

// The word recogniser from blocks to candidates, plain build: a scripted one-character recogniser in
// place of the kernel's, a fixture dictionary, and hand-made block records for the DP, the dictionary hit
// list, the code legality of a block and the case of a word's first letter.
#include <hwrfeature/raw_input.h>

#include <algorithm>
#include <string>

#include "dict_fixture.h"
#include "word_fixture.h"
#include "words/word_stages.h"
#include "words/word_strings.h"

namespace hwrtest {
namespace {

namespace p = hwr::plain;

// What the scripted recogniser answers for ink of one stroke centred near x: candidates with distances.
struct Scripted {
    int x;
    std::vector<std::pair<char, int>> cands;
};
std::vector<Scripted> gScript;

// Reads the work point buffer like the kernel's recogniser: one stroke is looked up by its centre, ink of
// several strokes reads as 'x' at a high distance.
void scripted_recognizer(p::EngineState& st) {
    hwr::FeatureWork& f = st.f;
    int strokes = 0, sum = 0, count = 0;
    int l = 32767, t = 32767, r = -32768, b = -32768;
    for (int i = 0; i < hwr::kWorkPointCapacity; ++i) {
        const point_type q = f.workPoints[i];
        if (q.x == -1) {
            ++strokes;
            if (q.y == 0) break;
            continue;
        }
        sum += q.x;
        ++count;
        l = std::min<int>(l, q.x), r = std::max<int>(r, q.x), t = std::min<int>(t, q.y),
        b = std::max<int>(b, q.y);
    }
    f.charLeft = static_cast<int16_t>(l), f.charTop = static_cast<int16_t>(t);
    f.charRight = static_cast<int16_t>(r), f.charBottom = static_cast<int16_t>(b);
    st.candCount = 0;
    auto put = [&](char c, int d) {
        CandidateEntry& e = st.cand[st.candCount++];
        e = CandidateEntry{};
        e.code = static_cast<uint8_t>(c);
        e.score = static_cast<int16_t>(d);
        e.source = -1;
        e.aux = -1;
    };
    if (count == 0) return;
    if (strokes > 1) return put('x', 900);
    const int cx = sum / count;
    for (const Scripted& s : gScript)
        if (std::abs(s.x - cx) < 40)
            for (const auto& [c, d] : s.cands)
                put(c, d);
}

// The readings of a word result list.
std::vector<std::string> readings(const std::vector<int16_t>& out) {
    std::vector<std::string> r;
    std::string cur;
    for (int16_t v : out) {
        if (v == -1) break;
        if (v == -2) continue;
        if (v == 0) {
            if (!cur.empty()) r.push_back(cur);
            cur.clear();
            continue;
        }
        cur += static_cast<char>(v);
    }
    return r;
}

class WordStringsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(k_.setUp(3), 0);
        p::SetWordCharRecognizer(scripted_recognizer);
    }
    void TearDown() override {
        p::SetWordCharRecognizer(nullptr);
        gScript.clear();
    }
    // A word view over the handle's cleared work area, with the strokes in the point store.
    p::WordSegParam& word(const std::vector<Stroke>& strokes) {
        p::ResetRecognitionForZorvik(k_.get());
        p::ResetSegment(k_.get());
        if (!strokes.empty()) {
            const std::vector<point_type> ink = ink_list(strokes);
            hwr::append_strokes(p::state_of(k_.get())->f, ink.data());
        }
        p::SetParam(w_, k_.get(), static_cast<int>(strokes.size()));
        return w_;
    }

    std::vector<uint8_t> data_ = with_dictionary(
        letter_data(), dict_table_bytes({{"jello", 1, 0}, {"help", 1, 0}, {"us", 1, 0}, {"rn", 1, 0}}));
    MappedFile file_{data_};
    Handle k_{file_.base()};
    p::WordSegParam w_{};
};

Stroke upright(int x) {
    return pen_stroke({{static_cast<int16_t>(x), 100}, {static_cast<int16_t>(x), 300}});
}

TEST_F(WordStringsTest, ScriptedLettersReadAsTheDictionaryWord) {
    // Letters the result filter allows on a straight stroke (it takes an 'h' off one).
    gScript = {{100, {{'j', 100}, {'b', 160}}},
               {300, {{'E', 100}, {'e', 110}}},
               {500, {{'l', 100}, {'1', 150}}},
               {700, {{'i', 100}, {'l', 120}}},
               {900, {{'o', 100}, {'a', 180}}}};
    const std::vector<point_type> ink =
        ink_list({upright(100), upright(300), upright(500), upright(700), upright(900)});
    std::vector<int16_t> out(2048, -1);
    ASSERT_EQ(QZHWRProcessStrokes_for_Alpha(k_.get(), ink.data(), out.data()), 0);
    const auto r = readings(out);
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0], "jello");  // the dictionary word, though the fourth block reads i first
    // The raw best path follows, its E made small like the letters around it.
    EXPECT_NE(std::find(r.begin(), r.end(), "jelio"), r.end());
    ASSERT_EQ(QZHWRFinalProcess_for_Alpha(k_.get(), out.data()), 0);
}

// Three segments with the given strokes; the blocks' first candidates as given, all with a record so that
// no ink check applies.
void three_segments(p::WordSegParam& w, const std::vector<int16_t>& strokes,
                    const std::vector<std::pair<int, char>>& firsts) {
    for (int i = 0; i < 3; ++i) {
        w.segments[i] = {strokes[i], static_cast<int16_t>(i == 0 || strokes[i] != strokes[i - 1] ? 0 : i)};
    }
    w.strokeCuts[0].cutCount = strokes[2] == 0 ? 2 : 1;
    w.segmentCount = 3;
    for (int x = 0; x < p::kBlockCount; ++x)
        w.blocks[x].score = 30000;
    for (const auto& [x, c] : firsts) {
        p::SegBlock& b = w.blocks[x];
        b = p::SegBlock{};
        b.left = 100, b.top = 100, b.right = 200, b.bottom = 300;
        b.candCount = 1;
        b.candCode[0] = static_cast<uint8_t>(c);
        b.candDist[0] = 100;
        b.candRecord[0] = 0;
        b.score = 100;
    }
}

TEST_F(WordStringsTest, RAndNInOneStrokeReadAsMMakeOneCombinedEntry) {
    struct Case {
        std::vector<int16_t> strokes;
        bool combined;
    };
    for (const Case& c : {Case{{0, 0, 0}, true}, Case{{0, 0, 1}, false}}) {
        p::WordSegParam& w = word({});
        three_segments(w, c.strokes,
                       {{p::block_index(0, 1), 'r'},
                        {p::block_index(1, 2), 'n'},
                        {p::block_index(0, 3), 'm'},
                        {p::block_index(0, 2), 'u'},
                        {p::block_index(2, 1), 's'},
                        {p::block_index(1, 1), 'i'}});
        p::ComputeDPMatrix(w, 0, 2);
        const p::DPNode& cell = w.dpMatrix[1 * p::kSegColumns + 2];
        int combinedEntries = 0;
        for (int e = 0; e < cell.count; ++e)
            combinedEntries += cell.entries[e].lastBlock == 0x82;
        EXPECT_EQ(combinedEntries, c.combined ? 1 : 0);
        w.bestPathCount = p::GetBestPath(w, w.dpMatrix, w.dpColumns, 3, 2, w.bestPaths);
        ASSERT_GT(w.bestPathCount, 0);
        if (!c.combined) continue;
        // The combined path's three readings are all looked up: m alone, r + n and u + s.
        int k = 0;
        while (k < w.bestPathCount && w.bestPaths[k].combined[w.bestPaths[k].blockCount - 1] != 3)
            ++k;
        ASSERT_LT(k, w.bestPathCount);
        w.bestPathCount = 1;
        w.bestPaths[0] = w.bestPaths[k];
        w.bestPathCost = 300;
        w.candidateCount = 0;
        p::FillDictStrToResult(w, w.bestPaths);
        std::vector<std::string> words;
        for (int i = 0; i < w.candidateCount; ++i) {
            char text[p::kTextCapacity];
            p::GetPathStr(w, w.candidates[i].blocks, w.candidates[i].selectors, w.candidates[i].blockCount,
                          text);
            words.push_back(text);
        }
        std::sort(words.begin(), words.end());
        EXPECT_EQ(words, (std::vector<std::string>{"m", "rn", "us"}));
    }
}

TEST_F(WordStringsTest, AWordFoundAgainAtALowerCostMovesUpTheList) {
    // Blocks of one letter each: a, b, c, d, e, f, then E, F reading the same word as e, f.
    p::WordSegParam& w = word({});
    const char letters[] = "abcdefEF";
    for (int i = 0; i < 8; ++i) {
        p::SegBlock& b = w.blocks[p::block_index(i, 1)];
        b.candCount = 1;
        b.candCode[0] = static_cast<uint8_t>(letters[i]);
    }
    const int16_t zeros[2] = {0, 0};
    auto insert = [&](int first, int32_t cost, int window) {
        const int16_t blocks[2] = {static_cast<int16_t>(first), static_cast<int16_t>(first + 1)};
        return p::InsertPathToResult(w, blocks, zeros, cost, 10, 2, static_cast<int16_t>(window), 10);
    };
    int window = insert(0, 100, 0);
    window = insert(2, 200, window);
    window = insert(4, 300, window);
    // "EF" is "ef" again, cheaper: it takes the record's place in the order of cost, not its old one.
    window = insert(6, 50, window);
    ASSERT_EQ(window, 3);
    ASSERT_EQ(w.candidateCount, 3);
    std::vector<std::pair<int32_t, int16_t>> order;
    for (int i = 0; i < w.candidateCount; ++i)
        order.emplace_back(w.candidates[i].cost, w.candidates[i].blocks[0]);
    EXPECT_EQ(order, (std::vector<std::pair<int32_t, int16_t>>{{50, 6}, {100, 0}, {200, 2}}));
    // A dearer duplicate changes nothing.
    window = insert(4, 400, window);
    EXPECT_EQ(window, 3);
    EXPECT_EQ(w.candidates[0].cost, 50);
}

TEST(DictHits, TheThreeCheapestStayEqualCostsInFoundOrder) {
    p::DictHit hits[p::kMaxDictHits];
    const int16_t sel[1] = {0};
    int n = 0;
    for (int cost : {10, 20, 20, 30}) {
        const int16_t mark[1] = {static_cast<int16_t>(cost + n)};
        n = p::InsertDictHit(hits, n, cost, static_cast<uint16_t>(n), 1, mark, false);
    }
    ASSERT_EQ(n, 3);
    EXPECT_EQ((std::vector<int32_t>{hits[0].cost, hits[1].cost, hits[2].cost}),
              (std::vector<int32_t>{10, 20, 20}));
    EXPECT_EQ(hits[1].dictAttr, 1);  // the first 20 found stays first
    n = p::InsertDictHit(hits, n, 15, 9, 1, sel, false);
    EXPECT_EQ((std::vector<int32_t>{hits[0].cost, hits[1].cost, hits[2].cost}),
              (std::vector<int32_t>{10, 15, 20}));
    EXPECT_EQ(hits[2].dictAttr, 1);
    // A suffix hit of the third entry's cost replaces it; a whole-word hit of that cost does not.
    EXPECT_EQ(p::InsertDictHit(hits, n, 20, 7, 1, sel, false), 3);
    EXPECT_EQ(hits[2].dictAttr, 1);
    p::InsertDictHit(hits, n, 20, 7, 1, sel, true);
    EXPECT_EQ(hits[2].dictAttr, 7);
}

TEST_F(WordStringsTest, ATwoStrokeTNeedsDifferentHeights) {
    // A stem from the top and a bar across it, the bar written second and lower.
    p::WordSegParam& w = word({pen_stroke({{500, 100}, {500, 300}}), pen_stroke({{400, 150}, {600, 150}})});
    w.segments[0] = {0, 0};
    w.segments[1] = {1, 0};
    w.segmentCount = 2;
    auto box = [&](int x, int16_t l, int16_t t, int16_t r, int16_t b) {
        w.blocks[x].left = l, w.blocks[x].top = t, w.blocks[x].right = r, w.blocks[x].bottom = b;
    };
    const int block = p::block_index(0, 2);
    box(0, 495, 100, 505, 300);
    box(1, 400, 150, 600, 150);  // a flat bar
    EXPECT_EQ(p::isLegalCode(w, block, 't', -1), 1);
    box(1, 400, 100, 600, 300);  // the second run as tall as the stem
    EXPECT_EQ(p::isLegalCode(w, block, 't', -1), 0);
    EXPECT_EQ(p::isLegalCode(w, block, 'x', -1), 1);
}

TEST_F(WordStringsTest, AFirstKTakesItsCaseFromWhereItsArmStarts) {
    // A stem from 100 to 300, the arm written second and the leg third, then an o whose top (167) is the
    // word's x-height, or an l that reaches the upper line. The block reads 'k'.
    struct Case {
        int16_t armTop;
        char next;
        const char* reading;
    } cases[] = {
        {160, 'o', "ko"},  // near the small letter's top: a small k, though in the stem's top third
        {104, 'o', "Ko"},  // at the top of its stem: a capital
        {104, 'l', "Kl"},  // no small letter to measure by: the stem's top sixth is a capital's
        {160, 'l', "kl"},  // lower than that: the case as read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        const bool small = c.next == 'o';
        p::WordSegParam& w =
            word({pen_stroke({{100, 100}, {100, 300}}), pen_stroke({{160, c.armTop}, {100, 250}}),
                  pen_stroke({{115, 235}, {165, 300}}),
                  small ? pen_stroke({{250, 167}, {220, 230}, {250, 300}, {280, 230}, {250, 167}})
                        : pen_stroke({{250, 100}, {250, 300}})});
        for (int16_t i = 0; i < 4; ++i)
            w.segments[i] = {i, 0};
        w.segmentCount = 4;
        auto block = [&](int x, int16_t l, int16_t t, int16_t r, int16_t b, char code) {
            p::SegBlock& B = w.blocks[x];
            B = p::SegBlock{};
            B.left = l, B.top = t, B.right = r, B.bottom = b;
            B.candCount = 1;
            B.candCode[0] = static_cast<uint8_t>(code);
            B.candDist[0] = 100;
        };
        block(p::block_index(0, 1), 100, 100, 100, 300, 'l');
        block(p::block_index(0, 3), 100, 100, 165, 300, 'k');
        block(p::block_index(3, 1), small ? 220 : 250, small ? 167 : 100, small ? 280 : 250, 300, c.next);
        p::WordCandidate& cand = w.candidates[0];
        cand = p::WordCandidate{};
        cand.blockCount = 2;
        cand.blocks[0] = static_cast<int16_t>(p::block_index(0, 3));
        cand.blocks[1] = static_cast<int16_t>(p::block_index(3, 1));
        w.candidateCount = 1;
        p::CheckUpperLower(w);
        char text[p::kTextCapacity];
        p::GetPathStr(w, cand.blocks, cand.selectors, cand.blockCount, text);
        EXPECT_STREQ(text, c.reading);
    }
}

TEST_F(WordStringsTest, LettersAfterTheFirstTakeTheWordsCase) {
    // Each letter one upright stroke in a box of its own, all of one height; a letter's block offers the
    // codes given, the first of them read. A letter in the other case changes only by a code its block
    // offers, or by a force bit when both its cases look alike.
    struct Case {
        std::vector<const char*> blocks;
        const char* reading;
    } cases[] = {
        {{"h", "Ii", "t"}, "hit"},       // small letters win: the I's block offers i
        {{"h", "Il", "t"}, "hIt"},       // no i in the block and I has a shape of its own: kept
        {{"h", "Ee", "t"}, "het"},       // likewise an E among small letters
        {{"c", "O", "W"}, "cow"},        // same-shape capitals are not counted and made small
        {{"H", "E", "N", "s"}, "HENS"},  // capitals win: a same-shape s is made upper
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        const int n = static_cast<int>(c.blocks.size());
        std::vector<Stroke> strokes;
        for (int i = 0; i < n; ++i)
            strokes.push_back(upright(120 + 60 * i));
        p::WordSegParam& w = word(strokes);
        p::WordCandidate& cand = w.candidates[0];
        cand = p::WordCandidate{};
        for (int i = 0; i < n; ++i) {
            w.segments[i] = {static_cast<int16_t>(i), 0};
            p::SegBlock& B = w.blocks[p::block_index(i, 1)];
            B = p::SegBlock{};
            B.left = static_cast<int16_t>(100 + 60 * i), B.top = 100;
            B.right = static_cast<int16_t>(140 + 60 * i), B.bottom = 300;
            B.candCount = static_cast<uint16_t>(std::string(c.blocks[i]).size());
            for (int k = 0; k < static_cast<int>(B.candCount); ++k) {
                B.candCode[k] = static_cast<uint8_t>(c.blocks[i][k]);
                B.candDist[k] = static_cast<uint16_t>(100 + 50 * k);
            }
            cand.blocks[i] = static_cast<int16_t>(p::block_index(i, 1));
        }
        w.segmentCount = static_cast<int16_t>(n);
        cand.blockCount = static_cast<int16_t>(n);
        w.candidateCount = 1;
        p::CheckUpperLower(w);
        char text[p::kTextCapacity];
        p::GetPathStr(w, cand.blocks, cand.selectors, cand.blockCount, text);
        EXPECT_STREQ(text, c.reading);
    }
}

}  // namespace
}  // namespace hwrtest

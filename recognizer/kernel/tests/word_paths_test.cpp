// Word paths through the English dictionary: letters taken from a path's candidates, dictionary words and
// inflected forms entering the path list with their bonus, and the letter-case check of a word.
#include <memory>

#include "dict_fixture.h"
#include "kernel_fixture.h"
#include "lines/word_paths.h"

namespace hwrtest {
namespace {

namespace p = hwr::plain;
using dicteng::kNoun;
using dicteng::kVerb;
using hwr::bList;
using hwr::bListNode;

const std::vector<uint8_t>& word_data() {
    static const std::vector<uint8_t> bytes =
        with_dictionary(fixture_bytes(), dict_table_bytes({{"on", kNoun, 10},
                                                           {"cat", kNoun, 10},
                                                           {"walk", kNoun | kVerb, 10},
                                                           {"Ill", kNoun, 10},
                                                           {std::string(25, 'a'), kNoun, 10},
                                                           {std::string(26, 'a'), kNoun, 10}}));
    return bytes;
}

using WordCandidates = std::vector<std::pair<uint16_t, uint16_t>>;

class WordPaths : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(k_.setUp(), 0);
        rec_.handle = k_.get();
        rec_.blocks = work_->blocks;
        rec_.linePath = work_->linePath;
        rec_.recogType = 0x3;
        ASSERT_EQ(hwr::bListConstructor(new bListNode[128], &tree_, 128, 128, 32), 1);
        bListNode* group = hwr::RequestGroup(&tree_, nullptr, nullptr, {0, 100, 1000, 0});
        rec_.line = hwr::RequestLine(&tree_, group, nullptr, nullptr, {0, 100, 1000, 0});
        rec_.tree = &tree_;
    }
    void TearDown() override { hwr::bListDestructor(&tree_); }

    // Row 0 of the block matrix from the characters' candidates; the DP path through them, its cost the
    // path cost. One character node of one stroke per block.
    p::DPPath& line(const std::vector<WordCandidates>& chars) {
        path_ = p::DPPath{};
        path_.count = static_cast<int16_t>(chars.size());
        int32_t cost = 0;
        bListNode* last = nullptr;
        for (size_t i = 0; i < chars.size(); ++i) {
            p::BlockEntry& e = rec_.blocks[0][i];
            e = p::BlockEntry{};
            e.left = static_cast<int16_t>(100 * i);
            e.right = static_cast<int16_t>(100 * i + 80);
            e.top = 100;
            e.bottom = 0;
            e.candCount = static_cast<uint16_t>(chars[i].size());
            for (size_t k = 0; k < chars[i].size(); ++k) {
                e.candCode[k] = chars[i][k].first;
                e.candScore[k] = chars[i][k].second;
            }
            path_.indices[i] = static_cast<int16_t>(i);
            cost += e.candScore[0];
            bListNode* c = hwr::RequestCharacter(&tree_, rec_.line, last, nullptr, e.rect());
            hwr::RequestStroke(&tree_, c, nullptr, nullptr, e.rect());
            last = c;
        }
        path_.cost = cost;
        rec_.pathCost = cost;
        rec_.bestPathCount = 1;
        rec_.pathCount = 0;
        return path_;
    }
    // The DP path itself in the path list, as the line's path filler leaves it.
    void keep_dp_path(int32_t cost) {
        const int16_t zero[p::kMaxBlocks] = {};
        rec_.pathCount = static_cast<int16_t>(
            p::InsertPathToResultLine(rec_, path_.indices, zero, cost, 0, path_.count, rec_.pathCount, 1));
    }
    std::string best_string() {
        uint16_t codes[p::kMaxBlocks + 1];
        const p::LinePath& lp = rec_.linePath[0];
        p::GetPathStrLine(rec_, lp.indices, lp.choices, lp.count, codes);
        std::string s;
        for (int i = 0; i < lp.count; ++i)
            s += static_cast<char>(codes[i]);
        return s;
    }
    void run() { p::FillEngDictPathToResultLine(rec_, &path_); }
    static WordCandidates one(char c) { return {{static_cast<uint16_t>(c), 100}}; }

    MappedFile file_{word_data()};
    Handle k_{file_.base()};
    std::unique_ptr<p::LineWorkArea> work_ = std::make_unique<p::LineWorkArea>();
    p::LineParam rec_{};
    bList tree_{};
    p::DPPath path_{};
};

TEST_F(WordPaths, WordsEnterWithTheirBonus) {
    // "on" from an empty path list: cost 200 less the two-letter bonus of 50.
    line({one('o'), one('n')});
    run();
    ASSERT_EQ(rec_.pathCount, 1);
    EXPECT_EQ(best_string(), "on");
    EXPECT_EQ(rec_.linePath[0].cost, 150);
    // "cat" over the DP path "cat": the three-letter bonus of 225 lowers the stored cost.
    line({one('c'), one('a'), one('t')});
    keep_dp_path(300);
    run();
    ASSERT_EQ(rec_.pathCount, 1);
    EXPECT_EQ(rec_.linePath[0].cost, 75);
}

TEST_F(WordPaths, ADictionaryWordReplacesTheDpPathOnlyWhenStrictlyCheaper) {
    // "cat" through the second candidate of the middle character costs 315 - 225 = 90.
    for (const int32_t stored : {90, 91}) {
        line({one('c'), {{'x', 100}, {'a', 115}}, one('t')});
        keep_dp_path(stored);
        run();
        ASSERT_EQ(rec_.pathCount, 1);
        EXPECT_EQ(best_string(), stored == 90 ? "cxt" : "cat") << stored;
        EXPECT_EQ(rec_.linePath[0].cost, 90);
    }
    // A second candidate past the clear score step takes no part.
    line({one('c'), {{'x', 100}, {'a', 140}}, one('t')});
    keep_dp_path(300);
    run();
    EXPECT_EQ(best_string(), "cxt");
}

TEST_F(WordPaths, InflectedFormsOfAStem) {
    line({one('w'), one('a'), one('l'), one('k'), one('e'), one('d')});
    run();
    ASSERT_EQ(rec_.pathCount, 1);
    EXPECT_EQ(best_string(), "walked");
    EXPECT_EQ(rec_.linePath[0].cost, 600 - 25 * 36);
}

TEST_F(WordPaths, PathLengthsSearched) {
    for (const int n : {1, 25, 26}) {
        std::vector<WordCandidates> chars(static_cast<size_t>(n), one('a'));
        line(chars);
        run();
        EXPECT_EQ(rec_.pathCount, n == 25 ? 1 : 0) << n;
    }
}

TEST_F(WordPaths, LettersOfOnePosition) {
    struct Case {
        WordCandidates cands;
        uint32_t recogType;
        std::vector<int16_t> want;  // candidate indexes taken
    };
    const Case cases[] = {
        {{{'O', 100}, {'o', 101}, {'0', 102}}, 0x3, {0}},  // o repeats O ignoring case; digits are not taken
        {{{'l', 100}, {'1', 101}, {'|', 102}, {'7', 103}, {'e', 700}}, 0x3, {0, 4}},  // e added past 600
        {{{'l', 100}, {'1', 101}, {'|', 102}, {'7', 103}, {'e', 700}}, 0x703, {0}},   // not with phrases on
        {{{'v', 100}, {'r', 300}, {'u', 310}}, 0x3, {0, 1, 2}},                       // v adds r and u
        {{{'h', 100}, {'k', 101}, {'n', 800}}, 0x3, {0, 1, 2}},
        {{{'a', 100}, {'b', 700}}, 0x3, {0}},  // the clear step leaves b out
        {{{'7', 100}}, 0x3, {}},
    };
    for (const Case& c : cases) {
        line({c.cands});
        rec_.recogType = c.recogType;
        int16_t record[16] = {};
        const int ok = p::GetCharCandIndexLine(rec_, path_.indices, 1, 0, 1, record);
        EXPECT_EQ(ok, c.want.empty() ? 0 : 1) << c.cands[0].first;
        EXPECT_EQ(std::vector<int16_t>(record + 1, record + 1 + record[0]), c.want) << c.cands[0].first;
    }
    rec_.recogType = 0x3;
}

TEST_F(WordPaths, CandidateCount) {
    struct Case {
        std::vector<uint16_t> scores;
        int want;
    };
    const Case cases[] = {
        {{100}, 1},           {{100, 101, 102}, 3},  // no clear step: all
        {{100, 120, 121}, 1},                        // a step after the first, more than 40/256 up
        {{100, 105, 106}, 3},                        // a step, but within 40/256
        {{0, 0, 0}, 3},       {{0, 5, 6}, 1},        // a best score of 0
    };
    for (const Case& c : cases) {
        p::BlockEntry e{};
        e.candCount = static_cast<uint16_t>(c.scores.size());
        for (size_t i = 0; i < c.scores.size(); ++i)
            e.candScore[i] = c.scores[i];
        EXPECT_EQ(p::GetCandNum(e), c.want) << c.scores[0] << " " << c.scores.size();
    }
}

TEST_F(WordPaths, LetterCaseOfAWord) {
    struct Case {
        const char* s;
        int want;
    };
    const Case cases[] = {{"abd", 1}, {"ABD", 1}, {"Abd", 1}, {"aBD", 0},
                          {"aBd", 0}, {"AbD", 0}, {"aTY", 1}, {"cBD", 1}};
    const int16_t indices[3] = {0, 1, 2}, choices[3] = {0, 0, 0};
    for (const Case& c : cases) {
        const uint16_t codes[3] = {static_cast<uint16_t>(c.s[0]), static_cast<uint16_t>(c.s[1]),
                                   static_cast<uint16_t>(c.s[2])};
        EXPECT_EQ(p::isLegalStrLine(rec_, indices, choices, 3, codes), c.want) << c.s;
    }
    // "Ill" whose one-stroke first character is not on its first candidate is no word path.
    line({{{'l', 100}, {'I', 101}}, one('l'), one('l')});
    const uint16_t ill[3] = {'I', 'l', 'l'};
    const int16_t second[3] = {1, 0, 0};
    EXPECT_EQ(p::isLegalStrLine(rec_, indices, second, 3, ill), 0);
    EXPECT_EQ(p::isLegalStrLine(rec_, indices, choices, 3, ill), 1);
}

}  // namespace
}  // namespace hwrtest

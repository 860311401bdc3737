// Word result output over hand-made candidate lists: distinct readings and look-alike alternatives, the
// apostrophe rule, multi-letter codes, the length limit and the best-reading form.
#include "word_fixture.h"
#include "words/word_stages.h"

namespace hwrtest {
namespace {

namespace p = hwr::plain;

// The tests write candidates and blocks straight into w_ and compare what the dump functions make
// of them. Since add() takes a fresh block for each letter, candidates share none, and starting a
// list over means resetting both w_.candidateCount and next_.
class OutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(k_.setUp(3), 0);
        p::ResetSegment(k_.get());
        p::SetParam(w_, k_.get(), 1);
    }
    // Adds a candidate reading the text, one block per letter; `rights` gives the blocks' right edges.
    void add(const std::string& text, std::vector<int> rights = {}, int source = 256) {
        p::WordCandidate& c = w_.candidates[w_.candidateCount++];
        c = p::WordCandidate{};
        c.source = static_cast<int16_t>(source);
        for (size_t j = 0; j < text.size(); ++j) {
            const int b = next_++;
            p::SegBlock& blk = w_.blocks[b];
            blk = p::SegBlock{};
            blk.candCount = 1;
            blk.candCode[0] = static_cast<uint8_t>(text[j]);
            // Letters beyond the given edges get 10, 20, 30 and so on, so the word runs left to
            // right.
            blk.right = static_cast<int16_t>(j < rights.size() ? rights[j] : 10 * (j + 1));
            c.blocks[c.blockCount] = static_cast<int16_t>(b);
            c.selectors[c.blockCount++] = 0;
        }
    }
    std::vector<int16_t> list() {
        std::vector<int16_t> out(1024, 99);
        p::DumpResult(w_, out.data());
        size_t end = 0;
        // The list ends at the pair -1, 0, or is a lone 0 when empty; both terminator units are
        // kept in the returned copy.
        while (end + 1 < out.size() && !(out[end] == -1 && out[end + 1] == 0) && !(end == 0 && out[0] == 0))
            ++end;
        return std::vector<int16_t>(out.begin(), out.begin() + static_cast<long>(out[0] == 0 ? 1 : end + 2));
    }
    // The readings of the list form as strings.
    std::vector<std::string> readings() {
        std::vector<std::string> out;
        std::string cur;
        for (int16_t v : list()) {
            if (v == 0) {
                // The 0 after the closing -1 finds cur empty and must not add a reading.
                if (!cur.empty()) out.push_back(cur);
                cur.clear();
            } else if (v > 0) {
                cur.push_back(static_cast<char>(v));
            }
        }
        return out;
    }

    // Must stay declared before k_, which is built from its base address.
    MappedFile file_{letter_data()};
    Handle k_{file_.base()};
    p::WordSegParam w_{};
    int next_ = 0;
};

using Strings = std::vector<std::string>;

TEST_F(OutputTest, ListHoldsEachReadingOnce) {
    add("cat");
    add("cut");
    // This copy lies in blocks 6 to 8, not 0 to 2, so the repeat is recognised by its text.
    add("cat");
    EXPECT_EQ(list(), (std::vector<int16_t>{'c', 'a', 't', 0, -2, 'c', 'u', 't', 0, -1, 0}));
    p::WordSegParam empty{};
    p::SetParam(empty, k_.get(), 1);
    int16_t out[4] = {9, 9, 9, 9};
    EXPECT_EQ(p::DumpResult(empty, out), 0);
    EXPECT_EQ(out[0], 0);
}

TEST_F(OutputTest, OneLetterWordsGetTheirLookAlikes) {
    add("O");
    EXPECT_EQ(readings(), (Strings{"O", "o", "0"}));
}

TEST_F(OutputTest, LookAlikesFollowTheirLetterInTurn) {
    add("l");
    add("s");
    add("a");
    EXPECT_EQ(readings(), (Strings{"l", "1", "s", "S", "a"}));
}

TEST_F(OutputTest, CaseSelectorsAndMultiLetterCodes) {
    add("ab");
    w_.candidates[0].selectors[0] = 0x100;
    // Code 258 is 256 plus index 2 and reads as the string "ff"; selector 0x100 on the first block
    // turns its a into A.
    w_.blocks[1].candCode[0] = 256 + 2;
    std::snprintf(w_.multiLetterStrings[2], 6, "%s", "ff");
    w_.multiLetterCount = 3;
    EXPECT_EQ(readings(), (Strings{"Aff"}));
}

TEST_F(OutputTest, TrailingApostropheMovesToItsPlace) {
    struct {
        const char* written;
        // The last edge is the apostrophe's. In dont' 35 is left of the t's 40, so the mark moves,
        // while 50 is not. The edge alone does not give the place: in youre' 45 falls between r
        // and e, yet the mark goes before the r.
        std::vector<int> rights;
        const char* expected;
    } const cases[] = {
        {"Im'", {10, 30, 25}, "I'm"},
        {"dont'", {10, 20, 30, 40, 35}, "don't"},
        {"Xmas'", {10, 20, 30, 40, 35}, "X'mas"},
        {"youre'", {10, 20, 30, 40, 50, 45}, "you're"},
        {"dont'", {10, 20, 30, 40, 50}, "dont'"},  // written to the right of the word: stays
    };
    for (const auto& c : cases) {
        w_.candidateCount = 0;
        next_ = 0;
        add(c.written, c.rights);
        EXPECT_EQ(readings(), (Strings{c.expected})) << c.written;
    }
}

TEST_F(OutputTest, ReadingsAreCutAtEightyUnits) {
    // 78 letters, a multi-letter code of three letters, and one more letter.
    add(std::string(78, 'a') + "xq");
    // The three-letter string would fill units 79 to 81, so the cut falls inside it and the q is
    // lost too.
    w_.blocks[78].candCode[0] = 256;
    std::snprintf(w_.multiLetterStrings[0], 6, "%s", "xyz");
    const Strings r = readings();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0], std::string(78, 'a') + "xy");
}

TEST_F(OutputTest, BestReadingFormIsCountedAndBounded) {
    add("hello", {}, 40);
    int16_t out[8];
    // The return is 256 less the source of 40. Five units hold the count, three letters and the
    // closing 0, so "hello" is cut to "hel".
    EXPECT_EQ(p::DumpResult1(w_, out, 5), 216);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 'h');
    EXPECT_EQ(out[3], 'l');
    EXPECT_EQ(out[4], 0);
    EXPECT_EQ(p::DumpResultEng(w_, 2, out, 5), 0);
    w_.candidateCount = 0;
    // Having no candidate gives -1 here, where DumpResult returns 0 for an empty list.
    EXPECT_EQ(p::DumpResult1(w_, out, 5), -1);
    EXPECT_EQ(out[0], 0);
}

}  // namespace
}  // namespace hwrtest

// The general build's line and word tree: cursive words with chosen gaps, punctuation given to the word
// before it, strokes standing over each other in one character (a long run of crossing strokes too), lines
// from the page line finder.
#include "beautify/word_ink_tree.h"

#include <algorithm>

#include "cursive_ink.h"
#include "word_fixture.h"

namespace beautifytest {
namespace {

namespace p = hwr::plain;
using Words = std::vector<std::vector<int>>;

class WordTreeTest : public ::testing::Test {
  protected:
    void TearDown() override { release(); }
    void release() {
        if (set_) p::FreeMemPage(&page_);
        set_ = false;
    }
    // Builds the tree over the strokes; returns the group's first line.
    p::bListNode* build(const Strokes& strokes, int separate = 0) {
        release();
        ink_ = ink_list(strokes);
        EXPECT_EQ(p::SetParamPage(&page_, k_.get(), 0, ink_.data(), 1), 1);
        set_ = true;
        p::GetInkInfo(&page_);
        EXPECT_EQ(p::Build_Blist_Without_RecogResult(k_.get(), &page_, 0, ink_.data(), separate), 0);
        p::bListNode* group = page_.tree.firstGroup;
        return group ? group->firstChild : nullptr;
    }
    static Words words(const p::bListNode* line) {
        Words out;
        for (const p::bListNode* w = line ? line->firstChild : nullptr; w; w = w->next) {
            out.emplace_back();
            for (const p::bListNode* s = w->firstChild; s; s = s->next)
                out.back().push_back(static_cast<int>(s->key));
        }
        return out;
    }
    static std::vector<uint32_t> keys(const p::bListNode* line) {
        std::vector<uint32_t> out;
        for (const p::bListNode* w = line->firstChild; w; w = w->next)
            out.push_back(w->key);
        return out;
    }
    static std::vector<int> range(int from, int to) {
        std::vector<int> out;
        for (int i = from; i < to; ++i)
            out.push_back(i);
        return out;
    }

    hwrtest::MappedFile file_{hwrtest::letter_data()};
    hwrtest::Handle k_{file_.base(), hwrtest::kPlain};
    p::PageParam page_{};
    bool set_ = false;
    Stroke ink_;
};

TEST_F(WordTreeTest, CursiveWordsAndATrailingComma) {
    Strokes ink;
    int x = write_word(ink, "can", 100, 400);
    const size_t first = ink.size();
    x = write_word(ink, "dime", x + 90, 400);
    const size_t second = ink.size();
    x = write_word(ink, "sun", x + 90, 400);
    const size_t third = ink.size();
    ink.push_back(comma_at(x + 6, 400));
    const p::bListNode* line = build(ink);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(words(line), (Words{range(0, static_cast<int>(first)),
                                  range(static_cast<int>(first), static_cast<int>(second)),
                                  range(static_cast<int>(second), static_cast<int>(third) + 1)}));
    EXPECT_EQ(keys(line), (std::vector<uint32_t>{1, 2, 3}));
}

TEST_F(WordTreeTest, ACommaEndsItsWordWhateverTheGapAfterIt) {
    Strokes ink;
    int x = write_word(ink, "sun", 100, 400);
    const int sun = static_cast<int>(ink.size());
    ink.push_back(comma_at(x + 6, 400));
    // The next word starts where the comma ends: no gap at all between them.
    write_word(ink, "lime", x + 22, 400);
    const p::bListNode* line = build(ink);
    ASSERT_NE(line, nullptr);
    const Words w = words(line);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0], range(0, sun + 1));
    EXPECT_EQ(keys(line), (std::vector<uint32_t>{1, 2}));
}

TEST_F(WordTreeTest, OneCharacterAndEvenLettersGiveOneWord) {
    Strokes ink;
    write_word(ink, "l", 100, 400);
    const p::bListNode* one = build(ink);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(words(one), (Words{{0}}));
    EXPECT_EQ(keys(one), (std::vector<uint32_t>{1}));
    // An i's dot stands over its stem: one character, so one word with the letters around it.
    ink.clear();
    write_word(ink, "mini", 100, 400);
    const p::bListNode* word = build(ink);
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(words(word), (Words{range(0, static_cast<int>(ink.size()))}));
}

TEST_F(WordTreeTest, LinesFromThePageLineFinderKeepTheirOwnWords) {
    // Letters a little apart, as a hand leaves them; a word gap of a letter's width.
    Strokes ink;
    const WordLayout spaced{4.0, 0.0, 6};
    int x = write_word(ink, "can", 100, 300, spaced);
    write_word(ink, "sun", x + 70, 300, spaced);
    const int firstLine = static_cast<int>(ink.size());
    x = write_word(ink, "dim", 100, 700, spaced);
    write_word(ink, "lime", x + 70, 700, spaced);
    const p::bListNode* line = build(ink, 1);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line->next, nullptr);
    EXPECT_EQ(line->next->next, nullptr);
    EXPECT_EQ(words(line).size(), 2u);
    EXPECT_EQ(words(line->next).size(), 2u);
    EXPECT_EQ(words(line).front().front(), 0);
    EXPECT_EQ(words(line->next).front().front(), firstLine);
    EXPECT_EQ(keys(line->next), (std::vector<uint32_t>{1, 2}));
}

TEST_F(WordTreeTest, ALongRunOfCrossingStrokesIsOneWordInWritingOrder) {
    // Long strokes crossing each other over the whole line stand over each other: one character, its
    // strokes in writing order, its rectangle all of them.
    Strokes ink;
    unsigned seed = 7;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
    };
    int left = 32767, right = 0;
    for (int i = 0; i < 1000; ++i) {
        const int x0 = 100 + next(1500), x1 = 100 + next(1500);
        ink.push_back({{static_cast<int16_t>(x0), static_cast<int16_t>(300 + next(200))},
                       {static_cast<int16_t>(x1), static_cast<int16_t>(300 + next(200))}});
        left = std::min({left, x0, x1});
        right = std::max({right, x0, x1});
    }
    const p::bListNode* line = build(ink);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(words(line), (Words{range(0, 1000)}));
    ASSERT_NE(line->firstChild, nullptr);
    EXPECT_LE(line->firstChild->left, left);
    EXPECT_GE(line->firstChild->right, right);
}

}  // namespace
}  // namespace beautifytest

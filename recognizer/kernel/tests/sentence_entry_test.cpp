// The English sentence entry over the letter fixture: a sentence's ink split into lines and words with
// their boxes and stroke indexes, the sentence values the word recogniser reads, and the entry's
// failures. The word stages after segmentation are not built yet, so every word reads as no letters.
#define HWR_ENGLISH_BUILD 1

#include "word_fixture.h"
#include "words/sentence_state.h"

namespace hwrtest {
namespace {

namespace e = hwr::eng;

Stroke bar(int x, int top, int height = 100) {
    return pen_stroke({{static_cast<int16_t>(x), static_cast<int16_t>(top)},
                       {static_cast<int16_t>(x), static_cast<int16_t>(top + height)}});
}

class SentenceTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(k_.setUp(3), 0); }
    uint16_t recognise(const std::vector<Stroke>& strokes, int16_t mode = 1) {
        std::vector<point_type> ink = ink_list(strokes);
        std::fill(out_.begin(), out_.end(), int16_t{0});
        return QZHWRRecogSentence_Eng(k_.get(), ink.data(), mode, out_.data());
    }
    std::vector<int16_t> head(size_t n) const { return std::vector<int16_t>(out_.begin(), out_.begin() + n); }

    MappedFile file_{letter_data()};
    Handle k_{file_.base(), kEnglish};
    std::vector<int16_t> out_ = std::vector<int16_t>(8192, 0);
};

// Two lines, each of two words of upright strokes.
const std::vector<Stroke> kTwoLines = {bar(100, 100), bar(130, 100), bar(160, 100), bar(300, 100),
                                       bar(330, 100), bar(100, 400), bar(130, 400), bar(300, 400),
                                       bar(330, 400), bar(360, 400)};

TEST_F(SentenceTest, TwoLinesSplitIntoLinesAndWordsWithTheirBoxes) {
    ASSERT_EQ(recognise(kTwoLines), 0);
    EXPECT_EQ(head(45),
              (std::vector<int16_t>{
                  2,                                  // lines
                  100, 100, 330, 200, 2,              // line box, words
                  100, 100, 160, 200, 3, 0, 1, 2, 0,  // word box, strokes, their indexes, no letters
                  300, 100, 330, 200, 2, 3, 4, 0,     //
                  100, 400, 360, 500, 2,              //
                  100, 400, 130, 500, 2, 5, 6, 0,     //
                  300, 400, 360, 500, 3, 7, 8, 9, 0,  //
              }));
    EXPECT_EQ(e::bAllowDiff, 1);
    EXPECT_EQ(e::CurrCharIndex, 4);
    EXPECT_EQ(e::Avg_Stroke_Width, 1);
    EXPECT_EQ(e::Avg_Stroke_Height, 101);
    // The per-sentence tables exist only while the entry runs.
    EXPECT_EQ(e::pBaseLine_Char, nullptr);
    EXPECT_EQ(e::pHalfLine_Char, nullptr);
    EXPECT_EQ(e::pUpDownPoint, nullptr);

    // A second call starts afresh.
    const std::vector<int16_t> first = head(45);
    ASSERT_EQ(recognise(kTwoLines), 0);
    EXPECT_EQ(head(45), first);
    EXPECT_EQ(e::CurrCharIndex, 4);
}

TEST_F(SentenceTest, WithoutTheLineFinderAllInkIsOneLine) {
    ASSERT_EQ(recognise(kTwoLines, 0), 0);
    EXPECT_EQ(out_[0], 1);
    EXPECT_EQ(head(6), (std::vector<int16_t>{1, 100, 100, 360, 500, out_[5]}));
    EXPECT_GE(out_[5], 2);
}

TEST_F(SentenceTest, AOneStrokeSentence) {
    ASSERT_EQ(recognise({bar(100, 100)}), 0);
    EXPECT_EQ(head(14), (std::vector<int16_t>{1, 100, 100, 100, 200, 1, 100, 100, 100, 200, 1, 0, 0, 0}));
}

TEST_F(SentenceTest, ACommaJoinsTheWordBeforeIt) {
    // lll, ll: the comma ends the first word although the next word follows closely.
    ASSERT_EQ(recognise({bar(100, 100), bar(130, 100), bar(160, 100), pen_stroke({{172, 190}, {168, 215}}),
                         bar(190, 100), bar(220, 100)},
                        0),
              0);
    ASSERT_EQ(out_[0], 1);
    ASSERT_EQ(out_[5], 2);
    // Boxes of the normalised ink: the first word's baseline runs down to the comma's end, so that word
    // is turned a little and the second word is levelled onto the mean baseline.
    EXPECT_EQ((std::vector<int16_t>(out_.begin() + 6, out_.begin() + 16)),
              (std::vector<int16_t>{100, 100, 177, 209, 4, 0, 1, 2, 3, 0}));
    EXPECT_EQ((std::vector<int16_t>(out_.begin() + 16, out_.begin() + 23)),
              (std::vector<int16_t>{190, 115, 220, 215, 2, 4, 5}));
}

TEST_F(SentenceTest, MissingArgumentsFail) {
    std::vector<point_type> ink = ink_list({bar(100, 100)});
    EXPECT_EQ(QZHWRRecogSentence_Eng(nullptr, ink.data(), 1, out_.data()), 254);
    EXPECT_EQ(QZHWRRecogSentence_Eng(k_.get(), nullptr, 1, out_.data()), 254);
    EXPECT_EQ(QZHWRRecogSentence_Eng(k_.get(), ink.data(), 1, nullptr), 254);
}

TEST_F(SentenceTest, ASentenceOverflowingTheResultFails) {
    // 1,100 words of two short strokes each need more than the result's 8,192 words.
    std::vector<Stroke> many;
    for (int line = 0; line < 22; ++line)
        for (int w = 0; w < 50; ++w) {
            many.push_back(bar(50 + 70 * w, 50 + 60 * line, 20));
            many.push_back(bar(60 + 70 * w, 50 + 60 * line, 20));
        }
    EXPECT_EQ(recognise(many), 254);
}

}  // namespace
}  // namespace hwrtest

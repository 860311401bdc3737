// The English sentence entry over the letter fixture: a sentence's ink split into lines and words with
// their boxes and stroke indexes, the sentence values the word recogniser reads, and the entry's
// failures; upright bars read as the letter l.
#define HWR_ENGLISH_BUILD 1

#include <ostream>
#include <string>

#include "word_fixture.h"
#include "words/sentence_state.h"

namespace hwrtest {
namespace {

namespace e = hwr::eng;

// One word of the sentence result: box, stroke indexes and the letters of its reading.
struct Word {
    std::vector<int16_t> box, strokes;
    std::string text;
    bool operator==(const Word&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Word& w) {
    os << "{box";
    for (int16_t v : w.box)
        os << ' ' << v;
    os << ", strokes";
    for (int16_t v : w.strokes)
        os << ' ' << v;
    return os << ", \"" << w.text << "\"}";
}

// The words of a sentence result, line by line (the lines' boxes in `lineBoxes`).
std::vector<std::vector<Word>> parse(const std::vector<int16_t>& out,
                                     std::vector<std::vector<int16_t>>* lineBoxes = nullptr) {
    std::vector<std::vector<Word>> lines;
    size_t i = 0;
    const int lineCount = out[i++];
    for (int l = 0; l < lineCount; ++l) {
        if (lineBoxes) lineBoxes->push_back({out.begin() + i, out.begin() + i + 4});
        i += 4;
        const int words = out[i++];
        std::vector<Word> line;
        for (int w = 0; w < words; ++w) {
            Word word;
            word.box.assign(out.begin() + i, out.begin() + i + 4);
            i += 4;
            const int strokes = out[i++];
            word.strokes.assign(out.begin() + i, out.begin() + i + strokes);
            i += strokes;
            const int letters = out[i++];
            for (int k = 0; k < letters; ++k, i += 5)
                word.text += static_cast<char>(out[i + 4]);
            line.push_back(word);
        }
        lines.push_back(line);
    }
    return lines;
}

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
    std::vector<std::vector<int16_t>> lineBoxes;
    const auto lines = parse(out_, &lineBoxes);
    EXPECT_EQ(lineBoxes, (std::vector<std::vector<int16_t>>{{100, 100, 330, 200}, {100, 400, 360, 500}}));
    EXPECT_EQ(lines, (std::vector<std::vector<Word>>{
                         {{{100, 100, 160, 200}, {0, 1, 2}, "lll"}, {{300, 100, 330, 200}, {3, 4}, "ll"}},
                         {{{100, 400, 130, 500}, {5, 6}, "ll"}, {{300, 400, 360, 500}, {7, 8, 9}, "lll"}},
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
    const std::vector<int16_t> first = head(120);
    ASSERT_EQ(recognise(kTwoLines), 0);
    EXPECT_EQ(head(120), first);
    EXPECT_EQ(e::CurrCharIndex, 4);
}

// The word API's list for a word's ink, read whole and the word ended.
std::vector<int16_t> word_api_list(HWRData* h, const std::vector<Stroke>& strokes) {
    const std::vector<point_type> ink = ink_list(strokes);
    std::vector<int16_t> list(1024, -1), spare(1024, -1);
    EXPECT_EQ(QZHWRProcessStrokes_for_Alpha_eng(h, ink.data(), list.data()), 0);
    EXPECT_EQ(QZHWRFinalProcess_for_Alpha_eng(h, spare.data()), 0);
    return list;
}

TEST_F(SentenceTest, AWordReadAfterASentenceIsReadAsBeforeAny) {
    // A word of three stems, 50 apart, and of a u written after them: the sentence before it has
    // stems one unit wide and another mean height, and leaves its sentence mode set.
    const std::vector<Stroke> word = {
        bar(100, 100, 120), bar(150, 100, 120), bar(200, 100, 120),
        pen_stroke({{240, 120}, {240, 200}, {270, 220}, {300, 200}, {300, 120}})};
    e::bAllowDiff = e::bItalicLine = 0;  // as in a process that has read no sentence yet
    e::Avg_Stroke_Width = e::Avg_Stroke_Height = 0;
    const std::vector<int16_t> before = word_api_list(k_.get(), word);
    ASSERT_EQ(before[0], 'l');  // the list form: the first reading's first letter, not a letter count
    ASSERT_EQ(recognise(kTwoLines), 0);
    ASSERT_EQ(e::bAllowDiff, 1);
    EXPECT_EQ(word_api_list(k_.get(), word), before);
    // The sentence's values are left as it set them.
    EXPECT_EQ(e::bAllowDiff, 1);
    EXPECT_EQ(e::Avg_Stroke_Width, 1);
    EXPECT_EQ(e::Avg_Stroke_Height, 101);
}

TEST_F(SentenceTest, WithoutTheLineFinderAllInkIsOneLine) {
    ASSERT_EQ(recognise(kTwoLines, 0), 0);
    EXPECT_EQ(out_[0], 1);
    EXPECT_EQ(head(6), (std::vector<int16_t>{1, 100, 100, 360, 500, out_[5]}));
    EXPECT_GE(out_[5], 2);
}

TEST_F(SentenceTest, AOneStrokeSentence) {
    ASSERT_EQ(recognise({bar(100, 100)}), 0);
    EXPECT_EQ(parse(out_), (std::vector<std::vector<Word>>{{{{100, 100, 100, 200}, {0}, "l"}}}));
}

TEST_F(SentenceTest, ACommaJoinsTheWordBeforeIt) {
    // lll, ll: the comma ends the first word although the next word follows closely.
    ASSERT_EQ(recognise({bar(100, 100), bar(130, 100), bar(160, 100), pen_stroke({{172, 190}, {168, 215}}),
                         bar(190, 100), bar(220, 100)},
                        0),
              0);
    // Boxes of the normalised ink: the first word's baseline runs down to the comma's end, so that word
    // is turned a little and the second word is levelled onto the mean baseline.
    const auto lines = parse(out_);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].size(), 2u);
    EXPECT_EQ(lines[0][0].box, (std::vector<int16_t>{100, 100, 176, 210}));
    EXPECT_EQ(lines[0][0].strokes, (std::vector<int16_t>{0, 1, 2, 3}));
    EXPECT_EQ(lines[0][0].text.substr(0, 3), "lll");
    EXPECT_EQ(lines[0][1], (Word{{190, 115, 220, 215}, {4, 5}, "ll"}));
}

// A dot: a short stroke written at (x, y).
Stroke dot(int x, int y) {
    return pen_stroke({{static_cast<int16_t>(x), static_cast<int16_t>(y)},
                       {static_cast<int16_t>(x + 2), static_cast<int16_t>(y + 3)}});
}

std::vector<Stroke> then(std::vector<Stroke> first, const std::vector<Stroke>& later) {
    first.insert(first.end(), later.begin(), later.end());
    return first;
}

TEST_F(SentenceTest, DotsAndBarsWrittenAfterTheWordStayInItsLine) {
    // One word of 19 stems, 30 apart, from x = 100 to 640; the marks come after it, far from its last
    // stem (the pen goes back more than four letter sizes), over its upper half.
    std::vector<Stroke> word;
    for (int x = 100; x <= 640; x += 30)
        word.push_back(bar(x, 100));
    const struct {
        const char* what;
        std::vector<Stroke> marks;
    } cases[] = {
        {"a dot over the second stem", {dot(130, 70)}},
        {"a dot after a bar across the middle", {pen_stroke({{360, 125}, {400, 125}}), dot(130, 70)}},
        {"dots over the first and the last stems", {dot(100, 72), dot(640, 70)}},
        {"two dots written back to back", {dot(160, 68), dot(280, 70)}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(recognise(then(word, c.marks)), 0) << c.what;
        const auto lines = parse(out_);
        ASSERT_EQ(lines.size(), 1u) << c.what;
        ASSERT_EQ(lines[0].size(), 1u) << c.what;
        EXPECT_EQ(lines[0][0].strokes.size(), word.size() + c.marks.size()) << c.what;
    }
    // Small marks under the word are the start of another line, not the word's.
    ASSERT_EQ(recognise(then(word, {dot(130, 290), dot(160, 290), dot(190, 290)})), 0);
    EXPECT_EQ(parse(out_).size(), 2u);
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

// Reading the English sentence result: letters from the fifth word of each character record.
#include <gtest/gtest.h>

#include "../src/sentence_result.h"

namespace {

using namespace recognizer;

using recognizer::ReadSentenceText;
using Words = std::vector<std::int16_t>;

std::u16string read(Words w) {
    w.resize(8192, 0);
    return ReadSentenceText(w.data(), w.size());
}

// A word record: box, stroke indexes, then one (box, letter) record per letter.
void word(Words& w, const std::vector<std::int16_t>& strokes, const std::u16string& letters) {
    w.insert(w.end(), {10, 20, 30, 40, static_cast<std::int16_t>(strokes.size())});
    w.insert(w.end(), strokes.begin(), strokes.end());
    w.push_back(static_cast<std::int16_t>(letters.size()));
    for (char16_t c : letters)
        w.insert(w.end(), {70, 71, 72, 73, static_cast<std::int16_t>(c)});
}

TEST(SentenceResultTest, NoLinesGiveTheEmptyText) {
    EXPECT_EQ(read({0}), u"");
}

TEST(SentenceResultTest, WordsOfEveryLineEachEndWithASpace) {
    Words w{2};
    w.insert(w.end(), {0, 0, 100, 50, 2});
    word(w, {0, 1}, u"hi");
    word(w, {2}, u"you");
    w.insert(w.end(), {0, 60, 100, 110, 1});
    word(w, {3, 4, 5}, u"ok");
    EXPECT_EQ(read(w), u"hi you ok ");
}

TEST(SentenceResultTest, WordWithoutReadingAndLineWithoutWords) {
    Words w{2};
    w.insert(w.end(), {0, 0, 100, 50, 0});
    w.insert(w.end(), {0, 60, 100, 110, 2});
    word(w, {0}, u"");
    word(w, {1}, u"a");
    EXPECT_EQ(read(w), u" a ");
}

TEST(SentenceResultTest, ReadingStopsAtTheEndOfTheBuffer) {
    Words w{1, 0, 0, 9, 9, 1, 0, 0, 9, 9, 1, 0, 3, 1, 2, 3, 4, 'x', 1, 2, 3, 4, 'y'};
    EXPECT_EQ(ReadSentenceText(w.data(), w.size()), u"xy");  // the third letter and the space are missing
    const Words lines{30000};
    EXPECT_EQ(ReadSentenceText(lines.data(), lines.size()), u"");
}

}  // namespace

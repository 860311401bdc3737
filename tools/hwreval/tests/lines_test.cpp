// The line evaluation's measure and its ink.
#include <gtest/gtest.h>

#include "hwreval/lines_command.h"

namespace hwreval {
namespace {

TEST(Lines, CharacterAccuracyCountsEditsAgainstTheTruth) {
    const struct {
        std::u32string truth, read;
        double want;
    } cases[] = {
        {U"中国人民", U"中国人民", 1.0},
        {U"中国人民", U"中国人", 0.75},      // one dropped
        {U"中国人民", U"中国大人民", 0.75},  // one inserted
        {U"中国人民", U"中田人民", 0.75},    // one replaced
        {U"中国", U"", 0.0},
        {U"中国", U"甲乙丙丁戊", 0.0},  // more edits than characters stays at 0
        {U"", U"", 1.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(characterAccuracy(c.truth, c.read), c.want);
}

// The digit lines' figures: lines read as nothing and lines read longer than written are counted from the
// text lines of `hwr line` alone (its character lines skipped).
TEST(Lines, ScoresCountEmptyAndLongerReadings) {
    const std::vector<std::u32string> truths = {U"1234", U"5678", U"90", U"11"};
    const std::vector<std::string> out = {R"({"text": "1234"})", R"({"char": "1", "box": [0, 0, 1, 1]})",
                                          R"({"text": "501678"})", R"({"text": ""})", R"({"text": "1"})"};
    const LineScore s = scoreLines(truths, out);
    EXPECT_EQ(s.lines, 4u);
    EXPECT_EQ(s.empty, 1u);
    EXPECT_EQ(s.longer, 1u);
    EXPECT_DOUBLE_EQ(s.accuracy, (1.0 + 0.5 + 0.0 + 0.5) / 4);
    // A line the recogniser gave no answer for counts as read empty.
    EXPECT_EQ(scoreLines({U"12", U"34"}, {R"({"text": "12"})"}).empty, 1u);
}

TEST(Lines, EachCharacterKeepsACellOfItsOwn) {
    hwrdata::SourceChar a{U'一', hwrdata::Script::Hanzi, {{{100, 500}, {900, 500}}}, 0, "", ""};
    const SampleSettings s;
    const hwrdata::IntInk ink = lineInk({&a, &a, &a}, s, 0);
    ASSERT_EQ(ink.size(), 3u);
    for (size_t i = 1; i < ink.size(); ++i) {
        int prevRight = 0, left = 1 << 30;
        for (const auto& p : ink[i - 1])
            prevRight = std::max(prevRight, p.x);
        for (const auto& p : ink[i])
            left = std::min(left, p.x);
        EXPECT_LT(prevRight, left) << i;
    }
    EXPECT_EQ(ink, lineInk({&a, &a, &a}, s, 0));
    EXPECT_NE(ink, lineInk({&a, &a, &a}, s, 1));
}

}  // namespace
}  // namespace hwreval

#include "hwreval/real_chars.h"
#include "hwreval/real_form_judgement.h"

#include <gtest/gtest.h>

namespace hwreval {
namespace {

TEST(RealChars, ScoresEachTaskByItsRule) {
    struct Case {
        RealTask task;
        char32_t read, written;
        bool right;
    };
    const Case cases[] = {
        // letters: only look-alike pairs count across case
        {RealTask::Letters, U'C', U'c', true},
        {RealTask::Letters, U'O', U'0', true},
        {RealTask::Letters, U'A', U'a', false},
        {RealTask::Letters, U'b', U'd', false},
        // alnum: case-blind, 0 is o, but 1 and l stay apart
        {RealTask::Alnum, U'A', U'a', true},
        {RealTask::Alnum, U'0', U'O', true},
        {RealTask::Alnum, U'o', U'0', true},
        {RealTask::Alnum, U'l', U'1', false},
        {RealTask::Alnum, U'\u4E8E', U'5', false},
        // digits and case: exactly
        {RealTask::Digits, U'o', U'0', false},
        {RealTask::Digits, U'5', U'5', true},
        {RealTask::Case, U'C', U'c', false},
        {RealTask::Case, U's', U's', true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(realCounts(c.task, c.read, c.written), c.right)
            << realTaskName(c.task) << " " << static_cast<int>(c.read) << " for "
            << static_cast<int>(c.written);
}

TEST(RealChars, KeepsTheSamplesOfTheTask) {
    EXPECT_TRUE(inRealTask(RealTask::Alnum, U'7'));
    EXPECT_FALSE(inRealTask(RealTask::Alnum, U'\u00D1'));  // Ñ is no ASCII letter
    EXPECT_FALSE(inRealTask(RealTask::Letters, U'7'));
    EXPECT_TRUE(inRealTask(RealTask::Case, U'Y'));
    EXPECT_FALSE(inRealTask(RealTask::Case, U'a'));
    EXPECT_FALSE(inRealTask(RealTask::Digits, U'$'));
    EXPECT_TRUE(inRealTask(RealTask::All, U'$'));
}

TEST(RealChars, RanksTheFirstRightReading) {
    EXPECT_EQ(rightRank(RealTask::Alnum, {U'b', U'A'}, U'a'), 1);
    EXPECT_EQ(rightRank(RealTask::Digits, {U'o', U'O'}, U'0'), -1);
    RankCount c;
    for (int rank : {0, 3, 7, -1})
        c.add(rank);
    EXPECT_EQ(c.samples, 4u);
    EXPECT_EQ(c.top1, 1u);
    EXPECT_EQ(c.top5, 2u);
    EXPECT_EQ(c.top10, 3u);
}

TEST(RealChars, ListsTheMostFrequentConfusionsFirst) {
    const std::map<std::pair<char32_t, char32_t>, int> counts{
        {{U'c', U'O'}, 3}, {{U'a', U'O'}, 5}, {{U'h', U'L'}, 3}, {{U'm', U'W'}, 1}};
    const auto top = topConfusions(counts, 3);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].first, (std::pair{U'a', U'O'}));
    EXPECT_EQ(top[1].first, (std::pair{U'c', U'O'}));  // ties in code order
    EXPECT_EQ(top[2].first, (std::pair{U'h', U'L'}));
}

TEST(RealChars, JudgesASampleByTheFirstFormOfAnotherWriter) {
    // The writer's own real-ink a comes first; a drawn form of the same name is no writer's and counts.
    const std::string line = R"({"candidates": ["a"], "explain": {"records": [)"
                             R"({"code": "a", "source": "real ink", "form": "w01-1", "total": 90},)"
                             R"({"code": "d", "source": "drawn", "form": "w01-2", "total": 120},)"
                             R"({"code": "a", "source": "real ink", "form": "w05-1", "total": 130}]}})";
    const auto first = firstOtherWritersRecord(line, {"w01-1", "w01-2"});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->code, U'd');
    EXPECT_EQ(first->source, "drawn");
    EXPECT_EQ(first->form, "w01-2");
    const auto plain = firstOtherWritersRecord(line, {});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->form, "w01-1");
    const std::string own =
        R"({"explain": {"records": [{"code": "a", "source": "real ink", "form": "w01-1"}]}})";
    EXPECT_FALSE(firstOtherWritersRecord(own, {"w01-1"}));
    EXPECT_FALSE(firstOtherWritersRecord(R"({"candidates": []})", {}));
}

}  // namespace
}  // namespace hwreval

#include "hwreval/scoring.h"

#include <gtest/gtest.h>

#include "hwreval/zinnia_eval.h"

namespace hwreval {
namespace {

TEST(Scoring, CountsShapeAlikeCandidatesAsRight) {
    for (auto [c, e] :
         {std::pair{U'O', U'o'}, {U'0', U'O'}, {U'o', U'0'}, {U'1', U'l'}, {U'S', U's'}, {U'x', U'X'}})
        EXPECT_TRUE(countsAs(c, e)) << static_cast<int>(c);
    for (auto [c, e] : {std::pair{U'A', U'a'}, {U'e', U'E'}, {U'I', U'l'}, {U'\u56FD', U'\u570B'}})
        EXPECT_FALSE(countsAs(c, e)) << static_cast<int>(c);
}

TEST(Scoring, RanksTopOneAndTopTen) {
    Score s;
    s.add({U'a', U'b'}, U'a');
    s.add({U'b', U'a'}, U'a');
    s.add({U'x', U'y', U'z', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'a'}, U'a');  // 11th: missed
    s.add({}, U'a');
    EXPECT_EQ(s.samples, 4u);
    EXPECT_EQ(s.top1, 1u);
    EXPECT_EQ(s.top10, 2u);
    EXPECT_DOUBLE_EQ(s.top10Rate(), 0.5);
}

TEST(Scoring, ReadsRecognizerLines) {
    bool error = true;
    EXPECT_EQ(candidatesOf(R"({"candidates":["字","a"],"scores":[250,300]})", &error),
              (std::vector<char32_t>{U'\u5B57', U'a'}));
    EXPECT_FALSE(error);
    EXPECT_TRUE(candidatesOf(R"({"error":"no strokes"})", &error).empty());
    EXPECT_TRUE(error);
    EXPECT_TRUE(candidatesOf("nonsense", &error).empty());
    EXPECT_TRUE(error);
}

TEST(ZinniaComparison, UsesTheTegakiModelsOfTheComparedSets) {
    EXPECT_EQ(zinniaModelFor(SampleSet::Simplified, "/m"), "/m/handwriting-zh_CN.model");
    EXPECT_EQ(zinniaModelFor(SampleSet::Kana, "/m"), "/m/handwriting-ja.model");
    EXPECT_TRUE(zinniaModelFor(SampleSet::Latin, "/m").empty());
    std::string error;
    EXPECT_FALSE(runZinnia("/no/such.model", {}, {}, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace hwreval

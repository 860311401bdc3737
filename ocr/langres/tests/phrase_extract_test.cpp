// Phrase cells of the extraction lattice from the phrase dictionary.
#include <gtest/gtest.h>

#include "fixture_data.h"
#include "langres/language_resources.h"
#include "langres/phrase_extract.h"

using namespace langres;

namespace {

class PhraseCellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        langres_test::useFixtureData();
        ASSERT_EQ(OcrLoadLanguage(1), 1);
    }
    void TearDown() override { OcrUnloadLanguage(); }
};

}  // namespace

TEST_F(PhraseCellTest, ScoreIsTheMeanDistanceLessTheLengthBonus) {
    std::uint16_t u[2][10] = {{u'中'}, {u'國'}};
    std::uint16_t d[2][10] = {{400}, {600}};
    int counts[2] = {1, 1};
    PhraseCell cell = PhraseCombineCjk(u, d, counts, 2);
    ASSERT_EQ(cell.count, 1);
    EXPECT_EQ(cell.scores[0], 380);  // 500 - 30 x 4
    EXPECT_EQ(cell.values[0], 0u);
    EXPECT_EQ(cell.best, 380u);
}

TEST_F(PhraseCellTest, LaterCandidatesCountUpToTheDistanceLimit) {
    std::uint16_t u[3][10] = {{u'中'}, {u'a', u'b', u'c', u'國'}, {u'人'}};
    int counts[3] = {1, 4, 1};
    for (auto [distance, found] : {std::pair{2400, true}, std::pair{2600, false}}) {
        std::uint16_t d[3][10] = {{100}, {100, 200, 300, static_cast<std::uint16_t>(distance)}, {100}};
        PhraseCell two = PhraseCombineCjk(u, d, counts, 2);
        EXPECT_EQ(two.count, found ? 1 : 0) << distance;
        if (found) EXPECT_EQ(two.values[0], 3u);  // the fourth candidate of the second character
        PhraseCell three = PhraseCombineCjk(u, d, counts, 3);
        EXPECT_EQ(three.count, found ? 1 : 0);
    }
    std::uint16_t none[2][10] = {{u'中'}, {u'x'}};
    std::uint16_t d[2][10] = {{100}, {100}};
    int two[2] = {1, 1};
    EXPECT_EQ(PhraseCombineCjk(none, d, two, 2).best, 1000000u);
}

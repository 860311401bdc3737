// Prefix prediction from word lists, phrase files and the sorted word index.
#include <gtest/gtest.h>

#include <vector>

#include "fixture_data.h"
#include "langres/prefix_prediction.h"

using namespace langres;
using langres_test::units;

namespace {

struct Predicted {
    int result;
    std::vector<std::u16string> words;
};

Predicted predict(std::uint32_t mask, const std::u16string& prefix, int max) {
    std::vector<U16> buffer(static_cast<size_t>(max > 0 ? max : 1) * 30 + 1, 0xEEEE);
    Predicted p{OcrPrefixPrediction(mask, units(prefix), buffer.data(), static_cast<std::int16_t>(max)), {}};
    for (size_t at = 0; p.result >= 0 && at < buffer.size() && buffer[at] != 0;) {
        int length = buffer[at];
        p.words.emplace_back(reinterpret_cast<const char16_t*>(&buffer[at + 1]), length);
        at += 1 + length;
    }
    return p;
}

class PredictionTest : public ::testing::Test {
  protected:
    void SetUp() override { langres_test::useFixtureData(); }
};

TEST_F(PredictionTest, CaseFollowsThePrefix) {
    Predicted th = predict(5, u"Th", 10);
    // Shortest first, the first letter capitalised, the rest as listed (THX is listed in capitals).
    EXPECT_EQ(th.words, (std::vector<std::u16string>{u"The", u"THX", u"That", u"Thin", u"These", u"Thing",
                                                     u"Think", u"Through"}));
    EXPECT_EQ(predict(5, u"TH", 2).words, (std::vector<std::u16string>{u"THE", u"THX"}));
    EXPECT_EQ(predict(5, u"th", 2).words, (std::vector<std::u16string>{u"the", u"THX"}));
}

TEST_F(PredictionTest, MaxCountBoundsTheList) {
    Predicted one = predict(5, u"Th", 1);
    ASSERT_EQ(one.words.size(), 1u);
    EXPECT_EQ(one.result, 2 + 2 * static_cast<int>(one.words[0].size()));
    EXPECT_EQ(predict(5, u"Th", 0).result, 0);
    EXPECT_TRUE(predict(5, u"Th", -3).words.empty());
}

TEST_F(PredictionTest, RejectedPrefixesAndOtherLists) {
    EXPECT_EQ(predict(5, u"T", 5).result, -1);
    EXPECT_EQ(predict(6, u"abcdefghijklmnopqrstuvwxyz", 5).result, -1);
    EXPECT_EQ(predict(28, u"ك", 5).result, -1);
    EXPECT_EQ(predict(0x1001, u"中", 10).words, (std::vector<std::u16string>{u"中國", u"中國人", u"中文"}));
    EXPECT_EQ(predict(0x1001, u"中a", 10).result, -1);
    EXPECT_EQ(predict(17, u"до", 5).words, (std::vector<std::u16string>{u"дом", u"дома"}));
    EXPECT_EQ(predict(32, u"สว", 5).words, (std::vector<std::u16string>{u"สวัสดี"}));
    EXPECT_EQ(predict(20, u"ab", 5).result, -2);
}

}  // namespace

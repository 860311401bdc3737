// The language-4 numbering: one code table serves both template sets.
#include "hwrdata/korean_numbering.h"

#include <gtest/gtest.h>

namespace hwrdata {
namespace {

std::vector<TemplateRequest> requests() {
    return {
        {U'한', Script::Hangul, 6, 0},     {U'가', Script::Hangul, 3, 0},
        {U'한', Script::Hangul, 4, 0},     {U'b', Script::LatinLower, 1, 31425},
        {U'a', Script::LatinLower, 1, 0},  {U'A', Script::LatinUpper, 2, 0},
        {U'7', Script::Digit, 2, 0},       {U'\'', Script::Symbol, 1, 0},
        {U'\u3002', Script::Symbol, 1, 0}, {0x0D, Script::Gesture, 1, 0},
        {U'あ', Script::Hiragana, 3, 0},   {U'中', Script::Hanzi, 4, 0},
    };
}

TEST(KoreanNumbering, BothSetsShareTheAlphanumericNumbers) {
    std::string error;
    const auto plan = planKoreanNumbering(requests(), &error);
    ASSERT_TRUE(plan) << error;
    const auto& cs = plan->characterSet.templates;
    const auto& as = plan->alnumSet.templates;
    ASSERT_EQ(as.size(), 5u);   // a b A 7 '
    ASSERT_EQ(cs.size(), 10u);  // and 。, the gesture, three Hangul
    for (size_t i = 0; i < as.size(); ++i) {
        EXPECT_EQ(cs[i].code, as[i].code) << i;
        EXPECT_EQ(plan->seqAltCode[i], as[i].writingCode) << i;
    }
    EXPECT_EQ(as[plan->constants.seqLetterSymbol].code, U'\'');
    // The character set's own templates after them: other symbols, gestures, Hangul by stroke count.
    std::u32string own;
    for (size_t i = as.size(); i < cs.size(); ++i)
        own.push_back(cs[i].code);
    EXPECT_EQ(own, U"\u3002\x0D가한한");
    EXPECT_EQ(cs[8].strokes, 4);
    EXPECT_EQ(plan->supportedTypes, 0x800u | 0x100u | 0x7Fu | 0x80u);
    EXPECT_EQ(plan->warnings.size(), 1u);  // kana and Chinese left out
}

// Each group's type mask, range and stroke index; empty groups are never searched.
TEST(KoreanNumbering, GroupsIndexTheirStrokes) {
    const auto plan = planKoreanNumbering(requests(), nullptr);
    ASSERT_TRUE(plan);
    const auto& g = plan->characterSet.groups;
    struct Want {
        int group;
        uint32_t mask;
        int size;
    };
    for (const Want w :
         {Want{group::kHangul, 0x800, 3}, Want{group::kKoreanDigits, 0x4, 1},
          Want{group::kOtherSymbols, 0x78, 1}, Want{group::kSymbols, 0x78, 1}, Want{group::kLower, 0x1, 2},
          Want{group::kUpper, 0x2, 1}, Want{group::kGestures, 0x80, 1}}) {
        const TemplateGroup& grp = g[static_cast<size_t>(w.group)];
        EXPECT_EQ(grp.typeMask, w.mask) << w.group;
        EXPECT_EQ(grp.end - grp.first, w.size) << w.group;
    }
    EXPECT_EQ(g[group::kHiragana].strokeLimit, 0);
    const TemplateGroup& hangul = g[group::kHangul];
    // Templates with more than 3 strokes start after 가; with more than 5, after the 4-stroke 한.
    EXPECT_EQ(hangul.strokeIndex[3], hangul.first + 1);
    EXPECT_EQ(hangul.strokeIndex[5], hangul.first + 2);
    EXPECT_EQ(hangul.strokeIndex[39], hangul.end);
    EXPECT_EQ(plan->alnumSet.groups[group::kHangul].strokeLimit, 0);
    // Class runs follow the numbering: the Hangul run last.
    EXPECT_EQ(plan->characterSet.classBits.back(), 0x800u);
    EXPECT_EQ(plan->characterSet.classBounds.back(), 10);
}

}  // namespace
}  // namespace hwrdata

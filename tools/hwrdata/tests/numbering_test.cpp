#include "hwrdata/numbering.h"

#include <gtest/gtest.h>

#include <map>

namespace hwrdata {
namespace {

// A handful of characters of every tier, with their Unihan facts.
CharMetadata fixtureMeta() {
    std::map<char32_t, CharInfo> m;
    m[U'\u4E00'] = {0xA440, 0xD2BB, {}, {}, 1, 1};       // 一 both sets
    m[U'\u53E3'] = {0xA466, 0xBFDA, {}, {}, 3, 1};       // 口 both sets
    m[U'\u570B'] = {0xB0EA, 0, {}, {U'\u56FD'}, 11, 1};  // 國 traditional, simplified 国
    m[U'\u56FD'] = {0, 0xB9FA, {U'\u570B'}, {}, 8, 1};   // 国 simplified of 國
    m[U'\u4E7E'] = {0xB0AE, 0, {}, {}, 11, 3};           // 乾 traditional, no GB form known here
    m[U'\u4E82'] = {0xC9A4, 0, {}, {}, 13, 0};           // a Big5 level-2 character
    m[U'\u4EE8'] = {0, 0xD8A6, {}, {}, 5, 0};            // a GB level-2 character outside Big5
    m[U'\u4E2B'] = {0, 0xD1BE, {}, {}, 3, 4};            // a GB level-1 character outside Big5
    return CharMetadata::fromRecords(m);
}

std::vector<TemplateRequest> fixtureRequests() {
    return {
        {U'\u570B', Script::Hanzi, 11, 0},    {U'\u56FD', Script::Hanzi, 8, 0},
        {U'\u4E00', Script::Hanzi, 1, 0},     {U'\u53E3', Script::Hanzi, 3, 0},
        {U'\u4E7E', Script::Hanzi, 11, 0},    {U'\u4E82', Script::Hanzi, 13, 0},
        {U'\u4EE8', Script::Hanzi, 5, 0},     {U'\u4E2B', Script::Hanzi, 3, 0},
        {U'\u9FA0', Script::Hanzi, 4, 0},     {U'a', Script::LatinLower, 1, 0},
        {U'b', Script::LatinLower, 1, 31425}, {U'b', Script::LatinLower, 2, 0},
        {U'A', Script::LatinUpper, 2, 0},     {U'1', Script::Digit, 1, 0},
        {U'\'', Script::Symbol, 1, 0},        {U'.', Script::Symbol, 1, 0},
        {U'\u3002', Script::Symbol, 1, 0},    {U'\u3042', Script::Hiragana, 3, 0},
        {U'\u30A2', Script::Katakana, 2, 0},  {0x0D, Script::Gesture, 1, 0},
        {U'\u53E3', Script::Hanzi, 3, 0},
    };
}

int seqOf(const TemplateSet& set, char32_t code, int nth = 0) {
    for (size_t i = 0; i < set.templates.size(); ++i)
        if (set.templates[i].code == code && nth-- == 0) return static_cast<int>(i);
    return -1;
}

// The kernel's class lookup: the first range whose upper bound lies above the seq.
uint32_t classOf(const TemplateSet& set, int seq) {
    for (size_t k = 0; k + 1 < set.classBounds.size(); ++k)
        if (seq < set.classBounds[k + 1]) return set.classBits[k];
    return 0;
}

class Numbering : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        auto p = planNumbering(fixtureRequests(), meta_, &error);
        ASSERT_TRUE(p) << error;
        plan_ = std::move(*p);
    }
    CharMetadata meta_ = fixtureMeta();
    NumberingPlan plan_;
};

TEST_F(Numbering, PutsEachCharacterInItsTierInTierOrder) {
    const TemplateSet& cs = plan_.characterSet;
    const std::map<char32_t, int> groups{{U'\u4E00', group::kCommonBoth},
                                         {U'\u570B', group::kCommonBoth},
                                         {U'\u4E7E', group::kCommonTraditional},
                                         {U'\u4E82', group::kRareTraditional},
                                         {U'\u4E2B', group::kGbSharedLevel1},
                                         {U'\u4EE8', group::kGbSharedLevel2},
                                         {U'\u56FD', group::kSimplifiedLevel1},
                                         {U'.', group::kSymbols},
                                         {U'a', group::kLower},
                                         {U'A', group::kUpper},
                                         {U'1', group::kDigits},
                                         {U'\u3042', group::kHiragana},
                                         {U'\u30A2', group::kKatakana},
                                         {0x0D, group::kGestures},
                                         {U'\u9FA0', group::kExtension}};
    for (auto [code, g] : groups)
        EXPECT_EQ(cs.templates[static_cast<size_t>(seqOf(cs, code))].group, g) << utf8(code);
    ASSERT_EQ(cs.templates.size(), fixtureRequests().size());
    for (size_t i = 1; i < cs.templates.size(); ++i) {
        const auto& a = cs.templates[i - 1];
        const auto& b = cs.templates[i];
        ASSERT_TRUE(a.group < b.group || (a.group == b.group && a.strokes <= b.strokes)) << i;
    }
    // Alphanumeric set: ASCII symbols, letters and digits only.
    EXPECT_EQ(plan_.alnumSet.templates.size(), 7u);
    EXPECT_EQ(seqOf(plan_.alnumSet, U'\u3002'), -1);
}

TEST_F(Numbering, StrokeIndexSelectsTemplatesByStrokeCount) {
    const TemplateSet& cs = plan_.characterSet;
    for (const auto& g : cs.groups) {
        if (g.end == g.first) {
            EXPECT_EQ(g.strokeLimit, 0);
            continue;
        }
        ASSERT_EQ(g.strokeLimit, kStrokeIndexEntries);
        // Templates with s strokes are entry[s - 1] .. entry[s] - 1.
        for (int s = 1; s < kStrokeIndexEntries; ++s)
            for (int i = g.strokeIndex[static_cast<size_t>(s - 1)]; i < g.strokeIndex[static_cast<size_t>(s)];
                 ++i)
                EXPECT_EQ(cs.templates[static_cast<size_t>(i)].strokes, s);
        EXPECT_EQ(g.strokeIndex[kStrokeIndexEntries - 1], g.end);
        EXPECT_EQ(g.strokeIndex[0], g.first);
    }
    const TemplateGroup& lower = cs.groups[group::kLower];
    EXPECT_EQ(lower.strokeIndex[1] - lower.strokeIndex[0], 2);  // a, b with one stroke
    EXPECT_EQ(lower.strokeIndex[2] - lower.strokeIndex[1], 1);  // b with two
}

TEST_F(Numbering, GivesTraditionalAndSimplifiedCodes) {
    const TemplateSet& cs = plan_.characterSet;
    const PlannedTemplate& trad = cs.templates[static_cast<size_t>(seqOf(cs, U'\u570B'))];
    EXPECT_EQ(trad.class0, 0x570B);
    EXPECT_EQ(trad.class1, 0x56FD);
    const PlannedTemplate& simp = cs.templates[static_cast<size_t>(seqOf(cs, U'\u56FD'))];
    EXPECT_EQ(simp.code, 0x56FD);
    EXPECT_EQ(simp.class0, 0x570B);
    EXPECT_EQ(simp.class1, 0x56FD);
    // Both stand for 国 in the GB numbering, a common GB character.
    EXPECT_EQ(trad.gbSeq, simp.gbSeq);
    EXPECT_LT(trad.gbSeq, plan_.constants.gbCommonEnd);
    const PlannedTemplate& rare = cs.templates[static_cast<size_t>(seqOf(cs, U'\u4E82'))];
    EXPECT_GE(rare.gbSeq, plan_.constants.gbSeqRareLow);
    EXPECT_LE(rare.gbSeq, plan_.constants.gbSeqRareHigh);
    EXPECT_EQ(cs.templates[static_cast<size_t>(seqOf(cs, U'\u9FA0'))].gbSeq, plan_.constants.gbEnd - 1);
    EXPECT_EQ(plan_.big5ToGb.front(), (std::pair<uint16_t, uint16_t>{0x570B, 0x56FD}));
    EXPECT_EQ(plan_.big5ToGb.back(), (std::pair<uint16_t, uint16_t>{0xFFFF, 0xFFFF}));
    EXPECT_EQ(plan_.gbToBig5.front(), (std::pair<uint16_t, uint16_t>{0x56FD, 0x570B}));
}

TEST_F(Numbering, ConstantsNameTheTierBoundsAndSpecialTemplates) {
    const NumberingConstants& k = plan_.constants;
    const auto& g = plan_.characterSet.groups;
    EXPECT_EQ(k.seqClassBothHigh, g[group::kCommonTraditional].end - 1);
    EXPECT_GT(k.seqClassBothLow, k.seqClassBothHigh);  // no such range in this data
    EXPECT_EQ(k.myinkBase, g[group::kRareTraditional].first);
    EXPECT_EQ(k.seqClass1TierLow, g[group::kGbSharedLevel1].first);
    EXPECT_EQ(k.seqClass1TierHigh, g[group::kGbSharedLevel2].end - 1);
    EXPECT_EQ(k.seqClass1FirstLow, g[group::kSimplifiedLevel1].first);
    EXPECT_EQ(k.seqMainCodeFrom, seqOf(plan_.characterSet, U'\''));  // first symbol: one stroke, code order
    EXPECT_EQ(k.seqExtendedLang1, seqOf(plan_.characterSet, U'\u9FA0'));
    EXPECT_EQ(k.seqPromoted, seqOf(plan_.characterSet, U'\u53E3'));  // 口, its first template
    EXPECT_EQ(plan_.alnumSet.templates[static_cast<size_t>(k.seqLetterSymbol)].code, '\'');
    EXPECT_EQ(k.seqQiVariant, -1);  // no 啓 in this data
    EXPECT_EQ(plan_.characterSet.strokeGroupBound, group::kLower);
    EXPECT_EQ(k.groupSingleBound, group::kUpper);
    EXPECT_EQ(plan_.commonBigInCommonGb.size(), 4u);  // 一, 口 twice, 國
    EXPECT_EQ(plan_.myinkCheckCodes.size(),
              plan_.characterSet.templates.size() - static_cast<size_t>(k.myinkBase));
}

TEST_F(Numbering, ClassTablesAndWritingCodesFollowTheTemplates) {
    for (const TemplateSet* set : {&plan_.characterSet, &plan_.alnumSet})
        for (size_t i = 0; i < set->templates.size(); ++i)
            EXPECT_EQ(classOf(*set, static_cast<int>(i)), set->templates[i].typeBits) << i;
    // The one-stroke b carries its writing code under its number in both sets.
    const int charB = seqOf(plan_.characterSet, U'b'), alnumB = seqOf(plan_.alnumSet, U'b');
    ASSERT_GE(charB, 0);
    ASSERT_GE(alnumB, 0);
    EXPECT_EQ(plan_.seqAltCode[static_cast<size_t>(charB)], 31425);
    EXPECT_EQ(plan_.seqAltCode[static_cast<size_t>(alnumB)], 31425);
    EXPECT_EQ(plan_.seqAltCode.size(), plan_.characterSet.templates.size());
    EXPECT_EQ(plan_.supportedTypes & 0xC7FF, 0xC7FFu);
}

TEST(NumberingLimits, RefusesTooManyTemplatesAndSkipsWideCodes) {
    const CharMetadata meta = fixtureMeta();
    std::vector<TemplateRequest> many(kMaxTemplates + 1, {U'\u4E00', Script::Hanzi, 1, 0});
    std::string error;
    EXPECT_FALSE(planNumbering(many, meta, &error));
    EXPECT_NE(error.find("templates"), std::string::npos);
    auto plan =
        planNumbering({{U'\U00020000', Script::Hanzi, 7, 0}, {U'\u4E00', Script::Hanzi, 1, 0}}, meta, &error);
    ASSERT_TRUE(plan) << error;
    EXPECT_EQ(plan->characterSet.templates.size(), 1u);
    EXPECT_EQ(plan->warnings.size(), 1u);
    // The templates after a code left out still name their own requests (the packer takes each template's
    // features and form by that index).
    const std::vector<TemplateRequest> mixed{{U'a', Script::LatinLower, 1, 0},
                                             {U'\U00020B9F', Script::Hanzi, 5, 0},
                                             {U'b', Script::LatinLower, 1, 0},
                                             {U'\u4E00', Script::Hanzi, 1, 0}};
    plan = planNumbering(mixed, meta, &error);
    ASSERT_TRUE(plan) << error;
    ASSERT_EQ(plan->characterSet.templates.size(), 3u);
    for (const auto* set : {&plan->characterSet, &plan->alnumSet})
        for (const PlannedTemplate& t : set->templates)
            EXPECT_EQ(static_cast<char32_t>(t.code), mixed[t.request].code) << t.request;
}

}  // namespace
}  // namespace hwrdata

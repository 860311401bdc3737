// The confusable-pair lists: characters and template indices of the pair table become the template
// numbers of the set, and the lists land at their offsets of the template table, each ended by 0.
#include "hwrdata/confusable_pairs.h"

#include <gtest/gtest.h>

#include <hwrfeature/feature_work.h>

namespace hwrdata {
namespace {

// Templates 0 .. 7: 已 已 己 x 己 巳 已 口.
TemplateSet fixtureSet() {
    TemplateSet set;
    for (char32_t c : {U'已', U'已', U'己', U'x', U'己', U'巳', U'已', U'口'}) {
        PlannedTemplate t;
        t.code = static_cast<uint16_t>(c);
        set.templates.push_back(t);
    }
    return set;
}

uint16_t wordAt(const std::vector<uint8_t>& t, uint32_t at) {
    return static_cast<uint16_t>(t[at] | (t[at + 1] << 8));
}

TEST(ConfusablePairs, TemplateIndicesBecomeTemplateNumbers) {
    using Seqs = std::vector<std::pair<uint16_t, uint16_t>>;
    struct Case {
        const char* what;
        std::vector<ConfusablePair> pairs;
        Seqs expected;
    } cases[] = {
        {"the n-th template of each character", {{U'己', 1, U'已', 2}}, {{4, 6}}},
        {"pairs keep the table's order", {{U'巳', 0, U'己', 0}, {U'己', 1, U'已', 1}}, {{5, 2}, {4, 1}}},
        // Template 0 cannot stand in a list, whose 0 ends it.
        {"template 0 is left out", {{U'已', 0, U'己', 0}}, {}},
        {"a character without templates", {{U'乙', 0, U'己', 0}}, {}},
        {"an index past the character's templates", {{U'己', 2, U'已', 1}}, {}},
        {"a template in a second pair",
         {{U'己', 0, U'已', 1}, {U'巳', 0, U'己', 0}, {U'口', 0, U'已', 2}},
         {{2, 1}, {7, 6}}},
    };
    const TemplateSet set = fixtureSet();
    for (const Case& c : cases)
        EXPECT_EQ(confusableSeqs(set, c.pairs), c.expected) << c.what;
}

TEST(ConfusablePairs, AtMostTheListsRoom) {
    TemplateSet set;
    set.templates.resize(1);
    std::vector<ConfusablePair> pairs;
    for (char32_t c = 0x4E00; c < 0x4E00 + 2 * 150; c += 2) {
        for (char32_t d : {c, static_cast<char32_t>(c + 1)}) {
            PlannedTemplate t;
            t.code = static_cast<uint16_t>(d);
            set.templates.push_back(t);
        }
        pairs.push_back({c, 0, static_cast<char32_t>(c + 1), 0});
    }
    const auto seqs = confusableSeqs(set, pairs);
    ASSERT_EQ(seqs.size(), kConfusableListPairs);
    EXPECT_EQ(seqs.back(), (std::pair<uint16_t, uint16_t>{231, 232}));
}

TEST(ConfusablePairs, ListsAtTheirOffsetsEachEndedByZero) {
    std::vector<uint8_t> table(hwr::tmpl::kConfusableListA, 0x5A);
    putConfusableLists(table, {{4, 6}, {0x1234, 0x0102}});
    ASSERT_EQ(table.size(), hwr::tmpl::kConfusableListB + 2 * (kConfusableListPairs + 1));
    EXPECT_EQ(table[hwr::tmpl::kConfusableListA - 1], 0x5A) << "what was there stays";
    EXPECT_EQ(wordAt(table, hwr::tmpl::kConfusableListA), 4);
    EXPECT_EQ(wordAt(table, hwr::tmpl::kConfusableListA + 2), 0x1234);
    EXPECT_EQ(wordAt(table, hwr::tmpl::kConfusableListA + 4), 0);
    EXPECT_EQ(wordAt(table, hwr::tmpl::kConfusableListB), 6);
    EXPECT_EQ(wordAt(table, hwr::tmpl::kConfusableListB + 2), 0x0102);
    EXPECT_EQ(wordAt(table, hwr::tmpl::kConfusableListB + 4), 0);

    // Empty lists are 0 at once, also over what a larger table held there.
    std::vector<uint8_t> old(hwr::tmpl::kConfusableListB + 400, 0x77);
    putConfusableLists(old, {});
    EXPECT_EQ(old.size(), hwr::tmpl::kConfusableListB + 400u);
    EXPECT_EQ(wordAt(old, hwr::tmpl::kConfusableListA), 0);
    EXPECT_EQ(wordAt(old, hwr::tmpl::kConfusableListB), 0);
}

}  // namespace
}  // namespace hwrdata

// Tuning of the letter and digit templates: a real writer's writing that lies nearer another character's
// template than its own character's moves both; the writer's own forms are no help to it; frozen forms stay.
#include "hwrdata/template_tuning.h"

#include <gtest/gtest.h>

namespace hwrdata {
namespace {

BuiltTemplate filled(int value, int lowFirst = 0, int low = 0) {
    BuiltTemplate t;
    for (int j = 0; j < kFeatureValues; ++j) {
        const int v = j < lowFirst ? low : value;
        auto& byte = t.packed[static_cast<size_t>(j / 2)];
        byte = static_cast<uint8_t>(j % 2 ? (byte & 0xF0) | v : (v << 4) | (byte & 0x0F));
    }
    return t;
}

int nibble(const BuiltTemplate& t, int j) {
    const uint8_t byte = t.packed[static_cast<size_t>(j / 2)];
    return j % 2 ? byte & 15 : byte >> 4;
}

// Form 0: 'a', drawn, nibbles 6 but the first ten at 4 (116 from the writing). Form 1: 'b', drawn, 8 (96).
// Form 2: 'a' by writer 1, whose writings are 7 throughout and whose own template (7) does not count.
struct Fixture {
    std::vector<int> classOf{'a', 'b', 'a'};
    std::vector<int> writerOf{-1, -1, 1};
    std::vector<std::vector<FeatureValues>> writings{{}, {}, std::vector<FeatureValues>(4)};
    std::vector<std::vector<BuiltTemplate>> templates{{filled(6, 10, 4)}, {filled(8)}, {filled(7)}};
    Fixture() {
        for (auto& w : writings[2])
            w.fill(7 << 4);
    }
};

TEST(TemplateTuning, DrawsTheOwnTemplateNearerAndPushesTheOtherAway) {
    Fixture x;
    const TuningReport r =
        tuneTemplates(x.classOf, x.writerOf, {false, false, false}, x.writings, x.templates, {});
    EXPECT_EQ(r.writings, 4u);
    EXPECT_EQ(r.wrongBefore,
              4u);  // b's template (96) is nearer than a's drawn one (116), a's own form left out
    EXPECT_EQ(r.wrongAfter, 0u);
    EXPECT_GT(r.steps, 0u);
    // a's drawn template moved towards the writing, one step a round until it was safely nearest, ...
    EXPECT_EQ(nibble(x.templates[0][0], 0), 5);
    EXPECT_EQ(nibble(x.templates[0][0], 50), 7);
    EXPECT_GT(nibble(x.templates[1][0], 0), 8);  // ... b's away from it
}

TEST(TemplateTuning, FrozenFormsCompeteButStay) {
    Fixture x;
    const BuiltTemplate drawnA = x.templates[0][0];
    const TuningReport r =
        tuneTemplates(x.classOf, x.writerOf, {true, false, false}, x.writings, x.templates, {});
    EXPECT_EQ(x.templates[0][0].packed, drawnA.packed);
    EXPECT_GT(nibble(x.templates[1][0], 0), 8);
    EXPECT_EQ(r.wrongAfter, 0u);
}

TEST(TemplateTuning, WritingsFarBehindOrSafelyAheadMoveNothing) {
    for (int other : {14, 0}) {  // b far nearer than a (hopeless), or a safely nearest
        Fixture x;
        x.templates[0] = {filled(other == 14 ? 15 : 7)};
        x.templates[1] = {filled(other == 14 ? 8 : 12)};
        const auto before = x.templates;
        const TuningReport r =
            tuneTemplates(x.classOf, x.writerOf, {false, false, false}, x.writings, x.templates, {});
        EXPECT_EQ(r.steps, 0u) << other;
        EXPECT_EQ(x.templates[0][0].packed, before[0][0].packed);
        EXPECT_EQ(x.templates[1][0].packed, before[1][0].packed);
    }
}

}  // namespace
}  // namespace hwrdata

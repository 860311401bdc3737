// Training the structure recogniser's models: slot alignment, variants by form, stroke models that follow
// their samples, and weights chosen against other letters.
#include <gtest/gtest.h>

#include <algorithm>

#include "model_training.h"
#include "weight_tuning.h"

namespace {

using structgen::Sample;
using structgen::Segment;

// Labels: 0 right, 2 up, 4 left, 5 down-left, 6 down.
TEST(StructgenAlignment, SegmentsGoToSlotsOrAreLeftAside) {
    struct Case {
        const char* what;
        std::vector<Segment> slots, segments;
        std::vector<int> at;
    };
    const Case cases[] = {
        {"lead-in, a stray between slots and a tail are left aside",
         {{6, 10}, {0, 8}},
         {{2, 2}, {6, 9}, {4, 1}, {0, 8}, {2, 3}},
         {-1, 0, -1, 1, -1}},
        {"a neighbouring direction inside a slot's run stays in it",
         {{6, 10}, {0, 8}},
         {{6, 5}, {5, 2}, {6, 5}, {0, 8}},
         {0, 0, 0, 1}},
        {"a slot the writer left out takes nothing", {{6, 10}, {4, 5}, {0, 8}}, {{6, 10}, {0, 8}}, {0, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(structgen::alignToSlots(c.slots, c.segments), c.at) << c.what;
}

// A one-stroke sample with the given segments; `form` also places it for the clustering.
Sample sample(int form, std::vector<Segment> segs, double jitter = 0) {
    Sample s;
    s.n = 1;
    s.form = form;
    s.rec[0] = {};
    std::fill(std::begin(s.attr), std::end(s.attr), uint8_t{0x01});
    std::fill(std::begin(s.rel), std::end(s.rel), uint8_t{0});
    s.segs[0] = std::move(segs);
    s.vec = {form * 1.0 + jitter, 0.5};
    return s;
}

// Down then right ("L"), in two forms that differ only in length, and up then left.
std::vector<Sample> threeForms() {
    std::vector<Sample> s;
    for (int i = 0; i < 8; ++i) {
        s.push_back(sample(0, {{6, 10 + i % 2}, {0, 8}}, 0.01 * i));
        s.push_back(sample(1, {{6, 12}, {0, 7 + i % 2}}, 0.01 * i));
        s.push_back(sample(2, {{2, 10}, {4, 8 + i % 2}}, 0.01 * i));
    }
    return s;
}

int formsIn(const std::vector<Sample>& s, const std::vector<int>& group) {
    std::vector<int> forms;
    for (int i : group)
        if (std::find(forms.begin(), forms.end(), s[i].form) == forms.end()) forms.push_back(s[i].form);
    return static_cast<int>(forms.size());
}

TEST(StructgenVariants, FormsKeepTheirOwnGroupsAndAlikeFormsShareOne) {
    const std::vector<Sample> s = threeForms();
    // More variants than forms: every group holds one form, none is empty.
    const auto four = structgen::clusterSamples(s, 4, 1, 1, 7);
    ASSERT_EQ(four.size(), 4u);
    size_t total = 0;
    for (const auto& g : four) {
        EXPECT_FALSE(g.empty());
        EXPECT_EQ(formsIn(s, g), 1);
        total += g.size();
    }
    EXPECT_EQ(total, s.size());
    // Fewer: the two down-and-right forms share a group, the other keeps its own.
    const auto two = structgen::clusterSamples(s, 2, 1, 1, 7);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(formsIn(s, two[0]), 2);
    EXPECT_EQ(formsIn(s, two[1]), 1);
    EXPECT_EQ(s[two[1][0]].form, 2);
}

TEST(StructgenVariants, AStrokeModelFollowsItsSamplesAndNotOtherShapes) {
    const std::vector<Sample> s = threeForms();
    std::vector<int> downRight;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].form != 2) downRight.push_back(static_cast<int>(i));
    const structgen::ClusterModel m = structgen::clusterModel(s, downRight, 1, 1);
    ASSERT_EQ(m.strokes.size(), 1u);
    for (int i : downRight)
        EXPECT_LT(structgen::strokeScore(m.strokes[0], s[i].segs[0]), 20) << i;
    EXPECT_GE(structgen::strokeScore(m.strokes[0], {{2, 10}, {4, 8}}), 75);
    // Its attribute masks are the union of what the samples show.
    EXPECT_EQ(m.attr[0], 0x01);
}

TEST(StructgenWeights, AModelThatTakesAnotherLettersSamplesLosesWeight) {
    // 'a' is down then right, 'b' down alone. 'a''s model also matches a plain down stroke perfectly (its
    // second slot may go unfilled), so at equal weights it comes first on the 'b' samples too.
    structgen::StrokeSpec a, b;
    a.segModels = {{2, 0, 50, 0, 0x40, 0, 0x40, 0x01, 10, 5}};
    b.segModels = {{1, 0, 50, 0, 0x40, 0, 0x40, 10}};
    const structgen::ModelTables tables({a, b});
    const auto model = [](uint16_t code, int stroke) {
        return structgen::CharModel{code, 100, {stroke}, {1, 0, 0}, std::vector<uint8_t>(7, 0xFF), {}};
    };
    structgen::CharModel ma = model('a', 0), mb = model('b', 1);
    std::vector<structgen::LabelledSample> samples;
    for (int i = 0; i < 4; ++i) {
        samples.push_back({'a', 1, sample(0, {{6, 10}, {0, 5}})});
        samples.push_back({'b', 1, sample(1, {{6, 10}})});
    }
    const hwr::structure::StructModels view = tables.view();
    EXPECT_EQ(structgen::modelCost(ma, 100, view, samples[1].sample, 1),
              structgen::modelCost(mb, 100, view, samples[1].sample, 1));
    std::vector<structgen::CharModel*> models = {&ma, &mb};
    structgen::tuneWeights(models, {false, false}, tables, samples, 1);
    EXPECT_LT(ma.weight, 100);
    EXPECT_LT(structgen::modelCost(mb, mb.weight, view, samples[1].sample, 1),
              structgen::modelCost(ma, ma.weight, view, samples[1].sample, 1));
    EXPECT_LT(structgen::modelCost(ma, ma.weight, view, samples[0].sample, 1),
              structgen::modelCost(mb, mb.weight, view, samples[0].sample, 1));
    // A fixed weight stays.
    ma.weight = mb.weight = 100;
    structgen::tuneWeights(models, {true, true}, tables, samples, 1);
    EXPECT_EQ(ma.weight, 100);
    EXPECT_EQ(mb.weight, 100);
}

}  // namespace

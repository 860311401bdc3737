#include "hwrdata/augment.h"

#include <gtest/gtest.h>

#include <set>

namespace hwrdata {
namespace {

SourceChar sample() {
    SourceChar c;
    c.code = U'\u5341';  // 十
    c.script = Script::Hanzi;
    c.strokes = {{{100, 500}, {900, 500}}, {{500, 100}, {500, 900}}, {{480, 700}, {490, 720}}};
    return c;
}

TEST(Augment, IsFixedBySeedCharacterAndWriter) {
    const SourceChar c = sample();
    const auto a = augment(c, 4, 7, {}, {});
    EXPECT_EQ(a, augment(c, 4, 7, {}, {}));
    EXPECT_NE(a, augment(c, 4, 8, {}, {}));
    // Writer 2 writes the same whether 3 or 4 writers are asked for.
    EXPECT_EQ(augment(c, 3, 7, {}, {})[2], a[2]);
    // The writers differ from one another.
    EXPECT_EQ(std::set<IntInk>(a.begin(), a.end()).size(), a.size());
    SourceChar other = c;
    other.form = "other";
    EXPECT_NE(augment(other, 1, 7, {}, {})[0], a[0]);
}

TEST(Augment, KeepsStrokesInsideTheAreaWithoutRepeatedPoints) {
    Distortion wild;
    wild.scaleMin = 1.2;  // larger than the area: points must be clamped
    wild.scaleMax = 1.3;
    wild.jitter = 0.02;
    const WritingArea area{640, 480};
    for (const auto& ink : augment(sample(), 20, 1, wild, area)) {
        ASSERT_EQ(ink.size(), 3u);
        for (const auto& s : ink) {
            ASSERT_FALSE(s.empty());
            for (size_t i = 0; i < s.size(); ++i) {
                EXPECT_GE(s[i].x, 0);
                EXPECT_LT(s[i].x, area.width);
                EXPECT_GE(s[i].y, 0);
                EXPECT_LT(s[i].y, area.height);
                if (i) {
                    EXPECT_FALSE(s[i] == s[i - 1]);
                }
            }
        }
    }
}

TEST(Augment, KeepsTheShapeRecognisable) {
    // Without distortion the character is the source scaled into the area, sampled at the point rate.
    Distortion none{};
    none.slant = none.rotation = none.aspect = none.offset = 0;
    none.strokeDrift = none.strokeScale = none.bend = none.jitter = 0;
    none.scaleMin = none.scaleMax = 0.5;
    none.pointStepMin = none.pointStepMax = 0.05;
    const IntInk ink = augment(sample(), 1, 3, none, {})[0];
    EXPECT_EQ(ink[0].front(), (IntPoint{300, 500}));
    EXPECT_EQ(ink[0].back(), (IntPoint{700, 500}));
    EXPECT_EQ(ink[0].size(), 9u);  // 400 units at a step of 50
    EXPECT_EQ(ink[1].front(), (IntPoint{500, 300}));
    EXPECT_LE(ink[2].size(), 2u);  // a tap stays a tap
    // With the default writers the horizontal stays mostly horizontal and the vertical mostly vertical.
    for (const auto& w : augment(sample(), 20, 5, {}, {})) {
        const auto& h = w[0];
        const auto& v = w[1];
        EXPECT_GT(std::abs(h.back().x - h.front().x), 2 * std::abs(h.back().y - h.front().y));
        EXPECT_GT(std::abs(v.back().y - v.front().y), 2 * std::abs(v.back().x - v.front().x));
    }
}

TEST(Augment, ScaledShapeScalesOnlyTheChangesOfShape) {
    const Distortion d;
    for (const double factor : {0.0, 1.0, 1.5, 2.0}) {
        const Distortion s = scaledShape(d, factor);
        const std::pair<double, double> scaled[] = {{s.slant, d.slant},
                                                    {s.rotation, d.rotation},
                                                    {s.aspect, d.aspect},
                                                    {s.strokeDrift, d.strokeDrift},
                                                    {s.strokeScale, d.strokeScale},
                                                    {s.bend, d.bend}};
        for (const auto& [got, base] : scaled)
            EXPECT_DOUBLE_EQ(got, base * factor) << factor;
        const std::pair<double, double> kept[] = {
            {s.scaleMin, d.scaleMin}, {s.scaleMax, d.scaleMax},         {s.offset, d.offset},
            {s.jitter, d.jitter},     {s.pointStepMin, d.pointStepMin}, {s.pointStepMax, d.pointStepMax}};
        for (const auto& [got, base] : kept)
            EXPECT_DOUBLE_EQ(got, base) << factor;
    }
    // Scaled by 1 the writers write as before; scaled wider they write otherwise.
    EXPECT_EQ(augment(sample(), 3, 9, scaledShape(d, 1), {}), augment(sample(), 3, 9, d, {}));
    EXPECT_NE(augment(sample(), 3, 9, scaledShape(d, 1.5), {}), augment(sample(), 3, 9, d, {}));
}

TEST(Random, IsUniformEnoughAndRepeatable) {
    Random a(42), b(42);
    double sum = 0;
    for (int i = 0; i < 10000; ++i) {
        const double x = a.uniform(0, 1);
        ASSERT_EQ(x, b.uniform(0, 1));
        ASSERT_GE(x, 0);
        ASSERT_LT(x, 1);
        sum += x;
    }
    EXPECT_NEAR(sum / 10000, 0.5, 0.02);
}

}  // namespace
}  // namespace hwrdata

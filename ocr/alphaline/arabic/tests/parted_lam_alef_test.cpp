// The alef with hamza of a parted lam-alef, read as thal or zain beside its lam.
#include <gtest/gtest.h>

#include "alphaline_arabic/arabic_classes.h"
#include "alphaline_arabic/parted_lam_alef.h"
#include "arabic_fixture.h"

namespace alphaline::arabic::testing {
namespace {

using PartedLamAlefTest = ArabicLineTest;

// Each case: a final body read `read`, `width` columns of a 20-row body, with a mark above of `markWidth`
// x `markHeight`, descending below the baseline or not, and an initial lam (or a beh) to its right. Only a
// narrow body under a hamza-shaped mark beside a lam, and a zain only where it stays on the baseline,
// becomes the alef with hamza above; a real thal or zain after lam (wide, or under a round dot, or a zain
// that descends) keeps its reading.
TEST_F(PartedLamAlefTest, ANarrowThalUnderAHamzaBesideALamIsItsAlef) {
    struct Case {
        std::uint16_t read;
        int width, markWidth, markHeight;
        bool descends;
        std::uint16_t right, expected;
    };
    const Case cases[] = {
        {0xFEAC, 12, 5, 6, false, 0xFEDF, 0xFE84},  // AlArabiya's لأ read لذ
        {0xFEB0, 12, 5, 6, false, 0xFEE0, 0xFE84},  // ... read لز
        {0xFEAC, 19, 5, 6, false, 0xFEDF, 0xFEAC},  // a thal's body, as wide as high
        {0xFEAC, 12, 5, 5, false, 0xFEDF, 0xFEAC},  // under a round dot
        {0xFEB0, 12, 5, 6, true, 0xFEDF, 0xFEB0},   // a zain descending below the baseline (الزر)
        {0xFEAC, 12, 5, 6, false, 0xFE91, 0xFEAC},  // beside a beh
    };
    emptyLine(60 * static_cast<int>(std::size(cases)), 40);
    std::vector<ComponentRecord*> bodies;
    int left = 0;
    for (const Case& c : cases) {
        ComponentRecord* body = place(left, 19, left + c.width - 1, 0);
        Ar(body).joinForm = kFinal;
        Ar(body).strokeFlags = c.descends ? 1 : 0;
        body->candidates[0] = ArabicCodeToClass(c.read);
        body->candidateCount = 1;
        ComponentRecord* lam = place(left + c.width, 23, left + c.width + 6, 0);
        Ar(lam).joinForm = kInitial;
        lam->candidates[0] = ArabicCodeToClass(c.right);
        lam->candidateCount = 1;
        bodies.push_back(body);
        left += 60;
    }
    // The marks after every body, as the line holds them once they have left the list: chained only.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const int x = bodies[i]->xMin + 2;
        ComponentRecord* mark = place(x, 26 + cases[i].markHeight - 1, x + cases[i].markWidth - 1, 26, 0);
        Ar(bodies[i]).nextMark = mark;
        Ar(bodies[i]).markCount = 1;
    }
    ResolvePartedLamAlefHamza(line_);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ArabicClassForm(bodies[i]->candidates[0]), cases[i].expected);
    }
}

}  // namespace
}  // namespace alphaline::arabic::testing

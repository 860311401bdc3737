// A letter the cut parted into two pieces, read again as the union of their glyphs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "alphaline_arabic/arabic_classes.h"
#include "alphaline_arabic/parted_letters.h"
#include "arabic_fixture.h"

namespace alphaline::arabic::testing {
namespace {

// Answers every glyph `width` columns wide with one scripted reading, any other glyph with nothing; keeps
// the size and ink of every glyph it was shown.
class UnionMatcher : public ArabicMatcher {
  public:
    int match(int model, const std::uint8_t* bitmap, int width, int height, const std::uint16_t* classes,
              int count, CandidateBlock* block) override {
        int ink = 0;
        for (int i = 0; i < width * height; ++i)
            ink += bitmap[i] == 0;
        shown.push_back({model, width, height, ink});
        if (width != unionWidth) return 0;
        bool offered = false;
        for (int i = 0; i < count; ++i)
            offered = offered || classes[i] == ArabicCodeToClass(code);
        if (!offered) return 0;
        block->count = 2;
        block->classes[0] = ArabicCodeToClass(code);
        block->distances[0] = distance;
        block->classes[1] = ArabicCodeToClass(0xFEE4);
        block->distances[1] = static_cast<std::uint16_t>(distance + 300);
        return 2;
    }
    struct Shown {
        int model, width, height, ink;
    };
    std::vector<Shown> shown;
    int unionWidth = 0;
    std::uint16_t code = 0xFEC4;
    std::uint16_t distance = 1100;
};

class PartedLettersTest : public ArabicLineTest {
  protected:
    // A body read `code` at `distance`, its glyph filled with ink over the box.
    ComponentRecord* piece(int left, int top, int right, int bottom, std::uint16_t code, std::uint8_t form,
                           std::uint16_t distance) {
        ComponentRecord* r = place(left, top, right, bottom);
        Ar(r).joinForm = form;
        Ar(r).pieceCount = 1;
        const std::size_t size = static_cast<std::size_t>(Width(r)) * Height(r);
        r->bitmap = static_cast<std::uint8_t*>(std::malloc(size));
        std::memset(r->bitmap, 0, size);
        r->candidateCount = 1;
        r->candidates[0] = ArabicCodeToClass(code);
        r->distances[0] = distance;
        return r;
    }
    bool run(UnionMatcher* matcher) { return ReadPartedLetters(matcher, &pool_, line_, labels_, 20, 30, 7); }
};

// A medial tah's stem read medial lam (12 x 37, on the left) touching its loop read medial meem (20 x 15):
// the union, 32 columns wide, reads medial tah nearer than either piece and the two become that one body.
TEST_F(PartedLettersTest, AStemAndALoopWhoseUnionReadsTahBecomeOneTah) {
    emptyLine(200, 60);
    ComponentRecord* stem = piece(40, 57, 51, 21, 0xFEE0, kMedial, 1300);
    piece(52, 35, 71, 21, 0xFEE4, kMedial, 1250);
    UnionMatcher matcher;
    matcher.unionWidth = 32;
    ASSERT_TRUE(run(&matcher));
    ASSERT_EQ(bodies().size(), 1u);
    EXPECT_EQ(bodies()[0], stem);
    EXPECT_EQ(ArabicClassForm(stem->candidates[0]), 0xFEC4);
    EXPECT_EQ(stem->distances[0], 1100);
    EXPECT_EQ(Ar(stem).joinForm, kMedial);
    EXPECT_EQ(Ar(stem).pieceCount, 1);
    EXPECT_EQ(stem->xMin, 40);
    EXPECT_EQ(stem->xMax, 71);
    EXPECT_EQ(stem->yMax, 57);
    ASSERT_EQ(matcher.shown.size(), 1u);
    EXPECT_EQ(matcher.shown[0].model, kLetterModel);
    EXPECT_EQ(matcher.shown[0].height, 37);
    EXPECT_EQ(matcher.shown[0].ink, 12 * 37 + 20 * 15);
}

// The union's form joins where the outer pieces join: an initial loop and a final stem make an isolated tah.
TEST_F(PartedLettersTest, TheUnionTakesTheFormOfItsOuterJoins) {
    emptyLine(200, 60);
    ComponentRecord* stem = piece(40, 57, 51, 21, 0xFEDE, kFinal, 1300);
    piece(52, 35, 71, 21, 0xFEE3, kInitial, 1250);
    UnionMatcher matcher;
    matcher.unionWidth = 32;
    matcher.code = 0xFEC1;
    ASSERT_TRUE(run(&matcher));
    ASSERT_EQ(bodies().size(), 1u);
    EXPECT_EQ(ArabicClassForm(stem->candidates[0]), 0xFEC1);
    EXPECT_EQ(Ar(stem).joinForm, kIsolated);
}

// A true meem and lam stay two: the union reads a tah but no nearer than the nearer piece, or reads another
// letter first, or the pieces do not touch (the matcher is not asked), or one of them has marks.
TEST_F(PartedLettersTest, PiecesStayApartUnlessTheirUnionReadsTahNearer) {
    enum Change { kUnionNoNearer, kUnionReadsSheen, kGap, kMarks };
    for (Change change : {kUnionNoNearer, kUnionReadsSheen, kGap, kMarks}) {
        SCOPED_TRACE(static_cast<int>(change));
        emptyLine(200, 60);
        const int loopLeft = change == kGap ? 54 : 52;
        ComponentRecord* stem = piece(40, 57, 51, 21, 0xFEE0, kMedial, 1300);
        ComponentRecord* loop = piece(loopLeft, 35, loopLeft + 19, 21, 0xFEE4, kMedial, 1000);
        if (change == kMarks) {
            ComponentRecord* dot = place(60, 45, 63, 42, 0);
            Ar(loop).nextMark = dot;
            Ar(loop).markCount = 1;
        }
        UnionMatcher matcher;
        matcher.unionWidth = loopLeft + 20 - 40;
        matcher.distance = change == kUnionNoNearer ? 1000 : 900;
        if (change == kUnionReadsSheen) matcher.code = 0xFEB8;
        ASSERT_TRUE(run(&matcher));
        const std::vector<ComponentRecord*> left = bodies();
        ASSERT_EQ(left.size(), 2u);
        EXPECT_EQ(ArabicClassForm(stem->candidates[0]), 0xFEE0);
        EXPECT_EQ(ArabicClassForm(loop->candidates[0]), 0xFEE4);
        EXPECT_EQ(matcher.shown.size(), change == kGap || change == kMarks ? 0u : 1u);
        FreeComponentPool(&pool_);
        ASSERT_TRUE(InitComponentPool(&pool_, 100, 50));
    }
}

}  // namespace
}  // namespace alphaline::arabic::testing

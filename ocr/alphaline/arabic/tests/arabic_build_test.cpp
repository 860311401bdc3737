// The Arabic build's frame: use-counted start and stop, the two contexts, and lines written as 12-byte
// entries in left-to-right order.
#include <gtest/gtest.h>

#include <vector>

#include "alphaline_arabic/arabic_build.h"
#include "line_image.h"

namespace alphaline::arabic::testing {
namespace {

// Both counters sit at namespace scope because the lexicon hooks are captureless lambdas and can
// reach no fixture member; SetUp zeroes them before each test.
int loads = 0, unloads = 0;

// Puts counting hooks into the shared State() and takes them out again, so that no test inherits
// another's use count, hooks or matcher.
class ArabicBuildTest : public ::testing::Test {
  protected:
    void SetUp() override {
        loads = unloads = 0;
        // The pre-increment makes the first load return 1, so the hook's result is never zero
        // here.
        State().lexicon = LexiconHooks{[](std::uint16_t) -> std::int32_t { return ++loads; },
                                       [] {
                                           ++unloads;
                                           return true;
                                       }};
    }
    void TearDown() override {
        // A test may stop with several uses still held, so this releases until the count is zero,
        // while the counting hooks are still installed.
        while (State().useCount)
            ReleaseLineRecognizer();
        State().lexicon = LexiconHooks{};
        // The matcher is a local of the test body, so the pointer must not outlive the test.
        State().matcher = nullptr;
    }
};

// Answers every glyph with the first listed class at a fixed distance.
class FixedMatcher : public ArabicMatcher {
  public:
    explicit FixedMatcher(std::uint16_t distance) : distance_(distance) {}
    int match(int, const std::uint8_t*, int, int, const std::uint16_t* classes, int,
              CandidateBlock* block) override {
        block->count = 1;
        // Needs at least one listed class, as classes[0] is read without looking at the count.
        block->classes[0] = classes[0];
        block->distances[0] = distance_;
        return 1;
    }

  private:
    std::uint16_t distance_;
};

std::uint16_t count(const std::vector<std::uint8_t>& result) {
    return static_cast<std::uint16_t>(result[0] | result[1] << 8);
}

std::uint16_t entry(const std::vector<std::uint8_t>& result, int i, int field) {
    // A two-byte count precedes the entries, and fields are two bytes wide: entry 1, field 2
    // starts at 2 + 12 + 4 = 18.
    const std::size_t at = 2 + 12 * static_cast<std::size_t>(i) + 2 * static_cast<std::size_t>(field);
    return static_cast<std::uint16_t>(result[at] | result[at + 1] << 8);
}

TEST_F(ArabicBuildTest, TheListIsMappedByTheFirstAcquireAndReleasedByTheLastRelease) {
    EXPECT_EQ(AcquireLineRecognizer(2), 1);
    EXPECT_EQ(AcquireLineRecognizer(2), 1);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(ReleaseLineRecognizer(), 1);
    EXPECT_EQ(unloads, 0);
    EXPECT_EQ(ReleaseLineRecognizer(), 1);
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(ReleaseLineRecognizer(), 1);  // not started: nothing to release
    EXPECT_EQ(unloads, 1);
    // Read after the last release, so the class tables have to survive it.
    EXPECT_EQ(State().classes.alternateCounts[11], 3);
}

TEST_F(ArabicBuildTest, TheContextsAreTheLetterAndLigatureModels) {
    ClassifierContext* contexts[2];
    ASSERT_TRUE(CreateClassifierContexts(contexts));
    EXPECT_EQ(contexts[0]->classCount, 241u);
    EXPECT_EQ(contexts[0]->projectionShift, 7);
    EXPECT_EQ(contexts[1]->projectionShift, 5);
    EXPECT_NE(contexts[0]->candidates, contexts[1]->candidates);
    FreeClassifierContexts(contexts);
    EXPECT_EQ(contexts[0], nullptr);
}

TEST_F(ArabicBuildTest, ALongLineKeepsItsFirst256LettersLeftToRight) {
    // 300 letters of a baseline stroke with an upright at its right end.
    LineImage image(300 * 16, 16);
    for (int i = 0; i < 300; ++i) {
        // Each letter inks 12 columns of a 16-column cell; the 4 blank ones keep neighbours from
        // touching.
        image.fill(16 * i, 2, 16 * i + 11, 4);
        image.fill(16 * i + 9, 2, 16 * i + 11, 12);
    }
    FixedMatcher matcher(4095);
    State().matcher = &matcher;
    // 6146 bytes hold the count and 512 entries, so a write past entry 255 lands inside the buffer
    // and shows as a changed 0xEE.
    std::vector<std::uint8_t> result(6146, 0xEE);
    ASSERT_EQ(RecognizeTextLine(result.data(), 7, 2, image.image()), 1);
    ASSERT_EQ(count(result), 256);
    int lastLeft = -1;
    for (int i = 0; i < 256; ++i) {
        EXPECT_NE(entry(result, i, 0), 32) << i;
        EXPECT_EQ(entry(result, i, 1), 127) << i;  // 4095 >> 5
        // Starting from -1 lets the first letter stand at column 0; after that, equal left edges
        // fail too.
        EXPECT_GT(entry(result, i, 2), lastLeft) << i;
        lastLeft = entry(result, i, 2);
    }
    EXPECT_EQ(result[2 + 12 * 256], 0xEE);  // nothing past the last entry
}

TEST_F(ArabicBuildTest, AFailedLineLeavesTheBufferAlone) {
    LineImage image(40, 10);
    image.fill(3, 3, 4, 4);  // a speck only
    FixedMatcher matcher(100);
    State().matcher = &matcher;
    std::vector<std::uint8_t> result(6146, 0xEE);
    EXPECT_EQ(RecognizeTextLine(result.data(), 7, 2, image.image()), 0);
    // Both count bytes must keep the fill value: even a count of zero would be a write.
    EXPECT_EQ(result[0], 0xEE);
    EXPECT_EQ(result[1], 0xEE);
}

}  // namespace
}  // namespace alphaline::arabic::testing

// The held-out word samples: which words are picked, print letters apart against joined script, dots
// written after the word, and the drawing to PNG.
#include "hwreval/word_samples.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A font of three glyphs from the space: ' ', '!' (unused) and one per letter given by its paths.
std::vector<hwrdata::HersheyGlyph> font() {
    std::vector<hwrdata::HersheyGlyph> f(128);
    // 'i': a dot and a stem from x-height to the base line, in the fonts' order; 'n' and 'u': one stroke
    // from the left foot to the right one.
    f['i' - 32] = {-3, 3, {{{0, -10}, {0.5, -10}}, {{0, -5}, {0, 9}}}};
    f['n' - 32] = {-6, 6, {{{-6, 9}, {-6, -5}, {6, -5}, {6, 9}}}};
    f['u' - 32] = {-6, 6, {{{-6, -5}, {-6, 9}, {6, 9}, {6, -5}}}};
    f['l' - 32] = {-3, 3, {{{0, -12}, {0, 9}}}};
    return f;
}

TEST(WordSamples, PickingKeepsLowerCaseWordsOfTwoToTwelveLetters) {
    const std::vector<std::string> list = {
        "a", "in", "Ohio", "it's", "union", "unbelievably", "uncharacteristic", "nun"};
    const auto all = hwreval::pickWords(
        list, [](const std::string&) { return true; }, 100);
    EXPECT_EQ(all, (std::vector<std::string>{"in", "union", "unbelievably", "nun"}));
    const auto some = hwreval::pickWords(
        list, [](const std::string& w) { return w != "union"; }, 2);
    EXPECT_EQ(some, (std::vector<std::string>{"in", "unbelievably"}));
}

TEST(WordSamples, ScriptJoinsLettersWherePrintKeepsThemApart) {
    hwreval::WordInkSettings s;
    s.deferShare = 0;
    s.drift = 0;
    const auto print = hwreval::writeWord(font(), "nnn", hwreval::WordStyle::Print, 7, s);
    const auto script = hwreval::writeWord(font(), "nnn", hwreval::WordStyle::Script, 7, s);
    EXPECT_EQ(print.size(), 3u);
    EXPECT_EQ(script.size(), 1u);  // the feet meet the next letter's start
    int left = 1 << 30, right = 0;
    for (const auto& st : print)
        for (const auto& p : st) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
        }
    EXPECT_GT(right - left, 300);  // three letters of about 120 units side by side
    EXPECT_EQ(left, 60);           // the ink starts inside the writing area
}

TEST(WordSamples, ScriptLettersJoinWhateverEachLettersDrift) {
    // Each letter drifts on its own by up to four font units, far more than the ends that meet lie
    // apart: the hand still joins them.
    hwreval::WordInkSettings s;
    s.deferShare = 0;
    s.drift = 0.2;
    for (uint64_t seed = 1; seed <= 12; ++seed)
        EXPECT_EQ(hwreval::writeWord(font(), "nnnnn", hwreval::WordStyle::Script, seed, s).size(), 1u)
            << seed;
}

TEST(WordSamples, AJoinedHandGoesOnToALetterThatStartsAtItsBowl) {
    // 'a' starts at the top of its bowl, away from the foot where 'n' ends; both end at their right foot.
    auto f = font();
    f['a' - 32] = {-6, 6, {{{4, -5}, {-6, 2}, {0, 9}, {6, -5}, {6, 9}}}};
    hwreval::WordInkSettings s;
    s.deferShare = 0;
    const auto lifted = hwreval::writeWord(f, "nan", hwreval::WordStyle::Script, 4, s);
    EXPECT_EQ(lifted.size(), 2u);  // the pen lifts before the bowl, and the 'n' after it joins on
    s.bridgeJoins = true;
    const auto joined = hwreval::writeWord(f, "nan", hwreval::WordStyle::Script, 4, s);
    ASSERT_EQ(joined.size(), 1u);
    // The way on to the bowl goes up from the foot: the stroke rises before the bowl comes back down.
    EXPECT_GT(joined[0].size(), lifted[0].size() + lifted[1].size());
    // Print letters stay apart, and a dot written in its place still lifts the pen.
    EXPECT_EQ(hwreval::writeWord(f, "nan", hwreval::WordStyle::Print, 4, s).size(), 3u);
    EXPECT_EQ(hwreval::writeWord(f, "nin", hwreval::WordStyle::Script, 4, s).size(), 3u);
}

TEST(WordSamples, DotsGoAfterTheWordInTheirShare) {
    hwreval::WordInkSettings s;
    s.deferShare = 1;
    const auto ink = hwreval::writeWord(font(), "in", hwreval::WordStyle::Print, 3, s);
    ASSERT_EQ(ink.size(), 3u);
    // The dot comes last, above the stem.
    EXPECT_LE(ink.back().size(), 3u);
    EXPECT_LT(ink.back().front().y, ink.front().front().y);
    s.deferShare = 0;
    const auto inOrder = hwreval::writeWord(font(), "in", hwreval::WordStyle::Print, 3, s);
    EXPECT_LE(inOrder[1].size(), 3u);  // the dot right after its stem
}

TEST(WordSamples, LettersGoTheWayThePenGoesOn) {
    // As the fonts plot them: 'n' a stem and then a hump that starts back up the stem, 'i' its dot first,
    // 'w' four strokes down and up, 'x' two crossing strokes.
    std::vector<hwrdata::HersheyGlyph> f(128);
    f['n' - 32] = {-6, 6, {{{-6, -5}, {-6, 9}}, {{-6, 3}, {0, -5}, {6, 9}}}};
    f['i' - 32] = {-3, 3, {{{0, -10}, {0.5, -10}}, {{-3, 4}, {0, -5}, {0, 9}}}};
    f['w' - 32] = {-8, 8, {{{-8, -5}, {-4, 9}}, {{0, -5}, {-4, 9}}, {{0, -5}, {4, 9}}, {{8, -5}, {4, 9}}}};
    f['x' - 32] = {-6, 6, {{{-6, -5}, {6, 9}}, {{6, -5}, {-6, 9}}}};
    hwreval::WordInkSettings s;
    s.deferShare = 0;
    auto strokes = [&](const char* word, hwreval::WordStyle style) {
        return hwreval::writeWord(f, word, style, 5, s);
    };
    EXPECT_EQ(strokes("n", hwreval::WordStyle::Script).size(), 1u);
    EXPECT_EQ(strokes("w", hwreval::WordStyle::Print).size(), 1u);
    EXPECT_EQ(strokes("x", hwreval::WordStyle::Print).size(), 2u);
    const auto i = strokes("i", hwreval::WordStyle::Script);
    ASSERT_EQ(i.size(), 2u);
    EXPECT_GT(i[0].size(), i[1].size());  // the body, then its dot
}

// How often a straight stem's points turn back sideways: every zigzag of the pen noise is one.
int sidewaysTurns(const hwrdata::IntInk& ink) {
    int turns = 0, last = 0;
    for (const auto& st : ink)
        for (size_t i = 1; i < st.size(); ++i) {
            const int dx = st[i].x - st[i - 1].x;
            if (dx != 0 && last != 0 && (dx > 0) != (last > 0)) ++turns;
            if (dx != 0) last = dx;
        }
    return turns;
}

TEST(WordSamples, PenNoiseWandersInsteadOfZigzagging) {
    hwreval::WordInkSettings s;
    s.slant = 0;
    s.drift = 0;
    int white = 0, wandering = 0;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        s.jitterCarry = 0;
        white += sidewaysTurns(hwreval::writeWord(font(), "l", hwreval::WordStyle::Print, seed, s));
        s.jitterCarry = 0.9;
        wandering += sidewaysTurns(hwreval::writeWord(font(), "l", hwreval::WordStyle::Print, seed, s));
    }
    EXPECT_GT(white, 100);
    EXPECT_LT(2 * wandering, white);
}

TEST(WordSamples, InkIsDrawnToAPng) {
    const auto path = std::filesystem::temp_directory_path() / "hwreval-word-test.png";
    ASSERT_TRUE(hwreval::drawInkPng({{{100, 100}, {300, 300}}, {{350, 100}}}, path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 50u);
    std::filesystem::remove(path);
    EXPECT_FALSE(hwreval::drawInkPng({{{1, 1}}}, "/nonexistent-dir/x.png"));
}

}  // namespace

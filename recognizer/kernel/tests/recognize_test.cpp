// Single-character recognition on the fixture, the candidate list, split recognition and the page result.
#include <stdexcept>

#include "entry/entry.h"
#include "kernel_fixture.h"
#include "single/single.h"

namespace hwrtest {
namespace {

using hwr::fixture::characters;
using hwr::fixture::page_ink;

std::string name(uint16_t code) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", code);
    return buf;
}

TEST(Recognize, EachFixtureCharacterComesBackFirst) {
    MappedFile file(fixture_bytes());
    ASSERT_NE(file.base(), nullptr);
    Handle k(file.base());
    ASSERT_EQ(k.setUp(), 0);
    for (const auto& c : characters()) {
        const auto codes = k.recognize(page_ink(c));
        EXPECT_TRUE(first_is(codes, c.code))
            << name(c.code) << " gave " << (codes.empty() ? "nothing" : name(codes[0]));
    }
}

TEST(Recognize, ShiftedAndResizedInkStillComesBackFirst) {
    MappedFile file(fixture_bytes());
    Handle k(file.base());
    ASSERT_EQ(k.setUp(), 0);
    int right = 0;
    for (const auto& c : characters())
        right += first_is(k.recognize(page_ink(c, 120, 60, 70)), c.code) ? 1 : 0;
    EXPECT_GE(right, static_cast<int>(characters().size()) - 2);
}

const hwr::fixture::Character& character(uint16_t code) {
    for (const auto& c : characters())
        if (c.code == code) return c;
    throw std::runtime_error("no such fixture character");
}

hwr::plain::EngineState& recognize_engine_state(Handle& k) {
    return *static_cast<hwr::plain::EngineState*>(k.get()->pPrivate);
}

TEST(Recognize, GesturesComeBackAlone) {
    MappedFile file(fixture_bytes());
    Handle k(file.base());
    ASSERT_EQ(k.setUp(), 0);
    for (uint16_t g : {0x08, 0x20, 0x0D, 0x10}) {
        const auto codes = k.recognize(page_ink(character(g)));
        EXPECT_EQ(codes, std::vector<uint16_t>{g});
    }
}

TEST(Recognize, CandidateLimitAndOutputFormat) {
    MappedFile file(fixture_bytes());
    Handle k(file.base());
    ASSERT_EQ(k.setUp(), 0);
    ASSERT_EQ(QZHWRSetCandidateNum(k.get(), 3), 0);
    std::vector<int16_t> out(64, 0x55);
    const auto ink = page_ink(character(0x4E2D));
    ASSERT_EQ(QZHWRRecognize(k.get(), ink.data(), out.data()), 0);
    EXPECT_EQ(out[0], 0x4E2D);
    EXPECT_EQ(out[1], -1);  // aux: no AI record
    EXPECT_EQ(out[6], 0);   // three pairs, then the 0 word
    EXPECT_EQ(QZHWRRecognize(k.get(), nullptr, out.data()), 9);
    EXPECT_EQ(QZHWRRecognize(k.get(), ink.data(), nullptr), 10);
    EXPECT_EQ(QZHWRRecognize(nullptr, ink.data(), out.data()), 6);
}

TEST(Recognize, DegenerateInput) {
    MappedFile file(fixture_bytes());
    Handle k(file.base());
    ASSERT_EQ(k.setUp(), 0);
    // (-2, -2) alone is the default stroke (1, 1), (2, 2): a dot.
    const auto dot = k.recognize({{-2, -2}});
    ASSERT_FALSE(dot.empty());
    EXPECT_EQ(dot[0], '.');
    // A point list without any point gives nothing at all.
    EXPECT_TRUE(k.recognize({{-1, -1}, {-1, 0}}).empty());
    ASSERT_EQ(QZHWRSetType(k.get(), 0x7), 0);
    EXPECT_TRUE(k.recognize({{-1, 0}}).empty());
}

TEST(Recognize, LettersOnlyUsesTheAlphanumericSet) {
    MappedFile file(fixture_bytes());
    Handle k(file.base());
    ASSERT_EQ(k.setUp(0x7), 0);
    for (uint16_t c : {'A', 'L', 'b', 'h', '2', '7'}) {
        const auto codes = k.recognize(page_ink(character(c)));
        EXPECT_TRUE(first_is(codes, c)) << name(c);
        for (uint16_t got : codes)
            EXPECT_LT(got, 0x80) << name(c) << " gave " << name(got);
    }
}

TEST(Recognize, EnglishBuildRecognisesLettersAndSymbols) {
    MappedFile file(fixture_bytes());
    Handle k(file.base(), kEnglish);
    ASSERT_EQ(k.setUp(123), 0);
    for (uint16_t c : {'b', 'h', 'A', 'L', '=', '?'}) {
        const auto codes = k.recognize(page_ink(character(c)));
        EXPECT_TRUE(first_is(codes, c))
            << name(c) << " gave " << (codes.empty() ? "nothing" : name(codes[0]));
    }
}

TEST(Recognize, ContinuousRecognitionCarriesThePreviousCharacter) {
    MappedFile file(fixture_bytes());
    Handle k(file.base());
    ASSERT_EQ(k.setUp(), 0);
    std::vector<int16_t> out(64, 0);
    const auto ink = page_ink(character(0x5341));
    ASSERT_EQ(QZHWRContinuousRecognize(k.get(), 0x4EBA, ink.data(), out.data()), 0);
    EXPECT_EQ(out[0], 0x5341);
    EXPECT_EQ(recognize_engine_state(k).prevCode, 0x5341);
}

TEST(Recognize, SplitRecognitionCutsTwoCharactersApart) {
    MappedFile file(fixture_bytes());
    Handle k(file.base());
    ASSERT_EQ(k.setUp(), 0);
    std::vector<point_type> two = page_ink(character('L'), 0, 0, 40);
    two.pop_back();
    const auto right = page_ink(character('7'), 600, 0, 40);
    two.insert(two.end(), right.begin(), right.end());
    std::vector<int16_t> out(256, 0);
    tagStructBoundBox boxes[HWR_BOUND_BOXES] = {};
    ASSERT_EQ(QZHWRSplitRecognition(k.get(), two.data(), out.data(), boxes), 0);
    ASSERT_EQ(out[0], 2);
    const int n1 = out[1];
    EXPECT_EQ(out[2], 'L');
    EXPECT_EQ(out[2 + 2 * n1 + 1], '7');
    EXPECT_EQ(boxes[0].first_stroke, 0);
    EXPECT_EQ(boxes[0].last_stroke, 1);
    EXPECT_EQ(boxes[1].first_stroke, 1);
    EXPECT_EQ(boxes[1].last_stroke, 2);
    EXPECT_LT(boxes[0].Box.right, boxes[1].Box.left);

    // Overlapping strokes stay one item.
    const auto one = page_ink(character(0x5341));
    ASSERT_EQ(QZHWRSplitRecognition(k.get(), one.data(), out.data(), boxes), 0);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[2], 0x5341);
    EXPECT_EQ(boxes[0].first_stroke, 0);
    EXPECT_EQ(boxes[0].last_stroke, 2);
}

TEST(Recognize, FinalProcessRecognisesTheAppendedStrokesAsOneLine) {
    MappedFile file(fixture_bytes());
    Handle k(file.base());
    ASSERT_EQ(k.setUp(), 0);
    const auto ink = page_ink(character(0x5341));
    ASSERT_EQ(QZHWRProcessStrokes(k.get(), ink.data()), 0);
    EXPECT_EQ(recognize_engine_state(k).f.rawStrokeCount, 2);
    std::vector<int16_t> result(HWR_RESULT_WORDS, 0);
    tagStructBoundBox boxes[HWR_BOUND_BOXES] = {};
    ASSERT_EQ(QZHWRFinalProcess(k.get(), result.data(), boxes), 0);
    EXPECT_EQ(result[0], 1);
    EXPECT_GE(result[1], 1);
    EXPECT_EQ(result[2], 0x5341);
    EXPECT_EQ(boxes[0].first_stroke, 0);
    EXPECT_EQ(boxes[0].last_stroke, 2);
    EXPECT_EQ(recognize_engine_state(k).f.rawStrokeCount, 0);  // consumed
    // Nothing appended: an empty result, not the strokes of the last page again.
    EXPECT_EQ(QZHWRFinalProcess(k.get(), result.data(), nullptr), 0);
    EXPECT_EQ(result[0], 0);
    EXPECT_EQ(QZHWRFinalProcess(k.get(), nullptr, nullptr), 10);
    HWRData noMemory{};
    EXPECT_EQ(QZHWRFinalProcess(&noMemory, nullptr, nullptr), 10);
}

TEST(Recognize, PageResultBecomesItemsAndStrokeBoxes) {
    MappedFile file(fixture_bytes());
    Handle k(file.base());
    ASSERT_EQ(k.setUp(), 0);
    // Two characters side by side, one stroke each box.
    std::vector<point_type> ink = page_ink(character('L'), 0, 0, 40);
    ink.pop_back();
    const auto right = page_ink(character('7'), 600, 0, 40);
    ink.insert(ink.end(), right.begin(), right.end());
    ASSERT_EQ(QZHWRProcessStrokes(k.get(), ink.data()), 0);
    const auto& b = recognize_engine_state(k).f.boxes;
    // One line of two characters: 'L' with candidates L, 7; then a learnt-string mark to recognise again.
    const int16_t page[] = {1,          0,           0,           1000, 400, 2,   b[0].left, b[0].top,
                            b[0].right, b[0].bottom, 2,           'L',  -1,  '7', 3,         b[1].left,
                            b[1].top,   b[1].right,  b[1].bottom, 1,    -1,  -1};
    std::vector<int16_t> result(HWR_RESULT_WORDS, 0x55);
    tagStructBoundBox boxes[HWR_BOUND_BOXES] = {};
    hwr::plain::ExtractPageResult(k.get(), page, sizeof(page) / 2, result.data(), HWR_RESULT_WORDS, boxes);
    EXPECT_EQ(result[0], 2);
    EXPECT_EQ(result[1], 2);
    EXPECT_EQ(result[2], 'L');
    EXPECT_EQ(result[3], -1);
    EXPECT_EQ(result[4], '7');
    EXPECT_EQ(result[5], 3);
    EXPECT_GE(result[6], 1);
    EXPECT_EQ(result[7], '7');  // recognised again from its own stroke
    EXPECT_EQ(boxes[0].first_stroke, 0);
    EXPECT_EQ(boxes[0].last_stroke, 1);
    EXPECT_EQ(boxes[1].first_stroke, 1);
    EXPECT_EQ(boxes[1].last_stroke, 2);
    EXPECT_EQ(recognize_engine_state(k).f.rawStrokeCount, 2);  // the strokes stay for the caller's reset
}

TEST(Recognize, SignatureSequencePutsTheFourthCodeFirst) {
    MappedFile file(fixture_bytes());
    Handle k(file.base());
    ASSERT_EQ(k.setUp(), 0);
    auto& st = recognize_engine_state(k);
    st.seqState = 3;
    const auto codes = k.recognize(page_ink(character(0x5341)));
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[0], 0x548C);
    EXPECT_EQ(codes[1], 0x5341);
    EXPECT_EQ(st.seqState, 0);
}

}  // namespace
}  // namespace hwrtest

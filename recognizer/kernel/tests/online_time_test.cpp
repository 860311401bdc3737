// On-line-time recognition: when the kernel asks to recognise again, a replay of writing stroke by stroke
// as the class surface does it, and the list ends and index bounds that keep it inside the caller's list.
#include <gtest/gtest.h>

#include "lines_fixture.h"

namespace hwrtest {
namespace {

const p::RecogTrigger& trigger(LinesHandle& h) {
    return *reinterpret_cast<const p::RecogTrigger*>(h.state().segMem + p::segmem::kTrigger);
}
const p::OnLineTimeState& saved(LinesHandle& h) {
    return *reinterpret_cast<const p::OnLineTimeState*>(h.state().segMem + p::segmem::kOnLineState);
}

// The class surface's list: every stroke ended by (-1, -1), then zero padding.
std::vector<point_type> surface_list(const std::vector<Stroke>& strokes, size_t upTo) {
    std::vector<point_type> out;
    for (size_t i = 0; i < upTo; ++i) {
        out.insert(out.end(), strokes[i].begin(), strokes[i].end());
        out.push_back({-1, -1});
    }
    out.resize(out.size() + 8, point_type{0, 0});
    return out;
}

TEST(OnLineTime, TenStrokesOfOneSegmentTrigger) {
    LinesHandle h;
    std::vector<Stroke> strokes;
    for (int i = 0; i < 12; ++i)
        strokes.push_back(line_stroke(100, 100 + 10 * i, 300, 100 + 10 * i));
    std::vector<int> answers;
    for (size_t n = 1; n <= strokes.size(); ++n) {
        const auto list = surface_list(strokes, n);
        answers.push_back(QZHWRIsRecogInk(h.get(), list.data(), static_cast<int16_t>(n - 1)));
    }
    EXPECT_EQ(answers, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(trigger(h).walkedStrokes, 12);
    EXPECT_EQ(trigger(h).splitCount, 0);
    // Asking again for strokes already walked answers 0 and walks nothing.
    const auto list = surface_list(strokes, 12);
    EXPECT_EQ(QZHWRIsRecogInk(h.get(), list.data(), 5), 0);
    EXPECT_EQ(trigger(h).walkedStrokes, 12);
    // After the end of a run the next call walks the list from its first point.
    EXPECT_EQ(QZHWRFinalProcessOnLineTimeR(h.get()), 0);
    EXPECT_EQ(trigger(h).walkedStrokes, 0);
    EXPECT_EQ(QZHWRIsRecogInk(h.get(), list.data(), 0), 0);
    EXPECT_EQ(trigger(h).walkedStrokes, 1);
    EXPECT_EQ(QZHWRIsRecogInk(nullptr, list.data(), 0), 6);
    EXPECT_EQ(QZHWRIsRecogInk(h.get(), nullptr, 0), 9);
}

TEST(OnLineTime, SegmentStartsAndTheirTriggers) {
    LinesHandle h;
    // Characters side by side: each new character to the right of the running box starts a segment.
    std::vector<Stroke> strokes;
    for (int c = 0; c < 4; ++c) {
        strokes.push_back(line_stroke(400 * c, 100, 400 * c + 300, 100));
        strokes.push_back(line_stroke(400 * c + 150, 0, 400 * c + 150, 300));
    }
    std::vector<int> answers;
    for (size_t n = 1; n <= strokes.size(); ++n) {
        const auto list = surface_list(strokes, n);
        answers.push_back(QZHWRIsRecogInk(h.get(), list.data(), static_cast<int16_t>(n - 1)));
    }
    // The first segment start (stroke 3) does not trigger; the second (stroke 5) does, and the fourth,
    // two strokes after the third, waits for three strokes since the last trigger.
    EXPECT_EQ(answers, (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(trigger(h).splitCount, 3);
    EXPECT_EQ(trigger(h).maxExtent, 301);
}

TEST(OnLineTime, SplitStrokeRules) {
    LinesHandle h;
    p::RecogTrigger t{};
    t.maxExtent = 300;
    const int32_t boxMin[2] = {1000, 1000}, boxMax[2] = {1300, 1300};
    struct {
        int32_t minX, minY, maxX, maxY;
        int want;
    } const cases[] = {
        {1310, 1200, 1330, 1220, 0},  // small, just right of the box, top below its middle
        {1310, 1100, 1330, 1120, 1},  // the same small stroke with its top above the middle
        {1310, 1200, 1500, 1220, 1},  // wide enough to be a character of its own
        {300, 1700, 500, 1800, 1},    // far left and below: a new line of writing
        {700, 1700, 900, 1800, 0},    // left and below, but not far enough left
        {300, 1200, 500, 1300, 0},    // far left at the same height
    };
    for (const auto& c : cases) {
        const int32_t smin[2] = {c.minX, c.minY}, smax[2] = {c.maxX, c.maxY};
        EXPECT_EQ(p::isSplitStrokeOnlineTime(h.get(), t, boxMin, boxMax, smin, smax), c.want)
            << c.minX << "," << c.minY;
    }
    EXPECT_EQ(p::GetThDistByResolution(h.get(), 0), 112);
    QZHWRSetResolution(h.get(), 640, 480);
    EXPECT_EQ(p::GetThDistByResolution(h.get(), 0), 75);
    QZHWRSetResolution(h.get(), 800, 600);
    EXPECT_EQ(p::GetThDistByResolution(h.get(), 0), 93);
    EXPECT_EQ(p::GetThDistByResolution(h.get(), 1), 120);
}

TEST(OnLineTime, ReplayRecognisesAsItGoesAndReusesEarlierWork) {
    LinesHandle h;
    const auto strokes = concat(concat(char_strokes(0x5927, 0, 0, 40), char_strokes(0x5C71, 500, 0, 40)),
                                char_strokes(0x6728, 1000, 0, 40));
    std::vector<int16_t> buffer(8192, 0);
    int recognitions = 0;
    int lastRecognised = -1;
    for (size_t n = 1; n <= strokes.size(); ++n) {
        const auto list = surface_list(strokes, n);
        const int16_t last = static_cast<int16_t>(n - 1);
        if (QZHWRIsRecogInk(h.get(), list.data(), last) != 1) continue;
        ASSERT_EQ(QZHWRProcessOnLineTimeR(h.get(), 1, list.data(), last, buffer.data(), 8192, 5), 0);
        EXPECT_EQ(saved(h).savedStrokeCount, static_cast<int16_t>(n));
        ++recognitions;
        lastRecognised = last;
    }
    EXPECT_GE(recognitions, 1);
    const auto list = surface_list(strokes, strokes.size());
    const int16_t last = static_cast<int16_t>(strokes.size() - 1);
    // The end of writing: once more without asking when strokes came after the last recognition.
    if (lastRecognised != last) {
        ASSERT_EQ(QZHWRProcessOnLineTimeR(h.get(), 1, list.data(), last, buffer.data(), 8192, 5), 0);
    }
    const auto lines = read_result45(buffer.data(), true);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(first_codes(lines[0]), (std::vector<uint16_t>{0x5927, 0x5C71, 0x6728}));
    EXPECT_EQ(QZHWRProcessOnLineTimeR(h.get(), 1, list.data(), last, buffer.data(), 8192, 5), 254);
    EXPECT_GT(saved(h).savedCacheCount, 0);

    // From scratch, the whole ink at once reads the same.
    EXPECT_EQ(QZHWRFinalProcessOnLineTimeR(h.get()), 0);
    EXPECT_EQ(saved(h).savedStrokeCount, 0);
    std::vector<int16_t> fresh(8192, 0);
    ASSERT_EQ(QZHWRProcessOnLineTimeR(h.get(), 1, list.data(), last, fresh.data(), 8192, 5), 0);
    EXPECT_EQ(first_codes(read_result45(fresh.data(), true)[0]),
              (std::vector<uint16_t>{0x5927, 0x5C71, 0x6728}));
    EXPECT_EQ(QZHWRProcessOnLineTimeR(h.get(), 1, list.data(), last, nullptr, 8192, 5), 10);
}

TEST(OnLineTime, APageRecognisedOnTheHandleMeanwhileStartsTheRunAfresh) {
    LinesHandle h;
    const auto strokes = concat(char_strokes(0x5341, 0, 0, 40), char_strokes(0x53E3, 500, 0, 40));
    std::vector<int16_t> buffer(8192, 0);
    auto list = surface_list(strokes, 2);
    ASSERT_EQ(QZHWRProcessOnLineTimeR(h.get(), 1, list.data(), 1, buffer.data(), 8192, 5), 0);
    // The final process lays its line work area over the kept state.
    std::vector<point_type> page = page_list(strokes);
    ASSERT_EQ(QZHWRProcessPageSRF(h.get(), 1, page.data(), buffer.data(), 8192, 5), 0);
    EXPECT_EQ(saved(h).savedStrokeCount, 0);
    list = surface_list(strokes, strokes.size());
    ASSERT_EQ(QZHWRProcessOnLineTimeR(h.get(), 1, list.data(), static_cast<int16_t>(strokes.size() - 1),
                                      buffer.data(), 8192, 5),
              0);
    EXPECT_EQ(first_codes(read_result45(buffer.data(), true)[0]), (std::vector<uint16_t>{0x5341, 0x53E3}));
}

TEST(OnLineTime, ALastStrokeBeyondTheListReadsNothingPastItsEnd) {
    LinesHandle h;
    const auto strokes = char_strokes(0x5341, 0, 0, 40);
    // Exactly sized: any read past the end marker is caught by the address sanitizer.
    for (const point_type end : {point_type{-1, 0}, point_type{-2, -2}}) {
        EXPECT_EQ(QZHWRFinalProcessOnLineTimeR(h.get()), 0);
        std::vector<point_type> list;
        for (const Stroke& s : strokes) {
            list.insert(list.end(), s.begin(), s.end());
            list.push_back({-1, -1});
        }
        if (end.y == 0)
            list.back() = end;
        else
            list.push_back(end);
        list.shrink_to_fit();
        EXPECT_EQ(QZHWRIsRecogInk(h.get(), list.data(), 40), 0);
        EXPECT_EQ(trigger(h).walkedStrokes, 2);
        std::vector<int16_t> buffer(8192, 0);
        ASSERT_EQ(QZHWRProcessOnLineTimeR(h.get(), 1, list.data(), 40, buffer.data(), 8192, 5), 0);
        EXPECT_EQ(saved(h).savedStrokeCount, 2);
        EXPECT_EQ(QZHWRProcessOnLineTimeR(h.get(), 1, list.data(), 40, buffer.data(), 8192, 5), 254);
        EXPECT_EQ(QZHWRIsRecogInk(h.get(), list.data(), 40), 0);
    }
}

TEST(OnLineTime, TheResumeIndexStaysWithinSixteenBits) {
    LinesHandle h;
    // Three long strokes of more than 32,767 point slots in all.
    std::vector<point_type> list;
    for (int s = 0; s < 3; ++s) {
        for (int i = 0; i < 12000; ++i)
            list.push_back({static_cast<int16_t>(i % 1000), static_cast<int16_t>(100 * s + i / 1000)});
        list.push_back({-1, -1});
    }
    list.back().y = 0;
    for (int16_t last = 0; last < 3; ++last) {
        QZHWRIsRecogInk(h.get(), list.data(), last);
        EXPECT_GE(trigger(h).resumePoint, 0);
    }
    EXPECT_EQ(trigger(h).walkedStrokes, 2);
    EXPECT_EQ(trigger(h).resumePoint, 24002);
}

}  // namespace
}  // namespace hwrtest

// Kernel result buffers to result records: the unit kinds, their codes, scores and flags, and their ink.
#include <gtest/gtest.h>

#include <memory>

#include "qzrecognizer/point_list.h"
#include "qzrecognizer/result_convert.h"

namespace {

using namespace recognizer;
using Words = std::vector<std::int16_t>;

struct Unit {
    int kind;
    std::vector<std::uint16_t> codes;
    std::vector<std::int16_t> ai;
    std::vector<std::uint16_t> type;
    std::vector<int> strokePoints;  // points of each stroke of the unit's ink
    std::vector<std::pair<int, int>> firstPoints;
};

// Reads a record into plain values and frees it.
std::vector<Unit> take(RecogResultStructEx* rec) {
    std::vector<Unit> units;
    if (!rec) return units;
    for (int i = 0; i < rec->count; ++i) {
        const WordRecogResult& w = rec->results[i];
        Unit u;
        u.kind = w.taskType;
        u.codes.assign(w.word, w.word + w.counter);
        const int values = (w.taskType == 1 || w.taskType == 2) ? w.counter : 1;
        u.ai.assign(w.AI, w.AI + values);
        u.type.assign(w.type, w.type + values);
        for (int s = 0; s < w.recogStrokes.iCount; ++s) {
            const tagOneStroke& st = w.recogStrokes.strokes[s];
            u.strokePoints.push_back(st.iPointCount);
            if (st.iPointCount > 0) u.firstPoints.emplace_back(st.points[0].x, st.points[0].y);
        }
        units.push_back(u);
    }
    freeRecogResultEx(rec);
    return units;
}

Words padded(Words w) {
    w.resize(kResultWords, 0);
    return w;
}

// Five one-point strokes at x = 1 .. 5.
std::vector<point_type> fiveStrokes() {
    StrokeList strokes;
    for (int i = 1; i <= 5; ++i)
        strokes.push_back({{double(i), 0}});
    return pageFormatList(strokes);
}

std::vector<Unit> single(const Words& pairs) {
    const Words out = padded(pairs);
    auto r = std::make_unique<RecogResultStruct>();
    ConvertCodeArray2RecogResultStruct(out.data(), out.size(), r.get());
    const auto points = fiveStrokes();
    RecogResultStructEx* rec = nullptr;
    GetRecogResultExFormat(&rec, r.get(), points.data(), static_cast<std::int32_t>(points.size()));
    return take(rec);
}

std::vector<Unit> segment(const SegmentResultStruct& s) {
    const auto points = fiveStrokes();
    RecogResultStructEx* rec = nullptr;
    GetRecogResultExFormat(&rec, &s, points.data(), static_cast<std::int32_t>(points.size()));
    return take(rec);
}

std::vector<Unit> lineTime(const Words& page) {
    const Words buf = padded(page);
    auto s = std::make_unique<SegmentResultStruct>();
    ConvertLineTimeRecog(buf.data(), buf.size(), s.get());
    return segment(*s);
}

TEST(SingleResultTest, CodeSequenceBecomesKind3) {
    const auto u = single({-1, -1, 0x61, -1, 0x62, -1, 0});
    ASSERT_EQ(u.size(), 1u);
    EXPECT_EQ(u[0].kind, 3);
    EXPECT_EQ(u[0].codes, (std::vector<std::uint16_t>{0x61, 0x62}));
    EXPECT_EQ(u[0].ai, (std::vector<std::int16_t>{-1}));
    EXPECT_EQ(u[0].type, (std::vector<std::uint16_t>{0x8000}));
    EXPECT_EQ(u[0].strokePoints.size(), 5u);
}

TEST(SingleResultTest, NoResultCodeIsAnOrdinaryCandidate) {
    const auto u = single({static_cast<std::int16_t>(0xFF1F), -1, 0});
    ASSERT_EQ(u.size(), 1u);
    EXPECT_EQ(u[0].kind, 1);
    EXPECT_EQ(u[0].codes, (std::vector<std::uint16_t>{0xFF1F}));
    EXPECT_EQ(u[0].type, (std::vector<std::uint16_t>{0}));
}

TEST(SingleResultTest, LoneGestureBecomesKind4) {
    const auto u = single({8, -1, 0});
    ASSERT_EQ(u.size(), 1u);
    EXPECT_EQ(u[0].kind, 4);
    EXPECT_EQ(u[0].codes, (std::vector<std::uint16_t>{8}));
    EXPECT_EQ(u[0].ai, (std::vector<std::int16_t>{0}));
    EXPECT_EQ(u[0].type, (std::vector<std::uint16_t>{0x80}));
}

TEST(SingleResultTest, TenCandidatesKeepSixScores) {
    Words pairs;
    for (int i = 0; i < 10; ++i) {
        pairs.push_back(static_cast<std::int16_t>(0x4E00 + i));
        pairs.push_back(static_cast<std::int16_t>(i + 1));
    }
    const auto u = single(pairs);
    ASSERT_EQ(u.size(), 1u);
    EXPECT_EQ(u[0].kind, 1);
    EXPECT_EQ(u[0].codes.size(), 10u);
    EXPECT_EQ(u[0].ai, (std::vector<std::int16_t>{1, 2, 3, 4, 5, 6, 0, 0, 0, 0}));
    EXPECT_EQ(u[0].type, std::vector<std::uint16_t>(10, 0));
}

TEST(SingleResultTest, EmptyOutputGivesUnitWithoutCodes) {
    const auto u = single({0});
    ASSERT_EQ(u.size(), 1u);
    EXPECT_EQ(u[0].kind, 1);
    EXPECT_TRUE(u[0].codes.empty());
}

TEST(SegmentResultTest, PageItemsGetTheirStrokeRanges) {
    const Words result = padded({2, 2, 0x4E00, 1, 0x4E01, 2, 1, 0x4E8C, 5, 0});
    tagStructBoundBox bound[HWR_BOUND_BOXES] = {};
    bound[0].last_stroke = 2;
    bound[1].last_stroke = 5;
    auto s = std::make_unique<SegmentResultStruct>();
    SegmentResultFromItems(result.data(), result.size(), bound, s.get());
    EXPECT_EQ(s->flag, 0);
    const auto u = segment(*s);
    ASSERT_EQ(u.size(), 2u);
    EXPECT_EQ(u[0].kind, 2);
    EXPECT_EQ(u[0].codes, (std::vector<std::uint16_t>{0x4E00, 0x4E01}));
    EXPECT_EQ(u[0].ai, (std::vector<std::int16_t>{1, 2}));
    EXPECT_EQ(u[0].firstPoints, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}}));
    EXPECT_EQ(u[1].codes, (std::vector<std::uint16_t>{0x4E8C}));
    EXPECT_EQ(u[1].firstPoints, (std::vector<std::pair<int, int>>{{3, 0}, {4, 0}, {5, 0}}));
}

TEST(SegmentResultTest, OneItemWithOneCandidateIsAGesture) {
    const Words result = padded({1, 1, 0x4E00, 7, 0});
    tagStructBoundBox bound[HWR_BOUND_BOXES] = {};
    bound[0].last_stroke = 5;
    auto s = std::make_unique<SegmentResultStruct>();
    SegmentResultFromItems(result.data(), result.size(), bound, s.get());
    EXPECT_EQ(s->flag, 0x80);
    const auto u = segment(*s);
    ASSERT_EQ(u.size(), 1u);
    EXPECT_EQ(u[0].kind, 4);
    EXPECT_EQ(u[0].codes, (std::vector<std::uint16_t>{0x4E00}));
    EXPECT_EQ(u[0].type, (std::vector<std::uint16_t>{0x80}));
    EXPECT_EQ(u[0].strokePoints.size(), 5u);
}

TEST(SegmentResultTest, SequenceItemBecomesKind3) {
    auto s = std::make_unique<SegmentResultStruct>();
    s->count = 1;
    const std::uint16_t items[] = {0x8003, 'a', 0xFFFF, 'b', 0xFFFF, 'c', 0xFFFF};
    std::copy(std::begin(items), std::end(items), s->items);
    s->splitIndex[0] = 5;
    const auto u = segment(*s);
    ASSERT_EQ(u.size(), 1u);
    EXPECT_EQ(u[0].kind, 3);
    EXPECT_EQ(u[0].codes, (std::vector<std::uint16_t>{'a', 'b', 'c'}));
    EXPECT_EQ(u[0].ai, (std::vector<std::int16_t>{0}));
    EXPECT_EQ(u[0].type, (std::vector<std::uint16_t>{0}));
}

TEST(SegmentResultTest, StrokesAfterTheLastSplitBelongToNoUnit) {
    auto s = std::make_unique<SegmentResultStruct>();
    s->count = 2;
    const std::uint16_t items[] = {2, 'a', 1, 'b', 2, 2, 'c', 1, 'd', 2};
    std::copy(std::begin(items), std::end(items), s->items);
    s->splitIndex[0] = 2;
    s->splitIndex[1] = 3;
    const auto u = segment(*s);
    ASSERT_EQ(u.size(), 2u);
    EXPECT_EQ(u[0].firstPoints, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}}));
    EXPECT_EQ(u[1].firstPoints, (std::vector<std::pair<int, int>>{{3, 0}}));
}

TEST(SegmentResultTest, SplitIndexThatDoesNotMoveOnLeavesLaterUnitsTheirInk) {
    auto s = std::make_unique<SegmentResultStruct>();
    s->count = 3;
    const std::uint16_t items[] = {1, 'a', 1, 1, 'b', 1, 1, 'c', 1};
    std::copy(std::begin(items), std::end(items), s->items);
    const std::uint16_t split[] = {2, 2, 5};
    std::copy(std::begin(split), std::end(split), s->splitIndex);
    const auto u = segment(*s);
    ASSERT_EQ(u.size(), 3u);
    EXPECT_EQ(u[0].strokePoints.size(), 2u);
    EXPECT_TRUE(u[1].strokePoints.empty());
    EXPECT_EQ(u[2].firstPoints, (std::vector<std::pair<int, int>>{{3, 0}, {4, 0}, {5, 0}}));
}

TEST(SegmentResultTest, ZeroItemsGiveNoUnits) {
    auto s = std::make_unique<SegmentResultStruct>();
    EXPECT_TRUE(segment(*s).empty());
    s->count = -3;
    EXPECT_TRUE(segment(*s).empty());
}

// line count 1; kind, box, character count; per character box, count word, pairs, stroke count, strokes
TEST(LineTimeResultTest, CharactersWithCumulativeStrokeCounts) {
    const auto u = lineTime({1, 0x1000, 0, 0, 9, 9,      2,                      //
                             0, 0,      4, 4, 2, 0x4E00, 3, 0x4E01, 4, 2, 0, 1,  //
                             5, 0,      9, 9, 1, 0x4E8C, 6, 3,      2, 3, 4,     //
                             0});
    ASSERT_EQ(u.size(), 2u);
    EXPECT_EQ(u[0].kind, 2);
    EXPECT_EQ(u[0].codes, (std::vector<std::uint16_t>{0x4E00, 0x4E01}));
    EXPECT_EQ(u[0].ai, (std::vector<std::int16_t>{3, 4}));
    EXPECT_EQ(u[0].strokePoints.size(), 2u);
    EXPECT_EQ(u[1].codes, (std::vector<std::uint16_t>{0x4E8C}));
    EXPECT_EQ(u[1].strokePoints.size(), 3u);
}

TEST(LineTimeResultTest, EmptySequenceBecomesOneCodeSequence) {
    const auto u = lineTime(
        {1, 0x1000, 0, 0, 9, 9, 1, 0, 0, 9, 9, static_cast<std::int16_t>(0x8001), 0x3001, -1, 1, 0, 0});
    ASSERT_EQ(u.size(), 1u);
    EXPECT_EQ(u[0].kind, 3);
    EXPECT_EQ(u[0].codes, (std::vector<std::uint16_t>{0x3001}));
}

TEST(LineTimeResultTest, LoneGestureBecomesKind4) {
    const auto u = lineTime({1, 0x1000, 0, 0, 9, 9, 1, 0, 0, 9, 9, 2, 13, -1, 'a', 5, 1, 0, 0});
    ASSERT_EQ(u.size(), 1u);
    EXPECT_EQ(u[0].kind, 4);
    EXPECT_EQ(u[0].codes, (std::vector<std::uint16_t>{13}));
}

TEST(LineTimeResultTest, GestureInsideALineKeepsTheItemsAfterIt) {
    const auto u = lineTime({1, 0x1000, 0, 0, 9, 9,      2,                    //
                             0, 0,      4, 4, 2, 8,      -1, 'b',    5, 1, 0,  //
                             5, 0,      9, 9, 2, 0x4E00, 1,  0x4E01, 2, 1, 1,  //
                             0});
    ASSERT_EQ(u.size(), 2u);
    EXPECT_EQ(u[0].kind, 2);
    EXPECT_EQ(u[0].codes, (std::vector<std::uint16_t>{8}));
    EXPECT_EQ(u[1].kind, 2);
    EXPECT_EQ(u[1].codes, (std::vector<std::uint16_t>{0x4E00, 0x4E01}));
    EXPECT_EQ(u[1].type, (std::vector<std::uint16_t>{0x80, 0x80}));
}

TEST(LineTimeResultTest, CountsRunningPastTheBufferStopTheReading) {
    Words page(kResultWords, 0);
    page[0] = 1;
    page[6] = 100;
    for (std::size_t i = 7; i < page.size(); ++i)
        page[i] = 0x7000;  // every count word claims more data than the buffer holds
    auto s = std::make_unique<SegmentResultStruct>();
    ConvertLineTimeRecog(page.data(), page.size(), s.get());
    EXPECT_EQ(s->count, 0);
}

TEST(ResultRecordTest, FreeingAnAbsentRecordDoesNothing) {
    freeRecogResultEx(nullptr);
    RecogResultStructEx* rec = nullptr;
    GetRecogResultExFormat(&rec, static_cast<const RecogResultStruct*>(nullptr), nullptr, 0);
    EXPECT_EQ(rec, nullptr);
}

TEST(ResultRecordTest, FilterGestureKnowsFourCodes) {
    for (std::uint16_t g : {13, 8, 32, 16})
        EXPECT_EQ(filterGesture(g), g);
    for (int c : {0, 9, int('a'), 0x4E00})
        EXPECT_EQ(filterGesture(std::uint16_t(c)), 0);
}

}  // namespace

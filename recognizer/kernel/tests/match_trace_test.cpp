// The match trace tools read after a recognition: the template records before the final rules, the
// stroke range and the limits that cut the ink (the 998-entry point list, the HMM stage's 1,000 points).
#include <hwrkernel/last_result.h>

#include "kernel_fixture.h"

namespace hwrtest {
namespace {

using hwr::fixture::characters;
using hwr::fixture::page_ink;

// The fixture with HMM tables over every template.
const std::vector<uint8_t>& trace_hmm_bytes() {
    static const std::vector<uint8_t> bytes = [] {
        hwr::fixture::DataOptions o;
        o.hmm = true;
        return hwr::fixture::build_data_file(characters(), o);
    }();
    return bytes;
}

// A page list of `strokes` strokes of `points` points each, the strokes `gap` apart.
std::vector<point_type> zigzags(int strokes, int points, int gap) {
    std::vector<point_type> ink;
    for (int s = 0; s < strokes; ++s) {
        for (int i = 0; i < points; ++i)
            ink.push_back({static_cast<int16_t>(20 + (s % 6) * gap + (i % 2) * 3),
                           static_cast<int16_t>(20 + (s / 6) * gap + i * 2)});
        ink.push_back({-1, -1});
    }
    ink.push_back({-2, -2});
    return ink;
}

TEST(MatchTrace, HoldsTheRecordsTheFirstCandidateCameFrom) {
    MappedFile file(trace_hmm_bytes());
    Handle k(file.base());
    ASSERT_EQ(k.setUp(), 0);
    const auto& zhong = fixture_character(0x4E2D);
    const auto codes = k.recognize(page_ink(zhong));
    ASSERT_TRUE(first_is(codes, 0x4E2D));
    const hwr::inspect::MatchTrace* t = hwr::inspect::last_match(k.get());
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->featuresReady);
    EXPECT_FALSE(t->alnumSet);
    EXPECT_FALSE(t->inputCut);
    EXPECT_EQ(t->strokeCount, static_cast<int16_t>(zhong.strokes.size()));
    EXPECT_LE(t->minStrokes, t->strokeCount);
    EXPECT_GE(t->maxStrokes, t->strokeCount);
    ASSERT_GT(t->count, 0);
    EXPECT_EQ(t->records[0].code, 0x4E2D);
    EXPECT_TRUE(t->hmmRan);
    for (int i = 1; i < t->count; ++i)
        EXPECT_LE(t->records[i - 1].total, t->records[i].total) << i;
    // A letter with a letters-only type: the alphanumeric set, letter codes only.
    ASSERT_EQ(QZHWRSetType(k.get(), 0x7), 0);
    ASSERT_TRUE(first_is(k.recognize(page_ink(fixture_character('h'))), 'h'));
    EXPECT_TRUE(t->alnumSet);
    EXPECT_EQ(t->type, 0x7u);
    EXPECT_EQ(t->records[0].code, 'h');
    for (int i = 0; i < t->count; ++i)
        EXPECT_LT(t->records[i].code, 0x80);
}

TEST(MatchTrace, SaysWhenTheInkWasCutOrTheHmmStageGaveUp) {
    MappedFile file(trace_hmm_bytes());
    Handle k(file.base());
    ASSERT_EQ(k.setUp(), 0);
    // 30 strokes of 40 points: past the 998 entries of the work point list.
    k.recognize(zigzags(30, 40, 120));
    const hwr::inspect::MatchTrace* t = hwr::inspect::last_match(k.get());
    EXPECT_TRUE(t->inputCut);
    // 4 strokes of 200 points fit the list (805 entries), but with the pen-up moves between them filled in
    // their trajectory runs past 1,000 points; 150 points a stroke stay within it.
    k.recognize(zigzags(4, 200, 160));
    EXPECT_FALSE(t->inputCut);
    EXPECT_TRUE(t->featuresReady);
    EXPECT_TRUE(t->hmmSkipped);
    EXPECT_FALSE(t->hmmRan);
    k.recognize(zigzags(4, 150, 160));
    EXPECT_FALSE(t->hmmSkipped);
    EXPECT_TRUE(t->hmmRan);
    // A fixture character does neither.
    k.recognize(page_ink(characters().front()));
    EXPECT_FALSE(t->inputCut);
    EXPECT_FALSE(t->hmmSkipped);
    EXPECT_TRUE(t->hmmRan);
}

}  // namespace
}  // namespace hwrtest

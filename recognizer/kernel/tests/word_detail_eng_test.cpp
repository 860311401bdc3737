// English detail matching on real ink, English build: the hump of an 'h' read from where its turn of
// type 9 lies.
#define HWR_ENGLISH_BUILD 1
#include <hwrfeature/raw_input.h>

#include "word_fixture.h"
#include "words/cursive.h"
#include "words/word_stages.h"
#include "words/word_strings.h"

namespace hwrtest {
namespace {

namespace e = hwr::eng;

TEST(EnglishDetail, AnHWhoseTurnLiesInItsTopThirdBecomesN) {
    MappedFile file(letter_data());
    Handle k(file.base(), kEnglish);
    ASSERT_EQ(k.setUp(3), 0);
    // Down, back up half way, over a hump and down again: 300 units high from y = 100.
    const Stroke h = pen_stroke({{200, 100}, {200, 400}, {200, 250}, {300, 230}, {350, 300}, {350, 400}});
    struct Case {
        int y;  // where the type-9 turn lies
        char first;
    };
    for (const Case& c : {Case{148, 'n'}, Case{196, 'n'}, Case{300, 'h'}}) {
        e::ResetRecognitionForZorvik(k.get());
        e::ResetSegment(k.get());
        const std::vector<point_type> ink = ink_list({h});
        hwr::append_strokes(e::state_of(k.get())->f, ink.data());
        e::WordSegParam w{};
        e::SetParam(w, k.get(), 1);
        w.segments[0] = {0, 0};
        w.segmentCount = 1;
        int at = 0;
        while (h[static_cast<size_t>(at)].y < c.y)
            ++at;
        e::StrokeCutInfo& cut = w.strokeCuts[0];
        cut = e::StrokeCutInfo{};
        cut.pointSlots = static_cast<int16_t>(h.size());
        cut.turnCount = 1;
        cut.turnPoint[0] = static_cast<int16_t>(at);
        cut.turnType[0] = 9;
        e::SegBlock b{};
        b.candCount = 2;
        b.candCode[0] = 'h', b.candCode[1] = 'n';
        b.candDist[0] = 200, b.candDist[1] = 220;
        b.candRecord[0] = b.candRecord[1] = -1;
        b.candVariant[0] = b.candVariant[1] = -1;
        e::EngHWR_Detail_Matching(w, 1, 0, 1, nullptr, 'x', &b);
        EXPECT_EQ(b.candCode[0], c.first) << c.y;
    }
}

}  // namespace
}  // namespace hwrtest

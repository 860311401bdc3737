// English detail matching on real ink, English build: the hump of an 'h' read from where its turn of
// type 9 lies, also when the letter is a later piece of a joined stroke, and the loop of a 'b'.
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

TEST(EnglishDetail, ALaterPieceOfAJoinedStrokeIsJudgedByItsOwnTurns) {
    MappedFile file(letter_data());
    Handle k(file.base(), kEnglish);
    ASSERT_EQ(k.setUp(3), 0);
    // A small arch written first, then, without lifting the pen, an 'h' 300 units high from y = 100: the
    // stroke is cut where the arch comes down, and the 'h' is its second piece.
    const Stroke joined = pen_stroke({{100, 300},
                                      {130, 200},
                                      {160, 300},
                                      {200, 100},
                                      {200, 400},
                                      {200, 250},
                                      {300, 230},
                                      {350, 300},
                                      {350, 400}});
    auto index_of = [&](point_type p) {
        for (size_t i = 0; i < joined.size(); ++i)
            if (joined[i].x == p.x && joined[i].y == p.y) return static_cast<int>(i);
        return -1;
    };
    const int cut = index_of({160, 300}), archTop = index_of({130, 200});
    ASSERT_GT(cut, archTop);
    // The first point of the 'h' at or below y, on its first stem.
    auto on_stem = [&](int y) {
        int i = index_of({200, 100});
        while (joined[static_cast<size_t>(i)].y < y)
            ++i;
        return i;
    };
    struct Turn {
        int point, type;
    };
    struct Case {
        const char* what;
        std::vector<Turn> turns;
        uint16_t code0, code1;
        int t;
        char first;
    };
    const Case cases[] = {
        // The arch's own type-9 turn comes first on the stroke; the 'h' is judged by the one in its piece.
        {"hump high in the h", {{archTop, 9}, {on_stem(148), 9}}, 'h', 'n', 'x', 'n'},
        {"hump low in the h", {{archTop, 9}, {on_stem(300), 9}}, 'h', 'n', 'x', 'h'},
        {"only the arch has a hump turn", {{archTop, 9}}, 'h', 'n', 'x', 'h'},
        // A loop turn anywhere on the stroke makes a 'v' read with a 'b' beside it a 'b'.
        {"loop turn earlier on the stroke", {{archTop, 11}}, 'v', 'b', 'b', 'b'},
        {"no loop turn", {{archTop, 9}}, 'v', 'b', 'b', 'v'},
    };
    for (const Case& c : cases) {
        e::ResetRecognitionForZorvik(k.get());
        e::ResetSegment(k.get());
        const std::vector<point_type> ink = ink_list({joined});
        hwr::append_strokes(e::state_of(k.get())->f, ink.data());
        e::WordSegParam w{};
        e::SetParam(w, k.get(), 1);
        w.segments[0] = {0, 0};
        w.segments[1] = {0, 1};
        w.segmentCount = 2;
        e::StrokeCutInfo& info = w.strokeCuts[0];
        info = e::StrokeCutInfo{};
        info.pointSlots = static_cast<int16_t>(joined.size());
        info.cutCount = 1;
        info.cutPoint[0] = static_cast<int16_t>(cut);
        info.cutKind[0] = 4;
        info.turnCount = static_cast<int16_t>(c.turns.size());
        for (size_t i = 0; i < c.turns.size(); ++i) {
            info.turnPoint[i] = static_cast<int16_t>(c.turns[i].point);
            info.turnType[i] = static_cast<int16_t>(c.turns[i].type);
        }
        e::SegBlock b{};
        b.candCount = 2;
        b.candCode[0] = c.code0, b.candCode[1] = c.code1;
        b.candDist[0] = 200, b.candDist[1] = 220;
        b.candRecord[0] = b.candRecord[1] = -1;
        b.candVariant[0] = b.candVariant[1] = -1;
        e::EngHWR_Detail_Matching(w, 1, 1, 1, nullptr, c.t, &b);
        EXPECT_EQ(b.candCode[0], c.first) << c.what;
    }
}

}  // namespace
}  // namespace hwrtest

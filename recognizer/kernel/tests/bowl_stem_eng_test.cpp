// Merge preference on real ink, English build: a bowl and its stem written in one stroke and cut at the
// bowl's foot are read as one letter, a or d, when the stem comes back to where the bowl began; an open
// c joined to an l stays two letters. A piece read c whose ink loops is read e.
#define HWR_ENGLISH_BUILD 1
#include <hwrfeature/raw_input.h>

#include <algorithm>
#include <string>

#include "word_fixture.h"
#include "words/cursive.h"
#include "words/word_stages.h"
#include "words/word_strings.h"

namespace hwrtest {
namespace {

namespace e = hwr::eng;

// A block of the given candidates at the given distances, in the box of the given points.
void setBlock(e::SegBlock& b, const std::vector<point_type>& points, const std::string& codes,
              std::initializer_list<int> distances) {
    b = e::SegBlock{};
    b.left = b.top = 32767;
    for (const point_type p : points) {
        b.left = std::min(b.left, p.x), b.top = std::min(b.top, p.y);
        b.right = std::max(b.right, p.x), b.bottom = std::max(b.bottom, p.y);
    }
    int k = 0;
    for (const int d : distances) {
        b.candCode[k] = static_cast<uint8_t>(codes[static_cast<size_t>(k)]);
        b.candDist[k] = static_cast<uint16_t>(d);
        b.candVariant[k] = -1;
        b.candRecord[k] = -1;
        ++k;
    }
    b.candCount = static_cast<uint16_t>(k);
    b.score = b.candDist[0];
}

TEST(BowlAndStem, AClosedBowlAndItsStemReadAsOneLetter) {
    MappedFile file(letter_data());
    Handle k(file.base(), kEnglish);
    ASSERT_EQ(k.setUp(3), 0);
    // The bowl, 100 units high from y = 100, begins at its top right, runs round to its foot, where the
    // stroke is cut; the second piece goes up from the foot and down again.
    const std::vector<point_type> closedBowl = {{290, 110}, {250, 100}, {210, 120}, {200, 150},
                                                {210, 185}, {250, 200}, {290, 195}};
    const std::vector<point_type> openBowl = {{260, 110}, {220, 100}, {200, 130},
                                              {205, 180}, {240, 200}, {280, 195}};
    struct Case {
        const char* what;
        std::vector<point_type> bowl, stem;
        std::string mergedCodes;
        std::string first;
        int distance;
    };
    // The pieces read apart cost c 250 and l 200, a mean of 225.
    const Case cases[] = {
        {"stem back up to the bowl's start: a", closedBowl, {{295, 105}, {300, 200}}, "uad", "a", 185},
        {"stem up past the bowl's top: d", closedBowl, {{295, 0}, {305, 200}}, "uad", "d", 185},
        // A c joined to a looped l: the upstroke passes 60 units from the c's start.
        {"open c joined to an l", openBowl, {{400, 0}, {380, 200}}, "uad", "u", 280},
        {"closed bowl, no a or d offered", closedBowl, {{295, 105}, {300, 200}}, "unm", "u", 280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<point_type> corners = c.bowl;
        corners.insert(corners.end(), c.stem.begin(), c.stem.end());
        const Stroke stroke = pen_stroke(corners);
        const point_type foot = c.bowl.back();
        int cut = 0;
        while (stroke[static_cast<size_t>(cut)].x != foot.x || stroke[static_cast<size_t>(cut)].y != foot.y)
            ++cut;
        e::ResetRecognitionForZorvik(k.get());
        e::ResetSegment(k.get());
        const std::vector<point_type> ink = ink_list({stroke});
        hwr::append_strokes(e::state_of(k.get())->f, ink.data());
        e::WordSegParam w{};
        e::SetParam(w, k.get(), 1);
        w.segments[0] = {0, 0};
        w.segments[1] = {0, 1};
        w.segmentCount = 2;
        e::StrokeCutInfo& info = w.strokeCuts[0];
        info = e::StrokeCutInfo{};
        info.pointSlots = static_cast<int16_t>(stroke.size());
        info.cutCount = 1;
        info.cutPoint[0] = static_cast<int16_t>(cut);
        info.cutKind[0] = 4;
        std::vector<point_type> stem = c.stem;
        stem.push_back(foot);
        setBlock(w.blocks[e::block_index(0, 1)], c.bowl, "c", {250});
        setBlock(w.blocks[e::block_index(1, 1)], stem, "l", {200});
        e::SegBlock& M = w.blocks[e::block_index(0, 2)];
        setBlock(M, corners, c.mergedCodes, {280, 300, 310});
        e::isFavorMerge(w, 0, 2, &M, 1000);
        EXPECT_EQ(codes_of(M).substr(0, 1), c.first);
        EXPECT_EQ(M.candDist[0], c.distance);
        if (c.first == "a" || c.first == "d") {
            EXPECT_EQ(M.score, c.distance);
        }
    }
}

TEST(BowlAndStem, APieceReadCWhoseInkLoopsReadsE) {
    MappedFile file(letter_data());
    Handle k(file.base(), kEnglish);
    ASSERT_EQ(k.setUp(3), 0);
    struct Case {
        const char* what;
        std::vector<point_type> corners;
        std::string codes;
        std::string first;
        int distance;
    };
    const Case cases[] = {
        // Up from the foot across to the bar's end, round the top, down the left across the lead-in, out.
        {"looped e",
         {{180, 200}, {300, 150}, {260, 100}, {210, 110}, {200, 160}, {230, 200}, {300, 195}},
         "cle",
         "e",
         240},
        {"open c", {{300, 110}, {250, 100}, {210, 120}, {200, 150}, {210, 185}, {300, 195}}, "cle", "c", 250},
        {"looped, e offered past the first four",
         {{180, 200}, {300, 150}, {260, 100}, {210, 110}, {200, 160}, {230, 200}, {300, 195}},
         "cliote",
         "c",
         250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Stroke stroke = pen_stroke(c.corners);
        e::ResetRecognitionForZorvik(k.get());
        e::ResetSegment(k.get());
        const std::vector<point_type> ink = ink_list({stroke});
        hwr::append_strokes(e::state_of(k.get())->f, ink.data());
        e::WordSegParam w{};
        e::SetParam(w, k.get(), 1);
        w.segments[0] = {0, 0};
        w.segmentCount = 1;
        e::StrokeCutInfo& info = w.strokeCuts[0];
        info = e::StrokeCutInfo{};
        info.pointSlots = static_cast<int16_t>(stroke.size());
        e::SegBlock& M = w.blocks[e::block_index(0, 1)];
        std::initializer_list<int> far = {250, 260, 270, 280, 290, 300};
        std::initializer_list<int> near = {250, 260, 270};
        setBlock(M, c.corners, c.codes, c.codes.size() > 3 ? far : near);
        e::isFavorMerge(w, 0, 1, &M, 1000);
        EXPECT_EQ(codes_of(M).substr(0, 1), c.first);
        EXPECT_EQ(M.candDist[0], c.distance);
    }
}

}  // namespace
}  // namespace hwrtest

// The kinds of character on either side of a Thai glyph, as the merging pass asks for them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alphaline/glyph_merging.h"
#include "thai_pass_fixture.h"

namespace alphaline::thai {
namespace {

// Builds one scripted line for each row of the table, sets the shape mask and zone level on its
// records, and asks FindMergeNeighbourTypes about the glyph at one index. The answer is checked in
// five parts: a type for each side, whether anything was stepped over there, and whether the
// looser second walk was needed. The merging pass itself does not run here.
class ThaiMergeNeighboursTest : public ThaiPassTest {};

// A glyph of a case: its reading ('_' a space entry), best distance, second distance and its shape mask
// and zone level.
struct Spec {
    std::u16string reading;
    // With these defaults, 500 against 900, a letter counts as reliable; doubtfulB loses that with
    // 1800 against 1900.
    std::uint16_t d0 = 500, d1 = 900;
    std::uint16_t mask = 2;
    std::uint8_t level = 128;
};

TEST_F(ThaiMergeNeighboursTest, NearestReliableNeighboursAndTheFallback) {
    const Spec doubtfulB{u"b", 1800, 1900, 4, 128};  // nearly tied, reaching the upper zone
    // Distances and mask are the defaults, so only the level of 1 sets this glyph apart: the walk
    // to the right passes it and takes type 8 from the 9 behind it.
    const Spec unsureA{u"a", 500, 900, 2, 1};        // no candidate fitted its zones
    struct Case {
        const char* name;
        std::vector<Spec> line;
        int at;
        std::uint8_t left, right;
        bool fallback, leftSkipped, rightSkipped;
    };
    const Case cases[] = {
        {"a stroke before a Thai letter is stepped over",
         {{u"\u0E01"}, {u"1"}, {u"a"}, {u"\u0E02\u0E48"}},
         2,
         1,
         1,
         false,
         true,
         false},
        {"a comma says nothing", {{u"\u0E01"}, {u","}, {u"a"}, {u"b"}}, 2, 0, 3, false, false, false},
        {"the walk ends at a comma behind the strokes",
         {{u"\u0E01"}, {u","}, {u"l"}, {u"a"}, {u"B"}},
         3,
         0,
         5,
         false,
         true,
         false},
        {"doubtful letters are stepped over",
         {{u"A"}, doubtfulB, {u"x"}, unsureA, {u"9"}},
         2,
         5,
         8,
         false,
         true,
         true},
        {"strokes up to spaces on both sides: the looser types of the neighbours",
         {{u"_"}, {u"l"}, {u"a"}, {u"o"}, {u"_"}},
         2,
         3,
         3,
         true,
         true,
         true},
        {"the looser walk keeps the type of the first weak glyph, a mark as none",
         {{u"_"}, {u"l"}, {u"`"}, {u"a"}, {u"_"}},
         3,
         0,
         0,
         true,
         true,
         false},
        {"a digit look-alike beside a digit look-alike gets no right type",
         {{u"_"}, {u"l"}, {u"o"}, {u"_"}},
         1,
         0,
         0,
         true,
         false,
         true},
    };
    for (const Case& c : cases) {
        resetLine();
        std::vector<ComponentRecord*> records;
        for (const Spec& s : c.line) {
            // A space entry has a single candidate, so d0 and d1 go unused for it, yet it still
            // gets the mask and level below.
            ComponentRecord* r = s.reading == u"_" ? space() : add({{s.reading, s.d0}, {u"z", s.d1}});
            r->zoneFlags = s.mask;
            r->zoneState = s.level;
            records.push_back(r);
        }
        // Looked up once the line is complete, since the walk to the right needs the next links.
        const ComponentRecord* C = records[c.at];
        const ContextTypes t = FindMergeNeighbourTypes(&context_, C, C->previous, C->next, State().classType);
        EXPECT_EQ(t.left, c.left) << c.name;
        EXPECT_EQ(t.right, c.right) << c.name;
        EXPECT_EQ(t.bothEmpty, c.fallback) << c.name;
        EXPECT_EQ(t.leftSkipped, c.leftSkipped) << c.name;
        EXPECT_EQ(t.rightSkipped, c.rightSkipped) << c.name;
    }
}

}  // namespace
}  // namespace alphaline::thai

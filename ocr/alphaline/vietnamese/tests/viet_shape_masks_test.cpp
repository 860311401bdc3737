// Shape masks and re-ranking with the Vietnamese tables: the readings a zone check keeps whatever the
// distances, the fit and misfit of the first candidate, and the class-taken masks of a mostly capital line
// whose capitals lie beyond the other builds' classes.
#include <gtest/gtest.h>

#include <string>

#include "alphaline/line_geometry.h"
#include "viet_record_line.h"

namespace alphaline::vietnamese {
namespace {

class VietShapeMaskTest : public VietRecordLine {};

TEST_F(VietShapeMaskTest, ReRankByShapeMask) {
    const struct {
        const char* what;
        Readings readings;
        std::uint16_t mask;
        int width, height;
        char16_t top;
        std::uint8_t zoneState;
    } cases[] = {
        {"a fitting first reading stays", {{'o', 1000}, {'O', 1010}}, 2, 10, 10, 'o', 128},
        {"no candidate fits", {{'o', 1000}, {'e', 1010}}, 8, 10, 10, 'o', 1},
        {"a lower-case reading is never replaced by a capital",
         {{'o', 1000}, {'O', 1010}},
         4,
         10,
         10,
         'o',
         1},
        {"a capital reading may be replaced by its small letter",
         {{'S', 1000}, {'s', 1010}},
         2,
         10,
         10,
         's',
         128},
        {"a misfit far better than the fit stays", {{'x', 1000}, {'l', 1500}}, 64, 4, 10, 'x', 1},
        {"a close fit is promoted", {{'x', 1000}, {'l', 1010}}, 64, 4, 10, 'l', 128},
        {"l against a backslash on a tall narrow glyph", {{'l', 1000}, {'\\', 1010}}, 8, 4, 10, 'l', 1},
        {"l against a backslash on a wider glyph", {{'l', 1000}, {'\\', 1010}}, 8, 6, 10, '\\', 128},
        {"a grave i against l", {{0x00EC, 1000}, {'l', 1010}}, 64, 4, 10, 0x00EC, 1},
        {"an acute i against l", {{0x00ED, 1000}, {'l', 1010}}, 64, 4, 10, 'l', 128},
    };
    for (const auto& c : cases) {
        restart();
        ComponentRecord* r = append(0, c.width - 1, 0, c.height - 1, c.readings);
        r->zoneFlags = c.mask;
        r->zoneState = 128;
        CheckCandidateAgainstZones(&context_, r);
        EXPECT_EQ(kClassToCode[r->candidates[0]], c.top) << c.what;
        EXPECT_EQ(r->zoneState, c.zoneState) << c.what;
    }
}

TEST_F(VietShapeMaskTest, ConfidentNOnACapitalLineIsMeasured) {
    const struct {
        const char16_t* others;
        bool taken;
    } cases[] = {
        // Capitals with marks (classes past the other builds' 176) make the line more than four fifths
        // capitals: the n is measured, not taken from its class.
        {u"\u1EC6\u1EF8\u1EA0\u0110", false},
        // Their small letters do not.
        {u"\u1EC7\u1EF9\u1EA1\u0111", true},
    };
    for (const auto& c : cases) {
        restart();
        // Three confidently read capitals, four more letters and a confident n.
        int x = 0;
        for (char16_t capital : std::u16string(u"ABD")) {
            append(x, x + 11, 0, 29, {{capital, 900}, {'R', 2000}});
            x += 14;
        }
        for (const char16_t* o = c.others; *o; ++o) {
            append(x, x + 11, 0, 29, {{*o, 900}, {'A', 1000}});
            x += 14;
        }
        ComponentRecord* n = append(x, x + 11, 0, 19, {{'n', 500}, {'h', 1500}});
        AssignZoneFlags(&context_, group_, ZoneLines{29, 19, 0, -5}, 12, 30, 0);
        EXPECT_EQ(n->zoneState == 255, c.taken);
        if (c.taken) {
            EXPECT_EQ(n->zoneFlags, kVietShapeFlagTable[VietCodeToClass('n')]);
        }
    }
}

}  // namespace
}  // namespace alphaline::vietnamese

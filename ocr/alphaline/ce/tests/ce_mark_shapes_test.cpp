// The Central European check of marks on drawn glyphs: a t or d read with a caron it does not show, and an l
// read as i or i with acute without a mark apart from its stem, give way to the plain letter; an o or u with
// diaeresis read with double acute takes its dots back; the letters that show their marks keep them.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "alphaline_ce/ce_mark_shapes.h"
#include "second_pass_fixture.h"

namespace alphaline {
namespace {

class CentralMarkShapes : public testing::SecondPassTest {};

TEST_F(CentralMarkShapes, MarksTheGlyphDoesNotShowGiveWay) {
    // The full tables read the t of Gentium and of the monospace faces as the t with caron (the d of Gentium
    // and Charis as the d with caron), and the l of
    // TeX Gyre Cursor (its flag serif sloped like an acute) as i with acute or i, the plain letter close
    // behind; they read the Hungarian o and u with diaeresis of Gentium and Termes as with double acute.
    struct Case {
        const char* utf8;
        const char* family;
        std::vector<std::pair<char, std::uint16_t>> read;
        char after;
    };
    const Case cases[] = {
        {"t", "Gentium Book Plus", {{'\x9D', 1453}, {'t', 1520}, {'f', 1709}}, 't'},
        {"t", "Noto Sans Mono", {{'\x9D', 1495}, {'t', 1528}}, 't'},
        {"t", "TeX Gyre Cursor", {{'\x9D', 1495}, {'t', 1528}}, 't'},
        {"t", "Gentium Book Plus", {{'\x9D', 1453}, {'f', 1709}}, '\x9D'},         // no t to take
        {"\xC5\xA5", "Gentium Book Plus", {{'\x9D', 1078}, {'t', 1908}}, '\x9D'},  // a t with caron keeps it
        {"\xC5\xA5", "Noto Sans Mono", {{'\x9D', 1337}, {'t', 1933}}, '\x9D'},
        {"\xC5\xA5", "TeX Gyre Cursor", {{'\x9D', 1300}, {'t', 1500}}, '\x9D'},
        {"\xC5\xA5", "TeX Gyre Termes", {{'\x9D', 1300}, {'t', 1500}}, '\x9D'},
        {"d", "Gentium Book Plus", {{'\xEF', 1332}, {'d', 1355}, {'a', 1375}}, 'd'},
        {"d", "Charis SIL", {{'\xEF', 1332}, {'d', 1355}}, 'd'},
        {"\xC4\x8F", "Gentium Book Plus", {{'\xEF', 1100}, {'d', 1500}}, '\xEF'},  // a d with caron keeps it
        {"\xC4\x8F", "DejaVu Sans Mono", {{'\xEF', 1199}, {'d', 1411}}, '\xEF'},   // its caron touching
        {"\xC4\x8F", "Open Sans", {{'\xEF', 1199}, {'d', 1411}}, '\xEF'},
        {"l", "TeX Gyre Cursor", {{'\xED', 1271}, {'i', 1288}, {'l', 1341}}, 'l'},
        {"l", "TeX Gyre Cursor", {{'i', 1240}, {'\xED', 1272}, {'l', 1348}}, 'l'},
        {"l", "TeX Gyre Cursor", {{'\xED', 1271}, {'l', 1700}}, '\xED'},  // l too far
        {"\xC3\xAD",
         "TeX Gyre Cursor",
         {{'\xED', 1298}, {'i', 1449}, {'l', 1500}},
         '\xED'},  // an i with acute
        {"i", "TeX Gyre Cursor", {{'i', 1005}, {'l', 1100}}, 'i'},
        {"i", "Gentium Book Plus", {{'i', 930}, {'l', 1000}}, 'i'},
        {"\xC3\xB6", "Gentium Book Plus", {{'\xF5', 1237}, {'\xF6', 1298}, {'\xD6', 1365}}, '\xF6'},
        {"\xC3\xB6", "Gentium Book Plus", {{'\xF5', 1237}, {'\xF6', 1700}}, '\xF5'},  // too far
        {"\xC3\xB6", "TeX Gyre Termes", {{'\xF5', 1237}, {'\xF6', 1298}}, '\xF6'},
        {"\xC3\xB6", "Open Sans", {{'\xF5', 1237}, {'\xF6', 1298}}, '\xF6'},
        {"\xC3\xBC", "Gentium Book Plus", {{'\xFB', 1237}, {'\xFC', 1298}}, '\xFC'},
        {"\xC3\x96", "Gentium Book Plus", {{'\xD5', 1237}, {'\xD6', 1298}}, '\xD6'},
        {"\xC5\x91", "Gentium Book Plus", {{'\xF5', 1188}, {'\xF6', 1200}}, '\xF5'},  // a double acute
        {"\xC5\x91", "TeX Gyre Termes", {{'\xF5', 1188}, {'\xF6', 1200}}, '\xF5'},
        {"\xC5\x91", "Open Sans", {{'\xF5', 1188}, {'\xF6', 1200}}, '\xF5'},
        {"\xC5\x91", "DejaVu Sans Mono", {{'\xF5', 1188}, {'\xF6', 1200}}, '\xF5'},
        {"\xC5\xB1", "Gentium Book Plus", {{'\xFB', 1188}, {'\xFC', 1200}}, '\xFB'},
        {"\xC5\x90", "Gentium Book Plus", {{'\xD5', 1188}, {'\xD6', 1200}}, '\xD5'},
    };
    for (const Case& c : cases) {
        resetLine();
        central(6, {});
        ComponentRecord* g = addDrawn(c.utf8, c.family, 24, c.read);
        ASSERT_NE(g, nullptr);
        ce::RecheckGlyphMarks(*context_.profile, g, 0);
        EXPECT_EQ(static_cast<char>(context_.profile->classToCode[g->candidates[0]]), c.after)
            << c.utf8 << " in " << c.family;
        ce::ReleaseLineRecognizer();
    }
}

TEST_F(CentralMarkShapes, AnIOnASlantedLineKeepsItsReading) {
    // A slanted i's dot may stand beside the top rows of its stem: no empty row, yet a dot.
    central(6, {});
    ComponentRecord* g = addDrawn("l", "TeX Gyre Cursor", 24, {{'i', 1240}, {'l', 1348}});
    ASSERT_NE(g, nullptr);
    ce::RecheckGlyphMarks(*context_.profile, g, 1);
    EXPECT_EQ(static_cast<char>(context_.profile->classToCode[g->candidates[0]]), 'i');
}

}  // namespace
}  // namespace alphaline

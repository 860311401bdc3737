// The letter forms the builder leaves out: named by character, source and form name, never one that
// carries a writing-sequence code, and gone from the installed sources while their letters' other forms stay.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "hwrdata/hershey.h"
#include "hwrdata/latin_glyphs.h"
#include "hwrdata/left_out_forms.h"
#include "hwrdata/sources.h"

namespace hwrdata {
namespace {

TEST(LeftOutForms, NameAFormByCharacterSourceAndName) {
    const struct {
        char32_t code;
        const char* source;
        const char* form;
        uint16_t writingCode;
        bool leftOut;
    } kCases[] = {
        {U'b', "hershey", "cursive before a join", 0, true},
        {U'b', "hershey", "cursive", 0, false},                // the letter's other script form
        {U'b', "drawn", "cursive before a join", 0, false},    // another source
        {U'd', "hershey", "cursive before a join", 0, false},  // another letter
        {U'h', "hershey", "cursive", 0, true},
        {U'h', "hershey", "cursive", 0x7AD4, false},  // a coded form stays
        {U'w', "hershey", "cursive one stroke", 0, true},
        {U'w', "hershey", "cursive", 0, false},
        {U'B', "hershey", "cursive", 0, true},
        {U'B', "hershey", "cursive one stroke", 0, false},
    };
    for (const auto& c : kCases) {
        SourceChar s;
        s.code = c.code;
        s.source = c.source;
        s.form = c.form;
        s.writingCode = c.writingCode;
        EXPECT_EQ(leftOutForm(s), c.leftOut) << utf8(c.code) << " [" << c.source << "] " << c.form;
    }
}

// The fonts draw each left-out form; the installed sources hold none of them, and the letters keep their
// other script forms and every coded form of l.
TEST(LeftOutForms, AreGoneFromTheInstalledSourcesAndTheRestStay) {
    using Key = std::tuple<char32_t, std::string, std::string>;
    const std::set<Key> leftOut{{U'b', "hershey", "cursive before a join"},
                                {U'b', "hershey", "cursive after a join"},
                                {U'h', "hershey", "cursive"},
                                {U'h', "hershey", "cursive before a join"},
                                {U'j', "hershey", "cursive after a join"},
                                {U'w', "hershey", "cursive one stroke"},
                                {U'B', "hershey", "cursive"}};
    const std::set<Key> kept{{U'b', "hershey", "cursive"},
                             {U'h', "hershey", "cursive one stroke"},
                             {U'h', "hershey", "cursive after a join"},
                             {U'j', "hershey", "cursive"},
                             {U'w', "hershey", "cursive"},
                             {U'w', "hershey", ""},
                             {U'B', "hershey", "cursive one stroke"},
                             {U'B', "hershey", ""}};
    SourceOptions o = defaultSourceOptions();
    o.hanzi = false;
    std::string error;
    const auto set = loadSources(o, &error);
    ASSERT_TRUE(set) << error;
    std::set<Key> built;
    std::set<uint16_t> lCodes;
    for (const auto& c : set->chars) {
        built.insert({c.code, c.source, c.form});
        if (c.code == U'l') lCodes.insert(c.writingCode);
    }
    for (const auto& k : leftOut)
        EXPECT_FALSE(built.count(k)) << utf8(std::get<0>(k)) << " " << std::get<2>(k);
    for (const auto& k : kept)
        EXPECT_TRUE(built.count(k)) << utf8(std::get<0>(k)) << " " << std::get<2>(k);
    for (const uint16_t code : {31298, 31893, 52562})
        EXPECT_TRUE(lCodes.count(code)) << code;

    // The fonts draw every left-out form, so the table names forms that would be built.
    std::vector<std::string> errors;
    const auto print = loadHersheyFont(o.hersheyDir, "futural", &error);
    const auto script = loadHersheyFont(o.hersheyDir, "scripts", &error);
    ASSERT_TRUE(print && script) << error;
    std::set<Key> font;
    for (const auto& c : buildLatin(*print, *script, &errors))
        font.insert({c.code, "hershey", c.form});
    for (const auto& k : leftOut)
        EXPECT_TRUE(font.count(k)) << utf8(std::get<0>(k)) << " " << std::get<2>(k);
}

}  // namespace
}  // namespace hwrdata

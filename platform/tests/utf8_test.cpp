#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Each length's first and last code point, the surrogates (written as their value's three bytes) and the
// values past U+10FFFF, which write nothing.
TEST(Utf8, EncodesEachLengthAtItsEdges) {
    struct Case {
        char32_t c;
        std::string bytes;
    } cases[] = {
        {U'\0', std::string(1, '\0')},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xD800, "\xED\xA0\x80"},
        {0xDFFF, "\xED\xBF\xBF"},
        {0xFFFD, "\xEF\xBF\xBD"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0x110000, ""},
        {0xFFFFFFFF, ""},
    };
    for (const Case& c : cases) {
        std::string appended = "<";
        platform::appendUtf8(appended, c.c);
        EXPECT_EQ(appended, "<" + c.bytes) << std::hex << static_cast<std::uint32_t>(c.c);
        EXPECT_EQ(platform::utf8Of(c.c), c.bytes) << std::hex << static_cast<std::uint32_t>(c.c);
    }
}

TEST(Utf8, EncodesAStringOfCodePointsInOrder) {
    EXPECT_EQ(platform::utf8Of(U"a\u00E9\u5B57\U00020021"), "a\xC3\xA9\xE5\xAD\x97\xF0\xA0\x80\xA1");
    EXPECT_EQ(platform::utf8Of(std::u32string{U'x', 0x110000, U'y'}), "xy");
    EXPECT_EQ(platform::utf8Of(std::u32string_view()), "");
}

}  // namespace

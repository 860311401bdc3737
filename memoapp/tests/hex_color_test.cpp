// Memo colours through hexadecimal strings.
#include <gtest/gtest.h>

#include "memoapp/hex_color.h"

using memoapp::HexColor;
using platform::Color;

namespace {

// Checks HexColor's conversions between hexadecimal strings, Color values and memo colour indices,
// in both directions and with input that matches nothing.
TEST(HexColor, TheFiveColoursRoundTripToTheirIndex) {
    const struct {
        long index;
        const char* hex;
    } cases[] = {{1, "BCEAFF"}, {2, "CCEDB1"}, {3, "EFDBB3"}, {4, "F4B9BA"}, {5, "E3D1EF"}};
    for (const auto& c : cases) {
        Color colour = HexColor::colorWithMemoBackgroundColor(c.index);
        EXPECT_EQ(HexColor::hexColorStringWithColor(colour), c.hex);
        EXPECT_EQ(HexColor::indexWithColor(colour), c.index);
        EXPECT_EQ(HexColor::indexWithColor(HexColor::colorWithHexColorString(std::string(c.hex))), c.index);
    }
}

TEST(HexColor, EveryComponentValueComesBackInUpperCase) {
    // The three channels get different patterns, so a swapped channel would show: v = 254 gives
    // "fe017f", expected back as "FE017F".
    for (int v = 0; v < 256; ++v) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02x%02x%02x", v, 255 - v, v / 2);
        std::string upper = hex;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        ASSERT_EQ(HexColor::hexColorStringWithColor(HexColor::colorWithHexColorString(std::string(hex))),
                  upper);
    }
}

TEST(HexColor, OtherColoursAndIndicesAreWhiteOrNone) {
    // Blue is one step below the first memo colour, so an index needs an exact match and not
    // merely a near one.
    EXPECT_EQ(HexColor::indexWithColor(HexColor::colorWithHexColorString(std::string("bceafe"))), 0);
    EXPECT_EQ(HexColor::indexWithColor(Color::white()), 0);
    // 0 and 6 lie just outside the valid range of 1 to 5.
    for (long index : {0L, 6L, -1L})
        EXPECT_EQ(HexColor::colorWithMemoBackgroundColor(index), Color::white()) << index;
}

TEST(HexColor, AbsentOrDigitlessStringsGiveOpaqueBlack) {
    for (std::optional<std::string> s : {std::optional<std::string>{}, std::optional<std::string>{""},
                                         std::optional<std::string>{"xyz"}, std::optional<std::string>{"  "}})
        EXPECT_EQ(HexColor::colorWithHexColorString(s), Color::black());
    // A leading 0x is skipped, and the six digits after it are read as usual.
    EXPECT_EQ(HexColor::colorWithHexColorString(std::string("0x00ff00")), Color::rgb(0, 1, 0));
}

}  // namespace

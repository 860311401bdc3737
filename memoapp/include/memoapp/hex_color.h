// HexColor: the memo application's colours as six-digit hexadecimal strings, and the five memo paper
// colours by their index.
#pragma once

#include <optional>
#include <string>

#include "memostore/memo.h"
#include "platform/color.h"

namespace memoapp {

// The memo paper colours; 0 (or any other value) stands for white.
enum MemoColorIndex : long {
    kMemoColorNone = 0,
    kMemoColorBlue = 1,    // "bceaff"
    kMemoColorGreen = 2,   // "ccedb1"
    kMemoColorOrange = 3,  // "efdbb3", every new memo's
    kMemoColorPink = 4,    // "f4b9ba"
    kMemoColorPurple = 5,  // "e3d1ef"
};

struct HexColor {
    // The string read as one hexadecimal integer (leading blanks and "0x" allowed; an absent string or one
    // without digits reads as 0): red, green and blue from its bits 16-23, 8-15 and 0-7, alpha 1.
    static platform::Color colorWithHexColorString(const std::optional<std::string>& hex);
    // The colour of the index (white for 0 and any other value).
    static platform::Color colorWithMemoBackgroundColor(long index);
    // "%02X%02X%02X" of the components times 255, truncated.
    static std::string hexColorStringWithColor(const platform::Color& color);
    // 1 to 5 for the five memo colours, else 0.
    static long indexWithColor(const platform::Color& color);
};

// The memo record's colour as a colour of the window layer, and back.
platform::Color colorOfMemo(const memostore::MemoColor& c);
memostore::MemoColor memoColorOf(const platform::Color& c);
// The lower-case hexadecimal string of a memo's colour, the key of the colour tables.
std::string lowerHexOfMemoColor(const memostore::MemoColor& c);

}  // namespace memoapp

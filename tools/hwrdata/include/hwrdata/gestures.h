// The editing gestures, which no stroke source has: the builder draws them itself. Each is one stroke.
#pragma once

#include <vector>

#include "hwrdata/source_char.h"

namespace hwrdata {

// Gesture codes of the recogniser.
inline constexpr char32_t kGestureReturn = 0x0D;
inline constexpr char32_t kGestureBackspace = 0x08;
inline constexpr char32_t kGestureSpace = 0x20;
inline constexpr char32_t kGesture10 = 0x10;

// Return: down, then a long stroke to the left. Backspace: a long stroke from right to left. Space: down,
// right along the bottom, up again. 0x10: up the left side, then right along the top.
std::vector<SourceChar> buildGestures();

}  // namespace hwrdata

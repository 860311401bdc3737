// Ink as JSON lines, the form the command-line tools and the pad emulator read: one item a line,
// {"strokes": [[[x, y], ...], ...]} in writing-area coordinates with y down. Other members of the object
// (an expected character, a script) are left to whoever wants them.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inklines {

struct InkPoint {
    double x = 0;
    double y = 0;
    bool operator==(const InkPoint&) const = default;
};
using InkStroke = std::vector<InkPoint>;
using InkStrokes = std::vector<InkStroke>;

// What a reader takes for a coordinate. By default any finite number; the recogniser's page ink wants
// whole numbers written as such (no fraction, no exponent) inside its 16-bit range.
struct InkCoordinates {
    bool integers = false;
    double least = -std::numeric_limits<double>::infinity();
    double most = std::numeric_limits<double>::infinity();
};

// The page ink's coordinates: integers in 0 .. 32767.
inline constexpr InkCoordinates kPageCoordinates{true, 0, 32767};

// Reads one ink line. The strokes come back as written, in order, empty strokes and an empty "strokes"
// array included; the reader decides what an empty one means to it. nullopt for anything else, with the
// first fault in `error` (when given): "not valid JSON" (a number too large for a double is not valid
// either), "no \"strokes\" array", "a stroke is not an array of points", "a point is not a pair of
// numbers" ("... of integers") or "a coordinate lies outside LEAST..MOST".
std::optional<InkStrokes> readInkLine(std::string_view line, const InkCoordinates& coordinates,
                                      std::string* error);

// True for a line of nothing but blanks (spaces, tabs, a carriage return), which readers skip.
bool isBlankLine(std::string_view line);

}  // namespace inklines

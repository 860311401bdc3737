// Ink as the data builder handles it: strokes of floating-point points in a source box (0..1000 on both
// axes, y growing downwards), and the integer ink of the writing area that is written as JSON lines.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <vector>

namespace hwrdata {

// Side of the square that every source character is laid out in.
inline constexpr double kSourceBox = 1000.0;

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

using Stroke = std::vector<Point>;
using Strokes = std::vector<Stroke>;

struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
};

// Bounding box of all points; a zero box for no points.
Box boundsOf(const Strokes& strokes);
Box boundsOf(const Stroke& stroke);

double strokeLength(const Stroke& stroke);

// Points every `step` units along the stroke, both ends kept; a stroke of one point stays as it is.
Stroke resampleByLength(const Stroke& stroke, double step);

// Shoelace sum of a stroke read as a closed polygon: negative for a loop drawn anticlockwise on screen
// (y down), positive for clockwise.
double signedArea(const Stroke& stroke);

// Writing-area ink: integer coordinates, y down, as the recogniser's callers hand it over.
struct IntPoint {
    int x = 0;
    int y = 0;
    auto operator<=>(const IntPoint&) const = default;
};
using IntStroke = std::vector<IntPoint>;
using IntInk = std::vector<IntStroke>;

// One ink JSON line {"strokes": [[[x, y], ...], ...]} with optional extra string members after it (read
// back with inklines::readInkLine).
std::string inkToJsonLine(const IntInk& ink,
                          const std::vector<std::pair<std::string, std::string>>& extra = {});

// Encodes one code point as UTF-8 (platform::utf8Of: nothing for a value past U+10FFFF).
std::string utf8(char32_t cp);
// Decodes a string holding exactly one UTF-8 encoded code point, in its shortest form and not past U+10FFFF;
// nullopt otherwise.
std::optional<char32_t> singleCodePoint(const std::string& text);

}  // namespace hwrdata

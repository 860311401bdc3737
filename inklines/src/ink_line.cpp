// Reading ink lines.
#include "inklines/ink_line.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>

namespace inklines {

namespace {

// A bound as the error states it: whole numbers without a fraction.
std::string boundText(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", v);
    return text;
}

// The coordinate `v` holds, or nullopt when it is no coordinate of the kind asked for.
std::optional<double> coordinateOf(const nlohmann::json& v, bool integers) {
    if (integers) {
        if (v.is_number_unsigned()) return static_cast<double>(v.get<std::uint64_t>());
        if (v.is_number_integer()) return static_cast<double>(v.get<std::int64_t>());
        return std::nullopt;
    }
    if (!v.is_number()) return std::nullopt;
    return v.get<double>();
}

}  // namespace

std::optional<InkStrokes> readInkLine(std::string_view line, const InkCoordinates& coordinates,
                                      std::string* error) {
    auto fail = [&](std::string why) -> std::optional<InkStrokes> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    const nlohmann::json j = nlohmann::json::parse(line.begin(), line.end(), nullptr, false);
    if (j.is_discarded()) return fail("not valid JSON");
    const auto strokes = j.is_object() ? j.find("strokes") : j.end();
    if (!j.is_object() || strokes == j.end() || !strokes->is_array()) return fail("no \"strokes\" array");
    InkStrokes ink;
    ink.reserve(strokes->size());
    for (const auto& stroke : *strokes) {
        if (!stroke.is_array()) return fail("a stroke is not an array of points");
        InkStroke points;
        points.reserve(stroke.size());
        for (const auto& p : stroke) {
            std::optional<double> x, y;
            if (p.is_array() && p.size() == 2) {
                x = coordinateOf(p[0], coordinates.integers);
                y = coordinateOf(p[1], coordinates.integers);
            }
            if (!x || !y)
                return fail(coordinates.integers ? "a point is not a pair of integers"
                                                 : "a point is not a pair of numbers");
            if (*x < coordinates.least || *x > coordinates.most || *y < coordinates.least ||
                *y > coordinates.most)
                return fail("a coordinate lies outside " + boundText(coordinates.least) + ".." +
                            boundText(coordinates.most));
            points.push_back({*x, *y});
        }
        ink.push_back(std::move(points));
    }
    return ink;
}

bool isBlankLine(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

}  // namespace inklines

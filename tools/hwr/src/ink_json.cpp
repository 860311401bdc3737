// Parsing of ink lines.
#include "hwrtool/ink_json.h"

#include <nlohmann/json.hpp>

#include "inklines/ink_line.h"

namespace hwrtool {

bool parseInkLine(const std::string& line, std::vector<point_type>* points, std::string* error) {
    const std::optional<inklines::InkStrokes> ink =
        inklines::readInkLine(line, inklines::kPageCoordinates, error);
    if (!ink) return false;
    // The page format has no empty strokes: a stroke ends at (-1, -1) after its last point.
    points->clear();
    for (const inklines::InkStroke& stroke : *ink) {
        for (const inklines::InkPoint& p : stroke)
            points->push_back({static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)});
        if (!stroke.empty()) points->push_back({-1, -1});
    }
    if (points->empty()) {
        *error = "no strokes";
        return false;
    }
    points->push_back({-2, -2});
    return true;
}

void reportLineError(std::ostream& out, std::ostream& err, const std::string& message) {
    out << nlohmann::json{{"error", message}}.dump() << "\n";
    err << "hwr: " << message << "\n";
}

int forEachInkLine(std::istream& in, std::ostream& out, std::ostream& err,
                   const std::function<bool(std::vector<point_type>& points)>& each) {
    bool failed = false;
    std::string line, error;
    std::vector<point_type> points;
    while (std::getline(in, line)) {
        if (inklines::isBlankLine(line)) continue;
        if (!parseInkLine(line, &points, &error)) {
            out << nlohmann::json{{"error", error}}.dump() << "\n";
            err << "hwr: ink line rejected: " << error << "\n";
            failed = true;
            continue;
        }
        if (!each(points)) failed = true;
    }
    return failed ? 1 : 0;
}

}  // namespace hwrtool

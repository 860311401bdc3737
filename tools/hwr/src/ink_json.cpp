// Parsing of ink lines.
#include "ink_json.h"

#include <nlohmann/json.hpp>

namespace hwrtool {

bool parseInkLine(const std::string& line, std::vector<point_type>* points, std::string* error) {
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded()) {
        *error = "not valid JSON";
        return false;
    }
    if (!j.is_object() || !j.contains("strokes") || !j["strokes"].is_array()) {
        *error = "no \"strokes\" array";
        return false;
    }
    points->clear();
    for (const auto& stroke : j["strokes"]) {
        if (!stroke.is_array()) {
            *error = "a stroke is not an array of points";
            return false;
        }
        bool any = false;
        for (const auto& p : stroke) {
            if (!p.is_array() || p.size() != 2 || !p[0].is_number_integer() || !p[1].is_number_integer()) {
                *error = "a point is not a pair of integers";
                return false;
            }
            const int64_t x = p[0].get<int64_t>(), y = p[1].get<int64_t>();
            if (x < 0 || x > 32767 || y < 0 || y > 32767) {
                *error = "a coordinate lies outside 0..32767";
                return false;
            }
            points->push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
            any = true;
        }
        if (any) points->push_back({-1, -1});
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
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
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

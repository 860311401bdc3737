// Geometry helpers over source strokes and the ink JSON line format.
#include "hwrdata/ink.h"

#include <nlohmann/json.hpp>

#include "platform/utf8.h"

#include <algorithm>
#include <cmath>

namespace hwrdata {

// Measures and resamples pen strokes, writes ink as JSON lines, and converts single characters to
// and from UTF-8. The functions share no state and leave their arguments unchanged, so they can be
// called in any order. The bounds of one stroke go through the version for many, resampling rests
// on the length function, and decoding encodes its result again as a check. Input without points
// gives a default Box, zero length and zero area.
Box boundsOf(const Stroke& stroke) {
    return boundsOf(Strokes{stroke});
}

Box boundsOf(const Strokes& strokes) {
    Box b;
    bool first = true;
    for (const auto& s : strokes)
        for (const auto& p : s) {
            if (first) {
                b = {p.x, p.y, p.x, p.y};
                first = false;
                continue;
            }
            b.left = std::min(b.left, p.x);
            b.top = std::min(b.top, p.y);
            b.right = std::max(b.right, p.x);
            b.bottom = std::max(b.bottom, p.y);
        }
    return b;
}

double strokeLength(const Stroke& stroke) {
    double len = 0;
    for (size_t i = 1; i < stroke.size(); ++i)
        len += std::hypot(stroke[i].x - stroke[i - 1].x, stroke[i].y - stroke[i - 1].y);
    return len;
}

Stroke resampleByLength(const Stroke& stroke, double step) {
    if (stroke.size() < 2 || step <= 0) return stroke;
    const double total = strokeLength(stroke);
    if (total <= 0) return {stroke.front()};
    const int n = std::max(1, static_cast<int>(std::round(total / step)));
    // The step is adjusted so that a whole number of gaps fits: a length of 10 with step 3 gives n
    // = 3 and gaps of 3.33, hence 4 points.
    const double gap = total / n;
    Stroke out{stroke.front()};
    double want = gap;  // arc length of the next point to emit
    double walked = 0;
    for (size_t i = 1; i < stroke.size() && static_cast<int>(out.size()) < n; ++i) {
        const Point a = stroke[i - 1], b = stroke[i];
        const double seg = std::hypot(b.x - a.x, b.y - a.y);
        // The margin of 1e-9 keeps a point due exactly at a segment's end from being lost to
        // rounding. Stopping at n points leaves the last one to be copied from the stroke's own
        // end.
        while (seg > 0 && walked + seg >= want - 1e-9 && static_cast<int>(out.size()) < n) {
            const double t = (want - walked) / seg;
            out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
            want += gap;
        }
        walked += seg;
    }
    out.push_back(stroke.back());
    return out;
}

double signedArea(const Stroke& s) {
    double sum = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const Point& a = s[i];
        const Point& b = s[(i + 1) % s.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2;
}

std::string inkToJsonLine(const IntInk& ink, const std::vector<std::pair<std::string, std::string>>& extra) {
    nlohmann::ordered_json j;
    auto& strokes = j["strokes"] = nlohmann::ordered_json::array();
    for (const auto& s : ink) {
        auto arr = nlohmann::ordered_json::array();
        for (const auto& p : s)
            arr.push_back({p.x, p.y});
        strokes.push_back(std::move(arr));
    }
    // Adding keys can move the members of an ordered object, so the reference to the stroke array
    // must not be used from here on.
    for (const auto& [k, v] : extra)
        j[k] = v;
    return j.dump();
}

std::string utf8(char32_t cp) {
    return platform::utf8Of(cp);
}

std::optional<char32_t> singleCodePoint(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t len = s[0] < 0x80 ? 1 : (s[0] >> 5) == 6 ? 2 : (s[0] >> 4) == 14 ? 3 : (s[0] >> 3) == 30 ? 4 : 0;
    if (len == 0 || text.size() != len) return std::nullopt;
    char32_t cp = len == 1 ? s[0] : len == 2 ? (s[0] & 0x1F) : len == 3 ? (s[0] & 0x0F) : (s[0] & 0x07);
    for (size_t i = 1; i < len; ++i) {
        if ((s[i] & 0xC0) != 0x80) return std::nullopt;
        // For the bytes C3 A9 the lead byte leaves 3, and 3 * 64 + 0x29 gives 0xE9.
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    if (utf8(cp) != text) return std::nullopt;  // overlong forms
    return cp;
}

}  // namespace hwrdata

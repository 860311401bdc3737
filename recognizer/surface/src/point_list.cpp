// Building the kernel's point lists from strokes, and stray-point removal over a finished list.
#include "qzrecognizer/point_list.h"

#include <cmath>

namespace recognizer {

namespace {

constexpr point_type kStrokeEnd{-1, -1};
constexpr point_type kPageEnd{-2, -2};
constexpr point_type kSentenceEnd{-1, 0};

std::int16_t toKernelCoordinate(double v) {
    if (!std::isfinite(v)) return 0;
    double m = std::fmod(std::trunc(v), 65536.0);
    if (m < 0) m += 65536.0;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(m));
}

bool isKept(const Stroke& stroke, std::size_t i) {
    return i == 0 || stroke[i].x != stroke[i - 1].x || stroke[i].y != stroke[i - 1].y;
}

std::int32_t keptPoints(const StrokeList& strokes) {
    std::int32_t n = 0;
    for (const Stroke& s : strokes)
        for (std::size_t i = 0; i < s.size(); ++i)
            n += isKept(s, i) ? 1 : 0;
    return n;
}

// Writes the strokes with a (-1, -1) after each; answers the entries written.
std::int32_t writeStrokes(point_type* out, const StrokeList& strokes) {
    std::int32_t n = 0;
    for (const Stroke& s : strokes) {
        for (std::size_t i = 0; i < s.size(); ++i)
            if (isKept(s, i)) out[n++] = point_type{toKernelCoordinate(s[i].x), toKernelCoordinate(s[i].y)};
        out[n++] = kStrokeEnd;
    }
    return n;
}

}  // namespace

std::int32_t getPointCount(const StrokeList& strokes) {
    return keptPoints(strokes) + static_cast<std::int32_t>(strokes.size()) + 1;
}

void getPointType(point_type* out, const StrokeList& strokes) {
    const std::int32_t n = writeStrokes(out, strokes);
    out[n] = kPageEnd;
}

std::int32_t getPointCountUsingNewFormat(const StrokeList& strokes) {
    return keptPoints(strokes) + static_cast<std::int32_t>(strokes.size());
}

void getPointTypeUsingNewFormat(point_type* out, const StrokeList& strokes) {
    if (strokes.empty()) return;
    const std::int32_t n = writeStrokes(out, strokes);
    out[n - 1] = kSentenceEnd;
}

std::vector<point_type> pageFormatList(const StrokeList& strokes) {
    std::vector<point_type> list(static_cast<std::size_t>(getPointCount(strokes)));
    getPointType(list.data(), strokes);
    return list;
}

std::vector<point_type> sentenceFormatList(const StrokeList& strokes) {
    std::vector<point_type> list(static_cast<std::size_t>(getPointCountUsingNewFormat(strokes)));
    getPointTypeUsingNewFormat(list.data(), strokes);
    return list;
}

void removeFlyPoints(const KernelEntryPoints& kernel, point_type* points, std::int32_t count) {
    if (!points || count <= 0) return;
    point_type& last = points[count - 1];
    if (last.x == kPageEnd.x && last.y == kPageEnd.y) {
        // The kernel walks to a (-1, 0) end; a page list is lent to it in that form.
        last = kSentenceEnd;
        kernel.QZHWRRemoveFlyPointM(points, 1);
        last = kPageEnd;
    } else {
        kernel.QZHWRRemoveFlyPointM(points, 1);
    }
}

}  // namespace recognizer

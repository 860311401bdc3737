// The ink of result units: a point list cut into strokes and handed out per unit.
#include <algorithm>
#include <vector>

#include "qzrecognizer/result_convert.h"
#include "record_alloc.h"

namespace recognizer {

namespace {

using InkStroke = std::vector<point_type>;

// The finished strokes of a point list: each run of points ended by an entry (-1, y). Without split indexes
// the walk ends at the list's (-2, -2); with them that entry is passed over. An entry (-2, y) with y other
// than -2 is an ordinary point.
std::vector<InkStroke> finishedStrokes(const point_type* points, std::int32_t count, bool stopAtPageEnd) {
    std::vector<InkStroke> strokes;
    InkStroke current;
    for (std::int32_t i = 0; points && i < count; ++i) {
        const point_type p = points[i];
        if (p.x == -1) {
            strokes.push_back(std::move(current));
            current.clear();
        } else if (p.x == -2 && p.y == -2) {
            if (stopAtPageEnd) break;
        } else {
            current.push_back(p);
        }
    }
    return strokes;
}

tagStrokeResult copyStrokes(const std::vector<InkStroke>& strokes, std::size_t begin, std::size_t end) {
    tagStrokeResult r{};
    end = std::min(end, strokes.size());
    if (begin >= end) return r;
    r.iCount = static_cast<std::int32_t>(end - begin);
    r.strokes = allocBlock<tagOneStroke>(end - begin);
    for (std::size_t s = begin; s < end; ++s) {
        tagOneStroke& out = r.strokes[s - begin];
        out.iPointCount = static_cast<std::int32_t>(strokes[s].size());
        out.points = allocBlock<point_type>(strokes[s].size());
        std::copy(strokes[s].begin(), strokes[s].end(), out.points);
    }
    return r;
}

}  // namespace

void PTTYPE2StrokesResult(RecogResultStructEx* record, const point_type* points, std::int32_t pointCount,
                          const std::uint16_t* splitIndex, std::int32_t resultCount) {
    if (!record || !record->results) return;
    if (!splitIndex) {
        const auto strokes = finishedStrokes(points, pointCount, true);
        record->results[0].recogStrokes = copyStrokes(strokes, 0, strokes.size());
        return;
    }
    const auto strokes = finishedStrokes(points, pointCount, false);
    const std::int32_t units = std::min<std::int32_t>(resultCount, record->count);
    // Unit i reads the strokes after the previous unit's end; a split index that does not move forward
    // gives an empty ink rather than shifting the ink of every later unit.
    for (std::int32_t i = 0; i < units; ++i) {
        const std::size_t begin = i == 0 ? 0 : splitIndex[i - 1];
        record->results[i].recogStrokes = copyStrokes(strokes, begin, splitIndex[i]);
    }
}

}  // namespace recognizer

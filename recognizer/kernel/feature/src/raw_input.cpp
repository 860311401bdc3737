// Raw point buffer and box records of the strokes appended since the last reset.
#include <hwrfeature/raw_input.h>

#include <algorithm>
#include <cstdlib>

namespace hwr {
namespace {

constexpr int kMaxInputEntries = 1 << 16;

bool is_marker(const point_type& p) {
    return p.x < 0 || p.y < 0;
}

}  // namespace

void append_strokes(FeatureWork& fw, const point_type* points) {
    if (fw.lastPoint > 2044 || fw.rawStrokeCount > 249) return;
    int i = 0;
    while (i < kMaxInputEntries) {
        if (points[i].x < -1 || points[i].y < -1) return;
        fw.charStartPoint = fw.lastPoint;
        fw.strokeLeft = fw.strokeRight = points[i].x;
        fw.strokeTop = fw.strokeBottom = points[i].y;
        int kept = 0;
        for (; i < kMaxInputEntries && !is_marker(points[i]); ++i) {
            const point_type p = points[i];
            if (fw.lastPoint > 2046) {
                fw.lastPoint = fw.charStartPoint;
                return;
            }
            if (kept > 0 && fw.rawPoints[fw.lastPoint - 1].x == p.x &&
                fw.rawPoints[fw.lastPoint - 1].y == p.y)
                continue;
            fw.rawPoints[fw.lastPoint++] = p;
            ++kept;
            fw.strokeLeft = std::min(fw.strokeLeft, p.x);
            fw.strokeRight = std::max(fw.strokeRight, p.x);
            fw.strokeTop = std::min(fw.strokeTop, p.y);
            fw.strokeBottom = std::max(fw.strokeBottom, p.y);
        }
        if (i >= kMaxInputEntries) {
            fw.lastPoint = fw.charStartPoint;
            return;
        }
        const point_type end = points[i++];
        if (kept == 0) return;
        fw.rawPoints[fw.lastPoint++] = {-1, -1};
        if ((fw.rawStrokeCount >= 60 && fw.recogType <= 0xFF) || fw.rawStrokeCount >= kMaxRawStrokes) {
            fw.lastPoint = fw.charStartPoint;
            return;
        }
        fw.charStartPoint = fw.lastPoint;
        ++fw.rawStrokeCount;
        if (fw.boxCount <= 58) {
            BoxRecord& box = fw.boxes[fw.boxCount];
            box = BoxRecord{};
            box.left = fw.strokeLeft;
            box.top = fw.strokeTop;
            box.right = fw.strokeRight;
            box.bottom = fw.strokeBottom;
            setup_box(fw, box, fw.boxCount);
            ++fw.boxCount;
        }
        if ((end.x < 0 && end.y == 0) || (end.x < -1 && end.y < -1)) return;
    }
}

void setup_box(FeatureWork& fw, BoxRecord& box, int index) {
    box.strokeTotal = fw.rawStrokeCount;
    box.endPoint = fw.lastPoint;
    if (index != 0) {
        box.strokesInBox = static_cast<int16_t>(fw.rawStrokeCount - fw.boxes[index - 1].strokeTotal);
        setup_direction(fw, box);
    } else {
        box.strokesInBox = fw.rawStrokeCount;
    }
    int d = static_cast<int16_t>(box.bottom - box.top);
    if (box.bottom == box.top) d = 1;
    int16_t aspect = static_cast<int16_t>((box.right - box.left) * 128 / d);
    box.aspect = aspect == 0 ? 1 : aspect;
}

void setup_direction(FeatureWork& fw, BoxRecord& cur) {
    BoxRecord& prev = *(&cur - 1);
    int gR = cur.left - prev.right, gL = prev.left - cur.right;
    int gD = cur.top - prev.bottom, gU = prev.top - cur.bottom;
    int t = std::min<int>(fw.segQuarter, (cur.bottom - cur.top) / 4);
    if (gR <= 0 && gL <= 0 && gD <= 0 && gU <= 0) {
        // Centres with halves rounded down (arithmetic shift), as the box sums may be odd or negative.
        int cx = ((cur.left + cur.right) >> 1) - ((prev.left + prev.right) >> 1);
        int cy = ((cur.top + cur.bottom) >> 1) - ((prev.top + prev.bottom) >> 1);
        if (std::abs(cx) < std::abs(cy)) {
            prev.gapX = 0;
            prev.gapY = 5;
            prev.relation = cy >= 0 ? 6 : 2;
        } else {
            prev.gapX = 5;
            prev.gapY = 0;
            prev.relation = cx < 0 ? 4 : 0;
        }
    } else if (gR > 0) {
        prev.gapX = static_cast<int16_t>(std::max(gR, 5));
        if (gD > t) {
            prev.gapY = static_cast<int16_t>(gD);
            prev.relation = 7;
        } else if (gU > t) {
            prev.gapY = static_cast<int16_t>(gU);
            prev.relation = 1;
        } else {
            prev.gapY = 0;
            prev.relation = 0;
        }
    } else if (gL > 0) {
        prev.gapX = static_cast<int16_t>(std::max(gL, 5));
        if (gD > t) {
            prev.gapY = static_cast<int16_t>(gD);
            prev.relation = 5;
        } else if (gU > t) {
            prev.gapY = static_cast<int16_t>(gU);
            prev.relation = 3;
        } else {
            prev.gapY = 0;
            prev.relation = 4;
        }
    } else {
        prev.gapX = 0;
        if (gD > 0) {
            prev.gapY = static_cast<int16_t>(std::max(gD, 5));
            prev.relation = 6;
        } else {
            prev.gapY = static_cast<int16_t>(std::max(gU, 5));
            prev.relation = 2;
        }
    }
}

void get_box_pointer(FeatureWork& fw, int16_t n, int16_t mode) {
    int c = n < fw.boxCount ? n : fw.boxCount - 1;
    if (c < 0) {
        fw.charFirstStroke = fw.charStartPoint = fw.charEndStroke = fw.charEndPoint = 0;
        fw.charLeft = fw.charTop = fw.charRight = fw.charBottom = 0;
        return;
    }
    fw.charFirstStroke = c == 0 ? 0 : fw.boxes[c - 1].strokeTotal;
    fw.charStartPoint = c == 0 ? 0 : fw.boxes[c - 1].endPoint;
    const BoxRecord& first = fw.boxes[c];
    fw.charLeft = first.left;
    fw.charTop = first.top;
    fw.charRight = first.right;
    fw.charBottom = first.bottom;
    int last;
    if (mode == 1)
        last = c;
    else if (fw.recogType > 0xFF)
        last = c + 1;
    else
        last = c + (mode == 4 ? 3 : mode == 3 ? 2 : 1);
    // A range reaching past the filled boxes ends at the last one.
    last = std::min(last, fw.boxCount - 1);
    const BoxRecord& lb = fw.boxes[last];
    fw.charEndStroke = lb.strokeTotal;
    fw.charEndPoint = lb.endPoint;
    if (last != c) {
        fw.charLeft = std::min(fw.charLeft, lb.left);
        fw.charTop = std::min(fw.charTop, lb.top);
        fw.charRight = std::max(fw.charRight, lb.right);
        fw.charBottom = std::max(fw.charBottom, lb.bottom);
    }
}

void get_box_data(FeatureWork& fw, int16_t n, int16_t mode) {
    get_box_pointer(fw, n, mode);
    int count = std::min(fw.charEndPoint - fw.charStartPoint, kWorkPointCapacity - 1);
    if (count <= 0 || fw.charStartPoint < 0 || fw.charStartPoint + count > kRawPointCapacity) {
        fw.workPoints[0] = {-1, 0};
        return;
    }
    for (int i = 0; i < count; ++i)
        fw.workPoints[i] = fw.rawPoints[fw.charStartPoint + i];
    if (count >= 2 && fw.workPoints[count - 2].x == -1)
        fw.workPoints[count - 2] = {-1, 0};
    else
        fw.workPoints[count - 1] = {-1, 0};
}

}  // namespace hwr

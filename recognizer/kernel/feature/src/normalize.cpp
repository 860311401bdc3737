// Size and position normalisation of the current character.
#include <hwrfeature/attributes.h>
#include <hwrfeature/normalize.h>
#include <hwrfeature/simple_strokes.h>

#include <algorithm>
#include <cstdlib>

namespace hwr {
namespace {

bool is_list_end(const point_type& p) {
    return p.x < 0 && p.y == 0;
}

}  // namespace

void balance_xy(uint8_t* bytes, int start, int end, int from, int to) {
    int span = end - start;
    if (span <= 0) {
        bytes[start] = static_cast<uint8_t>(from);
        return;
    }
    for (int i = 0; i <= span; ++i)
        bytes[start + i] = static_cast<uint8_t>(from + (span / 2 + i * (to - from)) / span);
}

int16_t normalize_point(FeatureWork& fw) {
    point_type* pts = fw.workPoints;
    int left = 0x7FFF, top = 0x7FFF, right = -0x8000, bottom = -0x8000;
    int64_t W = 0, Sx = 0, Sy = 0;
    int strokes = 0;
    int n = 0;
    bool prevIsPoint = false;
    for (;; ++n) {
        if (n >= kWorkPointCapacity - 1) {
            pts[n] = {-1, 0};
            ++strokes;
            break;
        }
        point_type& p = pts[n];
        if (p.x < 0 || p.y < 0) {
            ++strokes;
            prevIsPoint = false;
            if (p.y == 0) break;
            continue;
        }
        if (prevIsPoint) {
            const point_type& q = pts[n - 1];
            int w = std::max(std::abs(p.x - q.x), std::abs(p.y - q.y));
            if (w >= 256) {
                p = q;
            } else if (w > 0) {
                W += w;
                Sx += static_cast<int64_t>(w) * (q.x + p.x);
                Sy += static_cast<int64_t>(w) * (q.y + p.y);
            }
        }
        left = std::min<int>(left, p.x);
        right = std::max<int>(right, p.x);
        top = std::min<int>(top, p.y);
        bottom = std::max<int>(bottom, p.y);
        prevIsPoint = true;
    }
    if (right < left) {  // no point at all
        left = right = top = bottom = 0;
    }
    const int64_t div = W == 0 ? 2 : 2 * W;
    const int64_t cx = Sx / div, cy = Sy / div;

    const int width = right - left, height = bottom - top;
    fw.charWidth = static_cast<int16_t>(width);
    fw.charHeight = static_cast<int16_t>(height);
    fw.charLeft = static_cast<int16_t>(left);
    fw.charTop = static_cast<int16_t>(top);
    fw.charRight = static_cast<int16_t>(right);
    fw.charBottom = static_cast<int16_t>(bottom);
    if (width == height)
        fw.aspectClass = 7;
    else
        fw.aspectClass = static_cast<int16_t>(width < height ? (height ? width * 8 / height : 0)
                                                             : (width ? height * 8 / width : 0));
    fw.charStrokeCount = fw.featStrokeCount = static_cast<int16_t>(strokes);

    if (width < fw.width50 && height < fw.height50)
        fw.charSizeClass = 0;
    else if (width > fw.width70 || height > fw.height70)
        fw.charSizeClass = 2;
    else
        fw.charSizeClass = 1;

    if (width < fw.width30 || height < fw.height30) {
        int t = std::max<int>(fw.deta12pc, 10);
        if (width <= t && height <= t)
            fw.charShape = 1;
        else if (height * 10 / (width + 1) >= 25)
            fw.charShape = 2;
        else if (width * 10 / (height + 1) >= 25)
            fw.charShape = 3;
        else
            fw.charShape = 1;
    } else {
        fw.charShape = 0;
    }

    if (strokes <= 3) {
        process_123_stroke(fw, pts, left, right, top, bottom);
        int t = std::max<int>(fw.deta12pc, 5);
        if (width <= t && height <= t && strokes < 3) return 1;
        if (fw.sink.rescale) fw.sink.rescale(fw.sink.context, strokes);
    }

    const int Wc = std::max(width, 2), Hc = std::max(height, 2);
    int mX = 0, mY = 0;
    if (Wc > 3 * Hc)
        mY = std::min((Wc - 3 * Hc) * 32 / Wc, 25);
    else if (Hc > 3 * Wc)
        mX = std::min((Hc - 3 * Wc) * 32 / Hc, 25);

    int k = 0;
    while ((std::max(Wc, Hc) >> k) >= 256)
        ++k;

    if (cx < left || cy < top || left < 0 || top < 0 || width <= 0 || height <= 0 ||
        (cx == left && left == 0) || (cy == top && top == 0) || cx > right || cy > bottom)
        return 1;

    const int dx0 = static_cast<int>(cx - left) >> k, Wp = width >> k;
    const int dy0 = static_cast<int>(cy - top) >> k, Hp = height >> k;
    balance_xy(fw.xTable, 0, dx0, mX, 31);
    balance_xy(fw.xTable, dx0, Wp, 31, 63 - mX);
    balance_xy(fw.yTable, 0, dy0, mY, 31);
    balance_xy(fw.yTable, dy0, Hp, 31, 63 - mY);

    for (int i = 0; i <= n; ++i) {
        const point_type& p = pts[i];
        uint8_t* out = fw.normPoints + 2 * i;
        if (p.x < 0 || p.y < 0) {
            out[0] = 0xFF;
            out[1] = p.y == 0 ? 0x00 : 0xFF;
            if (is_list_end(p)) break;
            continue;
        }
        out[0] = fw.xTable[(p.x - left) >> k];
        out[1] = fw.yTable[(p.y - top) >> k];
    }

    if ((fw.recogType & 0xC2FF) != 0 && strokes <= kMaxAttributeStrokes) {
        int count = LinearNormalization(fw.scratchPoints, 80, 120);
        for (int i = 0; i < count && i < kWorkPointCapacity; ++i) {
            const point_type& p = fw.scratchPoints[i];
            uint8_t* out = fw.linearPoints + 2 * i;
            if (p.x < 0) {
                out[0] = 0xFF;
                out[1] = p.y == 0 ? 0x00 : 0xFF;
            } else {
                out[0] = static_cast<uint8_t>(p.x & 0xFF);
                out[1] = static_cast<uint8_t>(p.y & 0xFF);
            }
        }
        fw.linearPointCount = static_cast<int16_t>(count);
        compute_attribute(fw);
    }
    return 0;
}

int LinearNormalization(point_type* points, int width, int height) {
    int minX = 0x7FFF, minY = 0x7FFF, maxX = -0x8000, maxY = -0x8000;
    int n = 0;
    for (; n < kWorkPointCapacity; ++n) {
        const point_type& p = points[n];
        if (p.x < 0 || p.y < 0) {
            if (p.y == 0) break;
            continue;
        }
        minX = std::min<int>(minX, p.x);
        maxX = std::max<int>(maxX, p.x);
        minY = std::min<int>(minY, p.y);
        maxY = std::max<int>(maxY, p.y);
    }
    if (n >= kWorkPointCapacity) n = kWorkPointCapacity - 1;
    if (maxX < minX) {
        points[0] = {-1, 0};
        return 1;
    }
    const double Wd = maxX - minX + 1, Hd = maxY - minY + 1;
    const double s = width == height ? width / std::max(Wd, Hd) : std::min(width / Wd, height / Hd);
    const bool squeezeY = Wd / Hd > Hd / Wd;
    int written = 0;
    bool prevIsPoint = false;
    for (int i = 0; i <= n; ++i) {
        const point_type p = points[i];
        if (p.x < 0 || p.y < 0) {
            points[written++] = {-1, p.y};
            prevIsPoint = false;
            if (p.y == 0) break;
            continue;
        }
        double X = (p.x - minX) * s, Y = (p.y - minY) * s;
        if (squeezeY)
            Y *= Hd / Wd;
        else
            X *= Wd / Hd;
        point_type q{static_cast<int16_t>(X), static_cast<int16_t>(Y)};
        if (prevIsPoint && points[written - 1].x == q.x && points[written - 1].y == q.y) continue;
        points[written++] = q;
        prevIsPoint = true;
    }
    if (written == 0 || !(points[written - 1].x < 0 && points[written - 1].y == 0)) {
        if (written >= kWorkPointCapacity) written = kWorkPointCapacity - 1;
        points[written++] = {-1, 0};
    }
    return written;
}

}  // namespace hwr

// Measures and direct offers for characters of one to three strokes, in writing coordinates relative to
// the character's top-left corner.
#include <hwrfeature/geometry.h>
#include <hwrfeature/simple_strokes.h>

#include <algorithm>
#include <cstdlib>

namespace hwr {
namespace {

constexpr uint32_t kKanaSymbolBits = 0xFFFFC078u;

void offer(FeatureWork& fw, uint16_t code, uint32_t typeBits, int score) {
    if (fw.sink.offer) fw.sink.offer(fw.sink.context, code, typeBits, static_cast<int16_t>(score));
}

void measure_stroke(FeatureWork& fw, const point_type* pts, int n, StrokeShape& s, StrokeExtremes& e) {
    const int ox = fw.charLeft, oy = fw.charTop;
    auto X = [&](int i) { return static_cast<int16_t>(pts[i].x - ox); };
    auto Y = [&](int i) { return static_cast<int16_t>(pts[i].y - oy); };
    s = StrokeShape{};
    e = StrokeExtremes{};
    s.shapeMinX = s.shapeMaxX = X(0);
    s.shapeMinY = s.shapeMaxY = Y(0);
    e.leftX = e.rightX = e.topX = e.bottomX = X(0);
    e.leftY = e.rightY = e.topY = e.bottomY = Y(0);
    int corner = 0;
    int cornerValue = X(0) - Y(0);
    bool leadOpen = true;
    int sums[4] = {0, 0, 0, 0};  // left, right, up, down
    for (int i = 1; i < n; ++i) {
        const int x = X(i), y = Y(i);
        const int dx = pts[i].x - pts[i - 1].x, dy = pts[i].y - pts[i - 1].y;
        if (leadOpen && std::abs(pts[i].x - pts[0].x) + std::abs(pts[i].y - pts[0].y) >= fw.deta20pc) {
            leadOpen = false;
            s.leadLeft = static_cast<int16_t>(sums[0]);
            s.leadRight = static_cast<int16_t>(sums[1]);
            s.leadUp = static_cast<int16_t>(sums[2]);
            s.leadDown = static_cast<int16_t>(sums[3]);
        }
        (dx < 0 ? sums[0] : sums[1]) += std::abs(dx);
        (dy < 0 ? sums[2] : sums[3]) += std::abs(dy);
        s.shapeLength =
            static_cast<int16_t>(s.shapeLength + length(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y));
        const int16_t idx = static_cast<int16_t>(i - 1);
        if (x < s.shapeMinX) {
            s.shapeMinX = static_cast<int16_t>(x);
            e.leftX = static_cast<int16_t>(x);
            e.leftY = static_cast<int16_t>(y);
            e.leftIndex = idx;
        }
        if (x > s.shapeMaxX) {
            s.shapeMaxX = static_cast<int16_t>(x);
            e.rightX = static_cast<int16_t>(x);
            e.rightY = static_cast<int16_t>(y);
            e.rightIndex = idx;
        }
        if (y < s.shapeMinY) {
            s.shapeMinY = static_cast<int16_t>(y);
            e.topX = static_cast<int16_t>(x);
            e.topY = static_cast<int16_t>(y);
            e.topIndex = idx;
        }
        if (y > s.shapeMaxY) {
            s.shapeMaxY = static_cast<int16_t>(y);
            e.bottomX = static_cast<int16_t>(x);
            e.bottomY = static_cast<int16_t>(y);
            e.bottomIndex = idx;
        }
        if (x - y >= cornerValue) {
            cornerValue = x - y;
            corner = i;
        }
    }
    s.shapeLeft = static_cast<int16_t>(sums[0]);
    s.shapeRight = static_cast<int16_t>(sums[1]);
    s.shapeUp = static_cast<int16_t>(sums[2]);
    s.shapeDown = static_cast<int16_t>(sums[3]);
    if (leadOpen) {
        s.leadLeft = s.shapeLeft;
        s.leadRight = s.shapeRight;
        s.leadUp = s.shapeUp;
        s.leadDown = s.shapeDown;
    }
    s.shapeDir = static_cast<int16_t>(dir_64(pts[0].x, pts[0].y, pts[n - 1].x, pts[n - 1].y));
    s.shapeFirstX = X(0);
    s.shapeFirstY = Y(0);
    s.shapeLastX = X(n - 1);
    s.shapeLastY = Y(n - 1);
    s.shapeCornerX = X(corner);
    s.shapeCornerY = Y(corner);
    const int c = corner == 0 ? 0 : corner - 1;
    int mid = n - 2 + c;
    mid = mid < 0 ? 0 : mid / 2;  // a one-point stroke has no midpoint of its own: its only point stands in
    s.shapeMidX = X(mid);
    s.shapeMidY = Y(mid);
}

bool in(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

void one_stroke(FeatureWork& fw, const StrokeShape& r, bool kana) {
    const int W = fw.charWidth, H = fw.charHeight;
    switch (fw.charShape) {
        case 3:
            if (W <= 3 * H) return;
            if (r.shapeUp + r.shapeDown > fw.deta12pc &&
                !(r.shapeRight + fw.deta6pc >= r.shapeLength && r.shapeUp <= fw.deta6pc &&
                  r.shapeDown <= fw.deta6pc))
                return;
            if (kana) offer(fw, 0x30FC, kKanaSymbolBits, 250);
            offer(fw, 0x4E00, 0x200, 250);
            offer(fw, 0x2D, 0x78, 260);
            return;
        case 2: {
            if (!(W <= fw.deta12pc && H > 8 * W)) return;
            int s = (in(r.shapeDir, 47, 48) && W <= 5 && H >= 30 && r.shapeLeft <= 5 && r.shapeRight <= 3)
                        ? 250
                        : 260;
            offer(fw, '1', 0x4, s);
            offer(fw, 'l', 0x1, s + 10);
            offer(fw, 'I', 0x2, s + 10);
            offer(fw, 0x7C, 0x78, s + 40);
            return;
        }
        case 1: {
            if (r.leadLeft + r.leadRight + r.leadUp + r.leadDown > fw.deta30pc) {
                if (r.leadRight > r.leadLeft) {
                    offer(fw, 0x60, 0x78, 300);
                    if (fw.langId != 5) offer(fw, 0x3001, 0x78, 300);
                } else {
                    offer(fw, 0x2C, 0x78, 300);
                    offer(fw, 0x27, 0x78, 300);
                }
            }
            if (r.shapeRight > r.shapeLeft + fw.deta12pc && r.shapeUp + r.shapeDown < fw.deta6pc) {
                offer(fw, 0x2D, 0x78, 250);
                if (kana) offer(fw, 0x30FC, kKanaSymbolBits, 250);
            }
            if (W <= fw.deta12pc && H <= fw.deta12pc) {
                offer(fw, 0x2E, 0x78, 250);
                if (fw.langId != 5) offer(fw, 0x2027, 0x78, 250);
            }
            if (r.shapeUp <= fw.deta6pc) {
                if (r.shapeDir >= 50 && r.shapeLeft <= fw.deta6pc) {
                    if (fw.langId != 5) offer(fw, 0x3001, 0x78, 250);
                    offer(fw, 0x60, 0x78, 250);
                } else if (r.shapeRight <= fw.deta6pc + W && r.shapeLastX < fw.detaStep + r.shapeMinX) {
                    offer(fw, 0x2C, 0x78, 260);
                    offer(fw, 0x27, 0x78, 260);
                }
            }
            return;
        }
        case 0: {
            if (r.shapeDir < 49) return;
            int c = length(r.shapeFirstX, r.shapeFirstY, r.shapeLastX, r.shapeLastY) + fw.deta20pc;
            if (!(r.shapeLength < c && r.shapeLength <= 254 && c <= 254)) return;
            if (r.shapeDir >= 52) {
                offer(fw, 0x5C, 0x78, 270);
                offer(fw, '1', 0x4, 270);
            } else {
                offer(fw, '1', 0x4, 270);
                offer(fw, 0x5C, 0x78, 270);
            }
            return;
        }
        default:
            return;
    }
}

void two_strokes(FeatureWork& fw, const StrokeShape& r0, const StrokeShape& r1) {
    int g = 0;
    const StrokeShape* A = &r0;
    const StrokeShape* B = &r1;
    if (r0.shapeMaxY < r1.shapeMinY) {
        g = 1;
    } else if (r1.shapeMaxY < r0.shapeMinY) {
        g = 2;
        A = &r1;
        B = &r0;
    }
    const int W = fw.charWidth, H = fw.charHeight;
    if (r1.shapeMinX > r0.shapeMaxX && W <= fw.deta30pc && (H <= W / 4 || H <= fw.deta12pc)) {
        if (fw.langId != 5) offer(fw, 0x2025, 0x78, 250);
        offer(fw, 0x22, 0x78, 250);
        return;
    }
    if (g == 0) {
        if (fw.charShape == 1 && B->shapeFirstX > A->shapeFirstX && B->shapeLastX > A->shapeLastX)
            offer(fw, 0x22, 0x78, (A->shapeDir <= 47 && B->shapeDir > 48) ? 440 : 400);
        return;
    }
    if (fw.charShape != 1 && fw.charShape != 2) return;
    const int hA = A->shapeMaxY - A->shapeMinY + 1, hB = B->shapeMaxY - B->shapeMinY + 1;
    if (hA > fw.deta6pc && hB <= hA / 2) {
        if (A->shapeRight < fw.deta6pc) offer(fw, 0x21, 0x78, 250);
        return;
    }
    if (fw.langId == 5) return;
    if (hB / 2 < hA) {
        if (A->shapeDown < fw.deta12pc && B->shapeDown < fw.deta12pc) offer(fw, 0x3A, 0x78, 270);
        return;
    }
    const int wB = B->shapeMaxX - B->shapeMinX + 1;
    const bool leaning = in(B->shapeDir, 33, 47);
    auto colonOrI = [&] {
        if (hB < fw.deta12pc) {
            offer(fw, 0x3A, 0x78, 250);
            offer(fw, 0x3B, 0x78, 250);
        } else {
            offer(fw, 'i', 0x1, 250);
            offer(fw, 'j', 0x1, 250);
        }
    };
    if (B->shapeLeft >= fw.deta6pc && B->shapeUp < fw.detaStep && hB < fw.deta50pc && leaning) {
        offer(fw, 0x3B, 0x78, 250);
        offer(fw, 0x3A, 0x78, 250);
        return;
    }
    if (B->shapeLeft <= fw.deta6pc) {
        colonOrI();
        return;
    }
    if (std::abs(B->shapeLeft - wB - B->shapeRight) <= fw.deta12pc &&
        std::abs(B->shapeDown - hB - B->shapeUp) <= fw.deta12pc && B->shapeUp > 0 && 0 < B->shapeRight &&
        B->shapeRight < B->shapeLeft && hB <= fw.height30 && wB - 1 < fw.width30 &&
        B->shapeLastX < B->shapeMaxX && wB < fw.deta20pc && leaning) {
        offer(fw, 0x3B, 0x78, 250);
        offer(fw, 0x3A, 0x78, 250);
        return;
    }
    if (B->shapeUp < fw.detaStep) {
        colonOrI();
        return;
    }
    if (leaning) {
        offer(fw, 'j', 0x1, 250);
        offer(fw, 'i', 0x1, 250);
    } else {
        offer(fw, 'i', 0x1, 250);
        offer(fw, 'j', 0x1, 250);
    }
}

}  // namespace

void process_123_stroke(FeatureWork& fw, const point_type* points, int /*minX*/, int /*maxX*/, int /*minY*/,
                        int /*maxY*/) {
    const int strokes = std::min<int>(fw.charStrokeCount, 3);
    int start = 0, k = 0;
    for (int i = 0; k < strokes && i < kWorkPointCapacity; ++i) {
        if (points[i].x >= 0 && points[i].y >= 0) continue;
        if (i > start) {
            measure_stroke(fw, points + start, i - start, fw.strokeShapes[k], fw.strokeExtremes[k]);
            ++k;
        }
        start = i + 1;
        if (points[i].y == 0) break;
    }
    const bool kana = fw.langId == 3 && (fw.recogType & 0xC000) != 0;
    if (k == 1 && fw.charStrokeCount == 1) one_stroke(fw, fw.strokeShapes[0], kana);
    if (k == 2 && fw.charStrokeCount == 2) two_strokes(fw, fw.strokeShapes[0], fw.strokeShapes[1]);
}

}  // namespace hwr

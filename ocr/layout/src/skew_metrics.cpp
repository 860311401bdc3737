// Vertical metrics of a skew-path line: body height from a histogram of component bodies, reference rows
// corrected along the line from an anchor component, and ascent and descent from the boxes around them.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "skew_page.h"

namespace ocr::skew {

namespace {

using S16 = std::int16_t;

struct Offsets {
    int top[100] = {};
    int bottom[100] = {};
};

void Visit(SkewComp* c, const SkewComp* n, bool forward, int correct, int body, int pageBottom, int maxCore,
           int minCore, Offsets* off) {
    if (correct) {
        const int dx = std::abs(c->centreX - n->centreX);
        const int at =
            forward ? AngleDegrees(n->topRow - c->topRow, dx) : AngleDegrees(c->topRow - n->topRow, dx);
        const int ab =
            forward ? AngleDegrees(n->baseRow - c->baseRow, dx) : AngleDegrees(c->baseRow - n->baseRow, dx);
        // The correction comes before the counting below, so the histograms hold distances from
        // the corrected rows.
        CorrectRefRows(c, n, body, dx, pageBottom, maxCore, minCore, at, ab);
    }
    const int t = c->topRow - c->top, b = c->bottom - c->baseRow;
    if (t >= 0 && t <= 99) ++off->top[t];
    if (b >= 0 && b <= 99) ++off->bottom[b];
}

int Clamp(SkewLine* line, int lineH, int result) {
    if (line->bodyHeight > lineH) {
        line->bodyHeight = static_cast<S16>(lineH - 2);
        line->ascent = line->descent = 2;
    }
    return result;
}

}  // namespace

void PointAngles(int x0, int top0, int base0, int x1, int top1, int base1, int* topAngle, int* baseAngle) {
    const int dx = std::abs(x1 - x0);
    if (topAngle != nullptr) *topAngle = AngleDegrees(top0 - top1, dx);
    if (baseAngle != nullptr) *baseAngle = AngleDegrees(base0 - base1, dx);
}

int PairAngles(const SkewComp* a, const SkewComp* b, int* topAngle, int* baseAngle) {
    int t = 0, base = 0;
    PointAngles(a->centreX, a->topRow, a->baseRow, b->centreX, b->topRow, b->baseRow, &t, &base);
    if (topAngle != nullptr) *topAngle = t;
    if (baseAngle != nullptr) *baseAngle = base;
    return base;
}

// A core, the distance from top row to base row, that lies within minCore to maxCore is kept and
// at most shifted. One outside is rebuilt from whichever reference row is level with the
// neighbour's, the base row by preference, or copied from the neighbour when neither is.
void CorrectRefRows(SkewComp* c, const SkewComp* n, int body, int dx, int pageBottom, int maxCore,
                    int minCore, int topAngle, int baseAngle) {
    const int core = c->baseRow - c->topRow;
    const bool coreFits = core >= minCore && core <= maxCore;
    if (std::abs(baseAngle) >= 10 && coreFits) {
        const double radians = (std::abs(baseAngle) - 5) * 3.14159265 / 180.0;
        // Five degrees are taken off the angle first: 15 degrees over 40 columns gives 40 *
        // tan(10) + 0.5 = 7.55, so a shift of 7.
        const int s = static_cast<int>(dx * std::tan(radians) + 0.5);
        // The shift moves the base row towards the neighbour's.
        const int sign = n->baseRow > c->baseRow ? 1 : (n->baseRow < c->baseRow ? -1 : 0);
        const int base = std::clamp(c->baseRow + sign * s, 0, std::max(pageBottom, 0));
        c->baseRow = static_cast<S16>(base);
        c->topRow = static_cast<S16>(std::max(base - core, 0));
        return;
    }
    if (coreFits) return;
    const bool flatTop = std::abs(topAngle) <= 10, flatBase = std::abs(baseAngle) <= 10;
    if (flatTop && flatBase) {
        c->topRow = static_cast<S16>(std::max(c->baseRow - body, 0));
    } else if (flatTop) {
        c->baseRow = static_cast<S16>(std::min(c->topRow + body, pageBottom));
    } else if (!flatBase) {
        c->topRow = n->topRow;
        c->baseRow = n->baseRow;
    } else {
        c->topRow = static_cast<S16>(std::max(c->baseRow - body, 0));
    }
}

// Returns 1 when the metrics come from the walk around an anchor component and 2 for the simpler
// estimates. A line without components leaves the bins at 0, so best climbs to cap and the return
// there is taken before firstChar is followed.
int MeasureLineMetrics(SkewLine* line, int pageBottom, int correct) {
    line->bodyHeight = line->ascent = line->descent = 0;
    const int lineH = Height(*line);
    int hist[100] = {};
    int largest = 0, tallCount = 0;
    for (SkewComp* c = line->firstChar; c != nullptr; c = c->nextInLine) {
        const int d = c->baseRow - c->topRow;
        // Bins are three rows wide: a distance of 20 lands in bin 6, which covers 18 to 20.
        // Distances of -2 and -1 divide to 0.
        if (d >= -2 && d <= 299) ++hist[d / 3];
        largest = std::max(largest, Height(*c) - 1);
        if (Height(*c) > 100) ++tallCount;
    }
    const int cap = std::max(0, std::min(lineH, 99));
    int m = 0, best = -1, second = -1, secondCount = 0;
    for (int k = 0; k <= cap; ++k) {
        const int v = hist[k];
        if (v >= m) {
            if (best >= 0 && m != 0) {
                second = best;
                secondCount = m;
            }
            best = k;
            m = v;
        } else if (v > 0) {
            second = k;
            secondCount = v;
        }
    }
    const int thr = line->pieceCount >= 20 ? line->pieceCount / 5 : 3;
    if (second >= 0 && m - secondCount < thr && second >= best + 6) {
        // A rival at least six bins higher with nearly as many votes takes over, unless its height
        // is near mid. With best 5 and lineH 60, mid is 37: second 12 loses, as 444 >= 360 and 370
        // < 432, while second 15 wins, as 444 < 450.
        const int mid = 3 * best + (lineH - 3 * best) / 2;
        if (!(mid * 12 >= second * 30 && mid * 10 < second * 36)) best = second;
    }
    if (best == cap || tallCount >= m) {
        line->bodyHeight = static_cast<S16>(lineH - 1);
        line->ascent = line->descent = 2;
        return Clamp(line, lineH, 2);
    }
    const int B = 3 * best + 3;
    if (largest > 6 * best + 6 && B >= 31) {
        // State -1 keeps AbsorbInnerLines from using this line as host or candidate, and
        // JoinLinePieces from starting at it.
        line->state = -1;
        line->bodyHeight = static_cast<S16>(B);
        line->ascent = line->descent = static_cast<S16>(B / 5);
        return Clamp(line, lineH, 2);
    }
    SkewComp* first = line->firstChar;
    SkewComp* anchor = nullptr;
    // The anchor must stand clear of the first component's columns and have a height of B to B +
    // 2; for best 6 that is 21 to 23.
    for (SkewComp* c = first->nextInLine; c != nullptr; c = c->nextInLine) {
        const int h = Height(*c);
        if (!XRangesOverlap(*c, *first) && h > 3 * best + 2 && h <= 3 * best + 5) {
            anchor = c;
            break;
        }
    }
    if (anchor == nullptr) {
        line->bodyHeight = static_cast<S16>(B);
        line->ascent = line->descent = static_cast<S16>(B / 5);
        return Clamp(line, lineH, 2);
    }
    if (Height(*anchor) <= 3 * best + 4) {
        anchor->topRow = anchor->top;
        anchor->baseRow = anchor->bottom;
    }
    Offsets off;
    const int maxCore = 3 * best + 4, minCore = 3 * best + 2;
    // Walking outward from the anchor compares a component with the neighbour handled just before
    // it, so corrections carry along the line. If the anchor is second, it and the first component
    // are set against each other before the walk goes on.
    if (first->nextInLine == anchor) {
        Visit(first, anchor, true, correct, B, pageBottom, maxCore, minCore, &off);
        Visit(anchor, first, true, correct, B, pageBottom, maxCore, minCore, &off);
        for (SkewComp* c = anchor->nextInLine; c != nullptr; c = c->nextInLine)
            Visit(c, c->prevInLine, true, correct, B, pageBottom, maxCore, minCore, &off);
    } else {
        for (SkewComp* c = anchor->prevInLine; c != nullptr; c = c->prevInLine)
            Visit(c, c->nextInLine, false, correct, B, pageBottom, maxCore, minCore, &off);
        for (SkewComp* c = anchor->nextInLine; c != nullptr; c = c->nextInLine)
            Visit(c, c->prevInLine, true, correct, B, pageBottom, maxCore, minCore, &off);
    }
    int a = -1, d = -1;
    const int from = std::min({B, lineH, 99});
    for (int k = from; k >= 1 && a < 0; --k) {
        if (off.top[k] != 0) a = k;
    }
    for (int k = from; k >= 1 && d < 0; --k) {
        if (off.bottom[k] != 0) d = k;
    }
    // A lopsided pair is evened out: 12 and 4 give 8 for both, since 4 is under half of 12. Below,
    // a side with no count takes the other's value.
    if (a > 0 && d > 0 && std::min(a, d) < std::max(a, d) / 2) a = d = (a + d) / 2;
    if (a <= 0 && d <= 0) {
        a = d = B / 4;
    } else if (a <= 0) {
        a = d;
    } else if (d <= 0) {
        d = a;
    }
    if ((a + d) / 2 == 0) a = d = B / 4;
    line->bodyHeight = static_cast<S16>(B);
    line->ascent = static_cast<S16>(a);
    line->descent = static_cast<S16>(d);
    if ((B + a + d) * 10 > lineH * 15 && B * 10 < lineH * 15) {
        int v = B;
        // The shift brings v to 0 at the latest, where the condition B * 10 < lineH * 15
        // guarantees the exit. With B 20, lineH 22, a 8 and d 7 the total is 350 against 330, and
        // v = 5 then fits with 300.
        for (int k = 2;; ++k) {
            v = B >> k;
            if ((B + 2 * v) * 10 <= lineH * 15) break;
        }
        line->ascent = line->descent = static_cast<S16>(v);
    }
    return Clamp(line, lineH, 1);
}

}  // namespace ocr::skew

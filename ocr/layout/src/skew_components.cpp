// Connected components of the skew path: an 8-neighbour contour tracer over the byte image that keeps
// plausible characters as components and labels the ink it has seen, and the limit on their number.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "skew_page.h"

namespace ocr::skew {

namespace {

constexpr int kColumnStep[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int kRowStep[8] = {0, -1, -1, -1, 0, 1, 1, 1};
constexpr int kFirstTry[8] = {7, 7, 1, 1, 3, 3, 5, 5};

}  // namespace

SkewComp* AllocComponent(SkewPage* page) {
    if (page->compCount >= kCompPoolSize) return nullptr;
    SkewComp* c = page->compPool + page->compCount++;
    std::memset(c, 0, sizeof(*c));
    c->orientation = 4;
    c->centreX = static_cast<std::int16_t>(0xFFFF);
    c->baseRow = static_cast<std::int16_t>(0xFFFF);
    return c;
}

int AddComponent(SkewPage* page, SkewComp** out, const TraceRecord* trace) {
    SkewComp* c = AllocComponent(page);
    *out = c;
    if (c == nullptr) return 0;
    c->left = static_cast<std::int16_t>(trace->minX);
    c->top = static_cast<std::int16_t>(trace->minY);
    c->right = static_cast<std::int16_t>(trace->maxX);
    c->bottom = static_cast<std::int16_t>(trace->maxY);
    c->centreX = static_cast<std::int16_t>(c->left + (c->right - c->left + 1) / 2);
    c->baseRow = c->bottom;
    c->topRow = c->top;
    return 1;
}

int TraceContour(SkewPage* page, TraceRecord* trace, std::uint8_t mark) {
    const int w = page->width, h = page->height;
    std::uint8_t* px = page->pixels;
    const int sx = trace->startX, sy = trace->startY;
    px[sy * w + sx] = mark;
    int steps = 1;
    int minX = sx, maxX = sx, minY = sy, maxY = sy;
    // The directions tried at the start pixel, shared by all its visits.
    int startList[7];
    for (int i = 0; i < 7; ++i)
        startList[i] = (kFirstTry[trace->startDir & 7] + i) & 7;
    int startIndex = 0;
    int x = sx, y = sy, prev = trace->startDir & 7;
    // A trace that resumes at the start pixel towards the inside of a blob can circle there for good; a
    // contour never needs more steps than this.
    const long long cap = 16LL * (w + h) + 64;
    // Such a circle is found as it closes. Away from the start pixel the next move depends only on the
    // pixel, the previous direction and which neighbours are ink, and a trace changes no pixel from ink to
    // background or back: a pixel and direction met again without a visit of the start pixel between
    // repeat for good. The circle adds no pixel to the box, so the trace ends there with the steps it would
    // have taken until the cap. The state is kept at steps 1, 2, 4, 8, ... after each start visit (Brent's
    // way), which finds a circle within twice its length and its lead-in.
    int keptX = x, keptY = y, keptDir = -1;
    long long keptAt = 0, keptSpan = 1, sinceStart = 0;
    while (steps < cap) {
        if (sinceStart > 0 && x == keptX && y == keptY && prev == keptDir) {
            steps = static_cast<int>(cap);
            break;
        }
        if (sinceStart - keptAt == keptSpan) {
            keptX = x, keptY = y, keptDir = prev;
            keptAt = sinceStart;
            keptSpan *= 2;
        }
        ++sinceStart;
        const bool atStart = x == sx && y == sy;
        int move = -1;
        int index = atStart ? startIndex : 0;
        int dir = atStart ? startList[std::min(index, 6)] : kFirstTry[prev];
        for (; index < 7; ++index) {
            if (atStart) dir = startList[index];
            const int nx = x + kColumnStep[dir], ny = y + kRowStep[dir];
            if (nx >= 0 && ny >= 0 && nx < w && ny < h) {
                std::uint8_t& v = px[ny * w + nx];
                if (v >= kBackground) {
                    v = kBackgroundSeen;
                } else {
                    move = dir;
                    break;
                }
            }
            if (!atStart) dir = (dir + 1) & 7;
        }
        if (move < 0) break;
        if (atStart) startIndex = index;
        x += kColumnStep[move];
        y += kRowStep[move];
        px[y * w + x] = mark;
        ++steps;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        if (x == sx && y == sy) {
            startList[startIndex] = (move + 4) & 7;
            ++startIndex;
            if (startIndex >= 7) break;
            // The start pixel's search has moved on: the walk from here is a new one.
            keptDir = -1;
            keptAt = 0;
            keptSpan = 1;
            sinceStart = 0;
        }
        prev = move;
    }
    trace->width = maxX - minX + 1;
    trace->height = maxY - minY + 1;
    trace->minX = minX;
    trace->minY = minY;
    trace->maxX = maxX;
    trace->maxY = maxY;
    return steps;
}

namespace {

// A label no pixel holds outside FillComponent: 8-connected ink is first gathered under it, then relabelled.
constexpr std::uint8_t kInkFilling = 5;

// Sets every pixel 8-connected to (x, y) whose value is `from` or `also` to `to`, a row span at a time; each
// pixel is looked at a bounded number of times, so the work is linear in the component's pixels.
void FillComponent(SkewPage* page, int x, int y, std::uint8_t from, std::uint8_t also, std::uint8_t to) {
    const int w = page->width, h = page->height;
    std::uint8_t* px = page->pixels;
    auto fillable = [&](int cx, int cy) {
        const std::uint8_t v = px[cy * w + cx];
        return v == from || v == also;
    };
    std::vector<std::pair<int, int>> seeds{{x, y}};
    while (!seeds.empty()) {
        const auto [sx, sy] = seeds.back();
        seeds.pop_back();
        if (!fillable(sx, sy)) continue;
        int left = sx, right = sx;
        while (left > 0 && fillable(left - 1, sy))
            --left;
        while (right + 1 < w && fillable(right + 1, sy))
            ++right;
        std::memset(px + sy * w + left, to, static_cast<std::size_t>(right - left + 1));
        for (const int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= h) continue;
            const int from = std::max(left - 1, 0), until = std::min(right + 1, w - 1);
            for (int nx = from; nx <= until; ++nx)
                if (fillable(nx, ny) && (nx == from || !fillable(nx - 1, ny))) seeds.push_back({nx, ny});
        }
    }
}

// Gives the whole component at (x, y), whose contour the tracer marked with `traced`, the label `mark`.
void LabelComponent(SkewPage* page, int x, int y, std::uint8_t traced, std::uint8_t mark) {
    FillComponent(page, x, y, kInkUntouched, traced, kInkFilling);
    FillComponent(page, x, y, kInkFilling, kInkFilling, mark);
}

}  // namespace

int TraceComponents(SkewPage* page) {
    const int w = page->width, h = page->height;
    if (h - 1 <= 0 || h < 3) return 1;
    const int minW = w / 450, minH = h / 450;
    const auto maxW = static_cast<std::int16_t>(w / 3.5);
    const auto maxH = static_cast<std::int16_t>(h / 3.5);
    std::uint8_t* px = page->pixels;
    SkewComp* last = nullptr;
    // Each component is traced once, from the first of its pixels the scan meets after background, and
    // then labelled whole; the scan never meets its ink untouched again. Labelling by retracing the
    // contours of holes from every ink-to-background step instead walks a maze-like component (noise)
    // once for each of its steps.
    for (int y = 1; y <= h - 2; ++y) {
        std::uint8_t* row = px + y * w;
        // The scan starts one column left of the page, on background, so ink in column 0 is traced like
        // any other; blanking that column instead would lose it and cut boxes tight at the ink short.
        for (int x = -1; x <= w - 2; ++x) {
            const std::uint8_t c = x >= 0 ? row[x] : kBackground;
            if (c < kBackground || row[x + 1] != kInkUntouched) continue;
            TraceRecord t{x + 1, y, 7, 0, 0, 0, 0, 0, 0};
            const int steps = TraceContour(page, &t, kInkAccepted);
            const int longer = std::max(t.width, t.height), shorter = std::min(t.width, t.height);
            const bool accepted = steps >= 10 && (t.width >= minW || t.height >= minH) &&
                                  longer <= 10 * shorter && (t.width <= maxW || t.height <= maxH || w < 1000);
            LabelComponent(page, x + 1, y, kInkAccepted, accepted ? kInkAccepted : kInkRejected);
            if (!accepted) continue;
            SkewComp* comp = nullptr;
            if (AddComponent(page, &comp, &t) == 0) return 0;
            page->maxCompHeight = std::max(page->maxCompHeight, t.height);
            if (last == nullptr) {
                page->components = comp;
            } else {
                last->next = comp;
                comp->prev = last;
            }
            last = comp;
        }
    }
    return 1;
}

int DropComponentsBelow(SkewPage* page, int size) {
    int kept = 0;
    for (SkewComp* c = page->components; c != nullptr; c = c->next) {
        if (c->orientation == 2) continue;
        if (Width(*c) < size && Height(*c) < size) {
            c->orientation = 2;
        } else {
            ++kept;
        }
    }
    return kept;
}

int LimitComponentCount(SkewPage* page) {
    int count = 0;
    for (SkewComp* c = page->components; c != nullptr; c = c->next)
        ++count;
    if (count <= kMaxComponents) return 0;
    const int side = page->width / 450 > page->height / 450 ? page->width : page->height;
    int s = side / 450;
    s -= s & 1;
    // A side below 900 pixels gives 0, which doubling never raises: start from 1 so the loop ends.
    if (s == 0) s = 1;
    int kept;
    do {
        s *= 2;
        kept = DropComponentsBelow(page, s);
    } while (kept > kMaxComponents);
    int n = 0;
    for (SkewComp* c = page->components; c != nullptr; c = c->next) {
        if (c->orientation == 2) continue;
        SkewComp* target = page->compPool + n;
        if (target != c) std::memmove(target, c, sizeof(SkewComp));
        ++n;
        // memmove never overwrites a record still to be visited: targets lie at or before the walk.
        c = target;
    }
    auto* shrunk = static_cast<SkewComp*>(std::realloc(page->compPool, sizeof(SkewComp) * std::max(n, 1)));
    if (shrunk == nullptr) return -2;
    page->compPool = shrunk;
    // The shrink may move the array: relink the kept records in their new place.
    for (int i = 0; i < n; ++i) {
        shrunk[i].prev = i > 0 ? &shrunk[i - 1] : nullptr;
        shrunk[i].next = i + 1 < n ? &shrunk[i + 1] : nullptr;
        shrunk[i].owner = nullptr;
        shrunk[i].prevInLine = shrunk[i].nextInLine = nullptr;
    }
    page->components = n > 0 ? shrunk : nullptr;
    page->compCount = n;
    return 0;
}

}  // namespace ocr::skew

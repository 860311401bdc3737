// Column and row profiles of glyph bitmaps (0 ink, bottom row first), the cut columns found from them, and
// the slant of a glyph's outline.
#include "alphaline/glyph_splitting.h"

#include <vector>

#include "alphaline/second_generation.h"

namespace alphaline {

namespace {

// There is no bounds check, so callers must keep x and y inside the bitmap. Rows are packed with a
// stride of exactly width bytes.
bool ink(const std::uint8_t* b, int width, int x, int y) {
    return b[static_cast<std::size_t>(y) * width + x] == 0;
}

int absi(int v) {
    return v < 0 ? -v : v;
}

}  // namespace

// For each column, counts the blank pixels above its topmost ink. A column without ink gets
// height, one more than the largest depth real ink can give.
void TopInkDepths(const std::uint8_t* b, int width, int height, std::uint16_t* out) {
    for (int x = 0; x < width; ++x) {
        int depth = height;
        for (int y = height - 1; y >= 0; --y)
            if (ink(b, width, x, y)) {
                depth = height - 1 - y;
                break;
            }
        out[x] = static_cast<std::uint16_t>(depth);
    }
}

void BottomInkDepths(const std::uint8_t* b, int width, int height, std::uint16_t* out) {
    for (int x = 0; x < width; ++x) {
        int depth = height;
        for (int y = 0; y < height; ++y)
            if (ink(b, width, x, y)) {
                depth = y;
                break;
            }
        out[x] = static_cast<std::uint16_t>(depth);
    }
}

// Adds to what out already holds, so the caller must zero its height entries first.
void RowInkCounts(const std::uint8_t* b, int width, int height, std::uint16_t* out) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[y] = static_cast<std::uint16_t>(out[y] + ink(b, width, x, y));
}

// A missing bitmap or a height under 3 counts as true. A bitmap with no ink gives false, because
// bottom runs up to h and the last loop has nothing to visit.
bool BlankRowBetweenInk(const ComponentRecord* c) {
    const int w = c->width(), h = c->height();
    if (!c->bitmap || w < 1 || h < 3) return true;
    std::vector<std::uint16_t> rows(static_cast<std::size_t>(h));
    RowInkCounts(c->bitmap, w, h, rows.data());
    int bottom = 0, top = h - 1;
    while (bottom < h && !rows[static_cast<std::size_t>(bottom)])
        ++bottom;
    while (top > bottom && !rows[static_cast<std::size_t>(top)])
        --top;
    for (int y = bottom; y <= top; ++y)
        if (!rows[static_cast<std::size_t>(y)]) return true;
    return false;
}

// Accumulates like RowInkCounts, so out needs width zeroed entries.
void ColumnInkCounts(const std::uint8_t* b, int width, int height, std::uint16_t* out) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[x] = static_cast<std::uint16_t>(out[x] + ink(b, width, x, y));
}

void RowInkSpans(const std::uint8_t* b, int width, int height, std::uint16_t* out) {
    for (int y = 0; y < height; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < width; ++x)
            if (ink(b, width, x, y)) {
                if (first < 0) first = x;
                last = x;
            }
        // Gaps count towards the span: ink at columns 2 and 6 alone gives 5.
        out[y] = static_cast<std::uint16_t>(first < 0 ? 0 : last - first + 1);
    }
}

namespace {

// Per column: the ink span and, where given, the lowest and highest ink rows (height - 1 and 0 without ink).
void columnExtents(const std::uint8_t* b, int width, int height, std::uint16_t* spans, std::uint16_t* lows,
                   std::uint16_t* highs) {
    for (int x = 0; x < width; ++x) {
        int low = -1, high = -1;
        for (int y = 0; y < height; ++y)
            if (ink(b, width, x, y)) {
                if (low < 0) low = y;
                high = y;
            }
        spans[x] = static_cast<std::uint16_t>(low < 0 ? 0 : high - low + 1);
        if (lows) lows[x] = static_cast<std::uint16_t>(low < 0 ? height - 1 : low);
        if (highs) highs[x] = static_cast<std::uint16_t>(low < 0 ? 0 : high);
    }
}

}  // namespace

void ColumnInkSpans(const std::uint8_t* b, int width, int height, std::uint16_t* out) {
    columnExtents(b, width, height, out, nullptr, nullptr);
}

// Fills three consecutive blocks of width entries: spans, then lowest rows, then highest rows. out
// must hold 3 * width entries.
void ColumnInkExtents(const std::uint8_t* b, int width, int height, std::uint16_t* out) {
    if (width < 1) return;
    columnExtents(b, width, height, out, out + width, out + 2 * width);
}

// The margin kept free of cuts on both sides depends on wide: for W = 40 it is 10 columns when
// set, otherwise 20.
int FindCutColumns(std::uint16_t* cuts, const ComponentRecord* P, int W, const std::uint16_t* counts,
                   const std::uint16_t* spans, int wide) {
    return FindCutColumnsBeyond(cuts, P, W, counts, spans, wide ? W / 4 : W / 2);
}

// Writes at most 100 cut columns in ascending order and returns how many. Marks are 0 for none, 1
// for weak and 2 for strong; only strong ones survive as cuts.
int FindCutColumnsBeyond(std::uint16_t* cuts, const ComponentRecord* P, int W, const std::uint16_t* counts,
                         const std::uint16_t* spans, int m) {
    if (P->xMin >= P->xMax || P->yMin >= P->yMax) return 0;
    const int h = P->height(), w = P->width();
    std::vector<std::uint8_t> marks(static_cast<std::size_t>(w), 0);
    if (m < w - 1 && m < w - m) {
        // Stopping before w - 1 keeps the reads at x + 1 in range.
        for (int x = m; x < w - 1 && x < w - m; ++x) {
            const int c = counts[x], s = spans[x];
            // s - c is the number of blank pixels inside the span. With 10 ink pixels, a span of
            // 14 is solid and 15 is not.
            const bool solid = absi(s - c) < c / 2 || c <= 2;
            // A span change of more than half the height marks the column with less ink, the right
            // one on a tie. For h = 30, spans 28 and 10 qualify.
            if (2 * absi(s - spans[x + 1]) > h && solid) {
                // Weak marks go to a short thin stroke or to sparse ink spread over a tall span.
                // For h = 30, 7 ink pixels in a span of 9 pass the first test, and 5 in a span of
                // 16 the second.
                marks[counts[x] >= counts[x + 1] ? x + 1 : x] = 2;
            } else if (marks[x] == 0 && ((4 * c <= h && s < h / 3 && solid) || (6 * c <= h && 2 * s > h))) {
                marks[x] = 1;
            }
        }
    }
    // A run of marks that starts weak becomes one strong mark at its thinnest column.
    for (int x = m < 0 ? 0 : m; x < w;) {
        if (marks[x] == 0 || marks[x] == 2) {
            ++x;
            continue;
        }
        const int start = x;
        int best = x;
        // Strong marks met inside the run are absorbed too, so the whole run yields one cut.
        while (x < w && marks[x] != 0) {
            // On equal ink the later column wins in the left half and the earlier one in the right
            // half, which pulls the cut towards the middle.
            if (counts[x] < counts[best] || (counts[x] == counts[best] && 2 * x < w)) best = x;
            ++x;
        }
        for (int i = start; i < x; ++i)
            marks[i] = 0;
        if (best != 0) marks[best] = 2;
    }
    // Two cuts closer than W/4 keep the one with less ink.
    int prev = 0;
    // prev == 0 means no cut has been kept yet, so the first one stays even when it is close to
    // the left edge. For W = 40, cuts at 12 and 20 compete, and equal ink keeps 12.
    for (int x = 0; x < w; ++x) {
        if (marks[x] != 2) continue;
        if (4 * (x - prev) >= W) {
            prev = x;
        } else if (counts[x] < counts[prev] || prev == 0) {
            marks[prev] = 0;
            prev = x;
        } else {
            marks[x] = 0;
        }
    }
    int n = 0;
    for (int x = 0; x < w && n < 100; ++x)
        if (marks[x] == 2) cuts[n++] = static_cast<std::uint16_t>(x);
    return n;
}

// Adds to the counters in s without resetting them. A rising diagonal of three lone pixels, clear
// of the side columns, adds 3 to boundary, 2 to up and nothing to down.
void CountBoundarySlant(const ComponentRecord* c, SlantCount* s) {
    const int w = c->width(), h = c->height();
    const std::uint8_t* b = c->bitmap;
    if (!b || w < 1 || h < 1) return;
    auto ink = [&](int x, int y) {
        return x >= 0 && x < w && y >= 0 && y < h && b[static_cast<std::size_t>(y) * w + x] == 0;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!ink(x, y)) continue;
            // Side-column pixels count as boundary but never towards up or down.
            if (x == 0 || x == w - 1) {
                ++s->boundary;
                continue;
            }
            // Elsewhere a pixel is on the boundary if it lies in the top or bottom row or any of
            // its eight neighbours is blank.
            bool edge = y == 0 || y == h - 1;
            for (int dy = -1; dy <= 1 && !edge; ++dy)
                for (int dx = -1; dx <= 1 && !edge; ++dx)
                    if ((dx || dy) && !ink(x + dx, y + dy)) edge = true;
            if (!edge) continue;
            ++s->boundary;
            if (y < h - 1 && ink(x + 1, y + 1)) ++s->up;
            if (y > 0 && ink(x + 1, y - 1)) ++s->down;
        }
}

}  // namespace alphaline

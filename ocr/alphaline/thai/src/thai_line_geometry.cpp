// The character size of a Thai line.
#include "alphaline_thai/thai_line_geometry.h"

#include <vector>

namespace alphaline::thai {

namespace {

int heightOf(const ComponentRecord* c) {
    const int d = c->yMax - c->yMin;
    return (d < 0 ? -d : d) + 1;
}

int firstLargest(const std::uint16_t* h, int from, int to) {
    int best = from;
    for (int i = from + 1; i < to; ++i)
        if (h[i] > h[best]) best = i;
    return best;
}

}  // namespace

// Finds the k neighbouring entries with the largest sum, the later window winning a tie, and
// returns the first largest entry inside it. For 1, 0, 5, 5, 0 and k 2 the result is 2. With fewer
// than k entries the whole array is searched.
int PeakWindowIndex(const std::uint16_t* h, int n, int k) {
    if (n <= 0) return 0;
    if (n < k || k < 1) return firstLargest(h, 0, n);
    int bestStart = 0;
    long bestSum = -1, sum = 0;
    for (int i = 0; i < k; ++i)
        sum += h[i];
    for (int start = 0;; ++start) {
        if (sum >= bestSum) {
            bestSum = sum;
            bestStart = start;
        }
        if (start + k >= n) break;
        sum += h[start + k] - h[start];
    }
    return firstLargest(h, bestStart, bestStart + k);
}

void EstimateCharSize(const ComponentRecord* group, std::uint16_t* W, std::uint16_t* H) {
    std::vector<std::uint16_t> histogram(500, 0);
    int lo = 500, hi = 0, counted = 0;
    for (const ComponentRecord* c = group->firstChild; c; c = c->next) {
        const int h = heightOf(c), w = c->width();
        // Keeps roughly letter-shaped components; the height bounds also keep h inside the
        // histogram.
        if (c->space || h < 11 || h > 499 || !(w < 2 * h && h < 3 * w)) continue;
        ++histogram[h];
        ++counted;
        if (h < lo) lo = h;
        if (h > hi) hi = h;
    }
    int height = 1;
    if (counted > 0) {
        // The index counts from lo, and the height is set one above the peak: lo 20 and index 3
        // give 24.
        height = lo + PeakWindowIndex(&histogram[lo], hi - lo + 1, 5) + 1;
        int upTo = 0;
        for (int h = lo; h <= height && h < 500; ++h)
            upTo += histogram[h];
        // A low first peak may come from small marks, so a second one is sought from 25 up if at
        // least five components are taller than the first.
        if (height <= 24 && hi >= 25 && counted - upTo >= 5) {
            const int second = 26 + PeakWindowIndex(&histogram[25], hi - 24, 5);
            auto four = [&](int top) {
                int s = 0;
                for (int h = top - 3; h <= top; ++h)
                    if (h >= 0 && h < 500) s += histogram[h];
                return s;
            };
            // The second peak wins with ten components in the four heights ending at it, or with
            // 70 per cent of the first's number.
            if (four(second) > 9 || 10 * four(second) >= 7 * four(height)) height = second;
        }
    } else {
        // Without letter shapes, the height is the mean of components at most 2 high, or 1.
        int sum = 0, n = 0;
        for (const ComponentRecord* c = group->firstChild; c; c = c->next)
            if (heightOf(c) <= 2) sum += heightOf(c), ++n;
        height = n ? sum / n : 1;
    }
    auto meanWidth = [&](auto accept, int fallback) {
        long sum = 0, n = 0;
        for (const ComponentRecord* c = group->firstChild; c; c = c->next)
            if (accept(c)) sum += c->width(), ++n;
        return n ? static_cast<int>(sum / n) : fallback;
    };
    const int w0 = meanWidth(
        [&](const ComponentRecord* c) {
            return !c->space && c->width() > height / 4 && c->width() < 2 * height;
        },
        3 * height / 4);
    // The second mean leaves out widths far from the first. With w0 24 and height 30 the limit is
    // 48, so widths 17 to 47 count.
    const int limit = 2 * w0 < 5 * height / 3 ? 2 * w0 : 5 * height / 3;
    const int width =
        meanWidth([&](const ComponentRecord* c) { return 3 * c->width() > 2 * w0 && c->width() < limit; },
                  3 * height / 4);
    *H = static_cast<std::uint16_t>(height);
    *W = static_cast<std::uint16_t>(width);
}

}  // namespace alphaline::thai

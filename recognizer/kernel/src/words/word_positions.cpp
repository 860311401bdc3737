// Word positions in a line of English words: the writing lines and major size from the ink, and up to
// three ways to cut the strokes into words, each from a different gap threshold.
#include <algorithm>
#include <vector>

#include "cursive.h"
#include "sentence_words.h"
#include "word_stages.h"

// FindWordPostion takes one box per stroke, gets the writing lines from GetBaseLinePos and derives
// the line's size from both. It then merges the boxes into columns, measures the blank gaps
// between them and turns the gap statistics into one to three thresholds. GetWordEndStrokeAry cuts
// the stroke sequence once per threshold, and only cuts with a new word count are kept.
// GetBaseLinePos works on finer pieces, the cut segments, and finds its lines as peaks in
// histograms of their tops and bottoms.
HWR_NAMESPACE_BEGIN
namespace {

// Edges are inclusive, hence the + 1: a box from 3 to 3 is one wide.
struct Box {
    int16_t left, top, right, bottom;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

Box join(const Box& a, const Box& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Merges boxes in passes until one merges nothing: a box joins the first earlier one it overlaps enough.
template <typename Overlaps>
void merge_boxes(std::vector<Box>& boxes, Overlaps overlaps) {
    // A joined box is larger and may now overlap boxes it missed before, so passes repeat. Each
    // repeat has removed at least one box, which ends the loop. The result is not sorted.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 1; i < boxes.size();) {
            size_t j = 0;
            while (j < i && !overlaps(boxes[j], boxes[i]))
                ++j;
            if (j < i) {
                boxes[j] = join(boxes[j], boxes[i]);
                // i stays put because the next box has moved into its place.
                boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
            } else {
                ++i;
            }
        }
    }
}

// 0 means the boxes share exactly one column and a negative value means they share none: 0..10 and
// 11..20 give -1.
int overlap_x(const Box& a, const Box& b) {
    return std::min(a.right, b.right) - std::max(a.left, b.left);
}

int major_of(const std::vector<Box>& boxes) {
    std::vector<int16_t> flat;
    for (const Box& b : boxes)
        flat.insert(flat.end(), {b.left, b.top, b.right, b.bottom});
    int16_t second = 0, major = 1;
    GetMajorSize(flat.data(), static_cast<int>(boxes.size()), &second, &major);
    return major;
}

// A histogram of box edges with the weights 1, 1, 2, 1, 1 around each edge.
struct Histogram {
    std::vector<int> h;
    int base = 0, total = 0, peak = 0, peakAt = 0;
    int length() const { return static_cast<int>(h.size()); }
    int at(int i) const { return i >= 0 && i < length() ? h[i] : 0; }
    // First position of the maximum over from..to (inclusive), or the last one when lastOnTies; -1 when
    // the range is empty.
    int max_at(int from, int to, bool lastOnTies = false) const {
        from = std::max(from, 0);
        to = std::min(to, length() - 1);
        int best = -1;
        for (int i = from; i <= to; ++i)
            if (best < 0 || h[i] > h[best] || (lastOnTies && h[i] == h[best])) best = i;
        return best;
    }
};

// firstEdge always belongs to the range, even if its box was left out of edges, so the histogram
// is never empty. Weight falling outside the range is dropped and not counted in total; an edge
// well inside adds 6.
Histogram histogram(const std::vector<int>& edges, int firstEdge) {
    Histogram H;
    int lo = firstEdge, hi = firstEdge;
    for (int e : edges) {
        lo = std::min(lo, e);
        hi = std::max(hi, e);
    }
    H.base = lo;
    H.h.assign(static_cast<size_t>(hi - lo + 1), 0);
    static const int kWeights[5] = {1, 1, 2, 1, 1};
    for (int e : edges)
        for (int d = -2; d <= 2; ++d) {
            const int i = e + d - lo;
            if (i < 0 || i >= H.length()) continue;
            H.h[static_cast<size_t>(i)] += kWeights[d + 2];
            H.total += kWeights[d + 2];
        }
    H.peakAt = H.max_at(0, H.length() - 1);
    H.peak = H.peakAt >= 0 ? H.h[static_cast<size_t>(H.peakAt)] : 0;
    return H;
}

// The first valley below s (value at i-1 at most W/10 and at i-2 at most low) and the first maximum from
// there; -1 when there is none or it is below minimum.
int peak_below(const Histogram& H, int s, int minimum) {
    const int low = H.peak / 4 + 1;
    for (int i = std::max(s + 1, 2); i < H.length(); ++i) {
        if (H.at(i - 1) <= H.total / 10 && H.at(i - 2) <= low) {
            const int p = H.max_at(i - 1, H.length() - 1);
            return p >= 0 && H.at(p) != 0 && H.at(p) >= minimum ? p : -1;
        }
    }
    return -1;
}

}  // namespace

// Two averages, so that small marks do not pull the size down. Heights 2, 6, 30, 30, 34 first drop
// the 2 and average 25; then only heights above 12 and below 75 count, giving 94 / 3 = 31. Without
// usable boxes the result is 1. second may be null, major may not.
void GetMajorSize(const int16_t* boxes, int count, int16_t* second, int16_t* major) {
    int sum = 0, n = 0;
    for (int i = 0; i < count; ++i) {
        const int h = boxes[4 * i + 3] - boxes[4 * i + 1] + 1;
        if (h >= 5) {
            sum += h;
            ++n;
        }
    }
    const int b1 = n > 0 ? sum / n : 1;
    sum = n = 0;
    for (int i = 0; i < count; ++i) {
        const int h = boxes[4 * i + 3] - boxes[4 * i + 1] + 1;
        if (b1 / 2 < h && h < 3 * b1) {
            sum += h;
            ++n;
        }
    }
    if (second) *second = static_cast<int16_t>(b1);
    *major = static_cast<int16_t>(n > 0 ? sum / n : b1);
}

// A line that could not be found stays 0x7FFF, even when the result is 1, so callers must test for
// it. 0 is returned only when the work area has no segments.
int16_t GetBaseLinePos(HWRData* handle, int16_t n, int16_t lines[4]) {
    std::fill(lines, lines + 4, int16_t{0x7FFF});
    WordSegParam param;
    SetParam(param, handle, n);
    if (param.segments == nullptr) return 0;
    // The cuts must be made before strokeCuts is read below; a stroke with cutCount cuts has
    // cutCount + 1 pieces.
    SegmentCursiveStroke(param, 0, n - 1);
    std::vector<Box> boxes;
    for (int s = 0; s < n && s < kWordStrokes; ++s)
        for (int p = 0; p <= param.strokeCuts[s].cutCount; ++p) {
            int16_t b[4];
            GetSegmentBoundBox(param, s, p, 1, b);
            boxes.push_back({b[0], b[1], b[2], b[3]});
        }
    if (boxes.empty()) return 1;
    // Pieces sharing more than half of the narrower one's width are stacked into one box, so a
    // mark above a letter does not add a top and bottom of its own.
    merge_boxes(boxes, [](const Box& a, const Box& b) {
        return 2 * overlap_x(a, b) > std::min(a.width(), b.width());
    });
    const int m = major_of(boxes);
    std::vector<int> tops, bottoms;
    for (const Box& b : boxes)
        if (2 * b.height() > m) {
            tops.push_back(b.top);
            bottoms.push_back(b.bottom);
        }
    if (tops.empty()) return 1;

    const Histogram T = histogram(tops, boxes[0].top);
    const int P = T.peakAt, L = T.length(), low = T.peak / 4 + 1;
    // A peak within a quarter of the major size from the top of the range is taken as the upper
    // line, and the lower one is sought beneath it. Otherwise the peak is the lower line and the
    // search goes upwards. With m = 40, offset 9 is upper and offset 10 is lower.
    if (4 * P < m) {
        lines[0] = static_cast<int16_t>(T.base + P);
        const int q = peak_below(T, std::max(3 * L / 4, P + 1 + m / 8), T.total / 20);
        lines[1] = q >= 0 ? static_cast<int16_t>(T.base + q) : lines[0];
    } else {
        lines[1] = static_cast<int16_t>(T.base + P);
        lines[0] = lines[1];
        const int s = std::min(L / 4, P - 1 - m / 8);
        for (int i = s; i >= 0; --i) {
            // The upward search stops at a valley or once it is past halfway to the top: with P =
            // 20 it stops at i = 9 at the latest. At i = 0 the range above is empty, max_at gives
            // -1 and the lines stay equal.
            if ((T.at(i) <= T.total / 10 && T.at(i + 1) <= low) || 2 * (P - i) > P) {
                const int q = T.max_at(0, i - 1);
                if (q >= 0 && T.at(q) != 0 && T.at(q) >= T.total / 20)
                    lines[0] = static_cast<int16_t>(T.base + q);
                break;
            }
        }
    }
    // With only one line found, its depth decides which is missing. For m = 40, a depth below 12
    // looks for the other line in the bottom quarter and a depth above 24 looks in the top
    // quarter; in between both stay equal.
    if (lines[0] == lines[1]) {
        const int d = 10 * (lines[1] - T.base);
        const int q1 = T.max_at(3 * L / 4, L - 1), q0 = T.max_at(0, L / 4, true);
        if (d < 3 * m && q1 >= 0 && T.at(q1) != 0)
            lines[1] = static_cast<int16_t>(T.base + q1);
        else if (d > 6 * m && q0 >= 0 && T.at(q0) != 0)
            lines[0] = static_cast<int16_t>(T.base + q0);
    }

    const Histogram B = histogram(bottoms, boxes[0].bottom);
    const int P2 = B.peakAt, L2 = B.length(), low2 = B.peak / 4 + 1;
    // The mirror case for bottoms: a peak more than a quarter of the major size above the lowest
    // edge is the upper line, lines[2]. With m = 40 and L2 = 50, P2 = 30 gives 76 and qualifies,
    // while P2 = 45 gives 16 and becomes lines[3].
    if (m < 4 * (L2 - 1 - P2)) {
        lines[2] = static_cast<int16_t>(B.base + P2);
        const int q = peak_below(B, std::max(3 * L2 / 4, P2 + 1 + m / 6), 1);
        lines[3] = q >= 0 ? static_cast<int16_t>(B.base + q) : lines[2];
    } else {
        lines[3] = static_cast<int16_t>(B.base + P2);
        lines[2] = lines[3];
        for (int i = std::min(L2 / 4, P2 - 1 - m / 6); i >= 0; --i) {
            if (B.at(i) <= B.total / 8 && B.at(i + 1) <= low2) {
                const int q = B.max_at(0, i, true);
                if (q >= 0 && B.at(q) > B.total / 10) lines[2] = static_cast<int16_t>(B.base + q);
                break;
            }
        }
    }
    return 1;
}

// Strokes are taken in writing order and gaps must run from left to right. With lefts 0, 12, 40,
// 55, a gap at 30 of width 10 and threshold 8, the ends are 1 and 3. A stroke written later but
// lying left of the gap stays in the later word.
void GetWordEndStrokeAry(const int16_t* boxes, int n, const int16_t* gapStarts, const int16_t* gapWidths,
                         int gapCount, int threshold, int16_t* ends, int16_t* count) {
    int c = 0, next = 0;
    // One slot is held back for the last word's end, which is added after the loop.
    for (int g = 0; g < gapCount && c < kMaxSentenceWords - 1; ++g) {
        if (gapWidths[g] <= threshold) continue;
        int k = next;
        while (k < n && boxes[4 * k] <= gapStarts[g])
            ++k;
        // A gap with no new stroke before it or none after it would make an empty word, so it is
        // skipped.
        if (k > next && k < n) {
            ends[c++] = static_cast<int16_t>(k - 1);
            next = k;
        }
    }
    if (n > 0) ends[c++] = static_cast<int16_t>(n - 1);
    *count = static_cast<int16_t>(c);
}

// Returns the number of alternatives written to alts, or 0 when there are no strokes, a stroke has
// no box or the lines fail.
int FindWordPostion(HWRData* handle, int16_t n, int16_t lines[4], int16_t* size, CutAlternative* alts) {
    if (n <= 0) return 0;
    std::vector<int16_t> flat(4 * static_cast<size_t>(n));
    std::vector<Box> boxes;
    Box ink{0x7FFF, 0x7FFF, -0x7FFF, -0x7FFF};
    for (int s = 0; s < n; ++s) {
        int16_t* b = &flat[4 * static_cast<size_t>(s)];
        if (!GetBoundBoxZorvik(handle, static_cast<int16_t>(s), 1, b)) return 0;
        boxes.push_back({b[0], b[1], b[2], b[3]});
        ink = join(ink, boxes.back());
    }
    if (!GetBaseLinePos(handle, n, lines)) return 0;
    const int major = major_of(boxes);
    const int lineSize = lines[2] != 0x7FFF && lines[0] != 0x7FFF ? lines[2] - lines[0] : 0;
    *size = static_cast<int16_t>(std::max(major, lineSize));
    const int sz = *size;

    std::vector<Box> columns = boxes;
    // Boxes sharing even one column are merged, so after sorting, neighbouring columns are
    // disjoint and the space between them is really blank.
    merge_boxes(columns, [](const Box& a, const Box& b) { return overlap_x(a, b) >= 0; });
    std::stable_sort(columns.begin(), columns.end(),
                     [](const Box& a, const Box& b) { return a.left < b.left; });
    std::vector<int16_t> widths;
    std::vector<int16_t> starts;
    int sum = 0, largest = 0;
    for (size_t i = 1; i < columns.size(); ++i) {
        // Counts blank columns: right edge 10 and left edge 15 give 4, starting at 11.
        const int g = columns[i].left - columns[i - 1].right - 1;
        if (g <= 0) continue;
        widths.push_back(static_cast<int16_t>(g));
        starts.push_back(static_cast<int16_t>(columns[i - 1].right + 1));
        sum += g;
        largest = std::max(largest, g);
    }
    const int gaps = static_cast<int>(widths.size());
    const int e = gaps > 0 ? sum / gaps : 0;
    // u separates small gaps from medium ones: five thirds of the mean, but at least a quarter of
    // the size. Gaps above 3 * u join neither group, so one huge space does not distort the medium
    // mean.
    int u = (5 * e + 1) / 3;
    if (4 * u < sz) u = sz / 4;
    int js = 0, jm = 0, sumS = 0, sumM = 0;
    for (int g : widths) {
        if (g <= u) {
            ++js;
            sumS += g;
        } else if (g <= 3 * u) {
            ++jm;
            sumM += g;
        }
    }
    const int gs = js > 0 ? sumS / js + 1 : 0, gm = jm > 0 ? sumM / jm : 0;
    const int A = 5 * (u / 2) < sz ? (sz + 2) / 5 : u / 2;
    int B = 9 * A / 8;
    // For A below 8 the division falls back to A (63 / 8 = 7), so 1 is added to keep B larger.
    if (B == A) ++B;
    const int C = (gm + gs) / 2;

    std::vector<int> thresholds;
    // When the groups are clearly apart, their midpoint is the only threshold. Gaps 4, 5, 6, 30
    // with size 40 give e = 11, u = 18, gs = 6, gm = 30, B = 10 and C = 18; all tests hold and
    // only the gap of 30 cuts.
    if (js > 0 && jm > 0 && B < e && 3 * gs < gm && 12 * gs < 10 * B && B < C) {
        thresholds.push_back(C);
    } else {
        thresholds.push_back(B);
        if (js > 0 && jm > 0) thresholds.push_back(C);
        if (gaps > 0 && 10 * largest < 9 * sz && ink.width() < 10 * ink.height() + 10)
            thresholds.push_back(largest + 1);
    }
    int accepted = 0;
    for (int T : thresholds) {
        CutAlternative a{};
        a.threshold = static_cast<int16_t>(T);
        GetWordEndStrokeAry(flat.data(), n, starts.data(), widths.data(), gaps, T, a.ends, &a.count);
        bool fresh = true;
        // Alternatives are compared by word count alone, so the earlier threshold wins and the
        // order of the list matters.
        for (int k = 0; k < accepted; ++k)
            fresh = fresh && alts[k].count != a.count;
        if (fresh && accepted < kMaxAlternatives) alts[accepted++] = a;
    }
    return accepted;
}

HWR_NAMESPACE_END

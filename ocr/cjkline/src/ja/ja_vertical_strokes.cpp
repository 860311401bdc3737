// Vertical text read from a turned line image: the horizontal strokes of 一, 二, 三, 五 and ニ stand as short
// upright bars side by side, and the segmentation cuts a numeral into stroke cells or joins strokes of
// neighbours. Doubtful numeral cells are split, stroke runs regrouped, stroke cells re-read as numerals,
// stroke triples, 六 and 〒 rebuilt, a missing opening bracket restored and overlapping fragments joined.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ocrcjkline/ja_line.h"

namespace ocr {

namespace {

using jocr::J;

bool IsStrokeCode(EngineCharCode code) {
    return code == J(0x88EA) || code == '-';
}
bool IsTwo(EngineCharCode code) {
    return code == J(0x93F1) || code == J(0x836A);
}
bool IsEight(EngineCharCode code) {
    return code == J(0x94AA) || code == J(0x836E);
}

// The list seen in reading order: reading direction 1 as it stands, 3 from the last entry to the first.
// Boxes and widths stay those of the page, so a pair's extent is its rightmost edge minus its leftmost.
struct View {
    CocrLineContext* c;
    bool reversed;
    int size() const { return c->pathLength; }
    int phys(int x) const { return reversed ? c->pathLength - 1 - x : x; }
    bool has(int x) const { return x >= 0 && x < c->pathLength; }
    SegmentCell& cell(int x) const { return c->cells[c->path[phys(x)]]; }
    EngineCharCode code(int x) const {
        if (!has(x)) return 0;
        const SegmentCell& s = cell(x);
        return s.cand.count > 0 ? s.cand.codes[0] : 0;
    }
    int H(int x) const { return BoxHeight(cell(x).box); }
    int W(int x) const { return BoxWidth(cell(x).box); }
    int span(int x) const { return CellSpan(c, c->path[phys(x)]); }
    // Segments of the entry in reading order.
    int firstSeg(int x) const {
        const int index = c->path[phys(x)];
        return reversed ? CellLast(c, index) : CellFirst(c, index);
    }
    int lastSeg(int x) const {
        const int index = c->path[phys(x)];
        return reversed ? CellFirst(c, index) : CellLast(c, index);
    }
    // Rightmost right edge minus leftmost left edge of two entries.
    int extent(int a, int b) const {
        const PackedRect p = cell(a).box, q = cell(b).box;
        return std::max(p.right, q.right) - std::min(p.left, q.left);
    }
    // Merges logical entries a..b (a <= b); the merged entry's logical position, or -1.
    int merge(int a, int b, EngineCharCode code) const {
        const int lo = std::min(phys(a), phys(b)), hi = std::max(phys(a), phys(b));
        if (SegPathMerge(c, lo, hi, code) < 0) return -1;
        return reversed ? c->pathLength - 1 - lo : lo;
    }
    // Replaces logical entry x by cells of the segment ranges given in reading order.
    void replace(int x, const std::vector<std::pair<int, int>>& ranges) const {
        std::vector<std::int16_t> cells;
        for (auto [p, q] : ranges) {
            const int lo = std::min(p, q), hi = std::max(p, q);
            const int index = CellIndex(c, lo, hi - lo + 1);
            SegCellEnsureClassified(c, index, static_cast<int>(c->charSize), SEG_MARK_ON_PATH);
            cells.push_back(static_cast<std::int16_t>(index));
        }
        if (reversed) std::reverse(cells.begin(), cells.end());
        SegPathReplace(c, phys(x), 1, cells.data(), static_cast<int>(cells.size()));
    }
    // Replaces logical entries x and x + 1 by two cells of segment ranges in reading order.
    void replacePair(int x, std::pair<int, int> a, std::pair<int, int> b) const {
        std::int16_t cells[2];
        int k = 0;
        for (auto [p, q] : {a, b}) {
            const int lo = std::min(p, q), hi = std::max(p, q);
            const int index = CellIndex(c, lo, hi - lo + 1);
            SegCellEnsureClassified(c, index, static_cast<int>(c->charSize), SEG_MARK_ON_PATH);
            cells[k++] = static_cast<std::int16_t>(index);
        }
        if (reversed) std::swap(cells[0], cells[1]);
        SegPathReplace(c, std::min(phys(x), phys(x + 1)), 2, cells, 2);
    }
    // The segment after s in reading order.
    int step(int s, int by = 1) const { return reversed ? s - by : s + by; }
    int segHeight(int s) const { return BoxHeight(c->cells[s].box); }
    int segWidth(int s) const { return BoxWidth(c->cells[s].box); }
};

int Split(CocrLineContext* c, int k) {
    const int before = c->pathLength;
    SegPathSplit(c, k, 0xFFFF, 0);
    return c->pathLength - before;
}

}  // namespace

void JaRuleSplitStrokeCells(CocrLineContext* c) {
    if (c->orientation != 0 || (c->readingDirection != 1 && c->readingDirection != 3)) return;
    const bool forward = c->readingDirection == 1;
    for (int k = 0; k < c->pathLength; ++k) {
        const int index = c->path[k];
        const int span = CellSpan(c, index);
        if (span < 2) continue;
        const int f = CellFirst(c, index), l = CellLast(c, index);
        const SegmentCell& cell = c->cells[index];
        const EngineCharCode code = cell.cand.count > 0 ? cell.cand.codes[0] : 0;
        int T = 0;
        for (int s = f; s <= l; ++s)
            if (c->sizes[s].height >= 11) ++T;
        const auto h = [&](int s) { return c->sizes[s].height; };
        bool split = false;
        if (code == J(0x8CDC)) {
            split = T >= 4;
        } else if (IsTwo(code)) {
            split = T > 2 || BoxWidth(cell.box) > BoxHeight(cell.box) ||
                    (forward ? h(f) + 1 >= h(l) : h(l) + 1 >= h(f));
        } else if (code == J(0x8E4F)) {
            if (T > 3) {
                split = true;
            } else if (T == 2) {
                split = forward ? !(h(f) + 2 < h(l)) : !(h(l) + 2 < h(f));
            } else if (forward) {
                const EngineCharCode prev = k > 0 ? PathCode(c, k - 1) : 0;
                if (h(f) >= h(l) + 2 || h(f + 1) + 2 >= h(l))
                    split = true;
                else if (h(f) + 2 < h(l))
                    split = false;
                else if (IsStrokeCode(prev) &&
                         BoxHeight(c->cells[c->path[k - 1]].box) + 2 < BoxHeight(cell.box))
                    split = true;
                else
                    split = c->gaps[f] >= c->gaps[f + 1] + 3;
            } else {
                const EngineCharCode next = k + 1 < c->pathLength ? PathCode(c, k + 1) : 0;
                if (h(l) >= h(f) + 2 || h(f + 1) + 2 >= h(f))
                    split = true;
                else if (h(l) + 2 < h(f))
                    split = false;
                else if (IsStrokeCode(next) &&
                         BoxHeight(c->cells[c->path[k + 1]].box) + 2 < BoxHeight(cell.box))
                    split = true;
                else
                    split = c->gaps[f + 1] >= c->gaps[f] + 3;
            }
        }
        if (split) k += Split(c, k);
    }
}

void JaRuleVerticalStrokes(CocrLineContext* c) {
    if (c->orientation != 0 || (c->readingDirection != 1 && c->readingDirection != 3)) return;
    const bool forward = c->readingDirection == 1;
    JaRuleSplitStrokeCells(c);
    int Kw = c->hanziWidth, Kh = c->hanziHeight;
    if (Kw == 0) {
        Kw = std::max(c->digitWidth, c->letterWidth);
        Kh = std::max(c->digitHeight, c->letterHeight);
    }
    if (Kw == 0) return;
    const int Kw5 = Kw + 5;
    const View v{c, !forward};
    const int n = c->segCount;

    // Stroke runs and splits, in reading order.
    for (int i = 0; i < v.size();) {
        const int H = v.H(i), W = v.W(i);
        EngineCharCode code = v.code(i);
        if (forward && code == J(0x8E6D) && v.span(i) >= 2 && W > H) {
            const int f = v.firstSeg(i), l = v.lastSeg(i);
            v.replace(i, {{f, l - 1}, {l, l}});
            ++i;
            continue;
        }
        if (code == '~') JaCandListInsert(&v.cell(i).cand, 3 * H > 2 * Kh ? J(0x88EA) : '-', 0);
        bool stroke;
        if ((IsStrokeCode(code) || code == '~') && 17 * W < 10 * H) {
            stroke = H < Kh - 2;
            if (!stroke && v.has(i + 1)) {
                const PackedRect a = v.cell(i).box, b = v.cell(i + 1).box;
                const bool contains = b.top >= a.top && b.bottom <= a.bottom;
                const EngineCharCode nc = v.code(i + 1);
                stroke =
                    contains && ((IsStrokeCode(nc) && H + 4 <= v.H(i + 1)) || (IsTwo(nc) && H < v.H(i + 1)));
            }
        } else {
            stroke = 3 * H < 2 * Kh && (2 * W < H || (v.span(i) == 2 && W < H));
        }
        bool splitFirst = false, run = stroke;
        if (!stroke && (IsTwo(code) || code == J(0x8E4F))) {
            const int s = v.firstSeg(i);
            const int s2 = v.step(s);
            const bool hasNext = s2 >= 0 && s2 < n;
            if (W >= H && Kh > Kw) {
                splitFirst = true;
            } else if (IsTwo(code)) {
                if ((hasNext && v.segHeight(s2) <= v.segHeight(s)) || v.segWidth(s) > v.segHeight(s)) {
                    splitFirst = true;
                } else if (Kw + 3 < W && hasNext && v.segHeight(s2) <= v.segHeight(s) + 1) {
                    splitFirst = true;
                } else if (H + 4 <= Kh && v.code(i + 1) == J(0x88EA)) {
                    run = true;
                }
            }
        }
        if (splitFirst) {
            const int s = v.firstSeg(i);
            if (v.span(i) >= 2 && (2 * Kh < 3 * v.segHeight(s) || v.segHeight(s) < v.segWidth(s))) {
                v.replace(i, {{s, s}, {v.step(s), v.lastSeg(i)}});
                for (int t = i; t <= i + 1; ++t) {
                    const EngineCharCode tc = v.code(t);
                    if ((tc == '-' || tc == '~') && 3 * v.H(t) > 2 * Kh)
                        JaCandListInsert(&v.cell(t).cand, J(0x88EA), 0);
                }
                i += 2;
                continue;
            }
            ++i;
            continue;
        }
        if (!run) {
            ++i;
            continue;
        }
        // The run around the stroke at i.
        int start = i, count = 1;
        for (int j = i - 1; j >= 0; --j) {
            if (!IsStrokeCode(v.code(j)) || v.extent(i, j) > Kw5) break;
            if (v.has(i + 1) && H + 3 < v.H(j) && !(v.extent(i + 1, j) <= Kw5 && v.H(j) + 1 < v.H(i + 1)))
                break;
            if (v.H(j) > 10) ++count;
            start = j;
        }
        int end = i;
        if (v.has(i + 1) && count < 3) {
            for (int k = i + 1; v.has(k); ++k) {
                const EngineCharCode qc = v.code(k);
                const bool shape = IsStrokeCode(qc) || IsTwo(qc) || (v.W(k) <= 4 && v.H(k) <= 7);
                if (!shape || v.extent(k, start) > Kw5 || (k >= i + 2 && !(v.H(k) > v.H(k - 1)))) break;
                end = k;
                if (v.H(k) > 10) ++count;
                if (!v.has(k + 1) || count > 2) break;
            }
        }
        bool merge = true;
        if (end == start + 1 && v.span(start) == 1 && v.span(end) == 1 && !(v.H(end) > v.H(start) + 2))
            merge = false;
        if (merge && start > 0) {
            const auto widthOf = [&](int x) {
                const EngineCharCode xc = v.code(x);
                return v.has(x) && JaIsNumeralLike(xc) && !IsStrokeCode(xc) ? v.W(x) : 0;
            };
            int w = widthOf(start - 2);
            if (w == 0) w = widthOf(end + 1);
            if (w > 0 && IsStrokeCode(v.code(start - 1)) && v.H(start - 1) < v.H(end) + 2 &&
                std::abs(v.extent(end, start - 1) + 1 - w) < 4)
                --start;
        }
        if (!merge || start == end) {
            ++i;
            continue;
        }
        const int m = v.merge(start, end, 0);
        if (m < 0) {
            ++i;
            continue;
        }
        i = m + 1;
        // One narrow segment of the next cell may belong to the merged strokes.
        if (3 * v.H(m) < 2 * Kh && v.has(m + 1) && v.span(m + 1) >= 2 && v.span(m) < kSegMaxSpan) {
            const int q = v.firstSeg(m + 1);
            const PackedRect mb = v.cell(m).box, qb = c->cells[q].box;
            const int extent = std::max(mb.right, qb.right) - std::min(mb.left, qb.left);
            const int overlap = std::min(mb.top, qb.top) - std::max(mb.bottom, qb.bottom);
            if (3 * BoxWidth(qb) < 2 * Kw && BoxWidth(qb) < BoxHeight(qb) && extent < Kw5 &&
                (!forward || overlap >= 5))
                v.replacePair(m, {v.firstSeg(m), q}, {v.step(q), v.lastSeg(m + 1)});
        }
    }

    // Numeral re-read of stroke cells.
    for (int k = 0; k < c->pathLength; ++k) {
        SegmentCell& cell = c->cells[c->path[k]];
        const EngineCharCode code = cell.cand.count > 0 ? cell.cand.codes[0] : 0;
        const int H = BoxHeight(cell.box), W = BoxWidth(cell.box);
        if (!(IsStrokeCode(code) || (CellSpan(c, c->path[k]) == 1 && IsTwo(code)))) continue;
        if (2.0f * static_cast<float>(H) > c->charSize && H < 3 * W)
            JocrRecogCellInSet(c, &cell, kJaNumeralLike);
    }

    const auto box = [&](int k) { return c->cells[c->path[k]].box; };
    const auto code = [&](int k) { return k >= 0 && k < c->pathLength ? PathCode(c, k) : 0; };
    const auto h = [&](int k) { return BoxHeight(box(k)); };
    const auto pw = [&](int a, int b) { return box(b).right - box(a).left + 1; };
    const auto uh = [&](int a, int b) {
        return std::max(box(a).top, box(b).top) - std::min(box(a).bottom, box(b).bottom) + 1;
    };
    // Stroke triples and kanji with a stroke.
    for (int i = 0; i < c->pathLength; ++i) {
        const EngineCharCode A = code(i), P = code(i - 1), N = code(i + 1);
        if (i > 0 && i + 1 < c->pathLength && (A == '-' || A == '.' || A == J(0x88EA)) && IsStrokeCode(P) &&
            IsStrokeCode(N)) {
            const bool grows = forward ? h(i + 1) >= h(i) + 4 && h(i + 1) >= h(i - 1) + 4
                                       : h(i - 1) >= h(i) + 4 && h(i - 1) >= h(i + 1) + 4;
            if (grows && 10 * (box(i + 1).right - box(i - 1).left + 1) < 14 * h(i + 1) &&
                SegPathMerge(c, i - 1, i + 1, 0) >= 0)
                continue;
        }
        if (i + 1 >= c->pathLength) continue;
        if ((IsStrokeCode(A) && IsTwo(N)) || (IsTwo(A) && IsStrokeCode(N))) {
            const bool taller = forward ? h(i) + 4 <= h(i + 1) : h(i + 1) + 4 <= h(i);
            if (taller && 14 * uh(i, i + 1) > 10 * pw(i, i + 1) && SegPathMerge(c, i, i + 1, 0) >= 0)
                continue;
        }
        const std::uint16_t sjis = static_cast<std::uint16_t>(((A & 0xFF) << 8) | (A >> 8));
        if (forward && IsDoubleByte(A) && sjis >= 0x889F && IsStrokeCode(N)) {
            const PackedRect a = box(i);
            if (BoxWidth(a) < BoxHeight(a) && BoxHeight(a) + 7 <= h(i + 1) &&
                10 * h(i + 1) < 15 * c->hanziHeight && 10 * pw(i, i + 1) < 14 * h(i + 1) &&
                pw(i, i + 1) < 2 * c->hanziWidth)
                SegPathMerge(c, i, i + 1, 0);
        }
    }

    // A stray stroke before 二 moves into it.
    if (forward)
        for (int i = 0; i + 1 < c->pathLength; ++i) {
            const int index = c->path[i];
            const PackedRect cb = box(i);
            if (!IsTwo(code(i + 1)) || CellSpan(c, index) < 2 || !(BoxHeight(cb) < BoxWidth(cb))) continue;
            const int f = CellFirst(c, index), l = CellLast(c, index);
            const PackedRect lb = c->cells[l].box;
            const int nextIndex = c->path[i + 1];
            if (3 * BoxWidth(lb) < BoxHeight(lb) && 10 * (box(i + 1).right - lb.left + 1) < 13 * h(i + 1) &&
                CellSpan(c, nextIndex) + 1 <= kSegMaxSpan) {
                const std::int16_t cells[] = {
                    static_cast<std::int16_t>(CellIndex(c, f, l - f)),
                    static_cast<std::int16_t>(CellIndex(c, l, CellSpan(c, nextIndex) + 1))};
                for (std::int16_t x : cells)
                    SegCellEnsureClassified(c, x, static_cast<int>(c->charSize), SEG_MARK_ON_PATH);
                SegPathReplace(c, i, 2, cells, 2);
            }
        }

    // 六 and 〒.
    static const std::uint16_t kSixOrEight[] = {J(0x985A), J(0x94AA), 0};
    for (int i = 0; i + 1 < c->pathLength; ++i) {
        const EngineCharCode A = code(i), B = code(i + 1);
        const int PW = pw(i, i + 1), UH = uh(i, i + 1);
        if ((forward && IsStrokeCode(A) && IsEight(B)) || (!forward && IsEight(A) && IsStrokeCode(B))) {
            if (10 * PW <= 12 * UH && 5 * (box(i + 1).left - box(i).right) - 5 <= PW) {
                const int x = SegPathMerge(c, i, i + 1, 0);
                if (x >= 0) JocrRecogCellInSet(c, &c->cells[x], kSixOrEight);
                continue;
            }
        }
        if (((forward && IsStrokeCode(A) && B == 'T') || (!forward && A == 'T' && IsStrokeCode(B))) &&
            10 * PW < 15 * UH && SegPathMerge(c, i, i + 1, J(0x81A7)) >= 0)
            continue;
        if (forward && IsTwo(A) && IsEight(B) && 10 * PW < 14 * UH &&
            !(h(i) <= h(i + 1) + 3 && CellSpan(c, c->path[i]) >= 2))
            SegPathMerge(c, i, i + 1, J(0x985A));
        else if (!forward && IsEight(A) && IsTwo(B) &&
                 !(h(i + 1) <= h(i) + 3 && CellSpan(c, c->path[i + 1]) >= 2))
            SegPathMerge(c, i, i + 1, J(0x985A));
    }

    // A closing bracket without its opening one.
    const EngineCharCode open = forward ? J(0x81DC) : J(0x81DD), close = forward ? J(0x81DD) : J(0x81DC);
    int lastOpen = -1, lastClose = -1;
    for (int k = 0; k < c->pathLength; ++k) {
        const EngineCharCode A = code(k);
        if (A == open) {
            lastOpen = k;
        } else if (A == close) {
            if (lastOpen < 0) {
                for (int t = lastClose + 1; t < k; ++t) {
                    const EngineCharCode tc = code(t);
                    const PackedRect b = box(t);
                    if (18 * BoxWidth(b) <= 10 * BoxHeight(b) &&
                        (IsEight(tc) || tc == J(0x82D6) || tc == J(0x906C))) {
                        JaCandListInsert(&c->cells[c->path[t]].cand, J(0x81DC), 0);
                        break;
                    }
                }
            }
            lastOpen = -1;
            lastClose = k;
        }
    }

    // Overlapping fragments.
    for (int i = 0; i + 1 < c->pathLength;) {
        const EngineCharCode A = code(i), B = code(i + 1);
        const PackedRect a = box(i), b = box(i + 1);
        bool join = true;
        if (A == J(0x81DC) && (B == '0' || B == 'O' || B == 'o' || B == J(0x815A))) join = false;
        if (JaIsNumeralLike(A) && B == J(0x81DD) && std::abs(BoxHeight(a) - BoxHeight(b)) < 6) join = false;
        if (A == J(0x8BE3) && IsStrokeCode(B)) join = false;
        if (join && b.left - a.right < 2 && AsJocr(c)->numberDigitWidth == 0 && b.right + 1 - a.left < Kw5 &&
            std::min(a.top, b.top) - std::max(a.bottom, b.bottom) > 0 && SegPathMerge(c, i, i + 1, 0) >= 0)
            continue;
        ++i;
    }
}

}  // namespace ocr

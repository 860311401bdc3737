// Japanese characters stand in squares of one size: runs of narrow pieces one kanji wide are joined, narrow
// fragments join a neighbour, and runs of doubtful cells are cut again into pieces one kanji wide.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ocrcjkline/ja_line.h"

namespace ocr {

namespace {

using jocr::BoxAt;
using jocr::CodeAt;
using jocr::J;

int DistanceAt(const CocrLineContext* c, int k) {
    const SegmentCell& s = c->cells[c->path[k]];
    return s.cand.count > 0 ? s.cand.distances[0] : 65535;
}
bool KanjiWidthSingleByte(EngineCharCode code) {
    return code != 0 && code < kJaSingleByteEnd;
}
// max(top) - min(bottom) + 1 over entries a..b.
int KanjiWidthUnionHeight(const CocrLineContext* c, int a, int b) {
    int top = BoxAt(c, a).top, bottom = BoxAt(c, a).bottom;
    for (int k = a + 1; k <= b; ++k)
        top = std::max<int>(top, BoxAt(c, k).top), bottom = std::min<int>(bottom, BoxAt(c, k).bottom);
    return top - bottom + 1;
}

constexpr int kMaxPieces = 50;

struct Piece {
    int first, last;
    PackedRect box;
};

PackedRect Union(PackedRect a, PackedRect b) {
    return {std::min(a.left, b.left), std::max(a.top, b.top), std::max(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

}  // namespace

void JaRuleKanjiWidthJoin(CocrLineContext* c) {
    const int kW = c->hanziWidth, kH = c->hanziHeight;
    if (kW == 0) return;
    for (int i = 0; i + 1 < c->pathLength; ++i) {
        const EngineCharCode X = CodeAt(c, i), Y = CodeAt(c, i + 1);
        if (X == '(' || X == ')' || X == 0x60 || X == J(0x8142) || Y == 0x60 || Y == J(0x8142)) continue;
        const PackedRect a = BoxAt(c, i), b = BoxAt(c, i + 1);
        if (X == J(0x8343) && Y == J(0x8367) &&
            10 * (b.right - a.left + 1) > 13 * KanjiWidthUnionHeight(c, i, i + 1) &&
            10 * BoxWidth(a) > 13 * BoxWidth(b))
            continue;
        if (!(BoxWidth(a) < kW && BoxWidth(b) < kW)) continue;
        const int limit = std::min<int>(c->pathLength, i + 6);
        int j = -1, w = 0;
        for (int t = i + 1; t < limit; ++t) {
            const int wt = BoxAt(c, t).right - a.left + 1;
            if (BoxWidth(BoxAt(c, t)) >= kW || wt > kW + 4) break;
            if (std::abs(kW - wt) < 5) {
                j = t, w = wt;
                break;
            }
        }
        if (j < 0) continue;
        if (j + 1 < limit) {
            const int w2 = BoxAt(c, j + 1).right - a.left + 1;
            if (std::abs(kW - w2) < std::abs(kW - w)) ++j, w = w2;
        }
        bool close = true;
        for (int k = i + 1; k <= j; ++k)
            close = close && BoxAt(c, k).left - BoxAt(c, k - 1).right <= (w + 5) / 10;
        if (close && IsDoubleByte(X) && IsDoubleByte(CodeAt(c, j)) &&
            std::abs(kH - KanjiWidthUnionHeight(c, i, j)) < 5)
            SegPathMerge(c, i, j, 0);
    }
}

void JaRuleNarrowPieces(CocrLineContext* c) {
    const int kW = c->hanziWidth, kH = c->hanziHeight;
    if (kW == 0) return;
    const int g = kW >= 30 ? kW / 10 : 3;
    for (int p = 0; p < c->pathLength; ++p) {
        const EngineCharCode X = CodeAt(c, p);
        const PackedRect a = BoxAt(c, p);
        if (!KanjiWidthSingleByte(X) || X == '(' || X == ')' || !(2 * BoxWidth(a) <= kW) ||
            !(BoxHeight(a) >= 2 * BoxWidth(a)))
            continue;
        if (KanjiWidthSingleByte(CodeAt(c, p - 1)) || KanjiWidthSingleByte(CodeAt(c, p + 1))) continue;
        if (p > 0) {
            const PackedRect pb = BoxAt(c, p - 1);
            if (a.left - pb.right < g && std::abs(kW - (a.right + 1 - pb.left)) < 4 &&
                std::abs(kH - KanjiWidthUnionHeight(c, p - 1, p)) < 4) {
                SegPathMerge(c, p - 1, p, 0);
                continue;
            }
        }
        if (p + 1 < c->pathLength) {
            const PackedRect nb = BoxAt(c, p + 1);
            if (nb.left - a.right < g && std::abs(kW - (nb.right + 1 - a.left)) < 4 &&
                std::abs(kH - KanjiWidthUnionHeight(c, p, p + 1)) < 4)
                SegPathMerge(c, p, p + 1, 0);
        }
    }
    if (c->pathLength < 4) return;
    for (int p = 1; p + 2 < c->pathLength; ++p) {
        if (!KanjiWidthSingleByte(CodeAt(c, p)) || !KanjiWidthSingleByte(CodeAt(c, p + 1))) continue;
        if (!(10 * (BoxAt(c, p + 1).right - BoxAt(c, p).left + 1) <= 12 * KanjiWidthUnionHeight(c, p, p + 1)))
            continue;
        const int probe = SegLatticeCell(c, p, p + 1, 0);
        if (probe < 0) continue;
        const SegmentCell& merged = c->cells[probe];
        if (merged.cand.count > 0 && 2 * merged.cand.distances[0] < DistanceAt(c, p) + DistanceAt(c, p + 1))
            SegPathMerge(c, p, p + 1, merged.cand.codes[0]);
    }
}

bool JaCellIsWhole(const SegmentCell* cells, int index, int kW, int n, bool verticalReading) {
    const SegmentCell& s = cells[index];
    const EngineCharCode X = s.cand.count > 0 ? s.cand.codes[0] : 0;
    const int W = BoxWidth(s.box), H = BoxHeight(s.box);
    const int distance = s.cand.count > 0 ? s.cand.distances[0] : 65535;
    if (KanjiWidthSingleByte(X)) {
        if (X >= '0' && X <= '9') return X != '1';
        const bool letter = (X >= 'a' && X <= 'z') || (X >= 'A' && X <= 'Z');
        if (!letter) return X == '(' || X == ')';
        if (X == 'I' || X == 'J' || X == 'i' || X == 'j' || X == 'l') return false;
        if (X == 'm') return !(12 * W < 10 * H);
        return true;
    }
    if (X == 0) return false;
    const std::uint16_t sjis = static_cast<std::uint16_t>(((X & 0xFF) << 8) | (X >> 8));
    const int span = index / n + 1, first = index % n;
    if (sjis < 0x8395 && distance < 2000) return true;
    if (sjis == 0x966D && distance < 2000) return true;
    if (std::abs(kW - W) < 4) return true;
    if (span == 1 && W > kW) return true;
    if (verticalReading && JaIsNumeralLike(X) && W <= kW + 3) return true;
    if (sjis == 0x94AA || sjis == 0x836E) return true;
    if (sjis == 0x82A2 && span == 2) {
        const PackedRect a = cells[first].box, b = cells[first + 1].box;
        return BoxHeight(a) >= BoxHeight(b) + 5 && a.bottom + 3 <= b.bottom;
    }
    return false;
}

void JaRuleRegroupByKanjiWidth(CocrLineContext* c) {
    const int kW = c->hanziWidth;
    if (kW == 0) return;
    const bool vertical = c->orientation == kOrientPage &&
                          (c->readingDirection == kReadDown || c->readingDirection == kReadDownOther);
    const int n = c->segCount;
    const auto whole = [&](int k) { return JaCellIsWhole(c->cells, c->path[k], kW, n, vertical); };
    int runStart = -1;
    for (int q = 0; q <= c->pathLength; ++q) {
        if (q < c->pathLength && !whole(q)) {
            if (runStart < 0) runStart = q;
            continue;
        }
        if (runStart < 0) continue;
        int s = runStart, e = q - 1;
        runStart = -1;
        if (e - s + 1 < 2) continue;
        if ((s > 0 && KanjiWidthSingleByte(CodeAt(c, s - 1))) ||
            (e + 1 < c->pathLength && KanjiWidthSingleByte(CodeAt(c, e + 1))))
            continue;
        const auto raisedDot = [&](int dot, int other, bool after) {
            const PackedRect d = BoxAt(c, dot), o = BoxAt(c, other);
            const int gap = after ? d.left - o.right : o.left - d.right;
            return CodeAt(c, dot) == '.' && BoxHeight(d) >= 5 && gap > 3 &&
                   d.top <= o.top - BoxHeight(o) / 4 && d.bottom >= o.bottom + BoxHeight(o) / 4;
        };
        if (raisedDot(s, s + 1, false)) ++s;
        if (e > s && raisedDot(e, e - 1, true)) --e;
        if (e - s + 1 < 2) continue;
        const int f = CellFirst(c, c->path[s]), l = CellLast(c, c->path[e]);
        Piece pieces[kMaxPieces];
        int count = 0;
        bool justRecorded = false;
        int start = f;
        PackedRect box = c->cells[f].box;
        bool overflow = false;
        const auto record = [&](int a, int b, PackedRect bb) {
            if (count == kMaxPieces) {
                overflow = true;
                return;
            }
            pieces[count++] = {a, b, bb};
        };
        for (int p = f + 1; p <= l && !overflow; ++p) {
            const PackedRect pb = c->cells[p].box;
            const int w = pb.right - c->cells[start].box.left + 1;
            const int d = std::abs(kW - w);
            if (d < 4) {
                if (!justRecorded) {
                    record(start, p, Union(box, pb));
                    justRecorded = true;
                } else {
                    Piece& last = pieces[count - 1];
                    if (d < std::abs(kW - BoxWidth(last.box)) || p == l) {
                        last.last = p;
                        last.box = Union(last.box, pb);
                    } else {
                        start = p, box = pb, justRecorded = false;
                    }
                }
            } else if (justRecorded) {
                start = p, box = pb, justRecorded = false;
            } else if (w > kW) {
                record(start, p - 1, box);
                start = p, box = pb;
            } else {
                box = Union(box, pb);
            }
        }
        if (overflow) return;
        if (!justRecorded) record(start, l, box);
        if (overflow) return;
        // The pieces must be plausible characters.
        bool keep = count > e - s + 1;
        for (int k = 0; k < count && !keep; ++k) {
            const Piece& pc = pieces[k];
            if (10 * BoxWidth(pc.box) > 12 * BoxHeight(pc.box)) keep = true;
            if (pc.last - pc.first == 1) {
                const PackedRect a = c->cells[pc.first].box, b = c->cells[pc.first + 1].box;
                const bool upright = BoxHeight(a) >= 2 * BoxWidth(a) && BoxHeight(b) >= 2 * BoxWidth(b);
                if (upright && 8 * (b.left - a.right) > BoxWidth(pc.box)) keep = true;
                const PackedRect& tall = BoxHeight(a) >= BoxHeight(b) ? a : b;
                const PackedRect& other = &tall == &a ? b : a;
                const int t5 = BoxHeight(tall) / 5;
                if (BoxHeight(tall) > 2 * BoxHeight(other) && BoxHeight(tall) > 2 * BoxWidth(tall) &&
                    other.top < tall.top - t5 && other.bottom > tall.bottom + t5)
                    keep = true;
            }
        }
        if (keep) continue;
        std::vector<std::int16_t> cells;
        for (int k = 0; k < count; ++k) {
            const Piece& pc = pieces[k];
            const int span = std::min(pc.last - pc.first + 1, kSegMaxSpan);
            const int index = CellIndex(c, pc.first, span);
            if (c->marks[index] < SEG_MARK_CLASSIFIED || pc.last - pc.first + 1 > kSegMaxSpan) {
                c->cells[index].box = pc.box;
                c->cells[index].boxExtra = c->cells[pc.first].boxExtra;
                c->build->classifyCell(c, index, static_cast<int>(c->charSize), 0, 1);
                c->marks[index] = SEG_MARK_ON_PATH;
            }
            cells.push_back(static_cast<std::int16_t>(index));
        }
        if (count == 1) {
            const EngineCharCode one =
                c->cells[cells[0]].cand.count > 0 ? c->cells[cells[0]].cand.codes[0] : 0;
            if ((one == '/' || one == J(0x836D)) && pieces[0].last - pieces[0].first == 1 &&
                c->cells[pieces[0].first + 1].box.left - c->cells[pieces[0].first].box.right > 7)
                continue;
        }
        SegPathReplace(c, s, e - s + 1, cells.data(), count);
        q = s + count - 1;
    }
}

}  // namespace ocr

// Segmentation errors that depend on the reading direction: the halves of a vertical line's last character,
// wide cells holding two numerals, a segment on the wrong side of a boundary, broken dashes, pieces of
// single-byte symbols, and kana with a detached voiced mark.
#include <algorithm>
#include <cstdlib>

#include "ocrcjkline/ja_line.h"

namespace ocr {

namespace {

using jocr::BoxAt;
using jocr::CodeAt;
using jocr::J;
using jocr::SpanAt;

int Mid(PackedRect b) {
    return (b.top + b.bottom) / 2;
}
int JaBoundaryDistanceOf(const SegmentCell& s) {
    return s.cand.count > 0 ? s.cand.distances[0] : 65535;
}
EngineCharCode JaBoundaryCodeOf(const SegmentCell& s) {
    return s.cand.count > 0 ? s.cand.codes[0] : 0;
}

// The lattice cell of segments p..q, read when it is not; its index.
int BuildCell(CocrLineContext* c, int p, int q, std::uint16_t mark = SEG_MARK_CLASSIFIED) {
    const int index = CellIndex(c, p, q - p + 1);
    SegCellEnsureClassified(c, index, static_cast<int>(c->charSize), mark);
    return index;
}

// The box of segments p..q from their span-1 cells.
PackedRect SegmentsBox(const CocrLineContext* c, int p, int q) {
    PackedRect b = c->cells[p].box;
    for (int s = p + 1; s <= q; ++s) {
        b.top = std::max(b.top, c->cells[s].box.top);
        b.bottom = std::min(b.bottom, c->cells[s].box.bottom);
    }
    b.right = c->cells[q].box.right;
    return b;
}

void ReplacePair(CocrLineContext* c, int i, int a, int b) {
    const std::int16_t cells[] = {static_cast<std::int16_t>(a), static_cast<std::int16_t>(b)};
    SegPathReplace(c, i, 2, cells, 2);
}

}  // namespace

bool JaIsVoiceableKana(std::uint16_t code) {
    const std::uint16_t s = static_cast<std::uint16_t>(((code & 0xFF) << 8) | (code >> 8));
    return (s >= 0x82A9 && s <= 0x82C7) || (s >= 0x82CD && s <= 0x82DB) || (s >= 0x834A && s <= 0x8368) ||
           (s >= 0x836E && s <= 0x837C) || s == 0x8394;
}

void JaRuleJoinLastPair(CocrLineContext* c) {
    if (c->orientation != kOrientPage || c->readingDirection != kReadDown || c->hanziWidth == 0 ||
        c->pathLength < 8)
        return;
    const int i = c->pathLength - 2;
    const PackedRect a = BoxAt(c, i), b = BoxAt(c, i + 1);
    if (b.left - a.right <= 2 && BoxWidth(a) < BoxHeight(a) && BoxWidth(b) < BoxHeight(b) &&
        b.right - a.left + 1 < c->hanziWidth + 5)
        SegPathMerge(c, i, i + 1, 0);
}

void JaRuleSplitWideNumerals(CocrLineContext* c) {
    if (c->orientation != kOrientPage ||
        (c->readingDirection != kReadDown && c->readingDirection != kReadDownOther))
        return;
    for (int i = 0; i < c->pathLength; ++i) {
        const int span = SpanAt(c, i);
        if (span < 2) continue;
        const int f = CellFirst(c, c->path[i]), l = CellLast(c, c->path[i]);
        const EngineCharCode X = CodeAt(c, i);
        const PackedRect box = BoxAt(c, i);
        if ((X == '8' || X == 's') && span == 2 && c->gaps[f] > 0) {
            ReplacePair(c, i, BuildCell(c, f, f, SEG_MARK_ON_PATH), BuildCell(c, l, l, SEG_MARK_ON_PATH));
            ++i;
            continue;
        }
        bool keep =
            c->hanziWidth >= c->hanziHeight + 3 || BoxWidth(box) <= BoxHeight(box) || JaIsNumeralLike(X);
        for (unsigned s : {0x837Eu, 0x9569u, 0x8B67u, 0x89EFu, 0x8D86u, 0x8D87u, 0x81A7u, 0x91E4u})
            keep = keep || X == J(s);
        if (keep) continue;
        int k = -1;
        if (span == 2) {
            if (c->gaps[f] >= 2) k = f + 1;
        } else {
            for (int s = f + 1; s <= l; ++s)
                if (c->cells[s].box.right > box.left + BoxWidth(box) / 2) {
                    k = s;
                    break;
                }
            if (k >= 0 && c->gaps[k - 1] < 2) k = -1;
        }
        if (k < 0) continue;
        const int left = BuildCell(c, f, k - 1, SEG_MARK_ON_PATH),
                  right = BuildCell(c, k, l, SEG_MARK_ON_PATH);
        JaTallCellNumeralCheck(c, &c->cells[left]);
        JaTallCellNumeralCheck(c, &c->cells[right]);
        const auto numeral = [&](int x) {
            const EngineCharCode code = JaBoundaryCodeOf(c->cells[x]);
            return JaIsNumeralLike(code) && code != J(0x88EA) && code != '-' &&
                   JaBoundaryDistanceOf(c->cells[x]) <= kConfidentDistance;
        };
        if (numeral(left) || numeral(right)) {
            ReplacePair(c, i, left, right);
            ++i;
        }
    }
}

void JaRuleShiftBoundary(CocrLineContext* c) {
    if (c->orientation != kOrientPage ||
        (c->readingDirection != kReadAcross && c->readingDirection != kReadAcrossOther))
        return;
    const auto squareEnough = [](PackedRect b, int num, int den) {
        return den * BoxWidth(b) <= num * BoxHeight(b);
    };
    for (int i = 0; i + 1 < c->pathLength; ++i) {
        const int A = c->path[i], B = c->path[i + 1];
        const EngineCharCode X = CodeAt(c, i), Y = CodeAt(c, i + 1);
        const int fA = CellFirst(c, A), lA = CellLast(c, A), fB = CellFirst(c, B), lB = CellLast(c, B);
        const auto swapIfCloser = [&](int a2, int b2) {
            if (JaBoundaryDistanceOf(c->cells[a2]) + JaBoundaryDistanceOf(c->cells[b2]) <
                JaBoundaryDistanceOf(c->cells[A]) + JaBoundaryDistanceOf(c->cells[B]))
                ReplacePair(c, i, a2, b2);
        };
        if (Y == J(0x836A) && CellSpan(c, A) >= 2) {
            const PackedRect lb = c->cells[lA].box;
            if (BoxHeight(lb) > 3 * BoxWidth(lb) && c->gaps[lA - 1] >= 2 && lB - lA <= 4 &&
                lB - lA + 1 <= kSegMaxSpan && squareEnough(SegmentsBox(c, lA, lB), 12, 10)) {
                const int b2 = BuildCell(c, lA, lB), a2 = BuildCell(c, fA, lA - 1);
                swapIfCloser(a2, b2);
            }
        } else if (X == J(0x834A) && Y != 0 && CellSpan(c, B) >= 2 && fB - fA <= 4 &&
                   c->cells[fA].box.bottom < c->cells[fB].box.bottom - 5 && fB - fA + 1 <= kSegMaxSpan) {
            if (squareEnough(SegmentsBox(c, fA, fB), 12, 10)) {
                const int a2 = BuildCell(c, fA, fB), b2 = BuildCell(c, fB + 1, lB);
                swapIfCloser(a2, b2);
            }
        } else if (Y == 0x60 && CellSpan(c, B) == 1 && CellSpan(c, A) >= 2 &&
                   ((c->hanziWidth > 0 && 10 * BoxWidth(BoxAt(c, i)) > 12 * c->hanziWidth) ||
                    (X == J(0x82A2) && 3 * BoxHeight(BoxAt(c, i + 1)) > BoxHeight(BoxAt(c, i))))) {
            const PackedRect lb = c->cells[lA].box;
            if (BoxAt(c, i + 1).top >= lb.top - BoxHeight(lb) / 4 && fB - lA + 1 <= kSegMaxSpan &&
                100 * BoxWidth(SegmentsBox(c, lA, fB)) <= 165 * BoxHeight(SegmentsBox(c, lA, fB))) {
                const int cc = BuildCell(c, lA, fB);
                if (JaBoundaryCodeOf(c->cells[cc]) == J(0x82A2))
                    ReplacePair(c, i, BuildCell(c, fA, lA - 1), cc);
            }
        } else if ((Y == J(0x82B1) || Y == J(0x82E6)) && CellSpan(c, B) == 1 && CellSpan(c, A) >= 2) {
            const PackedRect lb = c->cells[lA].box;
            if (BoxHeight(lb) >= 2 * BoxWidth(lb) && fB - lA + 1 <= kSegMaxSpan &&
                squareEnough(SegmentsBox(c, lA, fB), 12, 10)) {
                const int cc = BuildCell(c, lA, fB);
                const EngineCharCode read = JaBoundaryCodeOf(c->cells[cc]);
                if (((Y == J(0x82E6) && read == J(0x82CD)) || (Y == J(0x82B1) && read == J(0x82C9))) &&
                    JaBoundaryDistanceOf(c->cells[cc]) <= kConfidentDistance)
                    ReplacePair(c, i, BuildCell(c, fA, lA - 1), cc);
            }
        }
    }
}

void JaRuleDashRuns(CocrLineContext* c) {
    if (c->readingDirection != kReadAcross && c->readingDirection != kReadAcrossOther) return;
    const int small = std::min(static_cast<int>(0.5f * c->heightStat.main), 10);
    const int reach = static_cast<int>(13 * c->charSize / 10);
    const PackedRect line = c->line != nullptr ? c->line->box : PackedRect{};
    const int m = Mid(line);
    const auto member = [&](int k) {
        const PackedRect b = BoxAt(c, k);
        return BoxHeight(b) <= small && std::abs(Mid(b) - m) < std::abs(Mid(b) - line.bottom);
    };
    int first = -1, top = 0, bottom = 0;
    for (int k = 0; k <= c->pathLength; ++k) {
        const bool in = k < c->pathLength && member(k);
        if (in && first >= 0 && BoxAt(c, k).right < BoxAt(c, first).left + reach) {
            top = std::max<int>(top, BoxAt(c, k).top);
            bottom = std::min<int>(bottom, BoxAt(c, k).bottom);
            continue;
        }
        // Close the open run.
        if (first >= 0 && k - first >= 2) {
            const int last = k - 1;
            bool flat = false;
            for (int t = first; t <= last; ++t)
                flat = flat || 10 * BoxWidth(BoxAt(c, t)) >= 15 * BoxHeight(BoxAt(c, t));
            if (10 * (BoxAt(c, last).right - BoxAt(c, first).left + 1) >= 15 * (top - bottom + 1) && flat) {
                const int x = SegPathMerge(c, first, last, '-');
                if (x >= 0) {
                    if (BoxWidth(c->cells[x].box) >= 16) JaCandListInsert(&c->cells[x].cand, J(0x88EA), 1);
                    k = first + 1;
                    first = -1;
                    continue;
                }
            }
        }
        first = in ? k : -1;
        if (in) top = BoxAt(c, k).top, bottom = BoxAt(c, k).bottom;
    }
}

void JaRuleSymbolRuns(CocrLineContext* c) {
    if (c->orientation != kOrientPage || c->readingDirection != kReadAcross || c->hanziWidth == 0) return;
    const int kw = c->hanziWidth, kh = c->hanziHeight;
    const auto single = [&](int k) {
        const EngineCharCode x = CodeAt(c, k);
        return x != 0 && x < kJaSingleByteEnd;
    };
    for (int i = 0; i < c->pathLength; ++i) {
        const EngineCharCode X = CodeAt(c, i);
        const PackedRect cb = BoxAt(c, i);
        if (!single(i) || BoxWidth(cb) >= kw) continue;
        const EngineCharCode N = CodeAt(c, i + 1), NN = CodeAt(c, i + 2);
        if (JaBoundaryDistanceOf(c->cells[c->path[i]]) <= kAcceptedDistance) {
            const bool sym = JaIsSingleByteSymbol(X);
            const bool pairOk = JaIsSingleByteSymbol(N) && !(X == '.' && N == '.') &&
                                !(X == '?' && N == '?') && !(X == '!' && N == '!') && X != ')' && N != '(';
            const bool goes =
                sym && (((X == '[' || X == '{') && N < kJaSingleByteEnd && IsDoubleByte(NN)) || pairOk ||
                        (N != 0 && N < kJaSingleByteEnd && !JaIsSingleByteSymbol(N) &&
                         JaIsSingleByteSymbol(NN) && NN != ')'));
            if (!goes) continue;
        }
        int start = i, end = i;
        while (start > 0 && single(start - 1) && cb.right - BoxAt(c, start - 1).left <= kw)
            --start;
        while (end + 1 < c->pathLength && single(end + 1) &&
               BoxAt(c, end + 1).right - BoxAt(c, start).left <= kw + 4)
            ++end;
        if (start == end) {
            if (i == 0) continue;
            const PackedRect p = BoxAt(c, i - 1);
            const int height = std::max(p.top, cb.top) - std::min(p.bottom, cb.bottom) + 1;
            if (!(cb.right - p.left < kw + 3 && height < kh + 3)) continue;
            start = i - 1;
        }
        const int probe = SegLatticeCell(c, start, end, 0);
        if (probe < 0) continue;
        const EngineCharCode Y = JaBoundaryCodeOf(c->cells[probe]);
        if (Y == J(0x8176) || Y == '/' || Y == J(0x836D)) {
            if (end - start + 1 == 2 && BoxAt(c, end).left - BoxAt(c, start).right > 7) continue;
            SegPathMerge(c, start, end, 0);
        } else if ((Y == 'L' || Y == J(0x82B5)) &&
                   JaBoundaryDistanceOf(c->cells[probe]) > kAcceptedDistance && CodeAt(c, start) == ')') {
            if (start + 1 > end) continue;
            const int rest = SegLatticeCell(c, start + 1, end, 0);
            if (rest < 0) continue;
            const PackedRect rb = c->cells[rest].box, close = BoxAt(c, start);
            if (c->charSize > 2 * BoxWidth(rb) && c->charSize > 2 * BoxHeight(rb) &&
                2 * rb.bottom < close.top + close.bottom) {
                if (JaBoundaryDistanceOf(c->cells[rest]) > kAcceptedDistance)
                    JaCandListInsert(&c->cells[rest].cand, J(0x8142), 0);
                if (end > start + 1) SegPathMerge(c, start + 1, end, 0);
            }
        } else {
            SegPathMerge(c, start, end, 0);
        }
    }
}

void JaRuleVoicedMarkJoin(CocrLineContext* c) {
    if (c->orientation != kOrientPage ||
        (c->readingDirection != kReadAcross && c->readingDirection != kReadDown))
        return;
    for (int k = 0; k < c->pathLength; ++k) {
        if (!JaIsVoiceableKana(CodeAt(c, k))) continue;
        const PackedRect cb = BoxAt(c, k);
        const int H = BoxHeight(cb), mid = Mid(cb);
        const auto markAt = [&](int t) {
            const PackedRect b = BoxAt(c, t);
            return 2 * BoxHeight(b) < H && std::abs(b.top - cb.top) < std::abs(b.top - mid);
        };
        if (c->readingDirection == kReadDown) {
            const EngineCharCode P = CodeAt(c, k - 1);
            if (k > 0 && (P == ',' || P == '.') && markAt(k - 1) && cb.left - BoxAt(c, k - 1).right < 6 &&
                SegPathMerge(c, k - 1, k, 0) >= 0)
                --k;
            continue;
        }
        if (k + 1 >= c->pathLength) continue;
        const PackedRect nb = BoxAt(c, k + 1);
        if (markAt(k + 1) && nb.left - cb.right < 6 && 10 * BoxWidth(nb) < 18 * BoxHeight(nb)) {
            int end = k + 1;
            if (k + 2 < c->pathLength) {
                const EngineCharCode M = CodeAt(c, k + 2);
                const PackedRect mb = BoxAt(c, k + 2);
                if ((M == ',' || M == '.' || M == 0x60) && CodeAt(c, k + 1) != J(0x8142) && markAt(k + 2) &&
                    mb.left - nb.right < 6 && 10 * BoxWidth(mb) < 18 * BoxHeight(mb))
                    end = k + 2;
            }
            SegPathMerge(c, k, end, 0);
        } else if (CodeAt(c, k) == J(0x834A) && std::abs(nb.bottom - mid) < std::abs(nb.bottom - cb.bottom) &&
                   10 * (nb.right - cb.left) < 12 * H) {
            SegPathMerge(c, k, k + 1, 0);
        }
    }
}

}  // namespace ocr

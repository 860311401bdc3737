// Rule passes for shapes the searches typically get wrong: brackets that lost their partner, square
// characters split into tall halves, cells read over too many segments, runs of vertical strokes, stray
// small pieces, dashes broken into pieces and hooks that hide a bracket.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "ocrcjkline/cocr_line.h"

namespace ocr {

namespace {

constexpr std::uint16_t kTallMask = 15;
// Pixels of the page image.
constexpr int kSameHeightPx = 4;        // heights within this are the same
constexpr int kHalfGapPx = 4;           // tall halves at most this far apart may be one square character
constexpr int kSquarePercent = 20;      // ... when their union is square within this percentage
constexpr int kSmallPieceWidthPx = 4;   // a piece at most this wide ...
constexpr int kSmallPieceHeightPx = 5;  // ... and lower than this is small
constexpr int kSmallPieceGapPx = 3;     // a small piece joins a hanzi at most this far away
constexpr int kMinDashPx = 16;          // a joined dash at least this long ...
constexpr int kDashSlackPx = 3;  // ... and within this of the hanzi width (or between hanzi) may be 一
// Counts.
constexpr int kMinOversizeEntries = 5;  // a path shorter than this has no oversize rereads
constexpr int kManySegments = 3;        // a single-byte reading over this many segments is suspect
constexpr int kMaxStrokeRun = 5;        // entries a run of tall strokes may join into one character
constexpr int kMinMarkerEntries = 8;    // the address-marker reread needs a path this long ...
constexpr int kMinMarkers = 2;          // ... holding this many markers

int ZhShapeCharSize(const CocrLineContext* c) {
    return static_cast<int>(c->charSize);
}
EngineCharCode ZhShapeCode(const CocrLineContext* c, int entry) {
    return entry >= 0 && entry < c->pathLength ? PathCode(c, entry) : 0;
}
PackedRect ZhShapeBox(const CocrLineContext* c, int entry) {
    return c->cells[c->path[entry]].box;
}
bool ZhShapeTurned(const CocrLineContext* c) {
    return c->orientation == 0 && c->readingDirection == 1;
}
bool IsZeroLetter(EngineCharCode code) {
    return code == '0' || code == 'O' || code == 'o';
}

// Replaces entry i by the span-1 cells of its segments.
void SplitIntoSegments(CocrLineContext* c, int i) {
    const int f = CellFirst(c, c->path[i]), s = CellSpan(c, c->path[i]);
    std::int16_t pieces[kSegMaxSpan];
    for (int k = 0; k < s; ++k)
        pieces[k] = static_cast<std::int16_t>(f + k);
    SegPathReplace(c, i, 1, pieces, s);
}

bool ReadsWell(const CocrLineContext* c, int cell, EngineCharCode code) {
    const SegmentCell& sc = c->cells[cell];
    return sc.cand.count > 0 && sc.cand.codes[0] == code && sc.cand.distances[0] <= kConfidentDistance;
}

// Bracket kinds of the line: opening and closing codes by kind.
struct BracketTable {
    EngineCharCode open[4];
    EngineCharCode close[4];
    int kinds;
};

BracketTable Brackets(const CocrLineContext* c) {
    if (ZhShapeTurned(c)) {
        if (c->simplified)
            return {
                {Dbcs(0xA6E0), Dbcs(0xA6E8), Dbcs(0xA6E6)}, {Dbcs(0xA6E1), Dbcs(0xA6E9), Dbcs(0xA6E7)}, 3};
        return {{Dbcs(0xA15F), Dbcs(0xA177), Dbcs(0xA16F)}, {Dbcs(0xA160), Dbcs(0xA178), Dbcs(0xA170)}, 3};
    }
    if (c->simplified)
        return {{'(', Dbcs(0xA1B8), Dbcs(0xA1B6), Dbcs(0xA1BA)},
                {')', Dbcs(0xA1B9), Dbcs(0xA1B7), Dbcs(0xA1BB)},
                4};
    return {
        {'(', Dbcs(0xA175), Dbcs(0xA16D), Dbcs(0xA179)}, {')', Dbcs(0xA176), Dbcs(0xA16E), Dbcs(0xA17A)}, 4};
}

int KindOf(const EngineCharCode* codes, int kinds, EngineCharCode code) {
    for (int k = 0; k < kinds; ++k)
        if (code != 0 && codes[k] == code) return k;
    return -1;
}

// Searches entries from `from` down to `to` for one of `minSpan` to `maxSpan` segments that splits on code.
bool SplitBackwards(CocrLineContext* c, int from, int to, EngineCharCode code, int minSpan, int maxSpan) {
    for (int e = from; e >= to && e >= 0; --e) {
        const int span = CellSpan(c, c->path[e]);
        if (span < minSpan || span > maxSpan || IsZeroLetter(ZhShapeCode(c, e))) continue;
        if (SegSplitOnCode(c, e, code, kTallMask) != 0) return true;
    }
    return false;
}

}  // namespace

// Entry i is cut back into its segments when one of its segments of the masked shapes, read alone, reads
// well as `code`.
int SegSplitOnCode(CocrLineContext* c, int i, EngineCharCode code, std::uint16_t mask) {
    const int f = CellFirst(c, c->path[i]), s = CellSpan(c, c->path[i]);
    for (int k = f; k < f + s; ++k) {
        if ((c->shapes[k] & mask) == 0) continue;
        SegCellEnsureClassified(c, k, ZhShapeCharSize(c), SEG_MARK_ON_PATH);
        if (!ReadsWell(c, k, code)) continue;
        for (int p = f; p < f + s; ++p)
            SegCellEnsureClassified(c, p, ZhShapeCharSize(c), SEG_MARK_ON_PATH);
        SplitIntoSegments(c, i);
        return 1;
    }
    return 0;
}

// Likewise, but only when that segment's neighbour on `side` reads as one of `list`.
int SegSplitOnCodeNear(CocrLineContext* c, int i, EngineCharCode code, const EngineCharCode* list,
                       int listCount, std::uint16_t mask, int side) {
    const int f = CellFirst(c, c->path[i]), s = CellSpan(c, c->path[i]);
    for (int k = f; k < f + s; ++k) {
        if ((c->shapes[k] & mask) == 0) continue;
        SegCellEnsureClassified(c, k, ZhShapeCharSize(c), SEG_MARK_ON_PATH);
        if (!ReadsWell(c, k, code)) continue;
        for (int p = f; p <= f + s && p < c->segCount; ++p)
            SegCellEnsureClassified(c, p, ZhShapeCharSize(c), SEG_MARK_ON_PATH);
        const int neighbour = side == 1 ? k - 1 : k + 1;
        if (neighbour < 0 || neighbour >= c->segCount) continue;
        const SegmentCell& nc = c->cells[neighbour];
        if (nc.cand.count == 0) continue;
        if (std::find(list, list + listCount, nc.cand.codes[0]) == list + listCount) continue;
        SplitIntoSegments(c, i);
        return 1;
    }
    return 0;
}

void BracketPairPass(CocrLineContext* c) {
    const BracketTable t = Brackets(c);
    int pending = -1, pendingKind = -1, lastClose = -1;
    for (int i = 0; i < c->pathLength; ++i) {
        const EngineCharCode code = ZhShapeCode(c, i);
        const int open = KindOf(t.open, t.kinds, code);
        const int close = KindOf(t.close, t.kinds, code);
        // A round opening bracket right before its closing one is one round character split in two: 0.
        if (open == 0 && i + 1 < c->pathLength && KindOf(t.close, t.kinds, ZhShapeCode(c, i + 1)) == 0) {
            SegPathMerge(c, i, i + 1, '0');
            continue;
        }
        // An opening bracket while another is open: the closing one the first lacks may hide in a two-segment
        // cell between them. A closing bracket that matches no open one looks back, as far as the last close,
        // for a two-segment cell hiding its opening bracket.
        if (open >= 0) {
            if (pending >= 0) SplitBackwards(c, i - 1, pending + 1, t.close[open], 2, 2);
            pending = i;
            pendingKind = open;
        } else if (close >= 0) {
            if (pending >= 0 && pendingKind == close) {
                pending = -1;
                pendingKind = -1;
                lastClose = i;
            } else if (SplitBackwards(c, i - 1, lastClose + 1, t.open[close], 2, 2)) {
                lastClose = i - 1;
                --i;  // the walk goes on at entry i of the longer path
            } else {
                lastClose = i;
            }
        }
    }
    // A bracket still open at the line's end looks for its closing one in a cell of two or three segments.
    if (pending >= 0) SplitBackwards(c, c->pathLength - 1, pending + 1, t.close[pendingKind], 2, 3);
}

void NarrowPairMergePass(CocrLineContext* c) {
    auto isBracket = [&](EngineCharCode code) {
        if (ZhShapeTurned(c))
            return c->simplified ? code == Dbcs(0xA1D0) || code == Dbcs(0xA6E1)
                                 : code == Dbcs(0xA15F) || code == Dbcs(0xA160);
        if (code == '(' || code == ')') return true;
        return c->simplified && (code == Dbcs(0xA1B6) || code == Dbcs(0xA1B7));
    };
    // A tall narrow piece (over twice as tall as wide, two thirds of the character size) beside a hanzi of
    // its height (within 4 pixels) and at most 4 pixels off is one half of a hanzi when the two together are
    // square within a fifth.
    EngineCharCode prevCode = 0;
    for (int i = 0; i < c->pathLength; ++i) {
        const EngineCharCode code = ZhShapeCode(c, i);
        const PackedRect b = ZhShapeBox(c, i);
        const int h = BoxHeight(b), w = BoxWidth(b);
        const EngineCharCode nextCode = ZhShapeCode(c, i + 1);
        if (isBracket(code) || 3 * h < 2 * c->charSize ||
            (!IsDoubleByte(prevCode) && !IsDoubleByte(nextCode)) || h <= 2 * w) {
            prevCode = code;
            continue;
        }
        int prevDist = 1000, nextDist = 1000;
        if (i > 0 && IsDoubleByte(prevCode) && std::abs(h - BoxHeight(ZhShapeBox(c, i - 1))) <= kSameHeightPx)
            prevDist = b.left - ZhShapeBox(c, i - 1).right;
        if (i + 1 < c->pathLength && IsDoubleByte(nextCode) &&
            std::abs(h - BoxHeight(ZhShapeBox(c, i + 1))) <= kSameHeightPx)
            nextDist = ZhShapeBox(c, i + 1).left - b.right;
        int with = -1;
        if (prevDist < nextDist && prevDist <= kHalfGapPx) with = i - 1;
        if (nextDist < prevDist && nextDist <= kHalfGapPx) with = i + 1;
        if (with >= 0) {
            const int a = std::min(i, with), z = std::max(i, with);
            const PackedRect pa = ZhShapeBox(c, a), pz = ZhShapeBox(c, z);
            const int unionWidth = pz.right + 1 - pa.left;
            const int unionHeight = std::max(pa.top, pz.top) - std::min(pa.bottom, pz.bottom);
            if (unionHeight > 0 && std::abs(100 - 100 * unionWidth / unionHeight) < kSquarePercent &&
                SegPathMerge(c, a, z, 0) >= 0) {
                i = a;
                prevCode = ZhShapeCode(c, a);
                continue;
            }
        }
        prevCode = code;
    }
}

void OversizeRereadPass(CocrLineContext* c) {
    if (c->hanziWidth == 0 || c->pathLength < kMinOversizeEntries) return;
    // A cell of several segments without a hanzi's size (wider than one by 5 pixels, or lower than the limit
    // between the line's letter and hanzi heights) is read again as the best path over its segments; m, n and
    // 门 are wide by nature and stay.
    const bool known = c->letterHeight != 0 || c->digitHeight != 0;
    const int heightLimit =
        known ? (std::max(c->letterHeight, c->digitHeight) + c->hanziHeight) / 2 : c->hanziHeight - 5;
    const int widthLimit = c->hanziWidth + 5;
    std::vector<std::int16_t> found(static_cast<std::size_t>(c->segCount));
    for (int i = 0; i < c->pathLength; ++i) {
        const int cell = c->path[i];
        const int span = CellSpan(c, cell);
        if (span < 2) continue;
        const EngineCharCode code = ZhShapeCode(c, i);
        const PackedRect b = ZhShapeBox(c, i);
        const int h = BoxHeight(b), w = BoxWidth(b);
        if (code == 'm' || code == 'n' || (c->simplified && code == Dbcs(0xC3C5))) continue;
        if (2 * h < c->hanziHeight || 10 * h > 15 * w) continue;
        if (w < 2 * h && (code == ByScript(c, 0xA4DF, 0xD0C4) ||
                          (span >= kManySegments && code != 0 && !IsDoubleByte(code))))
            continue;
        if (h > heightLimit && w < widthLimit) continue;
        std::uint16_t count = 0;
        SegRangeBestPath(c, ZhShapeCharSize(c), found.data(), &count, CellFirst(c, cell), CellLast(c, cell),
                         0);
        if (count < 2) continue;
        std::reverse(found.begin(), found.begin() + count);
        SegPathReplace(c, i, 1, found.data(), count);
    }
}

void TallStrokeRunPass(CocrLineContext* c) {
    if (c->hanziWidth == 0 || c->pathLength < 2) return;
    const int HH = c->hanziHeight, HW = c->hanziWidth;
    auto tallNarrow = [&](int e) { return BoxHeight(ZhShapeBox(c, e)) > 2 * BoxWidth(ZhShapeBox(c, e)); };
    auto shortEntry = [&](int e) { return 3 * BoxHeight(ZhShapeBox(c, e)) <= 2 * HH; };
    auto examine = [&](int a, int b) {
        if (b - a + 1 < 2) return;
        const PackedRect last = ZhShapeBox(c, b);
        const EngineCharCode lastCode = ZhShapeCode(c, b);
        if (BoxHeight(last) <= 3 * BoxWidth(last) || lastCode == '(' || lastCode == ')') {
            if (b - a + 1 == 2 && a >= 1 && 3 * BoxHeight(last) < 2 * BoxHeight(ZhShapeBox(c, a)) &&
                std::abs(BoxHeight(last) - BoxHeight(ZhShapeBox(c, a - 1))) <= kSameHeightPx) {
                const int cell = SegLatticeCell(c, a - 1, b, 0);
                if (cell >= 0 && c->cells[cell].cand.count > 0 &&
                    c->cells[cell].cand.codes[0] == ByScript(c, 0xA470, 0xD0A1))
                    SegPathMerge(c, a - 1, b, 0);
            }
            return;
        }
        int k = a - 1;
        while (k >= 0 && last.right - ZhShapeBox(c, k).left + 1 <= HW)
            --k;
        int start = k;
        if (k >= 0 && 2 * BoxWidth(ZhShapeBox(c, k)) > HW) start = k + 1;
        start = std::max(start, 0);
        if (b - start + 1 > kMaxStrokeRun) return;
        const int cell = SegLatticeCell(c, start, b, 0);
        if (cell < 0 || c->cells[cell].cand.count == 0) return;
        const EngineCharCode read = c->cells[cell].cand.codes[0];
        const unsigned big5[] = {0xA660, 0xA67B, 0xAC77}, gb[] = {0xDBDA, 0xD6DD, 0xD6DE};
        for (std::size_t q = 0; q < std::size(big5); ++q)
            if (read == ByScript(c, big5[q], gb[q])) {
                SegPathMerge(c, start, b, 0);
                return;
            }
    };
    int runStart = -1;
    for (int i = 1; i < c->pathLength; ++i) {
        const bool isLast = i == c->pathLength - 1;
        if (runStart < 0) {
            if (tallNarrow(i) && ZhShapeCode(c, i) != ':' && 2 * BoxHeight(ZhShapeBox(c, i)) > HH)
                runStart = i;
            continue;
        }
        if (tallNarrow(i)) continue;
        if (shortEntry(i)) {
            if (!isLast) continue;
            examine(runStart, i);
            runStart = -1;
            continue;
        }
        const int a = runStart;
        runStart = -1;
        if (IsDoubleByte(ZhShapeCode(c, i))) examine(a, i - 1);
    }
}

void SmallPieceMergePass(CocrLineContext* c) {
    if (c->hanziWidth == 0) return;
    for (int i = 0; i < c->pathLength; ++i) {
        const PackedRect b = ZhShapeBox(c, i);
        const int w = BoxWidth(b), h = BoxHeight(b);
        const bool small = (w <= kSmallPieceWidthPx && h < kSmallPieceHeightPx) ||
                           (10 * w < 3 * c->hanziWidth && 10 * h < 3 * c->hanziHeight);
        if (!small) continue;
        const int prevDist =
            i > 0 && IsDoubleByte(ZhShapeCode(c, i - 1)) ? b.left - ZhShapeBox(c, i - 1).right : 9999;
        const int nextDist = i + 1 < c->pathLength && IsDoubleByte(ZhShapeCode(c, i + 1))
                                 ? ZhShapeBox(c, i + 1).left - b.right
                                 : 9999;
        if (prevDist <= kSmallPieceGapPx && prevDist < nextDist)
            SegPathMerge(c, i - 1, i, 0);
        else if (nextDist <= kSmallPieceGapPx && nextDist < prevDist)
            SegPathMerge(c, i, i + 1, 0);
    }
}

void DashRunPass(CocrLineContext* c) {
    if (c->readingDirection != kReadAcross && c->readingDirection != kReadAcrossOther) return;
    const int flatLimit = std::min(10, static_cast<int>(c->heightStat.main / 2));
    const PackedRect line = c->line->box;
    const int lineMiddle2 = line.top + line.bottom;  // twice the middle row
    const int spanLimit = std::max(c->hanziWidth + 3, static_cast<int>(13 * c->charSize / 10));
    auto flatMiddle = [&](int e) {
        const PackedRect b = ZhShapeBox(c, e);
        if (BoxHeight(b) > flatLimit) return false;
        const int middle2 = b.top + b.bottom;
        return std::abs(middle2 - lineMiddle2) < std::abs(middle2 - 2 * line.bottom);
    };
    bool open = false, joined = false;
    int groupFirst = 0, lastFlatRight = 0;
    PackedRect group{};
    for (int i = 0; i < c->pathLength; ++i) {
        const PackedRect b = ZhShapeBox(c, i);
        if (flatMiddle(i)) {
            if (open && b.right - group.left <= spanLimit) {
                group.right = std::max(group.right, b.right);
                group.top = std::max(group.top, b.top);
                group.bottom = std::min(group.bottom, b.bottom);
                joined = true;
            } else {
                // A new group starts its own count of joined pieces.
                open = true;
                joined = false;
                groupFirst = i;
                group = b;
            }
            lastFlatRight = b.right;
            continue;
        }
        if (!open) continue;
        open = false;
        if (!joined) continue;
        joined = false;
        if (10 * (lastFlatRight + 1 - group.left) < 15 * BoxHeight(group)) continue;
        const int cell = SegPathMerge(c, groupFirst, i - 1, '-');
        if (cell < 0) continue;
        const int w = BoxWidth(c->cells[cell].box);
        const bool between =
            IsDoubleByte(ZhShapeCode(c, groupFirst - 1)) || IsDoubleByte(ZhShapeCode(c, groupFirst + 1));
        if (w >= kMinDashPx && (std::abs(w - c->hanziWidth) <= kDashSlackPx || between))
            c->build->candListInsert(&c->cells[cell].cand, ByScript(c, 0xA440, 0xD2BB), 0);
        i = groupFirst + 1;  // the loop steps to two entries after the merged cell
    }
}

void SplitHookPass(CocrLineContext* c) {
    const EngineCharCode closeList[] = {Dbcs(0xA141), Dbcs(0xA143), ',', '.'};
    const EngineCharCode turnList[] = {Dbcs(0xA141), Dbcs(0xA1A6), ',', '\''};
    for (int i = 0; i < c->pathLength; ++i) {
        const EngineCharCode code = ZhShapeCode(c, i);
        if (code == Dbcs(0xA463)) {
            if (SegSplitOnCodeNear(c, i, Dbcs(0xA176), closeList, 4, kTallMask, 1) != 0) return;
            if (SegSplitOnCodeNear(c, i, 'J', closeList, 4, kTallMask, 1) != 0) return;
        } else if (code == Dbcs(0xA458) && c->orientation == 1) {
            if (SegSplitOnCodeNear(c, i, Dbcs(0xA160), turnList, 4, kTallMask, 2) != 0) return;
        }
    }
}

bool IsChineseNumeral(EngineCharCode code, bool simplified) {
    static const unsigned big5[] = {0xA440, 0xA447, 0xA454, 0xA57C, 0xA4AD, 0xA4BB, 0xA443, 0xA44B, 0xA445};
    static const unsigned gb[] = {0xD2BB, 0xB6FE, 0xC8FD, 0xCBC4, 0xCEE5, 0xC1F9, 0xC6DF, 0xB0CB, 0xBEC5};
    for (std::size_t k = 0; k < std::size(big5); ++k)
        if (code == Dbcs(simplified ? gb[k] : big5[k])) return true;
    return false;
}

void AlnumPairSplit(CocrLineContext* c) {
    const int lineHeight = BoxHeight(c->line->box);
    std::vector<std::int16_t> found(static_cast<std::size_t>(c->segCount));
    for (int i = 0; i < c->pathLength; ++i) {
        const int cell = c->path[i];
        const EngineCharCode code = ZhShapeCode(c, i);
        if (CellSpan(c, cell) != 2 || !IsDoubleByte(code) || code == ByScript(c, 0xA55F, 0xB1B1)) continue;
        const PackedRect b = ZhShapeBox(c, i);
        const int h = BoxHeight(b), w = BoxWidth(b), f = CellFirst(c, cell);
        if (2 * h < lineHeight || 2 * h > 3 * w ||
            std::abs(c->sizes[f].height - c->sizes[f + 1].height) > kSameHeightPx)
            continue;
        std::uint16_t count = 0;
        SegRangeBestPath(c, ZhShapeCharSize(c), found.data(), &count, f, f + 1, 0);
        if (count < 2) continue;
        bool letters = true;
        for (int k = 0; k < count; ++k) {
            const SegmentCell& r = c->cells[found[k]];
            const EngineCharCode rc = r.cand.count > 0 ? r.cand.codes[0] : 0;
            if (rc == 0 || IsDoubleByte(rc) || rc == '1' || rc == 'I' || rc == 'l' ||
                r.cand.distances[0] > kAcceptedDistance)
                letters = false;
        }
        if (!letters) continue;
        std::reverse(found.begin(), found.begin() + count);
        SegPathReplace(c, i, 1, found.data(), count);
        i += count - 1;
    }
}

void MarkerRereadPass(CocrLineContext* c) {
    if (c->pathLength < kMinMarkerEntries) return;
    auto marker = [&](EngineCharCode code) {
        if (c->simplified) return code == Dbcs(0xC2A5) || code == Dbcs(0xC2B7) || code == Dbcs(0xBAC5);
        return code == Dbcs(0xB8B9) || code == Dbcs(0xBCD3) || code == Dbcs(0xB8F4);
    };
    int markers = 0;
    for (int e = 0; e < c->pathLength; ++e)
        if (marker(ZhShapeCode(c, e))) ++markers;
    int at = -1;
    for (int e = 0; e < c->pathLength / 2 && at < 0; ++e) {
        const EngineCharCode code = ZhShapeCode(c, e);
        if (code != 0 && !IsDoubleByte(code) && !(code >= '0' && code <= '9')) at = e;
    }
    if (markers < kMinMarkers || at < 0) return;
    if (c->widthStat.second > c->charSize) c->charSize = c->widthStat.second;
    auto narrow = [&](int e) { return 4 * BoxWidth(ZhShapeBox(c, e)) <= 3 * BoxHeight(ZhShapeBox(c, e)); };
    if (!narrow(at)) return;
    int first = at, last = at;
    while (first > 0 && narrow(first - 1))
        --first;
    while (last + 1 < c->pathLength && narrow(last + 1))
        ++last;
    if (last == first) return;
    const int entries = last - first + 1;
    std::vector<std::int16_t> found(static_cast<std::size_t>(c->segCount));
    std::uint16_t count = 0;
    SegRangeBestPath(c, ZhShapeCharSize(c), found.data(), &count, CellFirst(c, c->path[first]),
                     CellLast(c, c->path[last]), 0x200);
    if (count == 0 || count == entries) return;
    std::reverse(found.begin(), found.begin() + count);
    SegPathReplace(c, first, entries, found.data(), count);
}

}  // namespace ocr

// Re-reading doubtful cells of a Japanese path over their own segments or with their neighbours, the
// Japanese character types, and splitting a list entry into its segments.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "ocrcjkline/cocr_line.h"
#include "ocrcjkline/ja_line.h"

namespace ocr {

namespace {

using jocr::CodeAt;

// Sorted by Shift-JIS value: characters whose glyph falls apart side by side, and one above the other.
constexpr std::uint16_t kMultiPieceHorizontal[] = {0x82A2, 0x836E, 0x836F, 0x8370, 0x838A, 0x838B,
                                                   0x88F8, 0x89BB, 0x8B8C, 0x8BA9, 0x8C50, 0x8F42,
                                                   0x8FAC, 0x9053, 0x90EC, 0x9240, 0x94AA, 0x966B};
constexpr std::uint16_t kMultiPieceVertical[] = {0x81A7, 0x836A, 0x837E, 0x8E4F, 0x93F1};

std::uint16_t JaResegSjis(EngineCharCode code) {
    return static_cast<std::uint16_t>(((code & 0xFF) << 8) | (code >> 8));
}

bool Double(std::uint16_t type) {
    return (type & 0x100) != 0;
}
bool Single(std::uint16_t type) {
    return (type & 0x600) != 0;
}

enum Action { NONE, SELF, NEXT, AROUND, WIDE };

bool Square(int w, int h) {
    return !(10 * w > 12 * h) && !(10 * h > 12 * w);
}

// The rejection test of a merged cell.
Action Rejection(const CocrLineContext* c, int i, int L) {
    const SegmentCell& cell = PathCell(const_cast<CocrLineContext*>(c), i);
    if (cell.cand.count > 0 && cell.cand.distances[0] < kAcceptedDistance) return NONE;
    const EngineCharCode code = cell.cand.count > 0 ? cell.cand.codes[0] : 0;
    if (code == Dbcs(0x8175) || code == Dbcs(0x8176))
        return c->gaps[CellFirst(c, c->path[i])] > 7 ? SELF : NONE;
    if (i > 0) {
        const PackedRect p = c->cells[c->path[i - 1]].box;
        if (2 * cell.box.top < p.top + p.bottom) return SELF;
    }
    if (Square(BoxWidth(cell.box), BoxHeight(cell.box))) {
        if (i > 0) {
            const PackedRect p = c->cells[c->path[i - 1]].box;
            if (!Square(BoxWidth(p), BoxHeight(p))) return AROUND;
        }
        if (i + 1 >= L) return SELF;
        const PackedRect nb = c->cells[c->path[i + 1]].box;
        return Square(BoxWidth(nb), BoxHeight(nb)) ? SELF : AROUND;
    }
    return AROUND;
}

Action JaResegDecide(const CocrLineContext* c, int i, int L) {
    const int x = c->path[i];
    const SegmentCell& cell = c->cells[x];
    const EngineCharCode code = cell.cand.count > 0 ? cell.cand.codes[0] : 0;
    const int d0 = cell.cand.count > 0 ? cell.cand.distances[0] : kCellScoreImpossible;
    const std::uint16_t type = JaCharTypeOf(code);
    const std::uint16_t prevType = i > 0 ? JaCharTypeOf(CodeAt(c, i - 1)) : 0;
    const std::uint16_t nextType = i + 1 < L ? JaCharTypeOf(CodeAt(c, i + 1)) : 0;
    const EngineCharCode prevCode = CodeAt(c, i - 1), nextCode = CodeAt(c, i + 1);
    const int w = BoxWidth(cell.box), h = BoxHeight(cell.box);
    const int span = CellSpan(c, x), f = CellFirst(c, x);
    if (span >= 2) {
        if (Single(type) && code != '/') {
            const bool around = (Double(prevType) && Double(nextType)) ||
                                (Double(prevType) && nextType == 0) || (prevType == 0 && Double(nextType));
            if (!around) return Rejection(c, i, L);
            if (i > 0) {
                const PackedRect p = c->cells[c->path[i - 1]].box;
                if (2 * cell.box.top < p.top + p.bottom) return SELF;
            }
            return AROUND;
        }
        if (type == 0 || code == '/') {
            int g = 0;
            for (int s = f; s < f + span - 1; ++s)
                g = std::max<int>(g, c->gaps[s]);
            if (8 * g > w && !JaIsMultiPieceChar(JaResegSjis(code), AsJocr(c)->verticalReading != 0))
                return AROUND;
            return Rejection(c, i, L);
        }
        const auto dashy = [](EngineCharCode k) { return k == Dbcs(0x88EA) || k == '-'; };
        if (prevType == 0x101 || nextType == 0x101) return SELF;
        if (type == 0x100 && Single(prevType) && (Single(nextType) || nextType == 0)) return SELF;
        if (type == 0x100 && dashy(prevCode) && dashy(nextCode)) return SELF;
        if (10 * w > 14 * h && 10 * w > 12 * c->charSize) {
            const std::uint16_t s = JaResegSjis(code);
            if (s == 0x836A || s == 0x8347 || s == 0x9053 || s == 0x815B || s == 0x88EA)
                return Rejection(c, i, L);
            return AROUND;
        }
        return Rejection(c, i, L);
    }
    const std::uint16_t sjis = JaResegSjis(code);
    if (100 * w < 65 * h) {
        if (prevCode == Dbcs(0x9364)) return NEXT;
        if ((code == Dbcs(0x82B5) || code == 'L') && nextCode != 0 && CellSpan(c, c->path[i + 1]) >= 2)
            return AROUND;
    }
    bool toLast = false;
    if (Double(type) && 2 * h > 3 * w && sjis != 0x8175 && sjis != 0x8176) {
        const bool turnedMark = sjis == 0x81C7 || sjis == 0x81CA || sjis == 0x81DC || sjis == 0x81DD;
        if (!(AsJocr(c)->verticalReading != 0 && turnedMark)) return AROUND;
        toLast = true;
    }
    if (!toLast && Single(type)) {
        const auto sizeClass = [&](int entry) { return c->shapes[CellFirst(c, c->path[entry])] & 0xFF; };
        if (i < L - 2 && (sizeClass(i) == 1 || sizeClass(i) == 2) && CellSpan(c, c->path[i + 1]) == 1 &&
            CellSpan(c, c->path[i + 2]) == 1 && sizeClass(i + 1) == 1 && sizeClass(i + 2) == 1)
            return WIDE;
        if (code != '/') {
            if (10 * w < 8 * h && prevType != 0x101 && nextType != 0x101 &&
                (Double(prevType) || prevType == 0) && Double(nextType))
                return AROUND;
            if (Single(nextType) && Double(JaCharTypeOf(CodeAt(c, i - 2))) && i + 2 < L &&
                Double(JaCharTypeOf(CodeAt(c, i + 2)))) {
                const PackedRect nb = c->cells[c->path[i + 1]].box;
                const int top = std::max(nb.top, cell.box.top), bottom = std::min(nb.bottom, cell.box.bottom);
                if (10 * (nb.right - cell.box.left + 1) < 12 * (top - bottom + 1)) return NEXT;
            }
        }
    }
    return d0 >= kAcceptedDistance ? AROUND : NONE;
}

// The decision of the earlier form of the pass.
Action DecideAlt(const CocrLineContext* c, int i, int L) {
    const SegmentCell& cell = c->cells[c->path[i]];
    const EngineCharCode code = cell.cand.count > 0 ? cell.cand.codes[0] : 0;
    const std::uint16_t type = JaCharTypeOf(code);
    const std::uint16_t prevType = i > 0 ? JaCharTypeOf(CodeAt(c, i - 1)) : 0;
    const std::uint16_t nextType = i + 1 < L ? JaCharTypeOf(CodeAt(c, i + 1)) : 0;
    const int w = BoxWidth(cell.box), h = BoxHeight(cell.box);
    if (w < 5 && h < 5) {
        const int gp = i > 0 ? cell.box.left - c->cells[c->path[i - 1]].box.right : 1000;
        const int gn = i + 1 < L ? c->cells[c->path[i + 1]].box.left - cell.box.right : 1000;
        if (!(gp < 4 || gn <= 3)) return NONE;
    }
    if (CellSpan(c, c->path[i]) >= 2) {
        if (Double(type)) {
            const auto dashy = [](EngineCharCode k) { return k == Dbcs(0x88EA) || k == '-'; };
            if (nextType == 0x101 ||
                (type == 0x100 && Single(prevType) && (Single(nextType) || nextType == 0)) ||
                (dashy(CodeAt(c, i - 1)) && dashy(CodeAt(c, i + 1))))
                return SELF;
            if (10 * w > 14 * h && 10 * w > 12 * c->charSize) {
                const std::uint16_t s = JaResegSjis(code);
                return s == 0x88EA || s == 0x836A || s == 0x8347 || s == 0x9053 ? NONE : SELF;
            }
            return NONE;
        }
        return Single(type) && Double(prevType) && Double(nextType) ? AROUND : NONE;
    }
    if ((100 * w < 65 * h && CodeAt(c, i - 1) == Dbcs(0x9364)) || (Double(type) && 2 * h > 3 * w))
        return AROUND;
    if (Single(type) && code != '/' && 10 * w < 8 * h && (Double(prevType) || prevType == 0) &&
        Double(nextType))
        return AROUND;
    return NONE;
}

// The stretch of an action at i, trimmed as the pass trims it.
void StretchOf(const CocrLineContext* c, int i, Action a, int* start, int* end) {
    int left = a == AROUND || a == WIDE ? 1 : 0;
    int right = a == NEXT || a == AROUND ? 1 : a == WIDE ? 2 : 0;
    const std::uint16_t prev = JaResegSjis(CodeAt(c, i - 1)), next = JaResegSjis(CodeAt(c, i + 1)),
                        self = JaResegSjis(CodeAt(c, i));
    if (AsJocr(c)->verticalReading != 0) {
        if (prev == 0x8D86 || prev == 0x81A7 || prev == 0x81DC || prev == 0x81DD) left = 0;
        if (next == 0x81A7 || next == 0x81DC || next == 0x81DD || next == 0x8D86) right = 0;
    } else {
        if (self == 0x82A2 || prev == 0x82CC) left = 0;
        if (next == 0x82CC) right = 0;
    }
    *start = std::max(i - left, 0);
    *end = std::min(i + right, c->pathLength - 1);
}

// A letter read alone after a merged kanji: the kanji is read again with kanji readings dearer (`mask`).
void FollowUp(CocrLineContext* c, int start, std::uint16_t mask, std::vector<std::int16_t>* cells) {
    if (start <= 0 || start >= c->pathLength) return;
    const std::uint16_t before = JaCharTypeOf(CodeAt(c, start - 2));
    const int pe = start - 1;
    if (Single(JaCharTypeOf(CodeAt(c, start))) && (before == 0 || Single(before)) &&
        JaCharTypeOf(CodeAt(c, pe)) == 0x100 && CellSpan(c, c->path[pe]) >= 2 &&
        JaReadStretch(c, pe, pe, mask, cells) && cells->size() >= 2)
        JaReplaceStretch(c, pe, pe, *cells);
}

}  // namespace

void JaPathResegmentPassAlt(CocrLineContext* c) {
    std::vector<std::int16_t> cells;
    int guard = 4 * c->pathLength + 16;
    for (int i = 0; i < c->pathLength && guard-- > 0;) {
        const int L = c->pathLength;
        const Action a = DecideAlt(c, i, L);
        if (a == NONE) {
            ++i;
            continue;
        }
        int start = 0, end = 0;
        StretchOf(c, i, a, &start, &end);
        int size = static_cast<int>(c->charSize);
        if (a == AROUND && c->colonSegment >= 0 && CellFirst(c, c->path[i]) < c->colonSegment)
            size = std::max<int>(size, c->largestBeforeColon);
        const std::int16_t current = c->path[i];
        if (JaReadStretch(c, start, end, 0, &cells, size)) {
            const bool same = static_cast<int>(cells.size()) == end - start + 1 &&
                              std::find(cells.begin(), cells.end(), current) != cells.end();
            if (!same) JaReplaceStretch(c, start, end, cells);
        }
        if (a == SELF) FollowUp(c, start, 0, &cells);
        i = std::max(0, i + 1 + (c->pathLength - L));
    }
}

std::uint16_t JaCharTypeOf(EngineCharCode code) {
    if (code == 0) return 0;
    if (IsDoubleByte(code)) return code == Dbcs(0x8D86) || code == Dbcs(0x94D4) ? 0x101 : 0x100;
    if (code == '0' || code == '1') return 0x401;
    if (code >= '2' && code <= '9') return 0x400;
    if (code == '(' || code == ')' || code == 'O' || code == 'Q' || code == 'i' || code == 'l' || code == 'o')
        return 0x201;
    return 0x200;
}

bool JaIsMultiPieceChar(std::uint16_t sjis, bool vertical) {
    if (vertical)
        return std::binary_search(std::begin(kMultiPieceVertical), std::end(kMultiPieceVertical), sjis);
    return std::binary_search(std::begin(kMultiPieceHorizontal), std::end(kMultiPieceHorizontal), sjis);
}

bool JaReadStretch(CocrLineContext* c, int start, int end, std::uint16_t typeMask,
                   std::vector<std::int16_t>* cells, int size) {
    cells->clear();
    if (start < 0 || end < start || end >= c->pathLength) return false;
    const int first = CellFirst(c, c->path[start]), last = CellLast(c, c->path[end]);
    std::vector<std::int16_t> out(static_cast<std::size_t>(last - first + 1), 0);
    std::uint16_t count = 0;
    if (size < 0) size = static_cast<int>(c->charSize);
    if (SegRangeBestPath(c, size, out.data(), &count, first, last, typeMask) < 0 || count == 0) return false;
    // The search gives the last cell first.
    cells->assign(out.rend() - count, out.rend());
    return true;
}

void JaReplaceStretch(CocrLineContext* c, int start, int end, const std::vector<std::int16_t>& cells) {
    SegPathReplace(c, start, end - start + 1, cells.data(), static_cast<int>(cells.size()));
}

int SegPathSplit(CocrLineContext* c, int p, EngineCharCode code, std::uint16_t mask) {
    if (p < 0 || p >= c->pathLength) return 0;
    const int x = c->path[p];
    const int span = CellSpan(c, x), f = CellFirst(c, x);
    if (span < 2) return 0;
    const int size = static_cast<int>(c->charSize);
    const auto passes = [&](const SegmentCell& cell) {
        if (cell.cand.count == 0) return false;
        const EngineCharCode read = cell.cand.codes[0];
        if (code == 0xFFFF) return true;
        if (code == 0) return cell.cand.distances[0] < kAcceptedDistance;
        if (code == Dbcs(0x81DC) || code == Dbcs(0x81DD)) return read == code;
        return read == code && cell.cand.distances[0] < kAcceptedDistance;
    };
    bool found = false;
    for (int k = f; k < f + span && !found; ++k) {
        if (mask != 0 && (c->shapes[k] & mask) == 0) continue;
        SegCellEnsureClassified(c, k, size, SEG_MARK_ON_PATH);
        found = passes(c->cells[k]);
    }
    if (!found) return 0;
    std::vector<std::int16_t> pieces;
    for (int k = f; k < f + span; ++k) {
        SegCellEnsureClassified(c, k, size, SEG_MARK_ON_PATH);
        pieces.push_back(static_cast<std::int16_t>(k));
    }
    SegPathReplace(c, p, 1, pieces.data(), static_cast<int>(pieces.size()));
    return 1;
}

void JaPathResegmentPass(CocrLineContext* c) {
    if (c->widthStat.second > c->charSize) c->charSize = c->widthStat.second;
    std::vector<std::int16_t> cells;
    // Each step moves on past the cell it looked at; the guard only bounds a list that keeps changing.
    int guard = 4 * c->pathLength + 16;
    for (int i = 0; i < c->pathLength && guard-- > 0;) {
        const int L = c->pathLength;
        const Action a = JaResegDecide(c, i, L);
        if (a == NONE) {
            ++i;
            continue;
        }
        int start = 0, end = 0;
        StretchOf(c, i, a, &start, &end);
        const std::int16_t current = c->path[i];
        if (JaReadStretch(c, start, end, 0, &cells)) {
            const int old = end - start + 1;
            const bool same = static_cast<int>(cells.size()) == old &&
                              std::find(cells.begin(), cells.end(), current) != cells.end();
            if (!same) JaReplaceStretch(c, start, end, cells);
        }
        if (start == end) FollowUp(c, start, 0x100, &cells);
        i = std::max(0, i + 1 + (c->pathLength - L));
    }
}

}  // namespace ocr

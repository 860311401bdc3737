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

using jocr::CodeAt;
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

// The box and height of the cell at list position k, and of a pair at a and b: the first's left edge to
// the second's right, and the rows the two span together.
PackedRect PathBox(const CocrLineContext* c, int k) {
    return c->cells[c->path[k]].box;
}
int PathHeight(const CocrLineContext* c, int k) {
    return BoxHeight(PathBox(c, k));
}
int PairWidth(const CocrLineContext* c, int a, int b) {
    return PathBox(c, b).right - PathBox(c, a).left + 1;
}
int VerticalUnionHeight(const CocrLineContext* c, int a, int b) {
    return std::max(PathBox(c, a).top, PathBox(c, b).top) -
           std::min(PathBox(c, a).bottom, PathBox(c, b).bottom) + 1;
}

int Split(CocrLineContext* c, int k) {
    const int before = c->pathLength;
    SegPathSplit(c, k, 0xFFFF, 0);
    return c->pathLength - before;
}

// Stroke runs and splits, in reading order: a numeral cell that holds a stray stroke is split, and upright
// bars side by side within a kanji's width become one cell.
void RegroupStrokeRuns(CocrLineContext* c, bool forward, int kanjiWidth, int kanjiHeight) {
    const int reach = kanjiWidth + 5;
    const View v{c, !forward};
    const int segCount = c->segCount;
    for (int i = 0; i < v.size();) {
        const int height = v.H(i), width = v.W(i);
        EngineCharCode code = v.code(i);
        // A wide 士 of several segments is a stroke cell and a last segment of its own.
        if (forward && code == J(0x8E6D) && v.span(i) >= 2 && width > height) {
            const int firstSeg = v.firstSeg(i), lastSeg = v.lastSeg(i);
            v.replace(i, {{firstSeg, lastSeg - 1}, {lastSeg, lastSeg}});
            ++i;
            continue;
        }
        // A tilde reads as a stroke: 一 when tall enough for a kanji's, else a dash.
        if (code == '~') JaCandListInsert(&v.cell(i).cand, 3 * height > 2 * kanjiHeight ? J(0x88EA) : '-', 0);
        // A narrow short cell, or a stroke standing inside a taller stroke or 二 after it, starts a run.
        bool stroke;
        if ((IsStrokeCode(code) || code == '~') && 17 * width < 10 * height) {
            stroke = height < kanjiHeight - 2;
            if (!stroke && v.has(i + 1)) {
                const PackedRect box = v.cell(i).box, nextBox = v.cell(i + 1).box;
                const bool contains = nextBox.top >= box.top && nextBox.bottom <= box.bottom;
                const EngineCharCode nextCode = v.code(i + 1);
                stroke = contains && ((IsStrokeCode(nextCode) && height + 4 <= v.H(i + 1)) ||
                                      (IsTwo(nextCode) && height < v.H(i + 1)));
            }
        } else {
            stroke =
                3 * height < 2 * kanjiHeight && (2 * width < height || (v.span(i) == 2 && width < height));
        }
        // 二 or 三 whose first segment stands apart from the rest loses it to a cell of its own.
        bool splitFirst = false, run = stroke;
        if (!stroke && (IsTwo(code) || code == J(0x8E4F))) {
            const int firstSeg = v.firstSeg(i);
            const int nextSeg = v.step(firstSeg);
            const bool hasNext = nextSeg >= 0 && nextSeg < segCount;
            if (width >= height && kanjiHeight > kanjiWidth) {
                splitFirst = true;
            } else if (IsTwo(code)) {
                if ((hasNext && v.segHeight(nextSeg) <= v.segHeight(firstSeg)) ||
                    v.segWidth(firstSeg) > v.segHeight(firstSeg)) {
                    splitFirst = true;
                } else if (kanjiWidth + 3 < width && hasNext &&
                           v.segHeight(nextSeg) <= v.segHeight(firstSeg) + 1) {
                    splitFirst = true;
                } else if (height + 4 <= kanjiHeight && v.code(i + 1) == J(0x88EA)) {
                    run = true;
                }
            }
        }
        if (splitFirst) {
            const int firstSeg = v.firstSeg(i);
            if (v.span(i) >= 2 && (2 * kanjiHeight < 3 * v.segHeight(firstSeg) ||
                                   v.segHeight(firstSeg) < v.segWidth(firstSeg))) {
                v.replace(i, {{firstSeg, firstSeg}, {v.step(firstSeg), v.lastSeg(i)}});
                for (int t = i; t <= i + 1; ++t) {
                    const EngineCharCode partCode = v.code(t);
                    if ((partCode == '-' || partCode == '~') && 3 * v.H(t) > 2 * kanjiHeight)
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
        // The run around the stroke at i: strokes before it within a kanji's width, then growing
        // shapes after it.
        int start = i, count = 1;
        for (int j = i - 1; j >= 0; --j) {
            if (!IsStrokeCode(v.code(j)) || v.extent(i, j) > reach) break;
            if (v.has(i + 1) && height + 3 < v.H(j) &&
                !(v.extent(i + 1, j) <= reach && v.H(j) + 1 < v.H(i + 1)))
                break;
            if (v.H(j) > 10) ++count;
            start = j;
        }
        int end = i;
        if (v.has(i + 1) && count < 3) {
            for (int k = i + 1; v.has(k); ++k) {
                const EngineCharCode shapeCode = v.code(k);
                const bool shape =
                    IsStrokeCode(shapeCode) || IsTwo(shapeCode) || (v.W(k) <= 4 && v.H(k) <= 7);
                if (!shape || v.extent(k, start) > reach || (k >= i + 2 && !(v.H(k) > v.H(k - 1)))) break;
                end = k;
                if (v.H(k) > 10) ++count;
                if (!v.has(k + 1) || count > 2) break;
            }
        }
        // Two single-segment strokes of a height stay apart; a stroke before them joins when the numeral
        // beside the run shows the width of one.
        bool merge = true;
        if (end == start + 1 && v.span(start) == 1 && v.span(end) == 1 && !(v.H(end) > v.H(start) + 2))
            merge = false;
        if (merge && start > 0) {
            const auto widthOf = [&](int x) {
                const EngineCharCode numeralCode = v.code(x);
                return v.has(x) && JaIsNumeralLike(numeralCode) && !IsStrokeCode(numeralCode) ? v.W(x) : 0;
            };
            int numeralWidth = widthOf(start - 2);
            if (numeralWidth == 0) numeralWidth = widthOf(end + 1);
            if (numeralWidth > 0 && IsStrokeCode(v.code(start - 1)) && v.H(start - 1) < v.H(end) + 2 &&
                std::abs(v.extent(end, start - 1) + 1 - numeralWidth) < 4)
                --start;
        }
        if (!merge || start == end) {
            ++i;
            continue;
        }
        const int merged = v.merge(start, end, 0);
        if (merged < 0) {
            ++i;
            continue;
        }
        i = merged + 1;
        // One narrow segment of the next cell may belong to the merged strokes.
        if (3 * v.H(merged) < 2 * kanjiHeight && v.has(merged + 1) && v.span(merged + 1) >= 2 &&
            v.span(merged) < kSegMaxSpan) {
            const int nextFirstSeg = v.firstSeg(merged + 1);
            const PackedRect mergedBox = v.cell(merged).box, segBox = c->cells[nextFirstSeg].box;
            const int extent =
                std::max(mergedBox.right, segBox.right) - std::min(mergedBox.left, segBox.left);
            const int overlap =
                std::min(mergedBox.top, segBox.top) - std::max(mergedBox.bottom, segBox.bottom);
            if (3 * BoxWidth(segBox) < 2 * kanjiWidth && BoxWidth(segBox) < BoxHeight(segBox) &&
                extent < reach && (!forward || overlap >= 5))
                v.replacePair(merged, {v.firstSeg(merged), nextFirstSeg},
                              {v.step(nextFirstSeg), v.lastSeg(merged + 1)});
        }
    }
}

// Stroke cells tall enough for a numeral are read again among the numerals.
void RereadStrokeNumerals(CocrLineContext* c) {
    for (int k = 0; k < c->pathLength; ++k) {
        SegmentCell& cell = c->cells[c->path[k]];
        const EngineCharCode code = cell.cand.count > 0 ? cell.cand.codes[0] : 0;
        const int height = BoxHeight(cell.box), width = BoxWidth(cell.box);
        if (!(IsStrokeCode(code) || (CellSpan(c, c->path[k]) == 1 && IsTwo(code)))) continue;
        if (2.0f * static_cast<float>(height) > c->charSize && height < 3 * width)
            JocrRecogCellInSet(c, &cell, kJaNumeralLike);
    }
}

// Three strokes growing in reading order are 三, a stroke and 二 of one size one cell, and a kanji with a
// much taller stroke after it one character.
void JoinStrokeTriples(CocrLineContext* c, bool forward) {
    for (int i = 0; i < c->pathLength; ++i) {
        const EngineCharCode code = CodeAt(c, i), prevCode = CodeAt(c, i - 1), nextCode = CodeAt(c, i + 1);
        if (i > 0 && i + 1 < c->pathLength && (code == '-' || code == '.' || code == J(0x88EA)) &&
            IsStrokeCode(prevCode) && IsStrokeCode(nextCode)) {
            const bool grows = forward ? PathHeight(c, i + 1) >= PathHeight(c, i) + 4 &&
                                             PathHeight(c, i + 1) >= PathHeight(c, i - 1) + 4
                                       : PathHeight(c, i - 1) >= PathHeight(c, i) + 4 &&
                                             PathHeight(c, i - 1) >= PathHeight(c, i + 1) + 4;
            if (grows &&
                10 * (PathBox(c, i + 1).right - PathBox(c, i - 1).left + 1) < 14 * PathHeight(c, i + 1) &&
                SegPathMerge(c, i - 1, i + 1, 0) >= 0)
                continue;
        }
        if (i + 1 >= c->pathLength) continue;
        if ((IsStrokeCode(code) && IsTwo(nextCode)) || (IsTwo(code) && IsStrokeCode(nextCode))) {
            const bool taller = forward ? PathHeight(c, i) + 4 <= PathHeight(c, i + 1)
                                        : PathHeight(c, i + 1) + 4 <= PathHeight(c, i);
            if (taller && 14 * VerticalUnionHeight(c, i, i + 1) > 10 * PairWidth(c, i, i + 1) &&
                SegPathMerge(c, i, i + 1, 0) >= 0)
                continue;
        }
        const std::uint16_t sjis = static_cast<std::uint16_t>(((code & 0xFF) << 8) | (code >> 8));
        if (forward && IsDoubleByte(code) && sjis >= 0x889F && IsStrokeCode(nextCode)) {
            const PackedRect kanjiBox = PathBox(c, i);
            if (BoxWidth(kanjiBox) < BoxHeight(kanjiBox) && BoxHeight(kanjiBox) + 7 <= PathHeight(c, i + 1) &&
                10 * PathHeight(c, i + 1) < 15 * c->hanziHeight &&
                10 * PairWidth(c, i, i + 1) < 14 * PathHeight(c, i + 1) &&
                PairWidth(c, i, i + 1) < 2 * c->hanziWidth)
                SegPathMerge(c, i, i + 1, 0);
        }
    }
}

// A thin last segment of a wide cell before 二 belongs to 二.
void MoveStrayStrokeIntoTwo(CocrLineContext* c) {
    for (int i = 0; i + 1 < c->pathLength; ++i) {
        const int index = c->path[i];
        const PackedRect cellBox = PathBox(c, i);
        if (!IsTwo(CodeAt(c, i + 1)) || CellSpan(c, index) < 2 || !(BoxHeight(cellBox) < BoxWidth(cellBox)))
            continue;
        const int firstSeg = CellFirst(c, index), lastSeg = CellLast(c, index);
        const PackedRect lastSegBox = c->cells[lastSeg].box;
        const int nextIndex = c->path[i + 1];
        if (3 * BoxWidth(lastSegBox) < BoxHeight(lastSegBox) &&
            10 * (PathBox(c, i + 1).right - lastSegBox.left + 1) < 13 * PathHeight(c, i + 1) &&
            CellSpan(c, nextIndex) + 1 <= kSegMaxSpan) {
            const std::int16_t cells[] = {
                static_cast<std::int16_t>(CellIndex(c, firstSeg, lastSeg - firstSeg)),
                static_cast<std::int16_t>(CellIndex(c, lastSeg, CellSpan(c, nextIndex) + 1))};
            for (std::int16_t x : cells)
                SegCellEnsureClassified(c, x, static_cast<int>(c->charSize), SEG_MARK_ON_PATH);
            SegPathReplace(c, i, 2, cells, 2);
        }
    }
}

// A stroke before 八 is 六, a stroke before T is 〒, and 二 with 八 is 六.
void RebuildSixAndPostal(CocrLineContext* c, bool forward) {
    static const std::uint16_t kSixOrEight[] = {J(0x985A), J(0x94AA), 0};
    for (int i = 0; i + 1 < c->pathLength; ++i) {
        const EngineCharCode code = CodeAt(c, i), nextCode = CodeAt(c, i + 1);
        const int pairWidth = PairWidth(c, i, i + 1), unionHeight = VerticalUnionHeight(c, i, i + 1);
        if ((forward && IsStrokeCode(code) && IsEight(nextCode)) ||
            (!forward && IsEight(code) && IsStrokeCode(nextCode))) {
            if (10 * pairWidth <= 12 * unionHeight &&
                5 * (PathBox(c, i + 1).left - PathBox(c, i).right) - 5 <= pairWidth) {
                const int x = SegPathMerge(c, i, i + 1, 0);
                if (x >= 0) JocrRecogCellInSet(c, &c->cells[x], kSixOrEight);
                continue;
            }
        }
        if (((forward && IsStrokeCode(code) && nextCode == 'T') ||
             (!forward && code == 'T' && IsStrokeCode(nextCode))) &&
            10 * pairWidth < 15 * unionHeight && SegPathMerge(c, i, i + 1, J(0x81A7)) >= 0)
            continue;
        if (forward && IsTwo(code) && IsEight(nextCode) && 10 * pairWidth < 14 * unionHeight &&
            !(PathHeight(c, i) <= PathHeight(c, i + 1) + 3 && CellSpan(c, c->path[i]) >= 2))
            SegPathMerge(c, i, i + 1, J(0x985A));
        else if (!forward && IsEight(code) && IsTwo(nextCode) &&
                 !(PathHeight(c, i + 1) <= PathHeight(c, i) + 3 && CellSpan(c, c->path[i + 1]) >= 2))
            SegPathMerge(c, i, i + 1, J(0x985A));
    }
}

// A closing bracket without its opening one: a tall narrow 八, へ or 人 before it is read as the opening one.
void RestoreOpeningBracket(CocrLineContext* c, bool forward) {
    const EngineCharCode open = forward ? J(0x81DC) : J(0x81DD), close = forward ? J(0x81DD) : J(0x81DC);
    int lastOpen = -1, lastClose = -1;
    for (int k = 0; k < c->pathLength; ++k) {
        const EngineCharCode code = CodeAt(c, k);
        if (code == open) {
            lastOpen = k;
        } else if (code == close) {
            if (lastOpen < 0) {
                for (int t = lastClose + 1; t < k; ++t) {
                    const EngineCharCode candidate = CodeAt(c, t);
                    const PackedRect candidateBox = PathBox(c, t);
                    if (18 * BoxWidth(candidateBox) <= 10 * BoxHeight(candidateBox) &&
                        (IsEight(candidate) || candidate == J(0x82D6) || candidate == J(0x906C))) {
                        JaCandListInsert(&c->cells[c->path[t]].cand, J(0x81DC), 0);
                        break;
                    }
                }
            }
            lastOpen = -1;
            lastClose = k;
        }
    }
}

// Fragments that overlap in height and touch, within a kanji's width, are one cell, except a bracket by a
// numeral and 九 by a stroke.
void JoinOverlappingFragments(CocrLineContext* c, int kanjiWidth) {
    const int reach = kanjiWidth + 5;
    for (int i = 0; i + 1 < c->pathLength;) {
        const EngineCharCode code = CodeAt(c, i), nextCode = CodeAt(c, i + 1);
        const PackedRect box = PathBox(c, i), nextBox = PathBox(c, i + 1);
        bool join = true;
        if (code == J(0x81DC) &&
            (nextCode == '0' || nextCode == 'O' || nextCode == 'o' || nextCode == J(0x815A)))
            join = false;
        if (JaIsNumeralLike(code) && nextCode == J(0x81DD) &&
            std::abs(BoxHeight(box) - BoxHeight(nextBox)) < 6)
            join = false;
        if (code == J(0x8BE3) && IsStrokeCode(nextCode)) join = false;
        if (join && nextBox.left - box.right < 2 && AsJocr(c)->numberDigitWidth == 0 &&
            nextBox.right + 1 - box.left < reach &&
            std::min(box.top, nextBox.top) - std::max(box.bottom, nextBox.bottom) > 0 &&
            SegPathMerge(c, i, i + 1, 0) >= 0)
            continue;
        ++i;
    }
}

}  // namespace

void JaRuleSplitStrokeCells(CocrLineContext* c) {
    if (c->orientation != kOrientPage ||
        (c->readingDirection != kReadDown && c->readingDirection != kReadDownOther))
        return;
    const bool forward = c->readingDirection == kReadDown;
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
    if (c->orientation != kOrientPage ||
        (c->readingDirection != kReadDown && c->readingDirection != kReadDownOther))
        return;
    const bool forward = c->readingDirection == kReadDown;
    JaRuleSplitStrokeCells(c);
    // The kanji size of the line, or its digit and letter size where it has no kanji.
    int kanjiWidth = c->hanziWidth, kanjiHeight = c->hanziHeight;
    if (kanjiWidth == 0) {
        kanjiWidth = std::max(c->digitWidth, c->letterWidth);
        kanjiHeight = std::max(c->digitHeight, c->letterHeight);
    }
    if (kanjiWidth == 0) return;
    RegroupStrokeRuns(c, forward, kanjiWidth, kanjiHeight);
    RereadStrokeNumerals(c);
    JoinStrokeTriples(c, forward);
    if (forward) MoveStrayStrokeIntoTwo(c);
    RebuildSixAndPostal(c, forward);
    RestoreOpeningBracket(c, forward);
    JoinOverlappingFragments(c, kanjiWidth);
}

}  // namespace ocr

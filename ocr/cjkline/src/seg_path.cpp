// The greedy groupings of a line's segments, the comparison of the two runs, the classification of the
// chosen path, and the path edits of the rule passes.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ocrcjkline/ja_line.h"
#include "ocrcjkline/seg_lattice.h"

namespace ocr {

namespace {

// Pixels of the page image.
constexpr int kTouchingGapPx = 2;  // a gap of at most this next to a high mark joins it to its neighbour
constexpr int kCrossGroupAcrossPx = 20;  // a horizontal line in a vertical group: the cell and segment size
                                         // from which a cell is cut once it reaches twice its height
constexpr int kCrossGroupDownPx = 15;    // the same for a vertical line in a horizontal group

PackedRect UnionBox(PackedRect a, PackedRect b) {
    return {std::min(a.left, b.left), std::max(a.top, b.top), std::max(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

void LabelSegments(const CocrLineContext* c, std::uint16_t* labels, int wide, int big, int small) {
    const int n = c->segCount;
    std::uint16_t g = 0;
    labels[0] = 0;
    for (int k = 1; k < n; ++k) {
        const int prev = c->gaps[k - 1];
        // The last segment has no gap after it: it never counts as close to a next one.
        const int next = k + 1 < n ? c->gaps[k] : 32767;
        const std::uint16_t shape = c->shapes[k];
        std::uint16_t label;
        if ((shape & SEG_SHAPE_HIGH_A) != 0 && prev <= kTouchingGapPx) {
            label = g | kSegLabelJoin;
        } else if ((shape & SEG_SHAPE_HIGH_B) != 0 && next <= kTouchingGapPx) {
            label = ++g | kSegLabelNarrow;
        } else if (prev >= big) {
            ++g;
            label = g | kSegLabelBreak;
            if (c->sizes[k].width < wide) label |= kSegLabelNarrow;
        } else if (prev < small) {
            label = g | kSegLabelJoin;
        } else if (c->sizes[k].width >= wide) {
            label = ++g;
        } else if ((labels[k - 1] & kSegLabelNarrow) == 0) {
            label = ++g | kSegLabelNarrow;
        } else if (k == n - 1) {
            label = g | kSegLabelJoin;
        } else if (next >= big) {
            label = g | kSegLabelJoin;
        } else if (next < small) {
            label = g | kSegLabelNarrow;
        } else if (c->sizes[k + 1].width >= wide) {
            label = g | kSegLabelJoin;
        } else if (prev <= next) {
            label = g | kSegLabelJoin | kSegLabelNarrow;
        } else {
            label = g | kSegLabelNarrow;
        }
        g &= kSegLabelGroup;
        labels[k] = label;
    }
}

}  // namespace

bool SegLatticeAlloc(CocrLineContext* c, const OcrNode* line, int n) {
    const std::size_t cellCount = static_cast<std::size_t>(kSegMaxSpan) * n;
    c->cells = static_cast<SegmentCell*>(std::calloc(cellCount, sizeof(SegmentCell)));
    c->marks = static_cast<std::uint16_t*>(std::calloc(cellCount, sizeof(std::uint16_t)));
    c->bestPath = static_cast<std::int16_t*>(std::calloc(static_cast<std::size_t>(n), sizeof(std::int16_t)));
    c->path = static_cast<std::int16_t*>(std::calloc(static_cast<std::size_t>(n), sizeof(std::int16_t)));
    if (c->cells == nullptr || c->marks == nullptr || c->bestPath == nullptr || c->path == nullptr) {
        SegFreeBuffers(c);
        return false;
    }
    int i = 0;
    for (const OcrNode* node = line->firstChild; node != nullptr && i < n; node = node->next, ++i) {
        c->cells[i].box = node->box;
        c->cells[i].boxExtra = node->tag;
    }
    return true;
}

bool SegLineOpen(CocrLineContext* c, SegLineArrays* a, SegCollector collect, const LatticeBuild* build,
                 OcrNodeList* list, OcrNode* line, int readingDirection, int orientation,
                 std::uint16_t charsetFlags, OcrImage page) {
    if (line == nullptr || line->firstChild == nullptr) return false;
    const std::int16_t n = collect(line, static_cast<std::uint32_t>(orientation), a->sizes, a->gaps,
                                   a->shapes, &c->widthStat, &c->heightStat, &c->gapStat);
    if (n < 1 || n > kSegMaxSegments - 1 || !SegLatticeAlloc(c, line, n)) return false;
    c->sizes = a->sizes;
    c->gaps = a->gaps;
    c->shapes = a->shapes;
    c->segCount = n;
    c->colonSegment = -1;
    c->page = page;
    c->list = list;
    c->line = line;
    c->readingDirection = static_cast<std::uint32_t>(readingDirection);
    c->orientation = static_cast<std::uint32_t>(orientation);
    c->charsetFlags = charsetFlags;
    c->build = build;
    return true;
}

void SegFreeBuffers(CocrLineContext* c) {
    std::free(c->cells);
    std::free(c->marks);
    std::free(c->bestPath);
    std::free(c->path);
    c->cells = nullptr;
    c->marks = nullptr;
    c->bestPath = nullptr;
    c->path = nullptr;
}

int SegPathSearch(CocrLineContext* c, std::uint16_t* marks, std::int16_t* pathOut, float W, float H,
                  float G) {
    const int n = c->segCount;
    if (n <= 0) return 0;
    const int big = static_cast<int>(13 * G + 5) / 10;
    const int small = static_cast<int>(7 * G + 5) / 10;
    const int wide = static_cast<int>(8 * W + 5) / 10;
    const int extent = static_cast<int>(std::max(W, H)) * 3 / 2;
    std::uint16_t labels[kSegMaxSegments];
    // The Japanese build labels and closes groups by rules of its own; the Korean one labels by its own.
    const bool japanese = c->build->kind == LATTICE_JAPANESE;
    if (japanese)
        JaLabelSegments(c, labels, wide, big, small, static_cast<int>(W / 3), static_cast<int>(H / 3));
    else if (c->build->labelSegments != nullptr)
        c->build->labelSegments(c, labels, W, H, G);
    else
        LabelSegments(c, labels, wide, big, small);

    const std::uint32_t groupKind =
        c->line != nullptr && c->line->parent != nullptr ? c->line->parent->weight : 0;
    const bool horizontal = c->readingDirection == kReadAcross || c->readingDirection == kReadAcrossOther;
    const bool vertical = c->readingDirection == kReadDown || c->readingDirection == kReadDownOther;
    int length = 0;
    int first = 0, span = 1;
    PackedRect box = c->cells[0].box;
    auto close = [&]() {
        const int index = CellIndex(c, first, span);
        if (marks[index] == SEG_MARK_NONE) {
            c->cells[index].box = box;
            c->cells[index].boxExtra = c->cells[first].boxExtra;
            marks[index] = SEG_MARK_BOX;
        }
        pathOut[length++] = static_cast<std::int16_t>(index);
    };
    for (int k = 1; k < n; ++k) {
        const PackedRect kb = c->cells[k].box;
        const int reach = kb.right - box.left;
        bool cut = reach >= extent || span >= kSegMaxSpan;
        if (!cut) {
            const int kSize = std::max(BoxWidth(kb), BoxHeight(kb));
            const int cellSize = std::max(BoxWidth(box), BoxHeight(box));
            const int both = std::max(box.top, kb.top) - std::min(box.bottom, kb.bottom);
            if ((horizontal && groupKind == kGroupVertical && kSize >= kCrossGroupAcrossPx &&
                 cellSize >= kCrossGroupAcrossPx) ||
                (vertical && groupKind == kGroupHorizontal && kSize >= kCrossGroupDownPx &&
                 cellSize >= kCrossGroupDownPx))
                cut = reach >= 2 * both;
        }
        if (!cut) {
            if ((labels[k] & kSegLabelJoin) != 0) {
                cut = k < n - 1 && (labels[k + 1] & kSegLabelJoin) != 0 &&
                      c->cells[k + 1].box.right - box.left >= extent && c->gaps[k] < c->gaps[k - 1] &&
                      (c->shapes[k] & c->build->joinKeepMask) == 0;
                if (japanese && (c->shapes[k] & (SEG_SHAPE_HIGH_A | SEG_SHAPE_TALL4)) != 0) cut = false;
            } else if (japanese) {
                cut = (labels[k] & (kSegLabelBreak | kSegLabelNarrow)) != 0 ||
                      (labels[k - 1] & kSegLabelGroup) != (labels[k] & kSegLabelGroup);
            } else {
                cut = (labels[k - 1] & kSegLabelGroup) != (labels[k] & kSegLabelGroup) ||
                      (labels[k] & kSegLabelBreak) != 0;
            }
        }
        if (cut) {
            close();
            first = k;
            span = 1;
            box = kb;
        } else {
            box = UnionBox(box, kb);
            box.right = kb.right;
            ++span;
        }
    }
    close();
    return length;
}

namespace {

// span x score over the cells of one run's stretch, every cell classified afresh with the run's size.
long ScoreStretch(CocrLineContext* c, const std::int16_t* path, int from, int to, int size) {
    long sum = 0;
    for (int k = from; k < to; ++k) {
        const int cell = path[k];
        c->build->classifyCell(c, cell, size, 0, CellSpan(c, cell) > 1 ? 2 : 1);
        c->marks[cell] = SEG_MARK_CLASSIFIED;
        sum += static_cast<long>(CellSpan(c, cell)) * c->cells[cell].score;
    }
    return sum;
}

}  // namespace

int SegBestPath(CocrLineContext* c) {
    const SegSizeStat W = c->widthStat, H = c->heightStat, G = c->gapStat;
    const int length1 = SegPathSearch(c, c->marks, c->bestPath, W.main, H.main, G.main);
    const float size1 = std::max(W.main, H.main);
    if (G.second == 0.0f || W.second == 0.0f) {
        c->bestPathLength = static_cast<std::int16_t>(length1);
        c->charSize = size1;
        return 1;
    }
    const int n = c->segCount;
    auto* marks2 = static_cast<std::uint16_t*>(std::calloc(static_cast<std::size_t>(kSegMaxSpan) * n, 2));
    auto* path2 = static_cast<std::int16_t*>(std::calloc(static_cast<std::size_t>(n), 2));
    if (marks2 == nullptr || path2 == nullptr) {
        std::free(marks2);
        std::free(path2);
        // The Japanese build goes on with the first grouping.
        if (c->build->kind == LATTICE_JAPANESE) {
            c->bestPathLength = static_cast<std::int16_t>(length1);
            c->charSize = size1;
        } else {
            SegFreeBuffers(c);
        }
        return 0;
    }
    const float W2 = W.second != 0.0f ? W.second : W.main;
    const float H2 = H.second != 0.0f ? H.second : H.main;
    const float G2 = G.second != 0.0f ? G.second : G.main;
    const int length2 = SegPathSearch(c, marks2, path2, W2, H2, G2);
    const float size2 = std::max(W2, H2);

    int wins1 = 0, wins2 = 0;
    int a = 0, b = 0, fromA = 0, fromB = 0;
    bool diverging = false;
    auto score = [&](int toA, int toB) {
        const long s1 = ScoreStretch(c, c->bestPath, fromA, toA, static_cast<int>(size1));
        const long s2 = ScoreStretch(c, path2, fromB, toB, static_cast<int>(size2));
        if (s1 < s2)
            ++wins1;
        else
            ++wins2;
        diverging = false;
    };
    auto leads = [&]() { return wins1 - wins2 > 1 || wins2 - wins1 > 1; };
    while (a < length1 && b < length2 && !leads()) {
        const int sa = CellFirst(c, c->bestPath[a]), sb = CellFirst(c, path2[b]);
        if (sa == sb) {
            if (diverging) {
                score(a, b);
                if (leads()) break;
            }
            if (c->bestPath[a] != path2[b]) {
                diverging = true;
                fromA = a;
                fromB = b;
            }
            ++a;
            ++b;
        } else if (sa < sb) {
            ++a;
        } else {
            ++b;
        }
    }
    if (diverging && !leads()) score(length1, length2);
    if (wins2 > wins1) {
        std::memcpy(c->bestPath, path2, static_cast<std::size_t>(length2) * 2);
        c->bestPathLength = static_cast<std::int16_t>(length2);
        c->charSize = size2;
    } else {
        c->bestPathLength = static_cast<std::int16_t>(length1);
        c->charSize = size1;
    }
    std::free(marks2);
    std::free(path2);
    return 1;
}

void SegPathClassify(CocrLineContext* c) {
    const int size = static_cast<int>(c->charSize);
    const int limit = c->build->neighbourLimit != 0 ? c->build->neighbourLimit : 2000;
    bool colonFound = false;
    for (int k = 0; k < c->bestPathLength; ++k) {
        const int cell = c->bestPath[k];
        if (c->marks[cell] != SEG_MARK_CLASSIFIED) {
            EngineCharCode neighbour = 0;
            if (k > 0) {
                const SegmentCell& prev = c->cells[c->bestPath[k - 1]];
                if (prev.cand.count > 0 && IsDoubleByte(prev.cand.codes[0]) && prev.cand.distances[0] < limit)
                    neighbour = prev.cand.codes[0];
            }
            c->build->classifyCell(c, cell, size, neighbour, cell >= c->segCount && neighbour != 0 ? 2 : 1);
        }
        const SegmentCell& sc = c->cells[cell];
        if (!colonFound && sc.cand.count > 0 && sc.cand.codes[0] == ':') {
            colonFound = true;
            c->colonSegment = static_cast<std::int16_t>(CellFirst(c, cell));
            int largest = 0;
            for (int e = 0; e < k; ++e) {
                const SegmentCell& before = c->cells[c->bestPath[e]];
                const int m = std::max(BoxWidth(before.box), BoxHeight(before.box));
                if (before.cand.count > 0 && IsDoubleByte(before.cand.codes[0]) && m < 2 * c->charSize)
                    largest = std::max(largest, m);
            }
            c->largestBeforeColon = static_cast<std::int16_t>(largest);
        }
        c->marks[cell] = SEG_MARK_ON_PATH;
    }
    int length = 0;
    for (int s = 0; s < c->segCount; ++s)
        for (int span = 1; span <= kSegMaxSpan; ++span) {
            if (s + span > c->segCount) break;
            const int index = CellIndex(c, s, span);
            if (c->marks[index] == SEG_MARK_ON_PATH) {
                c->path[length++] = static_cast<std::int16_t>(index);
                break;
            }
        }
    c->pathLength = static_cast<std::int16_t>(length);
}

namespace {

// The box of segments first..last from their span-1 cells, with first's boxExtra word.
void SetSpanBox(CocrLineContext* c, int index, int first, int last) {
    PackedRect box = c->cells[first].box;
    for (int s = first + 1; s <= last; ++s)
        box = UnionBox(box, c->cells[s].box);
    box.left = c->cells[first].box.left;
    box.right = c->cells[last].box.right;
    c->cells[index].box = box;
    c->cells[index].boxExtra = c->cells[first].boxExtra;
}

}  // namespace

int SegLatticeCell(CocrLineContext* c, int i, int j, EngineCharCode code) {
    if (i < 0 || j < i || j >= c->pathLength) return -1;
    const int first = CellFirst(c, c->path[i]);
    const int last = CellLast(c, c->path[j]);
    if (last - first + 1 > kSegMaxSpan) return -1;
    const int index = CellIndex(c, first, last - first + 1);
    SegmentCell& cell = c->cells[index];
    // The Japanese build reads an unread cell before it puts a given code first; an ellipsis is sure.
    if (c->build->kind == LATTICE_JAPANESE) {
        if (c->marks[index] < SEG_MARK_CLASSIFIED) {
            SetSpanBox(c, index, first, last);
            c->build->classifyCell(c, index, static_cast<int>(c->charSize), 0, 1);
            c->marks[index] = SEG_MARK_ON_PATH;
        }
        if (code != 0) c->build->candListInsert(&cell.cand, code, 0);
        if (code == Dbcs(0x8163)) cell.cand.distances[0] = 1000, cell.score = 1000;
        return index;
    }
    if (c->marks[index] > SEG_MARK_BOX) {
        if (code != 0) c->build->candListInsert(&cell.cand, code, 0);
        return index;
    }
    SetSpanBox(c, index, first, last);
    if (code == 0) {
        c->build->classifyCell(c, index, static_cast<int>(c->charSize), 0, 1);
        c->marks[index] = SEG_MARK_ON_PATH;
    } else {
        cell.cand.count = 1;
        cell.cand.codes[0] = code;
        cell.cand.distances[0] = kCellScoreForced;
        cell.cand.rejected = 0;
        cell.score = kCellScoreForced;
    }
    return index;
}

int SegPathMerge(CocrLineContext* c, int i, int j, EngineCharCode code) {
    const int index = SegLatticeCell(c, i, j, code);
    if (index < 0) return -1;
    const std::int16_t cell = static_cast<std::int16_t>(index);
    SegPathReplace(c, i, j - i + 1, &cell, 1);
    return index;
}

void SegPathReplace(CocrLineContext* c, int from, int removed, const std::int16_t* cells, int count) {
    const int tail = c->pathLength - (from + removed);
    std::memmove(c->path + from + count, c->path + from + removed, static_cast<std::size_t>(tail) * 2);
    std::memcpy(c->path + from, cells, static_cast<std::size_t>(count) * 2);
    c->pathLength = static_cast<std::int16_t>(c->pathLength - removed + count);
}

void SegCellEnsureClassified(CocrLineContext* c, int cell, int size, std::uint16_t mark) {
    if (c->marks[cell] > SEG_MARK_BOX) return;
    SetSpanBox(c, cell, CellFirst(c, cell), CellLast(c, cell));
    c->build->classifyCell(c, cell, size, 0, 1);
    c->marks[cell] = mark;
}

int CandListInsert(CharCandidates* cand, EngineCharCode code, int position) {
    const int count = std::min<int>(cand->count, kMaxCandidates);
    for (int k = 0; k < count; ++k)
        if (cand->codes[k] == code) {
            if (position < k) {
                std::swap(cand->codes[k], cand->codes[position]);
                return position;
            }
            return k;
        }
    if (position < 0 || position >= kMaxCandidates) return count;
    for (int k = std::min(count, kMaxCandidates - 1); k > position; --k) {
        cand->codes[k] = cand->codes[k - 1];
        cand->auxValues[k] = cand->auxValues[k - 1];
        cand->distances[k] = cand->distances[k - 1];
    }
    cand->codes[position] = code;
    if (cand->count < kMaxCandidates) ++cand->count;
    return cand->count;
}

}  // namespace ocr

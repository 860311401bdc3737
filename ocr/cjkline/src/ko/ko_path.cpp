// The Korean path refinement: doubtful characters of the chosen path re-split over their segments by the
// range split, and the code kinds and syllable look-ups that the Korean passes share.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ko_wide_cut.h"
#include "ocrcjkline/ko_line.h"

namespace ocr::kocr {

namespace {

constexpr std::int64_t kImpossible = 10000000;
constexpr std::uint16_t kLetterDigitSymbol = 0x200 | 0x400 | 0x800;

std::uint16_t PathRotate(EngineCharCode code) {
    return static_cast<std::uint16_t>((code << 8) | (code >> 8));
}

EngineCharCode TopCode(const SegmentCell& cell) {
    return cell.cand.count > 0 ? cell.cand.codes[0] : 0;
}

bool IsLds(std::uint16_t kind) {
    return (kind & kLetterDigitSymbol) != 0;
}
bool IsDouble(std::uint16_t kind) {
    return (kind & 0x100) != 0;
}

}  // namespace

std::uint16_t CodeKindFlags(EngineCharCode code) {
    if (code == 0) return 0;
    if (code >= 256) return 0x100;
    if (code == 'O' || code == 'Q' || code == 'i' || code == 'l' || code == 'o') return 0x201;
    if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z')) return 0x200;
    if (code == '0' || code == '1') return 0x401;
    if (code >= '2' && code <= '9') return 0x400;
    if (code == '(' || code == ')') return 0x801;
    return 0x800;
}

bool IsOpenBarSyllable(std::uint16_t natural) {
    return std::binary_search(std::begin(kOpenBarSyllables), std::end(kOpenBarSyllables), natural);
}

std::uint16_t CodePairFind(std::uint16_t natural, const std::uint16_t (*pairs)[2], int count) {
    int lo = 0, hi = count - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (pairs[mid][0] == natural) return pairs[mid][1];
        if (pairs[mid][0] < natural)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return 0;
}

std::uint16_t SyllableLookalikeFind(std::uint16_t natural) {
    return CodePairFind(natural, kSyllableLookalikeTable, 215);
}

std::uint32_t SegRangeBestSplit(KocrLineState* c, int size, std::int16_t* pathOut, std::uint16_t* countOut,
                                int first, int last, std::uint16_t kindMask) {
    *countOut = 0;
    const int m = last - first + 1;
    const int n = c->segCount;
    if (m <= 0 || first < 0 || last >= n) return static_cast<std::uint32_t>(-1);
    const int rows = m / 2 + 1;
    struct Entry {
        std::int64_t cost[kSegMaxSpan];
        std::int64_t best;
        int span;  // 0-5: the last cell spans span + 1 segments
    };
    std::vector<Entry> table;
    try {
        table.resize(static_cast<std::size_t>(rows) * m);
    } catch (...) {
        return static_cast<std::uint32_t>(-1);
    }
    for (Entry& e : table) {
        std::fill(std::begin(e.cost), std::end(e.cost), kImpossible);
        e.best = kImpossible;
        e.span = 0;
    }
    auto at = [&](int r, int x) -> Entry& { return table[static_cast<std::size_t>(r) * m + x]; };

    // The range's cells up to 1.5 character sizes wide are read; wider ones cannot be one character.
    const int extent = 3 * size / 2;
    for (int s = first; s <= last; ++s) {
        PackedRect box = c->cells[s].box;
        for (int k = 1; k <= kSegMaxSpan && s + k - 1 <= last; ++k) {
            const PackedRect e = c->cells[s + k - 1].box;
            box.right = e.right;
            box.top = std::max(box.top, e.top);
            box.bottom = std::min(box.bottom, e.bottom);
            if (BoxWidth(box) >= extent) {
                for (int rest = k; rest <= kSegMaxSpan && s + rest - 1 <= last; ++rest) {
                    const int index = CellIndex(c, s, rest);
                    if (c->marks[index] < SEG_MARK_CLASSIFIED) c->cells[index].score = kCellScoreImpossible;
                }
                break;
            }
            SegCellEnsureClassified(c, CellIndex(c, s, k), size, SEG_MARK_CLASSIFIED);
        }
    }
    auto flagged = [&](int index) {
        const std::uint16_t kind = CodeKindFlags(TopCode(c->cells[index]));
        return (kind & kindMask) != 0 && (kind & 1) == 0;
    };
    auto cellCost = [&](int index, int span) -> std::int64_t {
        return static_cast<std::int64_t>(span) * (c->cells[index].score + (flagged(index) ? 500 : 0));
    };
    std::int64_t running = 0;
    for (int x = 0; x < m; ++x) {
        running += cellCost(first + x, 1);
        at(0, x).cost[0] = running;
        at(0, x).best = running;
    }
    for (int r = 1; r < rows; ++r)
        for (int x = 2 * r - 1; x < m; ++x) {
            Entry& e = at(r, x);
            e.cost[0] = x == 2 * r - 1 ? kImpossible : at(r, x - 1).best + cellCost(first + x, 1);
            for (int k = 1; k < kSegMaxSpan; ++k) {
                if (k > x - 2 * r + 2) break;
                const std::int64_t before = x - k - 1 < 0 ? 0 : at(r - 1, x - k - 1).best;
                e.cost[k] =
                    before + (flagged(first + x - k) ? 500 : 0) + cellCost(k * n + first + x - k, k + 1);
            }
            e.best = e.cost[0];
            e.span = 0;
            for (int k = 1; k < kSegMaxSpan; ++k)
                if (e.cost[k] < e.best) e.best = e.cost[k], e.span = k;
        }
    int bestRow = 0;
    for (int r = 1; r < rows && 2 * r - 1 <= m - 1; ++r)
        if (at(r, m - 1).best < at(bestRow, m - 1).best) bestRow = r;
    const std::int64_t result = at(bestRow, m - 1).best;
    int count = 0;
    for (int r = bestRow, x = m - 1; x >= 0 && r >= 0 && count < m;) {
        const int j = at(r, x).span;
        pathOut[count++] = static_cast<std::int16_t>(j * n + first + x - j);
        if (j > 0)
            --r, x -= j + 1;
        else
            --x;
    }
    for (int k = 0; k < count; ++k)
        SegCellEnsureClassified(c, pathOut[k], size, SEG_MARK_CLASSIFIED);
    *countOut = static_cast<std::uint16_t>(count);
    return static_cast<std::uint32_t>(std::min<std::int64_t>(result, 0xFFFFFFFE));
}

namespace {

// Whether a cell of the split is a letter, digit or mark cut out of a covered entry that read as a wide
// character. Dev pages (ocreval pages --faces dev) before and so: Baekmuk Dotum 8.12 % and 6.93 % of their
// characters wrong, UnShinmun 4.02 % both, the pen hand UnPen 39.7 % and 32.8 %; with a second training
// seed 8.78 and 7.26, 4.47 and 4.64, 44.1 and 36.3 %.
bool SplitCutsWideEntry(const KocrLineState* c, int from, int covered, const SegmentCell& cell) {
    for (int e = from; e < from + covered; ++e) {
        const SegmentCell& old = c->cells[c->path[e]];
        if (CutsMarkOutOfWide(cell.box, TopCode(cell), old.box, TopCode(old))) return true;
    }
    return false;
}

// Replaces `covered` entries from `from` by the split's cells (given last first); false when it would
// change nothing (the same number of cells, the examined cell among them), when it would cut a letter or
// mark out of a wide character, or when the split failed.
bool ReplaceBySplit(KocrLineState* c, int from, int covered, int examined, int firstSeg, int lastSeg,
                    int size, bool keepWhenSame) {
    std::vector<std::int16_t> cells(static_cast<std::size_t>(c->segCount) + 1);
    std::uint16_t count = 0;
    SegRangeBestSplit(c, size, cells.data(), &count, firstSeg, lastSeg, 0);
    if (count == 0) return false;
    if (keepWhenSame && count == covered &&
        std::find(cells.begin(), cells.begin() + count, examined) != cells.begin() + count)
        return false;
    for (int k = 0; k < count; ++k)
        if (SplitCutsWideEntry(c, from, covered, c->cells[cells[k]])) return false;
    std::reverse(cells.begin(), cells.begin() + count);
    SegPathReplace(c, from, covered, cells.data(), count);
    return true;
}

}  // namespace

void SegPathRefine(KocrLineState* c) {
    const int n = c->segCount;
    if (n <= 0 || c->path == nullptr) return;
    c->charSize = std::max(c->charSize, c->widthStat.second);
    const int size = static_cast<int>(c->charSize);
    std::uint16_t prev = 0, prev2 = 0;
    for (int j = 0; j < c->pathLength; ++j) {
        const int cell = c->path[j];
        const SegmentCell& sc = c->cells[cell];
        const EngineCharCode x = TopCode(sc);
        const int d = sc.cand.count > 0 ? sc.cand.distances[0] : 0xFFFF;
        const int w = BoxWidth(sc.box), h = BoxHeight(sc.box);
        const std::uint16_t kind = CodeKindFlags(x);
        const std::uint16_t next =
            j + 1 < c->pathLength ? CodeKindFlags(TopCode(c->cells[c->path[j + 1]])) : 0;
        const bool single = cell < n;
        enum { NONE, NEIGHBOURHOOD, ITSELF } action = NONE;
        if (d >= 1850) {
            if (sc.score >= 1850) action = single ? NEIGHBOURHOOD : ITSELF;
        } else if (single) {
            if (x >= 256 && x != 0xAEA1 && x != 0xAFA1) {
                if (2 * h > 3 * w) action = NEIGHBOURHOOD;
            } else if (IsLds(kind) && x != '/' && 10 * w < 8 * h && (IsDouble(prev) || prev == 0) &&
                       IsDouble(next)) {
                action = NEIGHBOURHOOD;
            }
        } else if (c->gaps[cell % n] > w / 8 && !IsOpenBarSyllable(PathRotate(x))) {
            action = ITSELF;
        } else if (x < 256 && IsLds(kind) && x != '/') {
            if ((IsDouble(prev) && (IsDouble(next) || next == 0)) ||
                (IsDouble(next) && (IsDouble(prev) || prev == 0)))
                action = NEIGHBOURHOOD;
        } else if (x >= 256) {
            if (IsLds(prev) && (IsLds(next) || next == 0))
                action = ITSELF;
            else if (10 * w > 14 * h && 10 * w > 12 * c->charSize && x != 0xE9EC && x != 0xA3EC &&
                     x != 0xEFCD && x != 0xFDE3)
                action = ITSELF;
        }
        if (action == ITSELF) {
            const int firstSeg = cell % n, lastSeg = cell % n + cell / n;
            if (ReplaceBySplit(c, j, 1, cell, firstSeg, lastSeg, size, true) && j > 0) {
                const std::uint16_t now = CodeKindFlags(TopCode(c->cells[c->path[j]]));
                const int before = c->path[j - 1];
                if (IsLds(now) && prev == 0x100 && (prev2 == 0 || IsLds(prev2)) && before >= n) {
                    std::vector<std::int16_t> cells(static_cast<std::size_t>(n) + 1);
                    std::uint16_t count = 0;
                    SegRangeBestSplit(c, size, cells.data(), &count, before % n, before % n + before / n, 0);
                    if (count > 1) {
                        std::reverse(cells.begin(), cells.begin() + count);
                        SegPathReplace(c, j - 1, 1, cells.data(), count);
                    }
                }
            }
        } else if (action == NEIGHBOURHOOD) {
            const int from = std::max(j - 1, 0), to = std::min(j + 1, c->pathLength - 1);
            const int firstSeg = CellFirst(c, c->path[from]);
            const int lastSeg = CellLast(c, c->path[to]);
            int rsize = size;
            const auto colon = static_cast<std::uint16_t>(c->colonSegment);
            if (c->largestBeforeColon > 0 && cell % n < colon)
                rsize = std::max(rsize, int{c->largestBeforeColon});
            ReplaceBySplit(c, from, to - from + 1, cell, firstSeg, lastSeg, rsize, true);
        }
        prev2 = prev;
        prev = kind;
    }
}

}  // namespace ocr::kocr

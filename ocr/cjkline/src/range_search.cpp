// The best segmentation of a range of segments over the lattice, and the character tests the rules share.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "ocrcjkline/cocr_line.h"
#include "ocrcjkline/ja_line.h"

namespace ocr {

namespace {

constexpr std::int32_t kImpossible = 10000000;
// The lengths of the two lists of characters whose glyph falls apart into pieces side by side.
constexpr std::size_t kMultiPieceBig5Count = 96, kMultiPieceGbCount = 64;

struct RangeEntry {
    std::int32_t cost[kSegMaxSpan];
    std::int32_t least;
    std::int8_t span;  // index 0-5 of the least cost
};

// Characters whose glyph falls apart into pieces side by side, lead byte first.
constexpr std::uint16_t kMultiPieceBig5[] = {
    0xA44B, 0xA470, 0xA4B2, 0xA4C2, 0xA4C6, 0xA4D5, 0xA4DF, 0xA4E3, 0xA550, 0xA55B, 0xA55F, 0xA566,
    0xA56E, 0xA573, 0xA577, 0xA57E, 0xA5B7, 0xA5BE, 0xA5C6, 0xA5C7, 0xA5E4, 0xA5FC, 0xA645, 0xA646,
    0xA647, 0xA660, 0xA6B5, 0xA6C9, 0xA6FB, 0xA742, 0xA74D, 0xA74F, 0xA751, 0xA759, 0xA75A, 0xA761,
    0xA76F, 0xA851, 0xA8BA, 0xA8D9, 0xA8EA, 0xA944, 0xA945, 0xA9AC, 0xA9D2, 0xAA41, 0xAA67, 0xAA79,
    0xAAB6, 0xAAC2, 0xAAF5, 0xAAF9, 0xAB44, 0xAB51, 0xAB62, 0xAB63, 0xAB64, 0xAB66, 0xAB68, 0xAB7C,
    0xABA5, 0xABD3, 0xABDC, 0xAC44, 0xACAB, 0xACAD, 0xAD72, 0xADA6, 0xADD2, 0xADD3, 0xADD6, 0xAE7A,
    0xAEE7, 0xAEFE, 0xAF4A, 0xB043, 0xB056, 0xB078, 0xB07A, 0xB0AB, 0xB0D8, 0xB0E8, 0xB172, 0xB1BF,
    0xB1C6, 0xB249, 0xB2B7, 0xB3A9, 0xB3D0, 0xB5CC, 0xB5E1, 0xB85C, 0xB8DA, 0xB9A5, 0xBA5E, 0xBDDA};
constexpr std::uint16_t kMultiPieceGb[] = {
    0xA1AD, 0xA1B0, 0xA1B1, 0xA2F2, 0xB0C8, 0xB0CB, 0xB4A8, 0xB6F9, 0xC6CD, 0xD2FD, 0xA2C5, 0xA2C6, 0xA2C7,
    0xA2C8, 0xA2C9, 0xA2CA, 0xA2CB, 0xA2CC, 0xA2CD, 0xB0C7, 0xB0DD, 0xB1B1, 0xB1F0, 0xB2B0, 0xB2B9, 0xB7C7,
    0xB7C8, 0xB7CC, 0xB8BC, 0xB8D5, 0xBBAF, 0xBBEC, 0xBCB4, 0xBDCB, 0xBDD0, 0xBEC9, 0xC0C9, 0xC0F1, 0xC1D9,
    0xC2D1, 0xC3AE, 0xC3C5, 0xC5BF, 0xC5C5, 0xC5C7, 0xC6CB, 0xC6D3, 0xC6EE, 0xCBA7, 0xCBEF, 0xCCF4, 0xCCF7,
    0xCDE2, 0xCED4, 0xCFF7, 0xD0A1, 0xD0C4, 0xD1B1, 0xD1B5, 0xD1BE, 0xD1DB, 0xD2A6, 0xD4FA, 0xD5D7};
static_assert(std::size(kMultiPieceBig5) == kMultiPieceBig5Count &&
              std::size(kMultiPieceGb) == kMultiPieceGbCount);

// The layered search over segments first .. first + L - 1 (layer r: r cells of two or more segments):
// `score` gives a lattice cell's score and `penalty` its extra cost a segment. The least cost, with the
// path (last cell first) in pathOut.
template <typename Score, typename Penalty>
std::int32_t RangeTable(RangeEntry* table, int n, int first, int L, Score score, Penalty penalty,
                        std::int16_t* pathOut, int* countOut) {
    auto at = [&](int r, int col) -> RangeEntry& { return table[static_cast<std::size_t>(r) * L + col]; };
    auto single = [&](int col) { return score(first + col) + penalty(first + col); };
    std::int32_t running = 0;
    for (int col = 0; col < L; ++col) {
        running += single(col);
        RangeEntry& e = at(0, col);
        for (int j = 0; j < kSegMaxSpan; ++j)
            e.cost[j] = kImpossible;
        e.cost[0] = running;
        e.least = running;
        e.span = 0;
    }
    for (int r = 1; 2 * r - 1 < L; ++r)
        for (int col = 2 * r - 1; col < L; ++col) {
            RangeEntry& e = at(r, col);
            e.cost[0] = col == 2 * r - 1 ? kImpossible : single(col) + at(r, col - 1).least;
            for (int j = 1; j < kSegMaxSpan; ++j) {
                if (j > col - 2 * r + 2) {
                    e.cost[j] = kImpossible;
                    continue;
                }
                const int start = first + col - j;
                const int index = j * n + start;
                e.cost[j] = at(r - 1, col - j).cost[0] - score(start) + (j + 1) * score(index) +
                            (j + 1) * penalty(index);
            }
            e.least = e.cost[0];
            e.span = 0;
            for (int j = 1; j < kSegMaxSpan; ++j)
                if (e.cost[j] < e.least) e.least = e.cost[j], e.span = static_cast<std::int8_t>(j);
        }
    int bestRow = 0;
    for (int r = 1; 2 * r - 1 < L; ++r)
        if (at(r, L - 1).least < at(bestRow, L - 1).least) bestRow = r;
    int count = 0;
    for (int r = bestRow, col = L - 1; col >= 0 && count < L;) {
        const int j = at(r, col).span;
        pathOut[count++] = static_cast<std::int16_t>(j * n + first + col - j);
        if (j > 0)
            --r, col -= j + 1;
        else
            --col;
        if (r < 0) break;
    }
    *countOut = count;
    return at(bestRow, L - 1).least;
}

}  // namespace

std::uint16_t CharTypeOf(EngineCharCode code, bool simplified) {
    if (code == 0) return 0;
    if (IsDoubleByte(code)) {
        if (simplified ? code == Dbcs(0xC2A5) || code == Dbcs(0xBAC5)
                       : code == Dbcs(0xB8B9) || code == Dbcs(0xBCD3))
            return kTypeHanziFloorNo;
        if (code == (simplified ? Dbcs(0xD7AA) : Dbcs(0xC2E0))) return kTypeHanziTurn;
        return kTypeHanzi;
    }
    if (code == '0' || code == '1') return kTypeDigitThin;
    if (code >= '2' && code <= '9') return kTypeDigit;
    if (code == '(' || code == ')' || code == 'O' || code == 'Q' || code == 'i' || code == 'l' || code == 'o')
        return kTypeLatinRound;
    return kTypeLatin;
}

bool IsMultiPieceChar(std::uint16_t natural, bool simplified) {
    if (simplified)
        return std::find(std::begin(kMultiPieceGb), std::end(kMultiPieceGb), natural) !=
               std::end(kMultiPieceGb);
    return std::find(std::begin(kMultiPieceBig5), std::end(kMultiPieceBig5), natural) !=
           std::end(kMultiPieceBig5);
}

bool IsAcceptedDistance(int distance) {
    return distance <= kAcceptedDistance;
}

std::int32_t SegRangeBestPath(CocrLineContext* c, int size, std::int16_t* pathOut, std::uint16_t* countOut,
                              int first, int last, std::uint16_t typeMask) {
    const int L = last - first + 1;
    if (L <= 0) return -1;
    const int rows = L / 2 + 1;
    auto* table =
        static_cast<RangeEntry*>(std::calloc(static_cast<std::size_t>(rows) * L, sizeof(RangeEntry)));
    if (table == nullptr) return -1;
    const int n = c->segCount;
    const int extent = 3 * size / 2;

    // Read the cells of the range; cells too wide to be one character cannot be.
    for (int s = first; s <= last; ++s) {
        PackedRect box = c->cells[s].box;
        for (int span = 1; span <= kSegMaxSpan; ++span) {
            const int end = s + span - 1;
            bool stop = end > last;
            if (!stop) {
                const PackedRect e = c->cells[end].box;
                box.right = e.right;
                box.top = std::max(box.top, e.top);
                box.bottom = std::min(box.bottom, e.bottom);
                stop = BoxWidth(box) >= extent;
            }
            if (stop) {
                for (int rest = span; rest <= kSegMaxSpan; ++rest) {
                    const int index = CellIndex(c, s, rest);
                    if (c->marks[index] <= SEG_MARK_BOX) c->cells[index].score = kCellScoreImpossible;
                }
                break;
            }
            SegCellEnsureClassified(c, CellIndex(c, s, span), size, SEG_MARK_CLASSIFIED);
        }
    }
    auto penalised = [&](int index) {
        const SegmentCell& cell = c->cells[index];
        if (cell.cand.count == 0) return false;
        const EngineCharCode code = cell.cand.codes[0];
        const std::uint16_t type =
            c->build->kind == LATTICE_JAPANESE ? JaCharTypeOf(code) : CharTypeOf(code, c->simplified != 0);
        return (type & typeMask) != 0 && (type & 1) == 0;
    };
    int count = 0;
    const std::int32_t result = RangeTable(
        table, n, first, L, [&](int index) { return c->cells[index].score; },
        [&](int index) { return penalised(index) ? 500 : 0; }, pathOut, &count);
    std::free(table);
    for (int k = 0; k < count; ++k)
        SegCellEnsureClassified(c, pathOut[k], size, SEG_MARK_CLASSIFIED);
    *countOut = static_cast<std::uint16_t>(count);
    return result;
}

std::int32_t SegRangeBestPathBySize(CocrLineContext* c, int size, std::int16_t* pathOut,
                                    std::uint16_t* countOut, int first, int last) {
    const int L = last - first + 1;
    if (L <= 0) return -1;
    const int rows = L / 2 + 1;
    auto* table =
        static_cast<RangeEntry*>(std::calloc(static_cast<std::size_t>(rows) * L, sizeof(RangeEntry)));
    if (table == nullptr) return -1;
    const int n = c->segCount;
    const int extent = 3 * size / 2;
    // Each cell's cost by the width of its segments' union alone; nothing is read.
    std::vector<std::int32_t> cost(static_cast<std::size_t>(kSegMaxSpan) * L, kCellScoreImpossible);
    for (int s = first; s <= last; ++s) {
        PackedRect box = c->cells[s].box;
        for (int span = 1; span <= kSegMaxSpan && s + span - 1 <= last; ++span) {
            box.right = c->cells[s + span - 1].box.right;
            const int w = BoxWidth(box);
            if (w >= extent) break;
            cost[static_cast<std::size_t>(span - 1) * L + (s - first)] = (w - size) * (w - size);
        }
    }
    const auto score = [&](int index) {
        return cost[static_cast<std::size_t>(index / n) * L + (index % n - first)];
    };
    int count = 0;
    const std::int32_t result = RangeTable(
        table, n, first, L, score, [](int) { return 0; }, pathOut, &count);
    std::free(table);
    *countOut = static_cast<std::uint16_t>(count);
    return result;
}

}  // namespace ocr

// Line dynamic programming and best path: every way of reading the line's blocks as characters of one to
// four blocks is priced (block costs and neighbour relations), the cheapest paths are traced back, and the
// line's path list keeps the winner.
#include <algorithm>
#include <cstring>

#include "segment.h"

// Prices the readings of a line in a matrix whose row counts the multi-block characters used so
// far and whose column is the last block covered. GetCandidateStrLine runs the steps in a fixed
// order: it refreshes blocks and scores, fills the matrix, traces the cheapest entries back into
// rec.bestPaths, then reprices them with the phrase results into rec.linePath. Between steps a
// character travels as one index, (blocks - 1) * kMaxBlocks + first block. Lower cost is better
// throughout.
HWR_NAMESPACE_BEGIN
namespace {

int block_cost(LineParam& rec, int c) {
    const BlockEntry& e = rec.blocks[0][c];
    return isIgnoreCostCode(rec, e) ? 0 : e.cost;
}

// Cost of the character of blocks c-k .. c.
int64_t char_cost(LineParam& rec, int c, int k) {
    if (k == 0) return block_cost(rec, c);
    const BlockEntry& m = rec.blocks[k][c - k];
    int G = 0;
    // Only blocks that are not cheap thin marks count: three blocks, one of them a '-' at cost 200
    // in a horizontal line, with a combined cost of 300 give 600.
    for (int b = c - k; b <= c; ++b)
        if (!isIgnoreCostCode(rec, rec.blocks[0][b])) ++G;
    // Thin marks alone would make the merged character free, so a combined cost above 500 is still
    // charged once.
    if (G == 0 && m.cost > 500) G = 1;
    return static_cast<int64_t>(m.cost) * G;
}

// Saturates, because a wrapped 16-bit cost would make the dearest path look cheap.
uint16_t clamp_cost(int64_t v) {
    return static_cast<uint16_t>(std::clamp<int64_t>(v, 0, 65535));
}

// Inserts after entries of equal cost, keeping the eight cheapest.
void insert_dp_entry(DPCell& cell, DPEntry e) {
    int at = cell.count;
    while (at > 0 && cell.entries[at - 1].cost > e.cost)
        --at;
    if (at >= kCellEntries) return;
    // In a full cell the shift starts at the last slot and so overwrites the dearest entry.
    const int end = std::min<int>(cell.count, kCellEntries - 1);
    for (int i = end; i > at; --i)
        cell.entries[i] = cell.entries[i - 1];
    cell.entries[at] = e;
    cell.count = static_cast<int16_t>(std::min<int>(cell.count + 1, kCellEntries));
}

DPCell& cell_at(DPCell* matrix, int row, int col) {
    return matrix[row * kMaxBlocks + col];
}

}  // namespace

// Tells whether a stroke-like first candidate is cheap enough to count as free. In a horizontal
// line '-' is ignored at 349 but not at 350; the extra marks with the limit of 250 apply outside
// the English build only.
int isIgnoreCostCode(const LineParam& rec, const BlockEntry& e) {
    const uint16_t c = e.candCode[0];
    const bool one = isSameShape(c, '1') == 1;
    if (line_is_vertical(rec))
        return e.cost <= 399 && (c == '-' || c == '_' || c == u'一' || one || c == '\\' || c == '`' ||
                                 c == u'‧' || c == u'、')
                   ? 1
                   : 0;
    if (e.cost <= 349 && (c == '-' || c == '_' || c == u'一' || one || c == u'‧')) return 1;
    if (kEnglishBuild) return 0;
    return e.cost <= 250 && (c == '.' || c == '\\' || c == '`' || c == u'、') ? 1 : 0;
}

// Walks back from one cell entry until the line start or the limit, then reverses the result into
// reading order, so a limit of 4 yields the last four characters. indices needs room for limit
// values; lengths may be null.
void GetPathIndexLine(const DPCell* matrix, int capacity, int row, int column, int entry, int16_t* indices,
                      int16_t* lengths, int* count, int limit) {
    int n = 0;
    while (column >= 0 && n < limit && row >= 0) {
        const DPCell& cell = matrix[row * capacity + column];
        if (entry < 0 || entry >= cell.count) break;
        const DPEntry& e = cell.entries[entry];
        const int k = e.lengthCode;
        // A three-block character ending at column 7 has k = 2 and becomes 2 * capacity + 5.
        indices[n] = static_cast<int16_t>(k * capacity + column - k);
        if (lengths) lengths[n] = static_cast<int16_t>(k + 1);
        ++n;
        entry = e.predecessor;
        // The row counts only multi-block characters, so a single block steps back within its row.
        if (k == 0) {
            column -= 1;
        } else {
            row -= 1;
            column -= k + 1;
        }
    }
    std::reverse(indices, indices + n);
    if (lengths) std::reverse(lengths, lengths + n);
    *count = n;
}

// Columns before first are read as an earlier call left them. Rows and columns must be filled in
// rising order, because a cell draws on (r, c - 1) and on row r - 1.
void ComputeDPMatrixLine(LineParam& rec, int first, int last) {
    const int n = last + 1;
    if (n <= 0) return;
    // Each multi-block character takes at least two blocks, so five blocks allow none, one or two
    // of them, which is 3 rows.
    const int R = std::min<int>(n - (n - 1) / 2, kPathLimit);
    DPCell* M = rec.dpMatrix;
    for (int j = std::max(first, 0); j <= last; ++j) {
        DPCell& cell = cell_at(M, 0, j);
        int64_t cost = block_cost(rec, j);
        if (j > 0) {
            cost += cell_at(M, 0, j - 1).entries[0].cost;
            int16_t window[5];
            int w = 0;
            for (int b = std::max(0, j - 4); b <= j; ++b)
                window[w++] = static_cast<int16_t>(b);
            cost += GetRelationCostLine(rec, window, w);
        }
        cell.count = 1;
        cell.entries[0] = DPEntry{clamp_cost(cost), 0, 0};
    }
    for (int r = 1; r < R; ++r) {
        for (int c = std::max(first, 2 * r - 1); c <= last; ++c) {
            DPCell& cell = cell_at(M, r, c);
            cell.count = 0;
            auto add = [&](int predRow, int predCol, int k, int64_t own) {
                const int16_t idx = static_cast<int16_t>(k * kMaxBlocks + (c - k));
                // The character opens the line: it has no relation cost, and its predecessor 0 is
                // not followed because the trace ends at a negative column.
                if (predCol < 0) {
                    insert_dp_entry(cell, DPEntry{clamp_cost(own), static_cast<uint8_t>(k), 0});
                    return;
                }
                const DPCell& pred = cell_at(M, predRow, predCol);
                // Entries of the preceding cell are different paths, so each is traced for its
                // last four characters, and e is stored as the link back.
                for (int e = 0; e < pred.count; ++e) {
                    int16_t window[5];
                    int w = 0;
                    GetPathIndexLine(M, kMaxBlocks, predRow, predCol, e, window, nullptr, &w, 4);
                    window[w++] = idx;
                    const int64_t total = pred.entries[e].cost + own + GetRelationCostLine(rec, window, w);
                    insert_dp_entry(
                        cell, DPEntry{clamp_cost(total), static_cast<uint8_t>(k), static_cast<uint8_t>(e)});
                }
            };
            if (c > 2 * r - 1) add(r, c - 1, 0, char_cost(rec, c, 0));
            for (int k = 1; k <= 3; ++k) {
                // The c - k blocks in front must hold r - 1 characters of two or more blocks: at r
                // = 2, c = 4, k = 3 would leave one block, so the loop ends after k = 2.
                if (k > c + 2 - 2 * r || c - k < 0) break;
                add(r - 1, c - k - 1, k, char_cost(rec, c, k));
            }
        }
    }
}

int GetBestPathLine(LineParam& rec, DPCell* matrix, int capacity, int columns, int rows, DPPath* paths) {
    if (columns <= 0 || rows <= 0) return 0;
    PathItem* list = rec.pathScratch;
    int n = 0;
    for (int r = 0; r < rows && r < kPathLimit; ++r) {
        // Only the last column holds complete paths. rows must not exceed what the matrix was
        // filled for, and ties keep the path with fewer multi-block characters first.
        const DPCell& cell = matrix[r * capacity + columns - 1];
        for (int e = 0; e < cell.count; ++e) {
            const PathItem item{cell.entries[e].cost, static_cast<uint8_t>(r), static_cast<uint8_t>(e)};
            int at = n;
            while (at > 0 && list[at - 1].cost > item.cost)
                --at;
            if (at >= kBestPaths) continue;
            for (int i = std::min(n, kBestPaths - 1); i > at; --i)
                list[i] = list[i - 1];
            list[at] = item;
            n = std::min(n + 1, kBestPaths);
        }
    }
    if (n == 0) return 0;
    // With a best cost of 1000, paths up to 1450 are kept and 1451 is dropped.
    const int64_t limit = static_cast<int64_t>(list[0].cost) * 145 / 100;
    int found = 0;
    for (int i = 0; i < n; ++i) {
        if (list[i].cost > limit) break;
        DPPath& p = paths[found++];
        p.cost = list[i].cost;
        int count = 0;
        GetPathIndexLine(matrix, capacity, list[i].row, columns - 1, list[i].entry, p.indices, p.lengths,
                         &count, kMaxBlocks);
        p.count = static_cast<int16_t>(count);
    }
    return found;
}

void GetPathStrLine(LineParam& rec, const int16_t* indices, const int16_t* choices, int count,
                    uint16_t* out) {
    for (int i = 0; i < count; ++i)
        out[i] = entry_at(rec, indices[i]).candCode[choices[i] & 0xFF];
    out[count] = 0;
}

int InsertPathToResultLine(LineParam& rec, const int16_t* indices, const int16_t* choices, int32_t cost, int,
                           int count, int current, int capacity) {
    uint16_t code[kMaxBlocks + 1], other[kMaxBlocks + 1];
    GetPathStrLine(rec, indices, choices, count, code);
    auto store = [&](LinePath& p) {
        p.cost = cost;
        p.count = static_cast<int16_t>(count);
        std::memcpy(p.indices, indices, sizeof(int16_t) * static_cast<size_t>(count));
        std::memcpy(p.choices, choices, sizeof(int16_t) * static_cast<size_t>(count));
    };
    for (int i = current - 1; i >= 0; --i) {
        LinePath& p = rec.linePath[i];
        if (p.count != count) continue;
        GetPathStrLine(rec, p.indices, p.choices, p.count, other);
        // Two segmentations can read as the same text; the list keeps one of them, at the lower
        // cost.
        if (std::memcmp(code, other, sizeof(uint16_t) * static_cast<size_t>(count)) != 0) continue;
        if (cost < p.cost) store(p);
        return current;
    }
    int at = current;
    while (at > 0 && rec.linePath[at - 1].cost > cost)
        --at;
    if (at >= capacity) return current;
    const int end = std::min(current, capacity - 1);
    for (int i = end; i > at; --i)
        rec.linePath[i] = rec.linePath[i - 1];
    store(rec.linePath[at]);
    return current < capacity ? current + 1 : current;
}

// The temporary line is linked into the tree before the real one, and the caller must give it back
// with ReturnLine. When a character cannot be had, the partial line is returned here and the
// result is null.
bListNode* ConvertPath2Line(LineParam& rec, int count, const int16_t* indices) {
    bListNode* line = rec.line;
    bListNode* tmp = RequestLine(rec.tree, line->parent, line->prev, line, line->rect());
    if (!tmp) return nullptr;
    bListNode* last = nullptr;
    for (int i = 0; i < count; ++i) {
        const BlockEntry& e = entry_at(rec, indices[i]);
        bListNode* c = RequestCharacter(rec.tree, tmp, last, nullptr, e.rect());
        if (!c) {
            ReturnLine(rec.tree, tmp);
            return nullptr;
        }
        c->candCount = e.candCount;
        for (int k = 0; k < 10; ++k) {
            c->candCode[k] = e.candCode[k];
            c->candScore[k] = static_cast<int16_t>(e.candScore[k]);
            c->candAux[k] = e.candAux[k];
        }
        last = c;
    }
    return tmp;
}

int32_t GetPathCostLine(LineParam& rec, const int16_t* indices, const int16_t* choices, int count) {
    int32_t sum = 0;
    for (int i = 0; i < count; ++i)
        sum += (indices[i] / kMaxBlocks + 1) * entry_at(rec, indices[i]).candScore[choices[i] & 0xFF];
    return sum;
}

// Weights each score by the blocks that are not cheap thin marks, as char_cost does, but without
// its minimum of one.
int32_t GetPathCostLine1(LineParam& rec, const int16_t* indices, const int16_t* choices, int count) {
    int32_t sum = 0;
    for (int i = 0; i < count; ++i) {
        const int first = indices[i] % kMaxBlocks, length = indices[i] / kMaxBlocks + 1;
        int blocks = 0;
        for (int b = first; b < first + length; ++b)
            if (!isIgnoreCostCode(rec, rec.blocks[0][b])) ++blocks;
        sum += blocks * entry_at(rec, indices[i]).candScore[choices[i] & 0xFF];
    }
    return sum;
}

void FillBestPathToResultLine(LineParam& rec, DPPath* paths) {
    for (int p = 0; p < rec.bestPathCount; ++p) {
        const DPPath& path = paths[p];
        int16_t choices[kMaxBlocks] = {};
        int32_t bonus = 0;
        if (rec.recogType & (HWR_TYPE_CHINESE | HWR_TYPE_GENERAL)) {
            bListNode* tmp = ConvertPath2Line(rec, path.count, path.indices);
            if (!tmp) return;
            bonus = PhraseCorrectP(rec.handle, rec.tree, tmp, rec.mode, rec.pageType, choices);
            ReturnLine(rec.tree, tmp);
        }
        int32_t cost = path.cost - bonus;
        if (kEnglishBuild) {
            const int16_t zero[kMaxBlocks] = {};
            // Swaps the first-candidate cost for that of the chosen candidates, which counts no
            // lower than rec.pathCost: 1000 - 600 - 50 + max(700, 650) gives 1050.
            cost = path.cost - GetPathCostLine1(rec, path.indices, zero, path.count) - bonus +
                   std::max(GetPathCostLine(rec, path.indices, choices, path.count), rec.pathCost);
        }
        // With a capacity of 1 only the cheapest path stays; at equal cost the earlier one does.
        rec.pathCount = static_cast<int16_t>(
            InsertPathToResultLine(rec, path.indices, choices, cost, 0, path.count, rec.pathCount, 1));
    }
}

int GetCandidateStrLine(LineParam& rec) {
    const int n = rec.blockCount;
    int k = n;
    for (int b = 0; b < n; ++b)
        if (rec.blocks[0][b].cost == 0) {
            k = b;
            break;
        }
    // A character of up to four blocks that ends at block k may start at k - 3, so work resumes
    // there; when no block has cost 0, k is n and the last three blocks are redone.
    const int first = std::max(k - 3, 0), last = n - 1;
    RecogCombBlockLine(rec, first, last);
    ReCalScoreLine(rec, first, last);
    ComputeDPMatrixLine(rec, first, last);
    rec.bestPathCount = static_cast<int16_t>(
        GetBestPathLine(rec, rec.dpMatrix, kMaxBlocks, n, n - (n - 1) / 2, rec.bestPaths));
    // Must be set before FillBestPathToResultLine, whose English pricing uses it as a lower bound.
    rec.pathCost = 0;
    if (rec.bestPathCount > 0)
        for (int i = 0; i < rec.bestPaths[0].count; ++i) {
            const int idx = rec.bestPaths[0].indices[i];
            rec.pathCost += (idx / kMaxBlocks + 1) * entry_at(rec, idx).candScore[0];
        }
    rec.pathCount = 0;
    FillBestPathToResultLine(rec, rec.bestPaths);
    FillEngDictPathToResultLine(rec, rec.bestPaths);
    return 1;
}

HWR_NAMESPACE_END

// The DP over a word's blocks: cells of the 16 best partial paths by segment and number of multi-segment
// blocks, relation costs of neighbouring blocks, deferred strokes that a path must keep with their
// letters, the combined entry of a three-segment piece of one stroke, the best complete paths traced
// back into block lists, and the cost of a path with chosen candidates.
#include <algorithm>
#include <cstring>

#include "path_steps.h"
#include "sentence_state.h"
#include "word_strings.h"

HWR_NAMESPACE_BEGIN

const uint16_t pCharLayoutAttr[52] = {
    0x2, 0x4, 0x3, 0x4, 0x2,  0x4C, 0x8,  0x4, 0x44, 0x48, 0x4, 0x44, 0x2,  // a..m
    0x2, 0x3, 0x9, 0x8, 0x42, 0x3,  0x44, 0x3, 0x3,  0x3,  0x3, 0x9,  0x9,  // n..z
    0x4, 0x4, 0x5, 0x4, 0x4,  0x4,  0x4,  0x4, 0x44, 0xC,  0x4, 0x4,  0x4,  // A..M
    0x4, 0x5, 0x5, 0x4, 0x4,  0x5,  0x4,  0x5, 0x5,  0x5,  0x5, 0x5,  0x5,  // N..Z
};

const int16_t Deafult_EngChar_StrokeNum[52] = {
    3, 2, 1, 2, 3, 3, 3, 3, 3, 2, 3, 1, 3, 2, 1, 2, 2, 3, 1, 2, 1, 1, 1, 2, 2, 2,  // A..Z
    1, 2, 1, 2, 1, 2, 2, 1, 2, 2, 3, 1, 1, 1, 1, 2, 2, 1, 1, 2, 1, 1, 1, 2, 2, 2,  // a..z
};

namespace {

constexpr int32_t kNone = 10000000;
constexpr int kMaxSteps = 64;

DPNode& cell(WordSegParam& param, int r, int j) {
    return param.dpMatrix[r * kSegColumns + j];
}
const DPNode& cell(const DPNode* matrix, int r, int j) {
    return matrix[r * kSegColumns + j];
}

// The predecessor cell of an entry of cell (r, j) whose last block has `length` segments.
const DPNode* predecessor(const DPNode* matrix, int r, int j, int length) {
    if (length == 1) return j >= 1 ? &cell(matrix, r, j - 1) : nullptr;
    if (r < 1 || j - length < 0) return nullptr;
    return &cell(matrix, r - 1, j - length);
}

bool same_stroke3(const WordSegParam& param, int b) {
    if (b < 0 || b + 2 >= param.segmentCount) return false;
    const int s = param.segments[b].stroke;
    return param.segments[b + 1].stroke == s && param.segments[b + 2].stroke == s;
}

uint16_t top_code(const WordSegParam& param, int first, int length) {
    const SegBlock& b = param.blocks[block_index(first, length)];
    return b.candCount > 0 ? b.candCode[0] : 0;
}

bool in(uint16_t c, std::initializer_list<uint16_t> set) {
    return std::find(set.begin(), set.end(), c) != set.end();
}

// Whether the readings of the three segments from b are to be left open as one combined entry.
bool combines(const WordSegParam& param, int b) {
    const uint16_t c1a = top_code(param, b, 1), c1c = top_code(param, b + 2, 1), c2a = top_code(param, b, 2),
                   c2b = top_code(param, b + 1, 2), c3 = top_code(param, b, 3);
    const CursiveSegment& last = param.segments[b + 2];
    const bool END = last.piece == param.strokeCuts[last.stroke].cutCount;
    const std::initializer_list<uint16_t> NUV = {'U', 'V', 'n', 'u', 'v'},
                                          NUVH = {'U', 'V', 'h', 'n', 'u', 'v'}, RS = {'r', 's'},
                                          ELR = {'e', 'l', 'r'}, RING = {'0', 'O', 'o', 0x25CB, 0x3002};
    return (c3 == 'm' && in(c1a, RS) && in(c2b, NUV)) || (c3 == 'm' && in(c2a, NUV) && in(c1c, RS)) ||
           (in(c1a, RS) && in(c2b, NUV) && in(c2a, NUV) && in(c1c, RS)) ||
           (in(c3, {'V', 'v'}) && c2a == 'r' && c1c == 'r') ||
           (in(c3, {'V', 'v'}) && c1a == 'r' && c2b == 'r') ||
           (in(c3, {'W', 'w'}) && in(c1a, ELR) && in(c2b, NUVH)) ||
           (in(c3, {'W', 'w'}) && in(c2a, NUVH) && in(c1c, ELR)) ||
           (in(c3, {'W', 'w'}) && in(c1a, {'r', 'c', 'C'}) && in(c2b, RING)) ||
           (in(c3, {'W', 'w'}) && END && c2a == 'n' && in(c1c, {'v', 'V'})) ||
           (in(c1a, {'e', 'l'}) && c2b == 'd' && in(c2a, {'u', 'U'}) && in(c1c, {'e', 'l'})) ||
           (c1a == 'r' && in(c2b, {'p', 'P'}) && c2a == 'y' && c1c == 'r');
}

bool reads_window(const PathStep& s) {
    return s.prevLength + s.length == 3 || s.length == 3;
}

// The entry index in the cell before the step's three-segment window.
int anchor_of(const WordSegParam& param, int r, int j, const PathStep& s) {
    const uint8_t a = GetBegNodePathIndex(&param, &cell(param.dpMatrix, r, j), &s, 3);
    return a == kNoBeginEntry ? -1 : a;
}

void CombinePath(WordSegParam& param, int r, int j, PathStep* steps, int count) {
    int firstWindow = -1;
    for (int i = 0; i < count && firstWindow < 0; ++i)
        if (reads_window(steps[i])) firstWindow = i;
    if (firstWindow < 0) return;
    const PathStep& f = steps[firstWindow];
    const int b = f.length == 3 ? f.start : f.prevStart;
    if (!same_stroke3(param, b) || !combines(param, b)) return;
    for (int i = 0; i < count; ++i) {
        if (steps[i].cost == 65535 || !reads_window(steps[i])) continue;
        const int anchor = anchor_of(param, r, j, steps[i]);
        if (anchor < 0) continue;
        int group = 1;
        uint16_t best = steps[i].cost;
        for (int k = i + 1; k < count; ++k) {
            if (steps[k].cost == 65535 || !reads_window(steps[k])) continue;
            if (anchor_of(param, r, j, steps[k]) != anchor) continue;
            ++group;
            best = std::min(best, steps[k].cost);
        }
        if (group < 2) continue;
        for (int k = i + 1; k < count; ++k) {
            if (steps[k].cost == 65535 || !reads_window(steps[k])) continue;
            if (anchor_of(param, r, j, steps[k]) == anchor) steps[k].cost = 65535;
        }
        steps[i].cost = best;
        steps[i].fromLength = 0x82;
        steps[i].fromEntry = static_cast<uint8_t>(anchor);
    }
}

bool two_segments_one_stroke(const WordSegParam& param, int g) {
    return g >= 1 && param.segments[g].stroke == param.segments[g - 1].stroke;
}

bool offers_dot_letter(const SegBlock& b) {
    for (int i = 0; i < b.candCount; ++i)
        if (b.candCode[i] == 'i' || b.candCode[i] == 'j') return true;
    return false;
}

}  // namespace

int DefaultStrokeNum(uint16_t code) {
    if (code >= 'A' && code <= 'Z') return Deafult_EngChar_StrokeNum[code - 'A'];
    if (code >= 'a' && code <= 'z') return Deafult_EngChar_StrokeNum[26 + code - 'a'];
    return -1;
}

uint16_t GetCodeAttr(uint16_t c) {
    if (c >= '0' && c <= '9') return 0x04;
    if (c == '\'') return 0x90;
    if (c >= 'a' && c <= 'z') return pCharLayoutAttr[c - 'a'];
    if (c >= 'A' && c <= 'Z') return pCharLayoutAttr[26 + c - 'A'];
    return 0;
}

uint16_t GetAttrByResult(const SegBlock& b, int first) {
    uint16_t attrs = 0;
    for (int i = 0; i < b.candCount && i < kBlockCandidates; ++i) {
        if (b.candDist[i] > 800) break;
        const uint16_t c = b.candCode[i];
        uint16_t a = GetCodeAttr(c);
        if (first == 0 && (c == 'a' || c == 'm' || c == 'n')) a |= 0x04;
        if (a & 0x01) a |= GetCodeAttr(static_cast<uint16_t>(c >= 'a' && c <= 'z' ? c - 32 : c + 32));
        attrs |= a;
    }
    return attrs;
}

int GetRelationCost(WordSegParam& param, int firstA, int lengthA, int firstB, int lengthB) {
    if (firstA < 0 || lengthA < 1) return 0;
    const SegBlock& A = param.blocks[block_index(firstA, lengthA)];
    const SegBlock& B = param.blocks[block_index(firstB, lengthB)];
    if (A.candCount == 0 || B.candCount == 0) return 0;
    const int hA = A.bottom - A.top + 1, hB = B.bottom - B.top + 1;
    const uint16_t attrA = GetAttrByResult(A, firstA), attrB = GetAttrByResult(B, firstB);
    int cost = 0;
    if (8 * std::min(hA, hB) < std::max(hA, hB)) cost += 300;
    if (B.bottom - A.bottom > 2 * hA && !(attrA & 0x80) && !(attrB & 0x08)) cost += 300;
    if (A.bottom - B.bottom > 2 * hB && !(attrB & 0x80) && !(attrA & 0x08)) cost += 300;
    return cost;
}

// A block reaching a taken dot stroke's last target must keep one of its targets as a letter of its own.
static int LegalPath(WordSegParam& param, int r, int j, int entry, int start, int length) {
    const DeferStroke* D = nullptr;
    for (int d = 0; d < param.deferCount && d < kMaxDeferRecords && D == nullptr; ++d) {
        const DeferStroke& s = param.deferStrokes[d];
        if (s.taken && s.minOrder <= start && s.maxOrder >= start && s.maxOrder <= start + length - 1) D = &s;
    }
    if (D == nullptr) return 1;
    auto is_target = [&](int g) {
        for (int t = 0; t < D->targetCount && t < kDeferTargets; ++t)
            if (D->targets[t].order == g) return true;
        return false;
    };
    int g = j, lastBlock = length - 1, e = entry, row = r;
    for (int guard = 0; guard < kSegColumns + 1; ++guard) {
        const int L = (lastBlock & 0x0F) + 1;
        const bool combinedEntry = lastBlock > 14;
        if (!combinedEntry && g + L - 1 < D->minOrder) return 0;
        if (!combinedEntry && L == 2 && two_segments_one_stroke(param, g) &&
            offers_dot_letter(param.blocks[block_index(g - 1, 2)]))
            return 1;
        if (!combinedEntry && L == 1 && is_target(g)) return 1;
        if (combinedEntry && (is_target(g) || is_target(g - 2))) return 1;
        // Step to the predecessor entry.
        const int prevRow = L == 1 ? row : row - 1;
        const int prevCol = g - L;
        if (prevCol < 0 || prevRow < 0) return 0;
        const DPNode& pred = cell(param, prevRow, prevCol);
        if (e >= pred.count) return 0;
        const DPEntry& pe = pred.entries[e];
        g = prevCol;
        row = prevRow;
        lastBlock = pe.lastBlock;
        e = pe.prevEntry;
    }
    return 0;
}

void ComputeDPMatrix(WordSegParam& param, int start, int last) {
    const int n = last + 1;
    if (n <= 0 || n >= kSegColumns) return;
    const int H = n - (n - 1) / 2;
    for (int j = std::max(start, 0); j <= last; ++j) {
        DPNode& c = cell(param, 0, j);
        int32_t cost = param.blocks[block_index(j, 1)].score;
        if (j > 0) cost += cell(param, 0, j - 1).entries[0].cost + GetRelationCost(param, j - 1, 1, j, 1);
        c.entries[0] = {static_cast<uint16_t>(std::min<int32_t>(cost, 65535)), 0, 0};
        c.count = 1;
    }
    for (int r = 1; r < H && r < kDPRows; ++r) {
        for (int j = std::max(2 * r - 1, start); j <= last; ++j) {
            PathStep steps[kMaxSteps];
            int count = 0;
            for (int k = 0; k < kBlockRows; ++k) {
                const int length = k + 1, first = j - k;
                if (k == 0 && j == 2 * r - 1) continue;
                if (k >= 1 && k > j - 2 * r + 2) continue;
                const DPNode* pred = predecessor(param.dpMatrix, r, j, length);
                const int32_t score = param.blocks[block_index(first, length)].score;
                const int entries = pred != nullptr ? pred->count : (first == 0 ? 1 : 0);
                for (int e = 0; e < entries && e < kDPEntries; ++e) {
                    int32_t cost = length * score + (pred != nullptr ? pred->entries[e].cost : 0);
                    PathStep s{};
                    if (pred != nullptr) {
                        s.prevLength = static_cast<int16_t>((pred->entries[e].lastBlock & 0x0F) + 1);
                        s.prevStart = static_cast<int16_t>(first - s.prevLength);
                        cost += GetRelationCost(param, s.prevStart, s.prevLength, first, length);
                        if (param.deferMultiCount > 0 && length >= 2 &&
                            !LegalPath(param, r, j, e, first, length))
                            continue;
                    } else {
                        s.prevStart = -1;
                        s.prevLength = 0;
                    }
                    s.start = static_cast<int16_t>(first);
                    s.length = static_cast<int16_t>(length);
                    s.cost = static_cast<uint16_t>(std::min<int32_t>(cost, 65535));
                    s.fromLength = static_cast<uint8_t>(k);
                    s.fromEntry = static_cast<uint8_t>(e);
                    if (count < kMaxSteps) steps[count++] = s;
                }
            }
            CombinePath(param, r, j, steps, count);
            DPNode& c = cell(param, r, j);
            c.count = 0;
            for (int i = 0; i < count; ++i) {
                int at = c.count;
                while (at > 0 && c.entries[at - 1].cost > steps[i].cost)
                    --at;
                if (at >= kDPEntries) continue;
                const int end = std::min<int>(c.count, kDPEntries - 1);
                for (int m = end; m > at; --m)
                    c.entries[m] = c.entries[m - 1];
                c.entries[at] = {steps[i].cost, steps[i].fromLength, steps[i].fromEntry};
                if (c.count < kDPEntries) ++c.count;
            }
        }
    }
}

void GetPathIndex(const DPNode* matrix, int, int n, const int16_t (*order)[2], int k, int16_t* blocks,
                  int16_t* combined, int16_t* blockCount) {
    int r = order[k][0], e = order[k][1], g = n - 1, count = 0;
    while (g >= 0 && count < kSegColumns) {
        const DPNode& c = cell(matrix, r, g);
        if (e >= c.count) break;
        const DPEntry& entry = c.entries[e];
        const int m = entry.lastBlock & 0x0F;
        blocks[count] = static_cast<int16_t>((g - m) + m * kSegColumns);
        combined[count] = entry.lastBlock > 0x0F ? 3 : 0;
        ++count;
        e = entry.prevEntry;
        if (m > 0) --r;
        g = g - m - 1;
        if (r < 0) break;
    }
    std::reverse(blocks, blocks + count);
    std::reverse(combined, combined + count);
    *blockCount = static_cast<int16_t>(count);
}

int16_t GetBestPath(WordSegParam& param, DPNode* matrix, int columns, int n, int rows, WordPath* paths) {
    int kept = 0;
    if (n <= 0) return 0;
    for (int r = 0; r < rows && r < kDPRows; ++r) {
        const DPNode& c = cell(matrix, r, n - 1);
        for (int e = 0; e < c.count; ++e) {
            const int32_t cost = c.entries[e].cost;
            int at = kept;
            while (at > 0 && paths[at - 1].cost > cost)
                --at;
            if (at >= kBestPaths) continue;
            const int end = std::min(kept, kBestPaths - 1);
            for (int m = end; m > at; --m) {
                param.pathOrder[m][0] = param.pathOrder[m - 1][0];
                param.pathOrder[m][1] = param.pathOrder[m - 1][1];
                paths[m].cost = paths[m - 1].cost;
            }
            param.pathOrder[at][0] = static_cast<int16_t>(r);
            param.pathOrder[at][1] = static_cast<int16_t>(e);
            paths[at].cost = cost;
            if (kept < kBestPaths) ++kept;
        }
    }
    if (kept == 0) return 0;
    const int64_t limit = static_cast<int64_t>(paths[0].cost) * 145 / 100;
    int keep = 0;
    while (keep < kept && paths[keep].cost <= limit)
        ++keep;
    for (int k = 0; k < keep; ++k)
        GetPathIndex(matrix, columns, n, param.pathOrder, k, paths[k].blocks, paths[k].combined,
                     &paths[k].blockCount);
    return static_cast<int16_t>(keep);
}

int32_t GetPathCost(WordSegParam& param, const int16_t* blocks, const int16_t* selectors, int count) {
    int32_t cost = 0;
    for (int i = 0; i < count; ++i) {
        const int x = blocks[i];
        const SegBlock& b = param.blocks[x];
        const int L = block_length(x);
        const int s = selectors[i] & 0xFF;
        const int idx = std::min(s, kBlockCandidates - 1);
        cost += L * static_cast<int32_t>(b.candDist[idx]);
#if HWR_IS_ENGLISH
        if (bAllowDiff != 0) {
            int16_t rf[4], rl[4];
            const int k = StrokeRuns(param, block_first(x), L, rf, rl, 4);
            const int u0 = DefaultStrokeNum(b.candCode[idx]);
            const int d = k - (u0 < 0 ? k : u0);
            if (d == 2) cost += 40;
            if (d >= 3) cost += 40 * d;
        }
        if (b.mergeCrossed) cost -= 60 * L;
#endif
    }
    return cost;
}

HWR_NAMESPACE_END

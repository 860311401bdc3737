// Reading the line's best path in the rule passes: a path position names a block-matrix entry (merge
// length - 1) * kMaxBlocks + first block, and the index of its chosen candidate in that entry.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "lines/segment.h"

HWR_NAMESPACE_BEGIN

inline LinePath& best_path(LineParam& rec) {
    return rec.linePath[0];
}
inline int path_count(const LineParam& rec) {
    return rec.linePath[0].count;
}
inline int first_block_of(int index) {
    return index % kMaxBlocks;
}
inline int merge_length_of(int index) {
    return index / kMaxBlocks + 1;
}
inline int last_block_of(int index) {
    return first_block_of(index) + index / kMaxBlocks;
}
inline int16_t& status_at(LineParam& rec, int index) {
    return rec.blockStatus[index / kMaxBlocks][index % kMaxBlocks];
}
inline BlockEntry& pos_entry(LineParam& rec, int pos) {
    return entry_at(rec, rec.linePath[0].indices[pos]);
}
inline int pos_index(const LineParam& rec, int pos) {
    return rec.linePath[0].indices[pos];
}
inline uint16_t pos_code(LineParam& rec, int pos) {
    const int choice = rec.linePath[0].choices[pos];
    return choice >= 0 && choice < 10 ? pos_entry(rec, pos).candCode[choice] : 0;
}
// Puts code first in the position's entry and chooses it.
inline void promote(LineParam& rec, int pos, uint16_t code) {
    InsertCandP(pos_entry(rec, pos), code, 0);
    rec.linePath[0].choices[pos] = 0;
}
inline int box_h(const BlockEntry& e) {
    return e.top - e.bottom + 1;
}
inline int box_w(const BlockEntry& e) {
    return e.right - e.left + 1;
}

// Measures of a pair A (left) and B (right) of a horizontal line.
struct PairBox {
    int hA, wA, hB, wB, W, H, gap, ov;
};
inline PairBox pair_box(const BlockEntry& a, const BlockEntry& b) {
    PairBox p{};
    p.hA = box_h(a);
    p.wA = box_w(a);
    p.hB = box_h(b);
    p.wB = box_w(b);
    p.W = b.right - a.left + 1;
    p.H = std::max(a.top, b.top) - std::min(a.bottom, b.bottom) + 1;
    p.gap = b.left - a.right;
    p.ov = std::min(a.top, b.top) - std::max(a.bottom, b.bottom);
    return p;
}

HWR_NAMESPACE_END

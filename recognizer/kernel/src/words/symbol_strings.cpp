// Words with a leading or trailing punctuation mark written as its own stroke: the inner part of the
// path is looked up and the symbols added back to its hits with their own distances.
#include <algorithm>

#include "word_strings.h"

// Strips a symbol block from either end of a block path, looks up what is left, and merges the
// results into the caller's hit list. GetPathSymbolStringCost picks the symbols with
// isLegalSymbol, gets the inner hits from GetPathStringCost, and passes them to
// InsertSymbolStr2Result. That list stays in ascending cost and within kMaxDictHits. The trailing
// end goes first because its symbol and cost are reused when both ends are stripped.
HWR_NAMESPACE_BEGIN
namespace {

// Adds the inner hits with the symbols around them (mode 1 trailing, 2 leading, 3 both).
int InsertSymbolStr2Result(DictHit* hits, int n, int count, const DictHit* inner, int innerBlocks,
                           int innerCount, int32_t added, int leading, int trailing, int mode) {
    for (int h = 0; h < innerCount; ++h) {
        // Equal costs keep the earlier hit in front: with hits at 100 and 200, a new 200 goes to
        // index 2.
        const int32_t C = inner[h].cost + added;
        int i = count - 1;
        while (i >= 0 && C < hits[i].cost)
            --i;
        // The list is full and nothing in it costs more; stopping here relies on inner hits coming
        // in ascending cost.
        if (i == kMaxDictHits - 1) return count;
        // In a full list the shift starts at the last slot, so the costliest hit drops out.
        for (int j = std::min(count, kMaxDictHits - 1); j > i + 1; --j)
            hits[j] = hits[j - 1];
        DictHit& d = hits[i + 1];
        d.cost = C;
        d.dictAttr = inner[h].dictAttr;
        d.blockCount = static_cast<int16_t>(n);
        int w = 0;
        if (mode >= 2) d.selectors[w++] = static_cast<int16_t>(leading);
        for (int k = 0; k < innerBlocks; ++k)
            d.selectors[w++] = inner[h].selectors[k];
        if (mode != 2) d.selectors[w++] = static_cast<int16_t>(trailing);
        count = std::min(count + 1, kMaxDictHits);
    }
    return count;
}

}  // namespace

// A double quote must end above the vertical middle of a neighbouring block: bottom 40 beside a
// block from 30 to 90 passes, as 80 < 120.
int isLegalSymbol(uint16_t code, int position, WordSegParam& param, const int16_t* path, int n) {
    if (!isSymbol(code) || code >= 64) return 0;
    if (code == '!' || code == '\'' || code == '(' || code == ')' || code == ',' || code == '.' ||
        code == '?')
        return 1;
    if (code != '"') return 0;
    const SegBlock& B = param.blocks[path[position]];
    if (position + 1 < n) {
        const SegBlock& next = param.blocks[path[position + 1]];
        if (B.bottom * 2 < next.top + next.bottom) return 1;
    }
    if (position > 0) {
        const SegBlock& prev = param.blocks[path[position - 1]];
        if (B.bottom * 2 < prev.top + prev.bottom) return 1;
    }
    return 0;
}

int GetPathSymbolStringCost(WordSegParam& param, const int16_t* path, int n,
                            const int16_t (*sets)[kCandSetWords], int, int count, DictHit* hits) {
    if (n < 2) return count;
    DictHit inner[kMaxDictHits];
    int trailing = -1;
    int32_t trailingCost = 0;
    const int lastFirst = block_first(path[n - 1]);
    // A symbol cut from the same stroke as the letter before it does not count; the test above
    // zero also guards the index.
    if (lastFirst > 0 && param.segments[lastFirst].stroke != param.segments[lastFirst - 1].stroke) {
        const SegBlock& b = param.blocks[path[n - 1]];
        for (int e = 0; e < sets[n - 1][0]; ++e) {
            const int k = sets[n - 1][1 + e];
            if (!isLegalSymbol(b.candCode[k], n - 1, param, path, n)) continue;
            trailing = k;
            // The distance is weighted by the block's segments: 120 over two segments adds 240.
            trailingCost = static_cast<int32_t>(b.candDist[k]) * block_length(path[n - 1]);
            const int g = GetPathStringCost(param, path, n - 1, sets, 1, inner);
            count = InsertSymbolStr2Result(hits, n, count, inner, n - 1, g, trailingCost, 0, trailing, 1);
            break;
        }
    }
    const int firstBlock = path[0];
    const int afterFirst = block_first(firstBlock) + block_length(firstBlock);
    if (afterFirst < param.segmentCount &&
        param.segments[afterFirst].stroke != param.segments[block_first(firstBlock)].stroke) {
        const SegBlock& b = param.blocks[firstBlock];
        for (int e = 0; e < sets[0][0]; ++e) {
            const int k = sets[0][1 + e];
            if (!isLegalSymbol(b.candCode[k], 0, param, path, n)) continue;
            const int32_t cost = static_cast<int32_t>(b.candDist[k]) * block_length(firstBlock);
            // Path and sets advance together so each block keeps its own candidate set.
            int g = GetPathStringCost(param, path + 1, n - 1, sets + 1, 1, inner);
            count = InsertSymbolStr2Result(hits, n, count, inner, n - 1, g, cost, k, 0, 2);
            // Removing both ends must leave at least one inner block.
            if (trailing >= 0 && n >= 3) {
                g = GetPathStringCost(param, path + 1, n - 2, sets + 1, 1, inner);
                count = InsertSymbolStr2Result(hits, n, count, inner, n - 2, g, cost + trailingCost, k,
                                               trailing, 3);
            }
            return count;
        }
    }
    return count;
}

HWR_NAMESPACE_END

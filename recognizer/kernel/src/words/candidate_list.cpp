// The word candidate list: strings of block paths with one chosen candidate per block, kept by cost
// within the window of each filling step and free of strings that differ only in case; filled from
// dictionary words of every reading of the best paths, prefix completions, and raw best-path strings.
#include <strings.h>
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "word_strings.h"

HWR_NAMESPACE_BEGIN
namespace {

constexpr int kPoolRecords = 4096;
constexpr int kMaxDictBlocks = 30;
constexpr int kPrefixBlocks = 29;
constexpr int kDepthProduct = 15;

struct PoolRecord {
    int32_t cost;
    int16_t count;
    int16_t blocks[kSegColumns];
};

bool is_letter(uint16_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool is_digit(uint16_t c) {
    return c >= '0' && c <= '9';
}

int dict_capacity() {
    return kEnglishBuild ? 10 : 5;
}

void copy_record(WordCandidate& to, const int16_t* blocks, const int16_t* selectors, int32_t cost,
                 int16_t source, int count) {
    to.cost = cost;
    to.source = source;
    to.blockCount = static_cast<int16_t>(count);
    std::copy(blocks, blocks + count, to.blocks);
    std::copy(selectors, selectors + count, to.selectors);
}

// The readings of a path as block lists: every combination of the combined windows' options.
template <typename Visit>
void for_each_reading(WordSegParam& param, const WordPath& path, Visit visit) {
    const int n = path.blockCount;
    int16_t options[kSegColumns][kCandSetWords];
    GetCombineCand(param, path.blocks, path.combined, n, options);
    for (int i = 0; i < n; ++i)
        if (options[i][0] == 0) return;
    int counter[kSegColumns] = {};
    for (;;) {
        int16_t blocks[kSegColumns * 2];
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const int opt = options[i][1 + counter[i]];
            const int s = block_first(path.blocks[i]);
            if (opt == 0 || opt == 3) {
                blocks[m++] = path.blocks[i];
            } else if (opt == 1) {
                blocks[m++] = static_cast<int16_t>(block_index(s, 1));
                blocks[m++] = static_cast<int16_t>(block_index(s + 1, 2));
            } else {
                blocks[m++] = static_cast<int16_t>(block_index(s, 2));
                blocks[m++] = static_cast<int16_t>(block_index(s + 2, 1));
            }
        }
        if (m < kMaxDictBlocks) visit(blocks, m);
        int i = n - 1;
        while (i >= 0 && ++counter[i] >= options[i][0])
            counter[i--] = 0;
        if (i < 0) return;
    }
}

}  // namespace

uint16_t SelectedCode(const SegBlock& block, int selector) {
    const int low = selector & 0xFF;
    if (kEnglishBuild && low > 14) return static_cast<uint16_t>(low);
    return block.candCode[std::min(low, kBlockCandidates - 1)];
}

void GetPathStr(const WordSegParam& param, const int16_t* blocks, const int16_t* selectors, int count,
                char* out, int capacity) {
    int w = 0;
    for (int i = 0; i < count && w < capacity - 1; ++i) {
        uint16_t c = SelectedCode(param.blocks[blocks[i]], selectors[i]);
        if (selectors[i] & 0x200) {
            if (c >= 'A' && c <= 'Z') c = static_cast<uint16_t>(c + 32);
        } else if (selectors[i] & 0x100) {
            if (c >= 'a' && c <= 'z') c = static_cast<uint16_t>(c - 32);
        }
        if (c >= 256 && c < 256 + kMultiLetterEntries) {
            const char* s = param.multiLetterStrings[c - 256];
            for (int k = 0; k < 5 && s[k] != 0 && w < capacity - 1; ++k)
                out[w++] = s[k];
        } else {
            out[w++] = static_cast<char>(c & 0xFF);
        }
    }
    out[w] = 0;
}

int isPathInResult(WordSegParam& param, const int16_t* blocks, const int16_t* selectors, int count) {
    char text[kTextCapacity], other[kTextCapacity];
    GetPathStr(param, blocks, selectors, count, text);
    for (int i = 0; i < param.candidateCount; ++i) {
        const WordCandidate& c = param.candidates[i];
        if (c.blockCount != count || !std::equal(blocks, blocks + count, c.blocks)) continue;
        if (std::equal(selectors, selectors + count, c.selectors)) return i;
        GetPathStr(param, c.blocks, c.selectors, count, other);
        if (strcasecmp(text, other) == 0) return i;
    }
    return -1;
}

int16_t InsertPathToResult(WordSegParam& param, const int16_t* blocks, const int16_t* selectors, int32_t cost,
                           int16_t source, int count, int window, int capacity) {
    const int base = param.candidateCount - window;
    capacity = std::min(capacity, kWordCandidates - base);
    if (base < 0) return static_cast<int16_t>(window);
    char text[kTextCapacity], other[kTextCapacity];
    GetPathStr(param, blocks, selectors, count, text);
    WordCandidate* list = param.candidates;
    for (int i = param.candidateCount - 1; i >= base; --i) {
        GetPathStr(param, list[i].blocks, list[i].selectors, list[i].blockCount, other);
        if (strcasecmp(text, other) != 0) continue;
        if (list[i].cost > cost) {
            copy_record(list[i], blocks, selectors, cost, source, count);
            // The improved record moves up to its place: the list stays in order of cost, which the
            // resort's walk over the dictionary words relies on ("tiny" found again at a lower cost
            // stayed eighth and was never chosen).
            for (int j = i; j > base && list[j - 1].cost > list[j].cost; --j)
                std::swap(list[j - 1], list[j]);
        }
        return static_cast<int16_t>(window);
    }
    int i = param.candidateCount - 1;
    for (; i >= base && list[i].cost > cost; --i)
        if (i + 1 - base < capacity) list[i + 1] = list[i];
    const int place = i + 1;
    if (place - base >= capacity) return static_cast<int16_t>(window);
    copy_record(list[place], blocks, selectors, cost, source, count);
    if (window < capacity) {
        ++window;
        ++param.candidateCount;
    }
    return static_cast<int16_t>(window);
}

int GetCombineCand(WordSegParam& param, const int16_t* blocks, const int16_t* combined, int count,
                   int16_t (*options)[kCandSetWords]) {
    for (int i = 0; i < count; ++i) {
        int16_t* o = options[i];
        o[0] = 0;
        if (combined[i] == 0) {
            o[++o[0]] = 0;
            continue;
        }
        const int s = block_first(blocks[i]);
        auto has = [&](int first, int length) {
            return param.blocks[block_index(first, length)].candCount > 0;
        };
        if (has(s, 1) && has(s + 1, 2)) o[++o[0]] = 1;
        if (has(s, 2) && has(s + 2, 1)) o[++o[0]] = 2;
        if (has(s, 3)) o[++o[0]] = 3;
    }
    return 1;
}

void FillDictStrToResult(WordSegParam& param, WordPath* paths) {
    std::unique_ptr<PoolRecord[]> pool(new (std::nothrow) PoolRecord[kPoolRecords]);
    std::unique_ptr<int16_t[]> order(new (std::nothrow) int16_t[kPoolRecords]);
    if (!pool || !order) return;
    int stored = 0;
    const int64_t threshold = static_cast<int64_t>(param.bestPathCost) * 145 / 100;
    for (int k = 0; k < param.bestPathCount; ++k) {
        for_each_reading(param, paths[k], [&](const int16_t* blocks, int m) {
            int16_t zeros[kSegColumns] = {};
            const int32_t cost = GetPathCost(param, blocks, zeros, m);
            if (cost > threshold) return;
            int at = stored;
            while (at > 0 && pool[order[at - 1]].cost > cost)
                --at;
            if (at > 0) {
                const PoolRecord& prev = pool[order[at - 1]];
                if (prev.cost == cost && prev.count == m && std::equal(blocks, blocks + m, prev.blocks))
                    return;
            }
            int slot;
            if (stored == kPoolRecords) {
                if (at == stored) return;
                slot = order[stored - 1];
                --stored;
            } else {
                slot = stored;
            }
            std::memmove(&order[at + 1], &order[at], sizeof(int16_t) * (stored - at));
            order[at] = static_cast<int16_t>(slot);
            ++stored;
            pool[slot].cost = cost;
            pool[slot].count = static_cast<int16_t>(m);
            std::copy(blocks, blocks + m, pool[slot].blocks);
        });
    }
    int window = 0;
    for (int r = 0; r < stored; ++r) {
        const PoolRecord& rec = pool[order[r]];
        int16_t sets[kSegColumns][kCandSetWords];
        if (!GetCharCand(param, rec.blocks, rec.count, sets, 1)) continue;
        DictHit hits[kMaxDictHits];
        int g = GetPathStringCost(param, rec.blocks, rec.count, sets, 1, hits);
        if (param.allowPunctuation)
            g = GetPathSymbolStringCost(param, rec.blocks, rec.count, sets, 0, g, hits);
        for (int h = 0; h < g; ++h)
            window = InsertPathToResult(param, rec.blocks, hits[h].selectors, hits[h].cost,
                                        static_cast<int16_t>(hits[h].dictAttr), rec.count, window,
                                        dict_capacity());
    }
    param.dictWordCount = static_cast<int16_t>(window);
}

void FillPrefixStrToResult(WordSegParam& param, WordPath* paths) {
    param.prefixWordCount = 0;
    // Both builds list up to five readings that begin a dictionary word when no whole word was found: a
    // real word's path that only begins a word reads closer to it than its raw letters do.
    constexpr int capacity = 5;
    if (param.bestPathCount <= 0) return;
    int window = 0;
    for (int k = 0; k < param.bestPathCount; ++k) {
        const WordPath& p = paths[k];
        if (p.blockCount > kPrefixBlocks) continue;
        int16_t sets[kSegColumns][kCandSetWords];
        if (!GetCharCand(param, p.blocks, p.blockCount, sets, 1)) continue;
        DictHit hits[kMaxDictHits];
        const int g = GetPathStringCost(param, p.blocks, p.blockCount, sets, 2, hits);
        for (int h = 0; h < g; ++h) {
            if (isPathInResult(param, p.blocks, hits[h].selectors, p.blockCount) >= 0) continue;
            window =
                InsertPathToResult(param, p.blocks, hits[h].selectors, hits[h].cost,
                                   static_cast<int16_t>(hits[h].dictAttr), p.blockCount, window, capacity);
        }
    }
    param.prefixWordCount = static_cast<int16_t>(window);
}

void FillBestPathToResult(WordSegParam& param, WordPath* paths) {
    if (param.bestPathCount <= 0) return;
    const int capacity = param.dictWordCount + param.prefixWordCount == 0 ? 10 : 3;
    const int64_t limit = static_cast<int64_t>(param.bestPathCost) * 145;
    int window = 0;
    for (int k = 0; k < param.bestPathCount; ++k) {
        const WordPath& p = paths[k];
        const int n = p.blockCount;
        const int32_t delta = p.cost - paths[0].cost;
        int16_t sets[kSegColumns][kCandSetWords];
        if (!GetCharCand(param, p.blocks, n, sets, 2)) continue;
        int depth[kSegColumns];
        auto gap = [&](int i) {
            const SegBlock& b = param.blocks[p.blocks[i]];
            if (depth[i] >= sets[i][0]) return 10000;
            return static_cast<int>(b.candDist[sets[i][1 + depth[i]]]) - b.candDist[sets[i][1]];
        };
        for (int i = 0; i < n; ++i)
            depth[i] = 1;
        for (int product = 1; product <= kDepthProduct;) {
            int best = 0;
            for (int i = 1; i < n; ++i)
                if (gap(i) < gap(best)) best = i;
            if (n == 0 || gap(best) >= 10000) break;
            product = product / depth[best] * (depth[best] + 1);
            ++depth[best];
        }
        int counter[kSegColumns] = {};
        for (;;) {
            int16_t sel[kSegColumns];
            for (int i = 0; i < n; ++i)
                sel[i] = sets[i][1 + counter[i]];
            int32_t cost = std::max(GetPathCost(param, p.blocks, sel, n), param.bestPathCost) + delta;
            if (static_cast<int64_t>(cost) * 100 >= limit) break;
            if (isPathInResult(param, p.blocks, sel, n) < 0) {
                uint16_t codes[kSegColumns + 1];
                int A = 0, Ad = 0, D = 0;
                for (int i = 0; i < n; ++i) {
                    codes[i] = SelectedCode(param.blocks[p.blocks[i]], sel[i]);
                    const uint16_t c = codes[i];
                    if (c == '0' || c == '1' || c == 'O' || c == 'l' || c == 'o') {
                        ++A;
                        if (is_digit(c)) ++Ad;
                    } else if (c >= '2' && c <= '9') {
                        ++D;
                    }
                }
                codes[n] = 0;
                int16_t sw[kSegColumns];
                std::copy(sel, sel + n, sw);
                bool switched = false;
                const bool toDigits = (D > 0 && 3 * (D + A) >= 2 * n) || D + A == n;
                if (toDigits || D > 0 || Ad > 0) {
                    for (int i = 0; i < n; ++i) {
                        const SegBlock& b = param.blocks[p.blocks[i]];
                        const uint16_t c = codes[i];
                        const bool from = toDigits
                                              ? (is_letter(c) || (c >= 256 && c < 256 + kMultiLetterEntries))
                                              : is_digit(c);
                        if (!from) continue;
                        for (int j = sel[i] + 1; j < b.candCount && j < kBlockCandidates; ++j) {
                            const uint16_t to = b.candCode[j];
                            if (toDigits ? is_digit(to) : is_letter(to)) {
                                sw[i] = static_cast<int16_t>(j);
                                codes[i] = to;
                                switched = true;
                                break;
                            }
                        }
                    }
                }
                bool ok = true;
                if (switched) {
                    if (isPathInResult(param, p.blocks, sw, n) >= 0) ok = false;
                    cost = std::max(GetPathCost(param, p.blocks, sw, n), param.bestPathCost) + delta;
                    if (static_cast<int64_t>(cost) * 100 >= limit) ok = false;
                }
                if (ok && isLegalStr(param, p.blocks, n, codes))
                    window = InsertPathToResult(param, p.blocks, sw, cost, 256, n, window, capacity);
            }
            int i = n - 1;
            while (i >= 0 && ++counter[i] >= depth[i])
                counter[i--] = 0;
            if (i < 0) break;
        }
    }
}

HWR_NAMESPACE_END

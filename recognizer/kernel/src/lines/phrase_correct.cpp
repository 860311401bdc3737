// Phrase correction of a line: words of the phrase dictionary among the characters' candidates, chosen by
// a second dynamic programming over runs of up to 12 characters, then written back into the characters
// (or handed out as candidate indexes), and the conjunction and classifier fixes after it.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "phrase_correct.h"

HWR_NAMESPACE_BEGIN

namespace {

constexpr int kCellEntries = kPhraseCellEntries;
constexpr int kHypotheses = kPhraseHypotheses;
constexpr int kPhraseScoreLimit = 2500;
constexpr int32_t kNoCell = 1000000;

constexpr uint16_t UniConjunctionCode[9] = {0x9084, 0x548C, 0x7684, 0x5176, 0x537B,
                                            0x4ECD, 0x662F, 0x65E2, 0x800C};
constexpr uint16_t UniNumCode[20] = {0x4E00, 0x4E8C, 0x4E09, 0x56DB, 0x4E94, 0x516D, 0x4E03,
                                     0x516B, 0x4E5D, 0x5341, 0x5169, 0x53C3, 0x8086, 0x4F0D,
                                     0x767E, 0x5343, 0x842C, 0x5104, 0x5146, 0x534A};
constexpr uint16_t UniQuantifierCode[102] = {
    0x628A, 0x500D, 0x5305, 0x73ED, 0x672C, 0x7B46, 0x90E8, 0x6392, 0x76E4, 0x76C6, 0x5339, 0x6279, 0x7BC7,
    0x7247, 0x679A, 0x79D2, 0x540D, 0x767C, 0x5206, 0x5C01, 0x6253, 0x5200, 0x6EF4, 0x758A, 0x9EDE, 0x6735,
    0x5806, 0x5C0D, 0x968A, 0x6BB5, 0x9813, 0x68DF, 0x80CE, 0x81FA, 0x5957, 0x982D, 0x6524, 0x5802, 0x8D9F,
    0x5E16, 0x6311, 0x689D, 0x807D, 0x633A, 0x5718, 0x985E, 0x7C92, 0x5217, 0x9023, 0x8F1B, 0x8F2A, 0x500B,
    0x6839, 0x80A1, 0x68F5, 0x9846, 0x584A, 0x76D2, 0x6236, 0x67B6, 0x5C46, 0x89D2, 0x9593, 0x4EF6, 0x5C40,
    0x5177, 0x671F, 0x7FA4, 0x5E2D, 0x7BB1, 0x9805, 0x652F, 0x679D, 0x96BB, 0x682A, 0x7A2E, 0x5834, 0x9996,
    0x675F, 0x96D9, 0x5247, 0x7D44, 0x5EA7, 0x6B21, 0x518A, 0x9910, 0x5C64, 0x8258, 0x6240, 0x6B72, 0x9801,
    0x6A23, 0x5C3E, 0x4F4D, 0x5143, 0x54E1, 0x8FAD, 0x9580, 0x5E74, 0x5B63, 0x62B9, 0x6587};

constexpr uint16_t kSimChineseExtra[18] = {0x0021, 0x007D, 0x00B1, 0x300A, 0x300B, 0x002B,
                                           0x002D, 0x0034, 0x003D, 0x003F, 0x0044, 0x0046,
                                           0x0049, 0x004A, 0x004E, 0x005B, 0x005D, 0x0066};

template <size_t N>
bool in_table(const uint16_t (&table)[N], uint16_t c) {
    return std::find(table, table + N, c) != table + N;
}

}  // namespace

bool isSimChinese(uint16_t code) {
    return isChinese(code) != 0 || in_table(kSimChineseExtra, code);
}

int CompareLeading(const uint8_t* a, const uint8_t* b, int n) {
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
    return 0;
}

int CheckWords(const PhraseObject& dict, const uint16_t* codes) {
    if (codes == nullptr || codes[0] == 0) return 0;
    int n = 0;
    while (codes[n] != 0 && n < 64)
        ++n;
    if (n == 1) return codes[0] > 0x3400 && codes[0] < 0xFF00 ? 1 : 0;
    const bool found = ForEachPhraseRecord(dict, codes[0], [&](const DataView& r, uint32_t m) {
        if (m != static_cast<uint32_t>(n - 1)) return false;
        for (uint32_t i = 0; i < m; ++i)
            if (PhraseCode(r, i) != codes[i + 1]) return false;
        return true;
    });
    return found ? 1 : 0;
}

void SwapCand2Top(bListNode& node, int index) {
    if (index <= 0 || index >= node.candCount || index >= 10) return;
    const uint16_t code = node.candCode[index];
    const int16_t top = node.candScore[0];
    for (int k = index; k > 0; --k) {
        node.candCode[k] = node.candCode[k - 1];
        node.candScore[k] = node.candScore[k - 1];
    }
    node.candCode[0] = code;
    node.candScore[0] = static_cast<int16_t>(top - 1);
}

void swapCand(bListNode& node, int i, int j) {
    if (i < 0 || j < 0 || i >= 10 || j >= 10) return;
    std::swap(node.candCode[i], node.candCode[j]);
    std::swap(node.candScore[i], node.candScore[j]);
}

void InsteadChar(bListNode& node, uint16_t code, int index) {
    if (index < 0 || index >= 10) return;
    const int n = std::min<int>(node.candCount, 10);
    for (int i = 0; i < n; ++i)
        if (node.candCode[i] == code) {
            swapCand(node, i, index);
            return;
        }
    InsertCandP(node, code, index);
}

namespace {

// Candidates of a character that take part in phrases: one when the top candidate clearly leads (or
// scores 0), else up to three.
int GetPhraseCandNum(const PhraseCell& c) {
    if (c.count < 2) return c.count;
    const int s0 = c.scores[0], s1 = c.scores[1];
    if (s0 == 0 || 256 * (s1 - s0) / s0 > 40) return 1;
    return std::min<int>(c.count, 3);
}

// Inserts (path code, score) in ascending order after equal scores; false when it lands past the tenth.
void insert_phrase_entry(PhraseCell& cell, uint64_t code, int score) {
    int at = cell.count;
    while (at > 0 && cell.scores[at - 1] > score)
        --at;
    if (at >= kCellEntries) return;
    const int end = std::min<int>(cell.count, kCellEntries - 1);
    for (int i = end; i > at; --i) {
        cell.entries[i] = cell.entries[i - 1];
        cell.scores[i] = cell.scores[i - 1];
    }
    cell.entries[at] = code;
    cell.scores[at] = static_cast<uint16_t>(std::clamp(score, 0, 65535));
    if (cell.count < kCellEntries) ++cell.count;
}

uint64_t pow10(int e) {
    uint64_t v = 1;
    while (e-- > 0)
        v *= 10;
    return v;
}

}  // namespace

int RecogBlockPhrase(PhraseParam& p, int first, int length, PhraseCell& cell) {
    cell.count = 0;
    cell.best = kNoCell;
    int tries[kMaxPhraseLength];
    for (int t = 0; t < length; ++t) {
        const PhraseCell& c = p.cell(0, first + t);
        if (c.noChinese || c.count <= 0 || !isSimChinese(static_cast<uint16_t>(c.entries[0]))) return 0;
        tries[t] = GetPhraseCandNum(c);
    }
    const PhraseCell& head = p.cell(0, first);
    for (int a = 0; a < tries[0]; ++a) {
        const auto code = static_cast<uint16_t>(head.entries[a]);
        if (head.scores[a] > kPhraseScoreLimit) break;
        if (!isChinese(code)) continue;
        ForEachPhraseRecord(PhraseObj, code, [&](const DataView& r, uint32_t m) {
            if (m != static_cast<uint32_t>(length - 1)) return false;
            int sum = head.scores[a];
            uint64_t path = static_cast<uint64_t>(a) * pow10(length - 1);
            for (int t = 1; t < length; ++t) {
                const PhraseCell& c = p.cell(0, first + t);
                const uint16_t want = PhraseCode(r, static_cast<uint32_t>(t - 1));
                int chosen = -1;
                for (int x = 0; x < tries[t] && chosen < 0; ++x) {
                    if (c.scores[x] > kPhraseScoreLimit) break;
                    if (static_cast<uint16_t>(c.entries[x]) == want) chosen = x;
                }
                if (chosen < 0) return false;
                sum += c.scores[chosen];
                path += static_cast<uint64_t>(chosen) * pow10(length - 1 - t);
            }
            insert_phrase_entry(cell, path, sum / length);
            return false;
        });
    }
    if (cell.count > 0) {
        int bonus = 30 * length * length;
        if (length == 2 && cell.entries[0] != 0) bonus /= 3;
        for (int i = 0; i < cell.count; ++i)
            cell.scores[i] = static_cast<uint16_t>(std::max(0, cell.scores[i] - bonus));
        cell.best = cell.scores[0];
    }
    return 1;
}

namespace {

void merge_cells(PhraseCell& into, const PhraseCell& from) {
    for (int i = 0; i < from.count; ++i) {
        bool seen = false;
        for (int k = 0; k < into.count && !seen; ++k)
            seen = into.entries[k] == from.entries[i];
        if (!seen) insert_phrase_entry(into, from.entries[i], from.scores[i]);
    }
    into.best = into.count > 0 ? into.scores[0] : kNoCell;
}

void RecogCombBlockPhrase(PhraseParam& p) {
    for (int i = 0; i < p.n; ++i) {
        const bListNode& node = *p.chars[i];
        PhraseCell& c = p.cell(0, i);
        c.rect[0] = node.left;
        c.rect[1] = node.top;
        c.rect[2] = node.right;
        c.rect[3] = node.bottom;
        c.count = static_cast<int16_t>(std::min<int>(node.candCount, kCellEntries));
        bool chinese = false;
        for (int k = 0; k < c.count; ++k) {
            c.entries[k] = node.candCode[k];
            c.scores[k] = static_cast<uint16_t>(std::max<int16_t>(node.candScore[k], 0));
            chinese = chinese || isChinese(node.candCode[k]);
        }
        c.noChinese = chinese ? 0 : 1;
        c.best = std::max<int16_t>(node.candScore[0], 0);
        p.status[i] = 2;
    }
    for (int L = 2; L <= kMaxPhraseLength; ++L)
        for (int i = 0; i < p.hi; ++i) {
            PhraseCell& c = p.cell(L - 1, i);
            if (i + L > p.n) {
                c.count = 0;
                c.best = kNoCell;
                continue;
            }
            if (p.status[(L - 1) * p.hi + i] == 2) continue;
            if (p.dictMode == 2) {
                OpenPhrase(p.handle, PhraseObj, 1);
                RecogBlockPhrase(p, i, L, c);
                PhraseCell scratch{};
                OpenPhrase(p.handle, PhraseObj, 2);
                RecogBlockPhrase(p, i, L, scratch);
                merge_cells(c, scratch);
            } else {
                RecogBlockPhrase(p, i, L, c);
            }
            p.status[(L - 1) * p.hi + i] = 2;
        }
    if (p.dictMode == 2) ClosePhrase(PhraseObj);
}

// Adds a hypothesis in ascending cost, after equal costs, keeping the five cheapest.
void add_hypothesis(DPEntryPhrase& e, int32_t cost, int j, int k) {
    if (cost >= kNoCell) return;
    int at = e.count;
    while (at > 0 && e.hyp[at - 1].cost > cost)
        --at;
    if (at >= kHypotheses) return;
    const int end = std::min<int>(e.count, kHypotheses - 1);
    for (int i = end; i > at; --i)
        e.hyp[i] = e.hyp[i - 1];
    e.hyp[at] = Hypothesis{cost, static_cast<int16_t>(j), static_cast<int16_t>(k)};
    if (e.count < kHypotheses) ++e.count;
}

void ComputeDPMatrixPhrase(PhraseParam& p) {
    const int n = p.n;
    int32_t sum = 0;
    for (int h = 0; h < n; ++h) {
        sum += p.cell(0, h).best;
        DPEntryPhrase& e = p.entry(0, h);
        e.hyp[0] = Hypothesis{sum, 0, 0};
        e.count = 1;
    }
    for (int c = 1; c < p.rows; ++c)
        for (int h = 2 * c - 1; h < n; ++h) {
            DPEntryPhrase& e = p.entry(c, h);
            e.count = 0;
            if (h > 2 * c - 1) {
                const DPEntryPhrase& prev = p.entry(c, h - 1);
                for (int k = 0; k < prev.count; ++k)
                    add_hypothesis(e, prev.hyp[k].cost + p.cell(0, h).best, 0, k);
            }
            for (int j = 1; j < kMaxPhraseLength; ++j) {
                const int s = h - j;
                if (s < 0) break;
                const PhraseCell& block = p.cell(j, s);
                if (block.best >= kNoCell) continue;
                const int32_t blockCost = (j + 1) * block.best;
                if (s == 0) {
                    if (c == 1) add_hypothesis(e, blockCost, j, 0);
                } else if (s >= 2 * c - 2) {
                    const DPEntryPhrase& prev = p.entry(c - 1, s - 1);
                    for (int k = 0; k < prev.count; ++k)
                        add_hypothesis(e, prev.hyp[k].cost + blockCost, j, k);
                }
            }
        }
}

void GetBestPathPhrase(PhraseParam& p) {
    struct Pick {
        int32_t cost;
        int row, hyp;
    };
    Pick picks[kPhrasePaths];
    int count = 0;
    for (int c = 0; c < p.rows; ++c) {
        if (c > 0 && 2 * c - 1 > p.n - 1) break;
        const DPEntryPhrase& e = p.entry(c, p.n - 1);
        for (int k = 0; k < e.count; ++k) {
            int at = count;
            while (at > 0 && picks[at - 1].cost > e.hyp[k].cost)
                --at;
            if (at >= kPhrasePaths) continue;
            const int end = std::min(count, kPhrasePaths - 1);
            for (int i = end; i > at; --i)
                picks[i] = picks[i - 1];
            picks[at] = Pick{e.hyp[k].cost, c, k};
            count = std::min(count + 1, kPhrasePaths);
        }
    }
    p.pathCount = 0;
    for (int i = 0; i < count; ++i) {
        PhrasePath& path = p.paths[p.pathCount];
        path.row = picks[i].row;
        path.hypothesis = picks[i].hyp;
        path.cost = picks[i].cost;
        int c = picks[i].row, h = p.n - 1, k = picks[i].hyp, blocks = 0;
        bool ok = true;
        while (h >= 0 && ok) {
            const DPEntryPhrase& e = p.entry(c, h);
            if (k >= e.count || blocks > kMaxPhraseChars) {
                ok = false;
                break;
            }
            const Hypothesis& y = e.hyp[k];
            path.blocks[blocks++] = static_cast<int16_t>(y.j * p.hi + (h - y.j));
            k = y.k;
            if (y.j > 0) {
                --c;
                h -= y.j + 1;
            } else {
                --h;
            }
            if (c < 0 && h >= 0) ok = false;
        }
        if (!ok) continue;
        std::reverse(path.blocks, path.blocks + blocks);
        path.blockCount = blocks;
        ++p.pathCount;
    }
}

void FillDictStrToResultPhrase(PhraseParam& p) {
    p.resultCount = 0;
    for (int i = 0; i < p.pathCount; ++i) {
        const PhrasePath& path = p.paths[i];
        int32_t cost = 0;
        for (int b = 0; b < path.blockCount; ++b) {
            const PhraseCell& c = p.cell_at(path.blocks[b]);
            cost += (path.blocks[b] / p.hi + 1) * (c.count > 0 ? c.scores[0] : c.best);
        }
        int at = p.resultCount;
        while (at > 0 && p.results[at - 1].cost > cost)
            --at;
        if (at >= kPhraseResults) continue;
        const int end = std::min(p.resultCount, kPhraseResults - 1);
        for (int k = end; k > at; --k)
            p.results[k] = p.results[k - 1];
        PhraseResult& r = p.results[at];
        r.cost = cost;
        r.blockCount = path.blockCount;
        std::copy(path.blocks, path.blocks + path.blockCount, r.blocks);
        std::fill(r.chosen, r.chosen + path.blockCount, 0);
        p.resultCount = std::min(p.resultCount + 1, kPhraseResults);
    }
}

// The candidate indexes of a phrase block's path code, first character first.
void decode_path(uint64_t code, int length, int16_t* out) {
    for (int t = length - 1; t >= 0; --t) {
        out[t] = static_cast<int16_t>(code % 10);
        code /= 10;
    }
}

// Walks the best result's blocks: f(block position, first character, length, candidate indexes).
template <typename F>
void for_each_block(PhraseParam& p, F f) {
    if (p.resultCount == 0) return;
    const PhraseResult& r = p.results[0];
    for (int b = 0; b < r.blockCount; ++b) {
        const int length = r.blocks[b] / p.hi + 1, first = r.blocks[b] % p.hi;
        int16_t idx[kMaxPhraseLength] = {};
        if (length > 1) {
            const PhraseCell& c = p.cell_at(r.blocks[b]);
            if (r.chosen[b] >= c.count) continue;
            decode_path(c.entries[r.chosen[b]], length, idx);
        } else {
            idx[0] = r.chosen[b];
        }
        f(b, first, length, idx);
    }
}

void mark_phrase(PhraseParam& p, int b, int first, int length) {
    if (length < 2) return;
    for (int t = 0; t < length; ++t)
        p.chars[first + t]->key = (static_cast<uint32_t>(length) << 16) | static_cast<uint32_t>(b);
}

void DumpResult2Line(PhraseParam& p) {
    for_each_block(p, [&](int b, int first, int length, const int16_t* idx) {
        if (length == 1) {
            SwapCand2Top(*p.chars[first], idx[0]);
            return;
        }
        for (int t = 0; t < length; ++t) {
            bListNode& node = *p.chars[first + t];
            const int x = idx[t];
            if (x <= 0 || x >= node.candCount) continue;
            const bool pair = p.dictMode == 2 && isTradSimPairCode(node.candCode[x - 1], node.candCode[x]) &&
                              node.candScore[x] == node.candScore[x - 1] + 1;
            if (!pair)
                SwapCand2Top(node, x);
            else if (x >= 2)
                SwapCand2Top(node, x - 1);  // the same character in the other script, which scored better
        }
        mark_phrase(p, b, first, length);
    });
}

int DumpResult2LineP(PhraseParam& p, int16_t* out) {
    int bonus = 0;
    for_each_block(p, [&](int b, int first, int length, const int16_t* idx) {
        for (int t = 0; t < length; ++t)
            out[first + t] = length == 1 ? 0 : idx[t];
        if (length > 1) {
            bonus += GetPhrasePenity(length, idx);
            mark_phrase(p, b, first, length);
        }
    });
    return bonus;
}

struct Note {
    int ci;
    uint16_t code;
};

int PostProcessing(PhraseParam& p, bList* tree, bListNode* line, uint32_t mode) {
    if (mode & 0x2000) SortCharacter(tree, line, 1);
    if (p.resultCount == 0) return 1;
    const PhraseResult& r = p.results[0];
    // Block position of each character's one-character block, -1 inside a phrase.
    int single[kMaxPhraseChars];
    std::fill(single, single + p.n, -1);
    for (int b = 0; b < r.blockCount; ++b)
        if (r.blocks[b] < p.hi) single[r.blocks[b]] = b;
    auto is_phrase_block = [&](int b) { return b >= 0 && b < r.blockCount && r.blocks[b] >= p.hi; };
    auto is_single_block = [&](int b) { return b >= 0 && b < r.blockCount && r.blocks[b] < p.hi; };

    Note notes[4];
    int count = 0;
    for (int ci = 0; ci < p.n && count < 4; ++ci) {
        const bListNode& node = *p.chars[ci];
        for (int x = 1; x <= 3 && x < node.candCount && count < 4; ++x)
            if (in_table(UniConjunctionCode, node.candCode[x])) notes[count++] = Note{ci, node.candCode[x]};
    }
    const int conjunctions = count;
    for (int ci = 0; ci + 1 < p.n && count < 4; ++ci) {
        if (p.chars[ci]->candCount == 0 || !in_table(UniNumCode, p.chars[ci]->candCode[0])) continue;
        const bListNode& next = *p.chars[ci + 1];
        if (next.candCount == 0 || in_table(UniNumCode, next.candCode[0]) ||
            in_table(UniQuantifierCode, next.candCode[0]))
            continue;
        for (int x = 1; x <= 3 && x < next.candCount && count < 4; ++x)
            if (in_table(UniQuantifierCode, next.candCode[x]))
                notes[count++] = Note{ci + 1, next.candCode[x]};
    }
    for (int i = 0; i < count; ++i) {
        const int b = single[notes[i].ci];
        const bool apply = i < conjunctions ? b >= 2 && is_phrase_block(b - 1) && is_phrase_block(b + 1)
                                            : b >= 1 && is_single_block(b - 1);
        if (apply) InsteadChar(*p.chars[notes[i].ci], notes[i].code, 0);
    }
    return 1;
}

}  // namespace

int SetParamPhrase(PhraseParam& p, HWRData* handle, bListNode* line, int selector, int dictMode, int) {
    p.handle = handle;
    p.line = line;
    p.n = 0;
    for (bListNode* c = line ? line->firstChild : nullptr; c != nullptr; c = c->next) {
        if (p.n >= kMaxPhraseChars) return 0;
        p.chars[p.n++] = c;
    }
    p.first = 0;
    p.last = p.n - 1;
    p.hi = 4 * ((p.n + 3) / 4);
    p.selector = selector;
    p.dictMode = dictMode;
    p.rows = p.n - (p.n - 1) / 2;
    const size_t cellBytes = sizeof(PhraseCell) * kMaxPhraseLength * static_cast<size_t>(p.hi);
    const size_t statusBytes = sizeof(int16_t) * kMaxPhraseLength * static_cast<size_t>(p.hi);
    const size_t dpBytes = sizeof(DPEntryPhrase) * static_cast<size_t>(std::max(p.rows, 1) * p.n);
    p.memory.reset(new (std::nothrow) uint8_t[cellBytes + statusBytes + dpBytes + 16]());
    if (!p.memory) return 0;
    p.cells = reinterpret_cast<PhraseCell*>(p.memory.get());
    p.dp = reinterpret_cast<DPEntryPhrase*>(p.memory.get() + cellBytes);
    p.status = reinterpret_cast<int16_t*>(p.memory.get() + cellBytes + dpBytes);
    p.pathCount = 0;
    p.resultCount = 0;
    return 1;
}

int GetCandidateStrPhrase(PhraseParam& p) {
    if (p.n <= 0) return 0;
    RecogCombBlockPhrase(p);
    ComputeDPMatrixPhrase(p);
    GetBestPathPhrase(p);
    FillDictStrToResultPhrase(p);
    return p.resultCount;
}

int PhraseDictionaryMode(HWRData* handle, int selector, int pageType) {
    const uint32_t modeClass = state_of(handle)->modeClass;
    if (kEnglishBuild && pageType == 0) return 2;
    if (pageType <= 2 && modeClass != 0 && modeClass != 1 && modeClass != 4) return 2;
    return selector == 2 ? 1 : 0;
}

namespace {

// Runs the shared steps of both entry points; `apply` takes the filled work record.
template <typename Apply>
int run_phrase(HWRData* handle, bList* tree, bListNode* line, uint32_t mode, int pageType, Apply apply) {
    const int sel = static_cast<int>(mode & 0x7F);
    if (sel > 4 || handle == nullptr || handle->pPrivate == nullptr || line == nullptr) return 0;
    const int dictMode = PhraseDictionaryMode(handle, sel, pageType);
    const bool resort = !(mode & 0x2000) && (mode & 0xC000) == 0xC000;
    if (mode & 0x2000)
        SortCharacter(tree, line, 1);
    else if (resort)
        SortCharacter(tree, line, 0);
    int result = 0;
    if (dictMode == 2 || OpenPhrase(handle, PhraseObj, sel) != 0) {
        auto p = std::make_unique<PhraseParam>();
        if (SetParamPhrase(*p, handle, line, sel, dictMode, 0) != 0) {
            GetCandidateStrPhrase(*p);
            result = apply(*p);
        }
        if (dictMode != 2) ClosePhrase(PhraseObj);
    }
    if (resort) SortCharacter(tree, line, 1);
    return result;
}

}  // namespace

int PhraseCorrect(HWRData* handle, bList* tree, bListNode* line, uint32_t mode, int pageType) {
    return run_phrase(handle, tree, line, mode, pageType, [&](PhraseParam& p) {
        DumpResult2Line(p);
        return PostProcessing(p, tree, line, mode);
    });
}

int PhraseCorrectP(HWRData* handle, bList* tree, bListNode* line, uint32_t mode, int pageType,
                   int16_t* choices) {
    return run_phrase(handle, tree, line, mode, pageType, [&](PhraseParam& p) {
        int16_t out[kMaxPhraseChars] = {};
        const int bonus = DumpResult2LineP(p, out);
        if (choices != nullptr) std::copy(out, out + p.n, choices);
        return bonus;
    });
}

HWR_NAMESPACE_END

// The path string cost against the dictionary: the combinations of a path's acceptable candidates are
// walked like an odometer, priced by their distances, looked up in "DictEng" (and the user dictionary),
// checked for legality and height, and the three cheapest words kept. A failed lookup's mismatch
// position skips every combination sharing that prefix. The English build adds stroke-count surcharges,
// a retry with confusable letters and a gate on the height penalty while a sentence is recognised.
#include <hwrkernel/english_dictionary.h>

#include <algorithm>
#include <cstring>

#include "sentence_state.h"
#include "word_bridge.h"
#include "word_strings.h"

HWR_NAMESPACE_BEGIN

#if HWR_IS_ENGLISH
// What a word found by replacing one confusable letter pays, in distance units: words of up to six
// letters, and longer words.
constexpr int32_t kRetryShortCost = 150;
constexpr int32_t kRetryLongCost = 100;

const ConfusePair Confuse1_1[46] = {
    {'A', 'H', 0}, {'H', 'A', 0}, {'L', 'C', 0}, {'C', 'L', 0}, {'L', 'c', 0}, {'c', 'L', 0}, {'b', 'h', 0},
    {'e', 'c', 0}, {'f', 'l', 0}, {'f', 't', 0}, {'f', 'E', 0}, {'g', 'y', 0}, {'i', 'l', 0}, {'l', 'e', 0},
    {'l', 'i', 0}, {'l', 'j', 0}, {'l', 'I', 0}, {'l', 'J', 0}, {'o', 'c', 0}, {'o', 'C', 0}, {'o', 'n', 0},
    {'o', 'u', 0}, {'u', 'o', 0}, {'o', 'v', 0}, {'t', 'r', 0}, {'u', 'v', 0}, {'v', 'u', 0}, {'y', 'v', 0},
    {'I', 'l', 0}, {'i', 'j', 0}, {'i', 'J', 0}, {'e', 'l', 0}, {'n', 'u', 0}, {'n', 'U', 0}, {'h', 'k', 0},
    {'h', 'n', 0}, {'n', 'h', 0}, {'c', 'e', 0}, {'c', 'o', 0}, {'c', 'O', 0}, {'t', 'f', 0}, {'f', 't', 0},
    {'g', 'q', 0}, {'q', 'g', 0}, {'r', 'n', 0}, {0, 0, 0},
};

bool HeightPenaltyApplies() {
    if (bAllowDiff == 0) return false;
    int asc = 0, mid = 0, desc = 0;
    if (pBaseLine_Char != nullptr && pHalfLine_Char != nullptr && CurrCharIndex >= 0 &&
        CurrCharIndex < LineEntryCapacity) {
        const int16_t* b = pBaseLine_Char + CurrCharIndex * kLineEntryWords;
        const int16_t* h = pHalfLine_Char + CurrCharIndex * kLineEntryWords;
        const int base = (b[1] + b[3]) / 2, half = (h[1] + h[3]) / 2;
        desc = RectBottom_Word - base;
        mid = base - half;
        asc = half - RectTop_Word;
    }
    return (4 * asc > mid || 4 * desc > mid) && 2 * mid > asc && 2 * mid > desc && asc <= 4 * desc &&
           desc <= 4 * asc;
}
#endif

namespace {

bool is_digit(uint16_t c) {
    return c >= '0' && c <= '9';
}

// The text of one code: a multi-letter string, or its bytes.
int append_code(const WordSegParam& param, uint16_t c, char* text, int w) {
    if (c >= 256 && c < 256 + kMultiLetterEntries) {
        const char* s = param.multiLetterStrings[c - 256];
        for (int k = 0; k < 5 && s[k] != 0 && w < kTextCapacity - 1; ++k)
            text[w++] = s[k];
        return w;
    }
    if (kEnglishBuild && (c >> 8) != 0 && w < kTextCapacity - 2) text[w++] = static_cast<char>(c >> 8);
    if (w < kTextCapacity - 1) text[w++] = static_cast<char>(c & 0xFF);
    return w;
}

int16_t lookup(WordSegParam& param, const char* text, const uint8_t* userTable, int mode, uint8_t* attr) {
    if (mode == 1) return isStringInDict(param.handle, text, userTable, attr);
    return isPrefixStringInDict(&param, text, userTable, attr);
}

#if HWR_IS_ENGLISH
int stroke_surcharge(const WordSegParam& param, int x, uint16_t c) {
    const SegBlock& b = param.blocks[x];
    const int s = block_length(x);
    int16_t rf[4], rl[4];
    const int runs = StrokeRuns(param, block_first(x), s, rf, rl, 4);
    const int expected = DefaultStrokeNum(c) < 0 ? runs : DefaultStrokeNum(c);
    const int d = runs - expected;
    const int F = b.mergeWide, G = b.mergeSeparate;
    if (d <= 0 || (d == 1 && F != 1)) {
        if (F != 0 && G == 0) return s * 20;
        if (F != 0 && G != 0) return s * 50;
        return 0;
    }
    if (d == 1) return 15 + 40;
    if (d == 2) return 30 + (F != 0 ? 80 : 0);
    return 25 * d + (F != 0 ? 40 * d : 0);
}
#endif

}  // namespace

bool DotsPlaced(const WordSegParam& param, const int16_t* positions, int n) {
    if (param.deferMultiCount < 1 || param.deferCount < 1) return true;
    for (int d = 0; d < param.deferCount && d < kMaxDeferRecords; ++d) {
        const DeferStroke& D = param.deferStrokes[d];
        if (!D.taken) continue;
        bool found = false;
        for (int p = 0; p < n && !found; ++p)
            found = positions[p] >= D.minOrder && positions[p] <= D.maxOrder;
        if (!found) return false;
    }
    return true;
}

bool OwnsTakenDot(const WordSegParam& param, int position) {
    if (param.deferMultiCount < 1 || param.deferCount < 1) return false;
    for (int d = 0; d < param.deferCount && d < kMaxDeferRecords; ++d) {
        const DeferStroke& D = param.deferStrokes[d];
        if (D.taken && position >= D.minOrder && position <= D.maxOrder) return true;
    }
    return false;
}

int InsertDictHit(DictHit* hits, int count, int32_t cost, uint16_t attr, int n, const int16_t* selectors,
                  bool newerFirst) {
    int i = count - 1;
    for (; i >= 0; --i) {
        if (newerFirst ? cost > hits[i].cost : cost >= hits[i].cost) break;
        if (newerFirst && cost == hits[i].cost && hits[i].blockCount == n &&
            std::equal(selectors, selectors + n, hits[i].selectors))
            return count;
    }
    if (i == kMaxDictHits - 1) return count;
    for (int j = std::min(count, kMaxDictHits - 1); j > i + 1; --j)
        hits[j] = hits[j - 1];
    DictHit& h = hits[i + 1];
    h.cost = cost;
    h.dictAttr = attr;
    h.blockCount = static_cast<int16_t>(n);
    std::copy(selectors, selectors + n, h.selectors);
    return std::min(count + 1, kMaxDictHits);
}

int GetPathStringCost(WordSegParam& param, const int16_t* path, int n, const int16_t (*sets)[kCandSetWords],
                      int mode, DictHit* hits) {
    int count = 0;
    if (n > kMaxStringBlocks || n <= 0) return 0;
    const uint8_t* userTable = nullptr;
    uint8_t* userDict = GetUserDictPointer(param.handle);
    if (GetUserDictMode(param.handle) != 0 && userDict != nullptr && VerifyUserDict(userDict))
        userTable = userDict + 12;

    CandidateOdometer od(sets, n);
    const int64_t gate = static_cast<int64_t>(param.bestPathCost) * 145;
    // What each acceptable candidate of each block adds to a combination's cost, reckoned once: its
    // distance weighted by the block's segments and, in the sentence mode, its stroke-count surcharge.
    int32_t candidateCost[kMaxStringBlocks][kCandSetWords];
    for (int i = 0; i < n; ++i) {
        const SegBlock& b = param.blocks[path[i]];
        const int L = block_length(path[i]);
        for (int j = 0; j < sets[i][0] && j < kCandSetWords - 1; ++j) {
            const int k = sets[i][1 + j];
            candidateCost[i][j] = L * static_cast<int32_t>(b.candDist[k]);
#if HWR_IS_ENGLISH
            if (bAllowDiff != 0) candidateCost[i][j] += stroke_surcharge(param, path[i], b.candCode[k]);
#endif
        }
    }
    for (;;) {
        uint16_t codes[kMaxStringBlocks + 1];
        int16_t variants[kMaxStringBlocks + 1], selectors[kSegColumns];
        int16_t starts[kMaxStringBlocks + 1];
        int16_t dots[kDotPositions];
        int16_t substitutes[kMaxStringBlocks];
        int dotCount = 0;
        char text[kTextCapacity];
        int w = 0;
        int32_t cost = 0;
        bool dropped = false, multi = false;
        for (int i = 0; i < n; ++i) {
            const int k = od.entry(i);
            const SegBlock& b = param.blocks[path[i]];
            const uint16_t c = b.candCode[k];
            if (n > 1 && is_digit(c)) {
                dropped = true;
                break;
            }
            codes[i] = c;
            variants[i] = b.candVariant[k];
            selectors[i] = static_cast<int16_t>(k);
            starts[i] = static_cast<int16_t>(w + 1);
            multi = multi || (c >= 256 && c < 256 + kMultiLetterEntries);
            w = append_code(param, c, text, w);
            cost += candidateCost[i][od.counter[i]];
            substitutes[i] = static_cast<int16_t>(NoteDotLetter(param, path[i], k, dots, &dotCount));
        }
        if (dropped) {
            if (!od.advance()) break;
            continue;
        }
        codes[n] = 0;
        text[w] = 0;
        const bool dotsOk = DotsPlaced(param, dots, dotCount);
        if (cost >= param.segmentCount * 700 || static_cast<int64_t>(cost) * 100 >= gate) {
            if (!od.skip_at(od.lastAdvanced)) break;
            continue;
        }
        uint8_t attr = 0;
        int16_t r = lookup(param, text, userTable, mode, &attr);
#if HWR_IS_ENGLISH
        // A word read on its own through the word API is not retried: the retry's lookups would take a
        // third to two fifths of its time, for one real word more in 420 (word_driver.cpp).
        if (mode == 1 && bAllowDiff != 0 && bWordAlone == 0 && r > 0 && w > 4) {
            // One confusable letter replaced at a time; a letter that is a whole block's text only. No word
            // of this length begins with the text's first r letters, so only a letter among them may be
            // replaced.
            bool found = false;
            for (int p = 0; p < n && !found && starts[p] <= r; ++p) {
                if (starts[p] - 1 >= w || (p + 1 < n ? starts[p + 1] : w + 1) - starts[p] != 1) continue;
                char& ch = text[starts[p] - 1];
                const char saved = ch;
                for (int q = 0; Confuse1_1[q].from != 0 && !found; ++q) {
                    if (saved != Confuse1_1[q].from) continue;
                    ch = static_cast<char>(Confuse1_1[q].to);
                    uint8_t a2 = 0;
                    if (lookup(param, text, userTable, mode, &a2) == 0) {
                        found = true;
                        attr = a2;
                        cost += w < 7 ? kRetryShortCost : kRetryLongCost;
                        selectors[p] = static_cast<int16_t>(Confuse1_1[q].to);
                        codes[p] = static_cast<uint16_t>(Confuse1_1[q].to);
                    } else {
                        ch = saved;
                    }
                }
            }
            if (found) r = 0;
        }
#endif
        if (r < 0) break;
        if (r > 0) {
            int p = r;
            if (multi) {
                p = n;
                for (int u = 0; u < n; ++u)
                    if (starts[u] > r) {
                        p = u;
                        break;
                    }
            }
            if (!od.skip_at(p)) break;
            continue;
        }
        if (dotsOk && isLegalStr(param, path, n, codes) && isLegalStr1(param, path, n, codes, variants)) {
#if HWR_IS_ENGLISH
            if (HeightPenaltyApplies()) cost += GetVerifyStrCost(param, path, n, text);
#else
            cost += GetVerifyStrCost(param, path, n, text);
#endif
            // The small letter takes a stem's place only where a dot taken out of the word may belong;
            // without one, a stem read as a capital stays one (a capital at a word's start most of all).
            for (int i = 0; i < n; ++i)
                if (substitutes[i] >= 0 && OwnsTakenDot(param, block_first(path[i])))
                    selectors[i] = substitutes[i];
            count = InsertDictHit(hits, count, cost, attr, n, selectors, false);
        }
        if (!od.advance()) break;
    }
    if (mode != 1) return count;
#if HWR_IS_ENGLISH
    const int32_t saved = bAllowDiff;
    bAllowDiff = 0;
    count = GetPathSuffixStrCost(param, path, n, sets, count, hits);
    bAllowDiff = saved;
    return count;
#else
    return GetPathSuffixStrCost(param, path, n, sets, count, hits);
#endif
}

HWR_NAMESPACE_END

// Suffix forms of a path string: the letters of an English ending fixed in the path's last blocks, the
// stem enumerated like the whole-word search, and stem plus ending asked of the base-form search.
#include <hwrkernel/english_dictionary.h>

#include <algorithm>
#include <vector>

#include "dictionary_search.h"
#include "word_strings.h"

HWR_NAMESPACE_BEGIN
namespace {

constexpr int kMaxEnding = 5;

struct Ending {
    int stem;                 // blocks of the stem
    int entries[kMaxEnding];  // entry numbers of positions stem .. n-1
};

uint16_t lower(uint16_t c) {
    return c >= 'A' && c <= 'Z' ? static_cast<uint16_t>(c + 32) : c;
}

int16_t base_form(WordSegParam& param, const char* text, uint8_t* attr) {
#if HWR_IS_ENGLISH
    return PrototypeSearch(param.handle, text, attr);
#else
    const uint8_t* dict = GetConstantPointer(param.handle, "DictEng");
    return PrototypeSearch(dict, dict, text, attr);
#endif
}

// The departure (the first letter position that no word continues) of a stem's letters but its last,
// among the words as long as a base of the stem can be (one letter shorter to one longer); -1 when
// they begin such a word, or are too few to tell.
int16_t stem_departure(WordSegParam& param, const char* text, int stemLength) {
    const int length = stemLength - 1;
    if (length < 2) return -1;
    char letters[kTextCapacity];
    std::copy(text, text + length, letters);
    letters[length] = 0;
    const int16_t p = SearchPrefixOfLengths(MainDictionary(param.handle), letters, length, stemLength + 1);
    return p > 0 ? p : -1;
}

}  // namespace

int GetPathSuffixStrCost(WordSegParam& param, const int16_t* path, int n,
                         const int16_t (*sets)[kCandSetWords], int count, DictHit* hits) {
    if (n < 3) return count;
    auto code_of = [&](int j, int e) { return param.blocks[path[j]].candCode[sets[j][1 + e]]; };
    // The last entry of block j whose lower-cased code is `letter`, -1 when none (positions 2 and up).
    auto entry = [&](int j, char letter) {
        if (j < 2 || j < n - 4 || j >= n) return -1;
        int found = -1;
        for (int e = 0; e < sets[j][0]; ++e)
            if (lower(code_of(j, e)) == static_cast<uint8_t>(letter)) found = e;
        return found;
    };
    std::vector<Ending> endings;
    auto add = [&](int stem, std::initializer_list<int> es) {
        Ending end{stem, {}};
        int k = 0;
        for (int e : es) {
            if (e < 0) return;
            end.entries[k++] = e;
        }
        endings.push_back(end);
    };
    const int s1 = entry(n - 1, 's'), a1 = entry(n - 1, '\''), d1 = entry(n - 1, 'd'), r1 = entry(n - 1, 'r'),
              y1 = entry(n - 1, 'y'), t1 = entry(n - 1, 't'), g1 = entry(n - 1, 'g'), e1 = entry(n - 1, 'e');
    const int e2 = entry(n - 2, 'e'), s2 = entry(n - 2, 's'), a2 = entry(n - 2, '\''), l2 = entry(n - 2, 'l'),
              n2 = entry(n - 2, 'n');
    const int e3 = entry(n - 3, 'e'), i3 = entry(n - 3, 'i'), b3 = entry(n - 3, 'b');
    const int a4 = entry(n - 4, 'a'), i4 = entry(n - 4, 'i');
    add(n - 1, {s1});
    if (a1 >= 0 && s2 >= 0)
        add(n - 2, {s2, a1});
    else if (s1 >= 0 && a2 >= 0 && e2 < 0)
        add(n - 2, {a2, s1});
    add(n - 2, {e2, d1});
    add(n - 2, {e2, r1});
    add(n - 2, {e2, s1});
    add(n - 2, {l2, y1});
    add(n - 3, {e3, s2, t1});
    if (e2 >= 0 && d1 >= 0) add(n - 3, {i3, e2, d1});
    if (e2 >= 0 && r1 >= 0) add(n - 3, {i3, e2, r1});
    if (e2 >= 0 && s1 >= 0) add(n - 3, {i3, e2, s1});
    add(n - 3, {i3, n2, g1});
    add(n - 4, {a4, b3, l2, e1});
    if (e3 >= 0 && s2 >= 0 && t1 >= 0) add(n - 4, {i4, e3, s2, t1});
    // A doubled consonant before the ending: its letter among the entries of the block before.
    auto doubled = [&](int j, int stem, std::initializer_list<int> rest) {
        for (int e = 0; e < sets[j][0]; ++e)
            for (int f = 0; f < sets[j - 1][0]; ++f)
                if (lower(code_of(j - 1, f)) == lower(code_of(j, e))) {
                    std::vector<int> es = {f, e};
                    es.insert(es.end(), rest.begin(), rest.end());
                    Ending end{stem, {}};
                    std::copy(es.begin(), es.end(), end.entries);
                    endings.push_back(end);
                    break;
                }
    };
    if (e2 >= 0 && d1 >= 0 && n > 5) doubled(n - 3, n - 4, {e2, d1});
    if (i3 >= 0 && n2 >= 0 && g1 >= 0 && n > 6) doubled(n - 4, n - 5, {i3, n2, g1});

    const int64_t gate = static_cast<int64_t>(param.bestPathCost) * 145;
    for (const Ending& end : endings) {
        const int m = end.stem;
        if (m > kMaxStringBlocks || m < 1) continue;
        int16_t selectors[kSegColumns];
        uint16_t codes[kSegColumns + 1];
        int16_t variants[kSegColumns + 1];
        char endingText[kMaxEnding * 5 + 1];
        int ew = 0;
        int32_t endingCost = kEnglishBuild ? 100 : 0;
        int16_t endDots[kDotPositions];
        int16_t substitutes[kSegColumns];
        int endDotCount = 0;
        for (int j = m; j < n; ++j) {
            const int k = sets[j][1 + end.entries[j - m]];
            const SegBlock& b = param.blocks[path[j]];
            selectors[j] = static_cast<int16_t>(k);
            codes[j] = b.candCode[k];
            variants[j] = b.candVariant[k];
            endingText[ew++] = static_cast<char>(b.candCode[k] & 0xFF);
            endingCost +=
                block_length(path[j]) * static_cast<int32_t>(b.candDist[k]) + (kEnglishBuild ? 20 * k : 0);
            substitutes[j] = static_cast<int16_t>(NoteDotLetter(param, path[j], k, endDots, &endDotCount));
        }
        endingText[ew] = 0;
        codes[n] = 0;
        CandidateOdometer od(sets, m);
        for (;;) {
            char text[kTextCapacity];
            int16_t starts[kSegColumns];
            int16_t dots[kDotPositions];
            int dotCount = endDotCount, w = 0;
            std::copy(endDots, endDots + endDotCount, dots);
            int32_t cost = endingCost;
            bool dropped = false, multi = false;
            for (int i = 0; i < m; ++i) {
                const int k = od.entry(i);
                const SegBlock& b = param.blocks[path[i]];
                const uint16_t c = b.candCode[k];
                if (m >= 2 && c >= '0' && c <= '9') {
                    dropped = true;
                    break;
                }
                codes[i] = c;
                variants[i] = b.candVariant[k];
                selectors[i] = static_cast<int16_t>(k);
                starts[i] = static_cast<int16_t>(w + 1);
                if (c >= 256 && c < 256 + kMultiLetterEntries) {
                    multi = true;
                    const char* s = param.multiLetterStrings[c - 256];
                    for (int q = 0; q < 5 && s[q] != 0; ++q)
                        text[w++] = s[q];
                } else {
                    text[w++] = static_cast<char>(c & 0xFF);
                }
                cost += block_length(path[i]) * static_cast<int32_t>(b.candDist[k]) +
                        (kEnglishBuild ? 20 * k : 0);
                substitutes[i] = static_cast<int16_t>(NoteDotLetter(param, path[i], k, dots, &dotCount));
            }
            if (dropped) {
                if (!od.advance()) break;
                continue;
            }
            const int stemLength = w;
            for (int q = 0; q < ew; ++q)
                text[w++] = endingText[q];
            text[w] = 0;
            const bool dotsOk = DotsPlaced(param, dots, dotCount);
            if (cost >= param.segmentCount * 700 || static_cast<int64_t>(cost) * 100 >= gate) {
                if (!od.skip_at(od.lastAdvanced)) break;
                continue;
            }
            uint8_t attr = 0;
            int16_t r = base_form(param, text, &attr);
            // No rule of the ending fits this spelling ("sluing" has no base to ask for), which says
            // nothing of the stems after it: those that share its letters but the last, which every
            // base keeps, are passed over together when those letters begin no word.
            if (r < 0) r = stem_departure(param, text, stemLength);
            if (r < 0) {
                if (!od.advance()) break;
                continue;
            }
            if (r > 0) {
                int p = r;
                if (multi) {
                    p = m;
                    for (int u = 0; u < m; ++u)
                        if (starts[u] > r) {
                            p = u;
                            break;
                        }
                }
                if (!od.skip_at(std::min(p, m))) break;
                continue;
            }
            if (dotsOk && isLegalStr(param, path, n, codes) && isLegalStr1(param, path, n, codes, variants)) {
#if HWR_IS_ENGLISH
                if (HeightPenaltyApplies()) cost += GetVerifyStrCost(param, path, n, text);
#else
                cost += GetVerifyStrCost(param, path, n, text);
#endif
                // The small letter of a stem read as a capital, as in the whole-word search.
                int16_t chosen[kSegColumns];
                std::copy(selectors, selectors + n, chosen);
                for (int i = 0; i < n; ++i)
                    if (substitutes[i] >= 0 && OwnsTakenDot(param, block_first(path[i])))
                        chosen[i] = substitutes[i];
                count = InsertDictHit(hits, count, cost, attr, n, chosen, true);
            }
            if (!od.advance()) break;
        }
    }
    return count;
}

HWR_NAMESPACE_END

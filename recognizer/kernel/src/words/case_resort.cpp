// Case check and resort of a word's candidates: the letters of each candidate agree in case, a first
// letter whose cases look alike takes its case from the heights, and the list gets its final order with
// a dictionary word, a prefix completion and the best raw path each near the front.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kernel/common/char_layout.h"
#include "word_bridge.h"
#include "word_stages.h"
#include "word_strings.h"

HWR_NAMESPACE_BEGIN

namespace {

#if HWR_IS_ENGLISH
// The bonus of a dictionary word by its frequency class (the dictionary's attribute byte, smaller for a
// commoner word) when the list's first word is chosen among the dictionary words: this many distance
// units over the class plus one, and at most the cap, in distance units.
constexpr int32_t kFrequencyBonus = 1200;
constexpr int32_t kFrequencyBonusCap = 120;
#endif

bool is_upper(uint16_t c) {
    return c >= 'A' && c <= 'Z';
}
bool is_lower(uint16_t c) {
    return c >= 'a' && c <= 'z';
}
bool same_shape(uint16_t c) {
    return (is_upper(c) || is_lower(c)) && isSameShapeUpLo(c);
}

// Gives character j of the candidate the wanted code: by a candidate of its block, else by a force bit
// when the letter looks alike in both cases. The English build, whose selectors may be codes themselves,
// also writes a small letter its block does not offer: a capital among small letters is a small letter
// read in the wrong case (a bare stem read I in a block with no i), and a dictionary word matched it
// case-blind.
void want_code(WordSegParam& param, WordCandidate& cand, int j, uint16_t wanted, bool upper) {
    const SegBlock& b = param.blocks[cand.blocks[j]];
    for (int i = 0; i < b.candCount && i < kBlockCandidates; ++i)
        if (b.candCode[i] == wanted) {
            cand.selectors[j] = static_cast<int16_t>(i);
            return;
        }
    if (same_shape(wanted))
        cand.selectors[j] = static_cast<int16_t>(cand.selectors[j] | (upper ? 0x100 : 0x200));
    else if (kEnglishBuild && !upper)
        cand.selectors[j] = static_cast<int16_t>(wanted);
}

// The case of a first letter read K or k: a capital's arm starts at the top of its stem, a small
// letter's at the top of the word's small letters. 1 upper, -1 lower, 0 when the ink does not tell.
int k_case(WordSegParam& param, const WordCandidate& cand) {
    const int first = cand.blocks[0];
    int16_t runFirst[4], runLength[4];
    if (StrokeRuns(param, block_first(first), block_length(first), runFirst, runLength, 4) < 2) return 0;
    int16_t se[4];
    if (!GetStrokeStartEndZorvik(param.handle, param.segments[runFirst[1]].stroke, se)) return 0;
    const SegBlock& stem = param.blocks[block_index(runFirst[0], runLength[0])];
    const int arm = se[1] - stem.top;
    // The top of the small letters after it: the x-height line.
    int sum = 0, count = 0;
    for (int j = 1; j < cand.blockCount; ++j) {
        const SegBlock& b = param.blocks[cand.blocks[j]];
        const uint16_t a = CharLayout(SelectedCode(b, cand.selectors[j]));
        if ((a & 0x2) == 0 || (a & 0x4) != 0) continue;
        sum += b.top - stem.top;
        ++count;
    }
    if (count > 0) {
        const int xHeight = sum / count;
        if (xHeight > 0) return 2 * arm < xHeight ? 1 : -1;
    }
    // No small letter to measure by: the arm of a capital starts in the top sixth of its stem.
    return 6 * arm < stem.bottom - stem.top + 1 ? 1 : 0;
}

}  // namespace

void CheckUpperLower(WordSegParam& param) {
    for (int ci = 0; ci < param.candidateCount; ++ci) {
        WordCandidate& cand = param.candidates[ci];
        const int n = cand.blockCount;
        if (n <= 0) continue;
        int lowerCount = 0, upperCount = 0;
        for (int j = 0; j < n; ++j) {
            const uint16_t c = SelectedCode(param.blocks[cand.blocks[j]], cand.selectors[j]);
            if (same_shape(c)) continue;
            if (is_lower(c)) ++lowerCount;
            if (is_upper(c) && j > 0) ++upperCount;
        }
        const bool capitals = lowerCount < upperCount;
        for (int j = 1; j < n; ++j) {
            if (kEnglishBuild && (cand.selectors[j] & 0xFF) > 15) continue;
            const uint16_t c = SelectedCode(param.blocks[cand.blocks[j]], cand.selectors[j]);
            if (capitals && is_lower(c)) want_code(param, cand, j, static_cast<uint16_t>(c - 32), true);
            if (!capitals && is_upper(c)) want_code(param, cand, j, static_cast<uint16_t>(c + 32), false);
        }
        const uint16_t c0 = SelectedCode(param.blocks[cand.blocks[0]], cand.selectors[0]);
        if (!same_shape(c0)) continue;
        const SegBlock& B0 = param.blocks[cand.blocks[0]];
        const int H0 = B0.bottom - B0.top + 1, T0 = B0.top;
        int decision = 0;  // 1 upper, -1 lower, 0 keep
        if (capitals) {
            decision = 1;
        } else if (c0 == 'K' || c0 == 'k') {
            decision = k_case(param, cand);
        } else if (n == 1) {
            decision = -1;
        } else {
            int j = 1;
            for (; j < n; ++j) {
                const uint16_t c = SelectedCode(param.blocks[cand.blocks[j]], cand.selectors[j]);
                if (is_lower(c) && c != 'i' && c != 't') break;
            }
            if (j == n) {
                const SegBlock& B1 = param.blocks[cand.blocks[1]];
                const int H1 = B1.bottom - B1.top + 1;
                decision = 10 * H0 > 18 * H1 && 10 * (B1.top - T0) > 6 * H1 ? 1 : -1;
            } else {
                const SegBlock& Bj = param.blocks[cand.blocks[j]];
                const int Hj = Bj.bottom - Bj.top + 1, Tj = Bj.top;
                const uint16_t a = CharLayout(SelectedCode(Bj, cand.selectors[j]));
                if ((a & 0x2) && 10 * H0 > 17 * Hj && 10 * (Tj - T0) > 6 * Hj)
                    decision = 1;
                else if ((a & 0x4) && 10 * H0 > 8 * Hj && 4 * std::abs(Tj - T0) < Hj)
                    decision = 1;
                else if (a & 0x8)
                    decision = 10 * (Tj - T0) <= 3 * H0 ? -1 : 1;
                else
                    decision = -1;
            }
        }
        if (decision == 1 && is_lower(c0)) want_code(param, cand, 0, static_cast<uint16_t>(c0 - 32), true);
        if (decision == -1 && is_upper(c0)) want_code(param, cand, 0, static_cast<uint16_t>(c0 + 32), false);
    }
}

void ResortResult(WordSegParam& param) {
    const int n = param.candidateCount, D = param.dictWordCount, P = param.prefixWordCount,
              S = param.segmentCount;
    WordCandidate* c = param.candidates;
    if (n <= 0) return;
    if (D > 1) {
        const int32_t limit = c[0].cost + 20 * S;
        int best = 0;
        int32_t bestScore = 0;
        for (int i = 0; i < D && i < n && c[i].cost <= limit; ++i) {
#if HWR_IS_ENGLISH
            const int32_t score =
                c[i].cost - std::min(kFrequencyBonus / (c[i].source + 1), kFrequencyBonusCap);
#else
            const int32_t score = c[i].cost + S * VerifyPathStr(param, c[i]);
#endif
            if (i == 0 || score < bestScore) {
                best = i;
                bestScore = score;
            }
        }
        std::swap(c[0], c[best]);
    }
    for (int i = D; i < D + P && i < n; ++i)
        c[i].cost += 10 * S;
    bool numeric = false;
    if (n > D + P) {
        char text[kTextCapacity];
        WordCandidate& first = c[D + P];
        GetPathStr(param, first.blocks, first.selectors, first.blockCount, text);
        numeric = true;
        for (const char* p = text; *p; ++p)
            numeric = numeric && *p >= '0' && *p <= '9';
        if (!numeric) first.cost += 20 * S;
        for (int i = D + P + 1; i < n; ++i)
            c[i].cost += 20 * S;
    }
    if (P > 0 && D > 0) std::swap(c[1], c[D]);
    if (n > D + P && (D > 0 || P > 0)) {
        const int k = D > 0 && P > 0 ? 2 : 1;
        std::swap(c[k], c[D + P]);
        if (numeric && c[k].cost <= c[0].cost) std::swap(c[0], c[k]);
    }
    const int F = (D > 0) + (P > 0) + (n > D + P);
    for (int i = F + 1; i < n; ++i) {
        const WordCandidate moving = c[i];
        int j = i - 1;
        while (j >= F && c[j].cost > moving.cost) {
            c[j + 1] = c[j];
            --j;
        }
        c[j + 1] = moving;
    }
}

HWR_NAMESPACE_END

// String legality and height verification of a candidate word: consistent letter case, punctuation at
// the word's edges, three known confusions against the ink, and a charge for neighbouring letters whose
// boxes do not sit in their zones.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "word_bridge.h"
#include "word_strings.h"

// Tests the spelling of a candidate word against the ink of its blocks in two independent ways.
// isLegalStr is a veto, returning 0 at the first broken rule on letter case, stroke runs, edge
// punctuation or confusable shapes. GetVerifyStrCost refuses nothing but adds a charge for each
// badly placed pair of neighbours, and VerifyPathStr spells a candidate to feed it. In both, y
// grows downwards, so a larger top means a lower letter.
HWR_NAMESPACE_BEGIN
namespace {

constexpr int kScanCandidates = 10;

bool same_shape(uint16_t c) {
    return c < 128 && c != 0 && isSameShapeUpLo(c);
}
bool is_upper(uint16_t c) {
    return c >= 'A' && c <= 'Z';
}
bool is_lower(uint16_t c) {
    return c >= 'a' && c <= 'z';
}
uint16_t other_case(uint16_t c) {
    return is_upper(c) ? static_cast<uint16_t>(c + 32) : static_cast<uint16_t>(c - 32);
}

// Looks only at the leading candidates and stops at the first distance above 800, so a code listed
// after that one counts as not offered.
bool block_offers(const SegBlock& b, uint16_t code) {
    for (int i = 0; i < std::min<int>(b.candCount, kScanCandidates); ++i) {
        if (b.candDist[i] > 800) break;
        if (b.candCode[i] == code) return true;
    }
    return false;
}

// A tie counts as not nearer.
bool nearer(int v, int a, int b) {
    return std::abs(v - a) < std::abs(v - b);
}

bool ring(uint16_t c) {
    return c == '0' || c == 'O' || c == 'o' || c == 0x25CB || c == 0x3002;
}

}  // namespace

int isLegalStr(WordSegParam& param, const int16_t* path, int n, const uint16_t* codes) {
    if (n > 1) {
        int upper = 0, lowerCount = 0;
        // Letter 0 is skipped so that a capital initial does not clash with small letters after
        // it. A letter counts only when its two cases look different and its block does not offer
        // the other case, since otherwise its case is open.
        for (int k = 1; k < n; ++k) {
            const uint16_t c = codes[k];
            if (!(is_upper(c) || is_lower(c)) || same_shape(c)) continue;
            if (block_offers(param.blocks[path[k]], other_case(c))) continue;
            if (is_upper(c))
                ++upper;
            else
                ++lowerCount;
        }
        if (!kEnglishBuild && upper > 0 && lowerCount > 0) return 0;
        // A small first letter with a later capital, as in "hEllo", is refused when neither case
        // is in doubt.
        if (upper > 0 && is_lower(codes[0]) && !same_shape(codes[0]) &&
            !block_offers(param.blocks[path[0]], other_case(codes[0])))
            return 0;
    }
    for (int i = 0; i < n; ++i) {
        const uint16_t c = codes[i], prev = i > 0 ? codes[i - 1] : 0;
        const int x = path[i], s = block_first(x), L = block_length(x);
        int16_t rf[5], rl[5];
        const int runs = StrokeRuns(param, s, L, rf, rl, 5);
        if (runs >= 5) return 0;
        // These limits apply only to the two ends of a longer word: a single symbol and symbols
        // inside the word pass.
        if (n > 1 && isSymbol(c)) {
            if (i == 0 && !(c == '\'' || c == '"' || c == '(')) return 0;
            if (i == n - 1 && !(c == '\'' || c == '"' || c == ')')) return 0;
        }
        if (runs != 1) continue;
        const SegBlock& B = param.blocks[x];
        const int h = B.bottom - B.top;
        const bool afterStem = prev == 'I' || prev == 'l';
        if (s > 0 && afterStem && (ring(c) || c == 'P' || c == 'p' || c == 'Q' || c == 'q')) {
            const SegBlock& P = param.blocks[x - 1];
            int16_t se[4];
            // The block's own stroke.
            const bool read =
                GetStrokeStartEndZorvik(param.handle, param.segments[s].stroke, se) && se[1] < se[3];
            // The end point is used only through nearMid, which is false unless the stroke was
            // read and ends lower than it starts.
            const int ex = se[2], ey = se[3];
            const bool lowInPrev = nearer(B.bottom, (P.top + P.bottom) / 2, P.bottom);
            const bool nearMid = read && nearer(ex, (B.left + B.right) / 2, B.right);
            // The last condition asks that the stroke end in the lowest fifth of its box: for a
            // box from 0 to 49 it must end at 40 or lower.
            if (ring(c) && lowInPrev && nearMid && 5 * (B.bottom - ey) < h + 1) return 0;
            if (!ring(c) && nearMid) {
                if (lowInPrev) return 0;
                if (n == 2 && prev == 'I' && c == 'q') return 0;
            }
        }
        if (c == '`' && i + 1 < n) {
            const SegBlock& next = param.blocks[path[i + 1]];
            // The sum compares the next block's middle with this block's bottom without halving.
            // With this bottom at 30 and the next block from 10 to 40, 50 < 60 refuses the string,
            // as the mark reaches below its neighbour's middle.
            if (next.top + next.bottom < 2 * B.bottom) return 0;
        }
    }
    return 1;
}

int isLegalStr1(WordSegParam&, const int16_t*, int, const uint16_t*, const int16_t*) {
    return 1;
}

// Byte i of the text is judged with block i, and each charged pair costs 50, so five letters cost
// at most 200. The attribute bits 1, 2 and 4 choose which comparison a pair gets.
int16_t GetVerifyStrCost(WordSegParam& param, const int16_t* path, int n, const char* text) {
    if (n < 2) return 0;
    int cost = 0;
    for (int i = 0; i + 1 < n && text[i] != 0 && text[i + 1] != 0; ++i) {
        const uint16_t c1 = static_cast<uint8_t>(text[i]), c2 = static_cast<uint8_t>(text[i + 1]);
        const uint16_t A1 = GetCodeAttr(c1), A2 = GetCodeAttr(c2);
        const SegBlock &b1 = param.blocks[path[i]], &b2 = param.blocks[path[i + 1]];
        const int T1 = b1.top, T2 = b2.top, H1 = b1.bottom - T1 + 1, H2 = b2.bottom - T2 + 1;
        const int Hm = std::max(H1, H2);
        // A first letter a, m or n is let off the comparisons in the two branches that test this
        // flag.
        const bool exempt = i == 0 && (c1 == 'a' || c1 == 'm' || c1 == 'n');
        const bool s1 = A1 & 1, s2 = A2 & 1, x1 = A1 & 2, x2 = A2 & 2, t1 = A1 & 4, t2 = A2 & 4;
        bool charge = false;
        if (s1) {
            if (x2 && !s2)
                charge = i > 0 && 10 * (T2 - T1) > 5 * Hm;
            else if (s2)
                charge = 10 * (T1 - T2) > 5 * Hm || (i > 0 && 10 * (T2 - T1) > 5 * Hm);
        } else if (!s2 && !exempt) {
            // Letters of the same class may differ by up to half the taller height at the top and
            // 65 percent at the bottom: with heights of 40, tops 20 apart pass and 21 are charged.
            // In a mixed pair the bit 2 letter must start lower by a fifth of its height, or a
            // tenth beside a t; at height 30 that is 6 or 3.
            if ((x1 && x2) || (t1 && t2))
                charge = 10 * std::abs(T1 - T2) > 5 * Hm || 100 * std::abs(b1.bottom - b2.bottom) > 65 * Hm;
            else if (t1 && x2 && c1 != 'i')
                charge = c1 == 't' ? 10 * (T2 - T1) < H2 : 10 * (T2 - T1) < 2 * H2;
            else if (x1 && t2 && c2 != 'i')
                charge = c2 == 't' ? 10 * (T1 - T2) < H1 : 10 * (T1 - T2) < 2 * H1;
        } else if (s2 && !exempt) {
            if (x1)
                charge = 10 * (T2 - T1) > 5 * Hm;
            else if (t1 && c1 != 'i')
                charge = c1 == 't' ? 10 * (T2 - T1) < H2 : 10 * (T2 - T1) < 2 * H2;
        }
        if (charge) cost += 50;
    }
    return static_cast<int16_t>(cost);
}

int16_t VerifyPathStr(WordSegParam& param, const WordCandidate& candidate) {
    char text[kTextCapacity];
    GetPathStr(param, candidate.blocks, candidate.selectors, candidate.blockCount, text);
    return GetVerifyStrCost(param, candidate.blocks, candidate.blockCount, text);
}

HWR_NAMESPACE_END

// The whole-word symbol check: the ink of a short word read once more as one character, its reading kept
// as the symbol block, and its suitable candidates merged into the word list by cost.
#include <hwrkernel/hwr_api.h>

#include <algorithm>
#include <cstring>

#include "word_bridge.h"
#include "word_stages.h"
#include "word_strings.h"

HWR_NAMESPACE_BEGIN
namespace {

constexpr int kSymbolCandidates = 10;
constexpr int kListRoom = 10;

void set_type(HWRData* handle, int32_t type) {
    HWR_EXPORT(QZHWRSetType)(handle, static_cast<uint32_t>(type));
}

// Copies the recogniser's output into the symbol block; false when it read nothing.
bool copy_symbol(WordSegParam& param, const int16_t* out, SegBlock& b) {
    if (out == nullptr || out[4] <= 0) return false;
    b.left = out[0];
    b.top = out[1];
    b.right = out[2];
    b.bottom = out[3];
    int r = 5, k = 0;
    for (int g = 0; g < out[4] && k < kSymbolCandidates; ++g) {
        uint16_t code = static_cast<uint16_t>(out[r]);
        b.candVariant[k] = out[r + 1];
        b.candDist[k] = static_cast<uint16_t>(out[r + 2]);
        b.candRecord[k] = out[r + 3];
        r += 4;
        if (code == 0xFFFE) {
            char text[6] = {};
            int len = 0;
            for (; out[r] != 0; ++r)
                if (len < 5) text[len++] = static_cast<char>(out[r] & 0xFF);
            ++r;
            if (param.multiLetterCount < kMultiLetterEntries) {
                std::memcpy(param.multiLetterStrings[param.multiLetterCount], text, 6);
                code = static_cast<uint16_t>(256 + param.multiLetterCount++);
            }
        }
        b.candCode[k++] = code;
    }
    b.candCount = static_cast<uint16_t>(k);
    b.score = k > 0 ? b.candDist[0] : 5000;
    return k > 0;
}

}  // namespace

void RecogSymbol(WordSegParam& param) {
    const int S = param.segmentCount;
    if (S > 4 || S <= 0 || param.symbolBlock == nullptr) return;
    if (param.strokeCount > 1)
        for (int i = 0; i + 1 < S; ++i)
            if (param.segments[i].stroke > param.segments[i + 1].stroke) return;
    int32_t type = param.recogType;
    if (type & 0x78) type |= 0x78;
    if ((type & 0xF8) == 0) return;
    set_type(param.handle, type);
    SegBlock& sym = *param.symbolBlock;
    const int16_t* out = RecognizeForZorvik(param, 0, static_cast<int16_t>(param.strokeCount));
    if (!copy_symbol(param, out, sym)) {
        set_type(param.handle, param.recogType);
        return;
    }
    // Capital I written as two pieces.
    if (S == 2 && sym.candVariant[0] >= 0) {
        const uint16_t c = sym.candCode[0];
        const int v = SeqMapping(param, sym.candVariant[0]);
        const bool applies = (c == 'l' && (v == 0xCD52 || v == 0x7C95)) || (c == 'e' && v == 0xCD44) ||
                             (c == 'I' && v == 0xCD4D);
        const SegBlock &B0 = param.blocks[0], &B1 = param.blocks[1];
        if (applies && B0.candCount > 0 && B1.candCount > 0 && B0.candVariant[0] > 0 &&
            B1.candVariant[0] > 0) {
            const uint16_t c0 = B0.candCode[0], c1 = B1.candCode[0];
            const int v0 = SeqMapping(param, B0.candVariant[0]), v1 = SeqMapping(param, B1.candVariant[0]);
            const bool firstOk = ((c0 == 'S' || c0 == 's') && (v0 == 0xCD60 || v0 == 0x7C99)) || c0 == 'r';
            const bool secondOk = c1 == 'C' || c1 == 'c' || c1 == 'e' ||
                                  ((c1 == '1' || c1 == 'l') && (v1 == 0xCD52 || v1 == 0x7C95));
            const int h0 = B0.bottom - B0.top + 1, h1 = B1.bottom - B1.top + 1;
            if (firstOk && secondOk && B1.right - B1.left < B1.bottom - B1.top && 10 * h1 > 15 * h0) {
                const int d = std::min<int>(sym.candDist[0], (B0.score + B1.score) / 2) - 50;
                InsertCand2(sym, 'I', 0, static_cast<uint16_t>(std::max(d, 0)));
            }
        }
    }
    WordCandidate* list = param.candidates;
    int n = param.candidateCount;
    bool inserted = false;
    for (int g = 0; g < sym.candCount; ++g) {
        int32_t t = S * static_cast<int32_t>(sym.candDist[g]);
        if (t > S * 550) break;
        if (n >= kListRoom && t >= list[n - 1].cost) break;
        const uint16_t code = sym.candCode[g];
        // A multi-character reading the full string table could not hold would print as junk.
        if (code == 0xFFFE) continue;
        bool take;
        // The first symbol reading is let into the list ahead of its last entry, but never ahead of the
        // word's best reading by that alone: a list of one reading would otherwise always lose it to
        // the whole ink read as one letter ("cod" read "d" at twice its cost).
        if (!inserted && n > 0 && t >= list[std::min(n - 1, 9)].cost)
            t = std::max(list[std::min(n - 1, 9)].cost - 1, list[0].cost);
        if (!inserted && code >= 0x21 && code <= 0x7F)
            take = true;
        else if (isSymbol(code))
            take = true;
        else if (code >= 0x21)
            take = false;
        else
            take = g == 0;
        if (!take) continue;
        int place = 0;
        while (place < n && list[place].cost <= t)
            ++place;
        if (place >= kListRoom) continue;
        for (int j = std::min(n, kListRoom - 1); j > place; --j)
            list[j] = list[j - 1];
        WordCandidate& w = list[place];
        w.cost = t;
        w.source = 256;
        w.blockCount = 1;
        w.blocks[0] = kSymbolBlock;
        w.selectors[0] = static_cast<int16_t>(g);
        if (n <= 9) ++n;
        param.candidateCount = static_cast<int16_t>(n);
        inserted = true;
        if (code < 0x20 && place == 0) {
            param.candidateCount = 1;
            break;
        }
    }
    set_type(param.handle, param.recogType);
}

HWR_NAMESPACE_END

// Characters of a Japanese line whose shape several codes share (dashes, katakana that look like
// ideographs, small marks, a few symbols and letters that are kana in context), decided by their
// neighbours' codes, their size against the line's typical size and their height on the line.
#include <algorithm>
#include <cstdlib>

#include "lines/path_access.h"

HWR_NAMESPACE_BEGIN
namespace {

constexpr uint32_t kChineseBits = 0x700;

bool ideograph(uint16_t c) {
    return isChinese(c) && !isKana(c);
}
int similar_mid(const BlockEntry& e) {
    return (e.top + e.bottom) / 2;
}

// The rule that decides position i, or 0 when none applies.
uint16_t similar_char_rule(LineParam& rec, int i) {
    const int n = path_count(rec);
    const int S = rec.charSize;
    const bool chinese = (rec.recogType & kChineseBits) != 0;
    const uint16_t x = pos_code(rec, i);
    const BlockEntry& E = pos_entry(rec, i);
    const int w = box_w(E), h = box_h(E);
    const BlockEntry* pE = i > 0 ? &pos_entry(rec, i - 1) : nullptr;
    const BlockEntry* nE = i + 1 < n ? &pos_entry(rec, i + 1) : nullptr;
    const uint16_t pc = pE ? pos_code(rec, i - 1) : 0;
    const uint16_t nc = nE ? pos_code(rec, i + 1) : 0;
    const int pH = pE ? box_h(*pE) : 0, nH = nE ? box_h(*nE) : 0;
    const bool raised = pE && E.top >= pE->bottom + pH / 3;

    if ((x == u'-' || x == u'一' || x == u'ー') && pc < 0x80 && nc < 0x80) return u'-';
    if (x == u'-' || x == u'ー') {
        const bool between = (ideograph(pc) && (ideograph(nc) || nc == 0)) || (ideograph(nc) && pc == 0);
        if (between && (4 * w >= S || pc == 0 || raised)) return u'一';
    }
    if ((x == u'-' || x == u'一') && (4 * w >= S || !isChinese(pc) || raised)) return u'ー';
    if (x == u'ニ' && (pc == u'第' || nc == u'部' || nc == u'室')) return u'二';
    if (ideograph(x)) {
        const uint16_t kata = IS_SimilarChar(x, 0);
        if (kata != 0) {
            if (isKana(pc) && isKana(nc)) return kata;
            const bool nextFits =
                nc < 0x80 || nc == u'ー' || nc == u'一' || IS_SimilarChar(nc, 0) != 0 || isKataKana(nc);
            if ((isKataKana(pc) || pc < 0x80) && nextFits) return kata;
        }
    }
    if (4 * h < S && 4 * w < S && isKataKana(pc) && isKataKana(nc) &&
        std::abs(E.bottom - similar_mid(*pE)) < std::abs(E.bottom - pE->bottom))
        return u'・';
    if (x == u']' && pE && 2 * pH > S && 2 * E.top < pE->top + pE->bottom) return u',';
    if ((x == u'+' || x == u'T' || x == u'十' || x == u'丁' || x == u'厂') && nE && 2 * nH > S &&
        std::abs(E.bottom - similar_mid(*nE)) < std::abs(E.bottom - nE->bottom))
        return u'「';
    if (x == u'U' && 2 * h < S) return u'。';
    if (x == u'〒' && chinese && !isNum(nc)) return u'テ';
    if (x == u';' && chinese && 2 * h > S && 10 * w > 3 * h) return u'う';
    if ((x == u'v' || x == u'V') && chinese && 2 * h > S && !isEng(pc) && !isEng(nc)) return u'ひ';
    if (x == u'.' && isChinese(pc)) return u'、';
    if (x == u']') return u')';
    if (x == u',' && pE && 2 * h > S && E.top > pE->top - pH / 3) return u')';
    if (isChinese(x) && 4 * h < S && 4 * w < S && isChinese(pc) && E.top < pE->bottom + pH / 3) {
        int16_t keys[64];
        if (GetPathIndexStrokeInfo(rec, pos_index(rec, i), keys) == 1)
            return isSimilarLineF(rec, keys[0], 0) ? u'、' : u'。';
    }
    return 0;
}

}  // namespace

void CorrectSimChar(LineParam& rec) {
    for (int i = 0; i < path_count(rec); ++i)
        if (const uint16_t code = similar_char_rule(rec, i)) promote(rec, i, code);
}

HWR_NAMESPACE_END

// Corrections along a recognised line by its neighbours' shapes: the case of letters in a line of Latin
// letters, small or large kana by size against their neighbours, and parentheses left unpaired; with the
// small lookups the later passes share.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

#include "kernel/common/char_layout.h"
#include "kernel/common/line_code_tables.h"
#include "lines/path_access.h"

HWR_NAMESPACE_BEGIN
namespace lt = hwr::linetables;

namespace {

bool is_ascii_letter(uint16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
bool is_upper(uint16_t c) {
    return c >= u'A' && c <= u'Z';
}
bool is_lower(uint16_t c) {
    return c >= u'a' && c <= u'z';
}
uint16_t to_lower(uint16_t c) {
    return is_upper(c) ? static_cast<uint16_t>(c + 32) : c;
}
uint16_t to_upper(uint16_t c) {
    return is_lower(c) ? static_cast<uint16_t>(c - 32) : c;
}

void promote_if_new(LineParam& rec, int pos, uint16_t code) {
    if (pos_code(rec, pos) != code) promote(rec, pos, code);
}

bool is_chinese_numeral(uint16_t c) {
    return isChineseNum(c) != 0;
}

uint16_t layout_attr_jap(uint16_t c) {
    const int seq = Kana2Seq(c);
    return seq >= 0 && seq < lt::kCharLayoutAttrJapCount ? lt::CharLayoutAttrJap[seq] : 0;
}

// Whether position 0's letter L0 of a lower-case line was written as a capital.
bool first_is_upper(LineParam& rec, uint16_t L0) {
    const BlockEntry& E0 = pos_entry(rec, 0);
    const int h0 = box_h(E0), top0 = E0.top;
    if (L0 == u'k' || L0 == u'K') {
        int16_t keys[64];
        if (GetPathIndexStrokeInfo(rec, pos_index(rec, 0), keys) != 2) return false;
        TreeRect second{};
        if (!GetStrokeMyRect(rec.strokeRect, rec.strokeCount, rec.maxY, keys[1], &second)) return false;
        return 3 * (E0.top - second.top) < h0;
    }
    for (int r = 1; r < path_count(rec); ++r) {
        const uint16_t x = pos_code(rec, r);
        if (!is_lower(x) || x == u'i' || x == u't') continue;
        const BlockEntry& R = pos_entry(rec, r);
        const int hR = box_h(R), topR = R.top;
        const uint16_t attr = hwr::CharLayout(x);
        if ((attr & 0x2) && 17 * hR < 10 * h0 && 6 * hR < 10 * (top0 - topR)) return true;
        if ((attr & 0x4) && 8 * hR < 10 * h0 && 4 * std::abs(top0 - topR) < hR) return true;
        if (attr & 0x8) return 3 * h0 < 10 * (top0 - topR);
        return false;
    }
    const BlockEntry& E1 = pos_entry(rec, 1);
    const int h1 = box_h(E1);
    return 18 * h1 < 10 * h0 && 6 * h1 < 10 * (top0 - E1.top);
}

// The base percentages (o, m) of a small-kana candidate x after pc.
void small_kana_base(uint16_t x, uint16_t pc, int* o, int* m) {
    *o = 81;
    *m = 83;
    switch (x) {
        case u'っ':
        case u'つ':
        case u'ぃ':
        case u'い':
            *o = 70;
            *m = 75;
            break;
        case u'ァ':
        case u'ア':
            *o = 73;
            *m = 75;
            break;
        case u'ィ':
        case u'イ':
            if (pc == u'テ' || pc == u'デ') {
                *o = 85;
                *m = 95;
            } else if (pc == u'ウ' || pc == u'ヴ') {
                *o = 85;
                *m = 90;
            }
            break;
        case u'ェ':
        case u'エ':
        case u'ュ':
        case u'ユ':
            if (pc == u'ウ' || pc == u'シ' || pc == u'ジ') {
                *o = 70;
                *m = 75;
            } else {
                *o = 65;
                *m = 70;
            }
            break;
        default:
            break;
    }
}

}  // namespace

uint16_t FindTypeCand(const BlockEntry& e, int type) {
    for (int i = 0; i < std::min<int>(e.candCount, 10); ++i) {
        const uint16_t c = e.candCode[i];
        const bool digit = c >= u'0' && c <= u'9';
        const bool numeral = is_chinese_numeral(c);
        if ((type == 0 && digit) || (type == 1 && numeral) || (type == 2 && (digit || numeral))) return c;
    }
    return 0;
}

uint16_t GetNextNotIgnoreChar(LineParam& rec, int first) {
    static constexpr char16_t kIgnored[] = u"0oO○1lzZ2gqLFU了勹屮凵七一亻ク";
    for (int i = std::max(first, 0); i < path_count(rec); ++i) {
        const uint16_t c = pos_code(rec, i);
        const bool listedIgnored = std::char_traits<char16_t>::find(kIgnored, std::size(kIgnored) - 1, c);
        if (!listedIgnored && !isConfuseCodeL(rec, pos_index(rec, i), c)) return c;
    }
    return 0;
}

int isBrace(LineParam& rec, int index, int direction) {
    if (index < 0 || index >= kMaxBlocks) return 0;
    int16_t keys[64];
    if (GetBlockStrokeInfo(rec, index, 1, keys) != 1) return 0;
    const int s = keys[0];
    int32_t box[4];
    if (!GetStrokeBox(rec, s, box)) return 0;
    const int y0 = box[1], y1 = box[3];
    const int fifth = (y1 - y0 + 1) / 5;
    const int from = s == 0 ? 0 : rec.strokeEnd[s - 1];
    const int last = rec.strokeEnd[s] - 2;  // the stroke's final point
    const int firstX = rec.points[from].x;
    bool bent = false;
    for (int j = from; j + 2 <= last; ++j) {
        const point_type p = rec.points[j], q = rec.points[j + 1];
        if (p.y < y0 + fifth) continue;
        if (p.y >= y1 - fifth) return bent ? 1 : 0;
        const bool outward = direction == 1 ? q.x > p.x : q.x < p.x;
        const bool inward = direction == 1 ? q.x < p.x : q.x > p.x;
        if (!bent && outward) {
            if (direction == 1 ? !(p.x < firstX) : !(p.x > firstX)) return 0;
            bent = true;
        } else if (bent && inward) {
            return 0;
        }
    }
    return 0;
}

void CheckUpperLowerLine(LineParam& rec) {
    const int n = path_count(rec);
    if (n < 2) return;
    int upper = 0, lower = 0;
    for (int i = 0; i < n; ++i) {
        const uint16_t c = pos_code(rec, i);
        if (!is_ascii_letter(c)) return;
        if (isSameShapeUpLo(c)) continue;
        if (is_upper(c))
            ++upper;
        else
            ++lower;
    }
    const bool lowerLine = lower >= upper;
    for (int i = 1; i < n; ++i) {
        const uint16_t c = pos_code(rec, i);
        if (!isSameShapeUpLo(c) && c != u'T' && c != u'Y') continue;
        if (lowerLine && is_upper(c)) promote(rec, i, to_lower(c));
        if (!lowerLine && is_lower(c)) promote(rec, i, to_upper(c));
    }
    const uint16_t L0 = pos_code(rec, 0);
    if (!lowerLine || !isSameShapeUpLo(L0)) return;
    promote_if_new(rec, 0, first_is_upper(rec, L0) ? to_upper(L0) : to_lower(L0));
}

void CheckSmallKana(LineParam& rec) {
    bool prevSmall = false;
    const int n = path_count(rec);
    for (int i = 0; i < n; ++i) {
        const uint16_t x = pos_code(rec, i);
        uint16_t partner = 0;
        int form = 0;
        const int t = IS_SmallKana(x, &partner, &form);
        if (t == 0) {
            prevSmall = false;
            continue;
        }
        const BlockEntry& E = pos_entry(rec, i);
        const int h = box_h(E);
        const uint16_t pc = i > 0 ? pos_code(rec, i - 1) : 0;
        const uint16_t nc = i + 1 < n ? pos_code(rec, i + 1) : 0;
        const BlockEntry* pE = i > 0 ? &pos_entry(rec, i - 1) : nullptr;
        const BlockEntry* nE = i + 1 < n ? &pos_entry(rec, i + 1) : nullptr;
        const int ph = pE ? box_h(*pE) : 0, nh = nE ? box_h(*nE) : 0;
        int o = 0, m = 0;
        small_kana_base(x, pc, &o, &m);
        const int pAttr = layout_attr_jap(pc), nAttr = layout_attr_jap(nc);
        const int pLim = std::min(o + pAttr, 99), nLim = std::min(o + nAttr, 99),
                  mLim = std::min(m + pAttr, 99);
        const bool pKana = isKana(pc) != 0, nKana = isKana(nc) != 0;
        const bool pCjkOnly = isChinese(pc) && !pKana;

        bool small = false;
        if (pKana && (pLim * ph >= 100 * h || (nKana && 100 * h < nLim * nh) ||
                      (prevSmall && 100 * h <= 105 * ph && x != u'ア')))
            small = true;
        else if ((t == 3 || t == 5) && isKataKana(pc) &&
                 (mLim * ph >= 100 * h || (x != u'ア' && 100 * h <= 105 * ph && prevSmall)))
            small = true;
        else if (IS_PreSmallKana(pc, t) && h < ph)
            small = true;
        else if (pc == 0 && nKana && 100 * h < nLim * nh)
            small = true;
        else if (pCjkOnly && x == u'つ' && nKana &&
                 (100 * h < nLim * nh || (100 * h < 80 * nh && nc == u'て')))
            small = true;
        else if (pCjkOnly && x == u'つ' && nc == 0 && 100 * h < 60 * ph)
            small = true;
        else if (pKana && nKana && pE->top - E.top > 2 && pE->bottom > E.bottom && nE->top - E.top > 2)
            small = nE->bottom > E.bottom;

        if (small != (form == 1)) promote(rec, i, partner);
        prevSmall = small;
    }
}

void BraceCheck(LineParam& rec) {
    rec.charSize = AvgCharHeight(rec);
    if (line_is_vertical(rec)) return;
    const bool japanese = rec.pageType == 3;
    int open = -1, lastClose = -1;
    const int n = path_count(rec);
    for (int i = 0; i < n; ++i) {
        const uint16_t c = pos_code(rec, i);
        if (c == u'(' || (japanese && c == u'<')) {
            open = i;
            continue;
        }
        if (!(c == u')' || (japanese && c == u'>'))) continue;
        if (open == -1) {
            for (int j = i - 2; j > lastClose; --j) {
                const uint16_t x = pos_code(rec, j);
                const int idx = pos_index(rec, j);
                if (c == u')' && isSameShape(x, u'c')) {
                    promote(rec, j, u'(');
                    break;
                }
                if ((isSameShape(x, u'1') || x == u'{') && isBrace(rec, idx, 1)) {
                    promote(rec, j, u'(');
                    break;
                }
                if (c == u'>' && x == u'く') {
                    promote(rec, j, u'<');
                    break;
                }
                if (!isSimilarNum(rec, idx, x, 1)) break;
            }
        }
        lastClose = i;
        open = -1;
    }
    if (open < 0) return;
    if (isBrace(rec, pos_index(rec, open), 1)) {
        for (int k = open + 2; k < n; ++k) {
            const uint16_t x = pos_code(rec, k);
            if ((x == u'1' || x == u'l') && isBrace(rec, pos_index(rec, k), 0)) {
                promote(rec, k, u')');
                return;
            }
        }
    }
    const BlockEntry& E = pos_entry(rec, open);
    if (25 * box_w(E) < 10 * box_h(E) && rec.charSize < 2 * box_h(E)) {
        const uint16_t digit = FindTypeCand(E, 0);
        promote(rec, open, digit ? digit : u'1');
    }
}

HWR_NAMESPACE_END

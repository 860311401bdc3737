// Characters of the best path split again: a run of digits or letters read as one Chinese character, a
// small piece written last or first and glued to a character, a dash written after one. And the test
// for characters written with an unusual number of strokes.
#include <algorithm>

#include "lines/path_access.h"

HWR_NAMESPACE_BEGIN
namespace {

int split_mid(const BlockEntry& e) {
    return (e.top + e.bottom) / 2;
}
bool small_block(const BlockEntry& e, int S) {
    return 2 * (e.top - e.bottom) + 2 < S && 2 * (e.right - e.left) + 2 < S;
}
bool roundish(uint16_t c) {
    return isSameShape(c, u'o') != 0;
}
bool split_one_like(uint16_t c) {
    return c == u'1' || c == u'l';
}
bool latin_or_012(uint16_t c) {
    return c != 0 && (isEng(c) || c == u'0' || c == u'1' || c == u'2');
}

void recognise_if_needed(LineParam& rec, int first, int length) {
    const int r = (length - 1) * kMaxBlocks + first;
    if (status_at(rec, r) <= 1) {
        RecogBlockLine(rec, first, length, &entry_at(rec, r));
        status_at(rec, r) = 2;
    }
}

// The code of the path character at pos, 0 outside the path.
uint16_t code_at(LineParam& rec, int pos) {
    return pos >= 0 && pos < path_count(rec) ? pos_code(rec, pos) : 0;
}
int similar_num(LineParam& rec, int pos, uint16_t c, int mode) {
    return isSimilarNum(rec, pos >= 0 && pos < path_count(rec) ? pos_index(rec, pos) : -1, c, mode);
}

// Whether block t's single stroke was written after every stroke of the blocks from..t-1 (later) or
// before every stroke of the blocks t+1..to (earlier).
bool single_stroke_after(const LineParam& rec, int from, int t) {
    const bListNode* last = GetChildNodeByIndex(rec.line, t);
    if (last == nullptr || ChildCount(last) != 1) return false;
    const int key = static_cast<int>(last->firstChild->key);
    for (int b = from; b < t; ++b) {
        int first = 0, lastKey = 0, n = 0;
        if (!GetCharStrokeRange(GetChildNodeByIndex(rec.line, b), &first, &lastKey, &n) || key <= lastKey)
            return false;
    }
    return true;
}
bool single_stroke_before(const LineParam& rec, int f, int to) {
    const bListNode* node = GetChildNodeByIndex(rec.line, f);
    if (node == nullptr || ChildCount(node) != 1) return false;
    const int key = static_cast<int>(node->firstChild->key);
    for (int b = f + 1; b <= to; ++b) {
        int first = 0, last = 0, n = 0;
        if (!GetCharStrokeRange(GetChildNodeByIndex(rec.line, b), &first, &last, &n) || key >= first)
            return false;
    }
    return true;
}

bool number_passes(LineParam& rec, bool numberContext, bool latinContext, int index, uint16_t x) {
    if (numberContext && (isSimilarNum(rec, index, x, 1) != 0 || x == u'F' || x == u'巷')) return true;
    return latinContext && latin_or_012(x);
}

}  // namespace

int SplitBlock(LineParam& rec, int pos, int s) {
    if (pos < 0 || pos >= path_count(rec)) return -1;
    const int idx = pos_index(rec, pos);
    const int f = first_block_of(idx), len = merge_length_of(idx);
    if (len == 1 || s < f || s >= f + len - 1) return -1;
    recognise_if_needed(rec, f, s - f + 1);
    recognise_if_needed(rec, s + 1, f + len - s - 1);
    LinePath& p = best_path(rec);
    if (p.count >= kMaxBlocks) return -1;
    for (int k = p.count; k > pos + 1; --k) {
        p.indices[k] = p.indices[k - 1];
        p.choices[k] = p.choices[k - 1];
    }
    p.indices[pos] = static_cast<int16_t>((s - f) * kMaxBlocks + f);
    p.choices[pos] = 0;
    p.indices[pos + 1] = static_cast<int16_t>((f + len - s - 2) * kMaxBlocks + s + 1);
    p.choices[pos + 1] = 0;
    ++p.count;
    return 1;
}

void SplitNumber(LineParam& rec) {
    if (path_count(rec) < 2 || line_is_vertical(rec)) return;
    for (int i = 0; i < path_count(rec); ++i) {
        const int idx = pos_index(rec, i);
        const int f = first_block_of(idx), len = merge_length_of(idx);
        const uint16_t a = pos_code(rec, i);
        if (!isChinese(a) || a == u'ぃ' || a == u'い' || a == u'小' || a == u'心' || len < 2) continue;
        const uint16_t q = code_at(rec, i - 1), n = code_at(rec, i + 1);
        if ((a == u'り' || a == u'リ') && !isNum(q) && !isNum(n)) continue;

        bool plainWords =
            q != 0 && similar_num(rec, i - 1, q, 0) == 0 && n != 0 && similar_num(rec, i + 1, n, 0) == 0;
        if (plainWords && (a == u'引' || a == u'儿' || a == u'門' || a == u'门'))
            plainWords =
                similar_num(rec, i - 1, q, 1) == 0 && similar_num(rec, i + 1, n, 1) == 0 && n != u'F';
        plainWords =
            plainWords && !isMayPrevNumChiCode(n) && !isMayNextNumChiCode(q) &&
            !((q == u'#' || q == u'井') && i >= 2 && similar_num(rec, i - 2, code_at(rec, i - 2), 0) != 0);
        const bool numberContext = !plainWords;
        const bool latinContext = (q == 0 || latin_or_012(q)) && (n == 0 || latin_or_012(n));
        if (!numberContext && !latinContext) continue;

        int cuts[kMergeRows + 1];
        int nc = 0;
        cuts[nc++] = -1;
        for (int j = 0; j + 1 < len; ++j)
            if (rec.blocks[0][f + j].right < rec.blocks[0][f + j + 1].left) cuts[nc++] = j;
        cuts[nc++] = len - 1;
        bool all = true;
        for (int k = 0; k + 1 < nc && all; ++k) {
            const int r = (cuts[k + 1] - cuts[k] - 1) * kMaxBlocks + f + cuts[k] + 1;
            const BlockEntry& e = entry_at(rec, r);
            all = number_passes(rec, numberContext, latinContext, r, e.candCount ? e.candCode[0] : 0);
        }
        int split = -1;
        if (all) {
            split = f + cuts[1];
        } else if (nc < len + 1) {
            bool singles = true;
            for (int b = f; b < f + len && singles; ++b)
                singles = number_passes(rec, numberContext, latinContext, b, rec.blocks[0][b].candCode[0]);
            if (singles) split = f;
        }
        if (split >= 0) SplitBlock(rec, i, split);
    }
}

void SplitSymbol(LineParam& rec) {
    if (line_is_vertical(rec) || path_count(rec) == 0) return;
    const int S = rec.charSize;
    for (int i = 0; i < path_count(rec); ++i) {
        const int idx = pos_index(rec, i);
        const int f = first_block_of(idx), len = merge_length_of(idx), t = f + len - 1;
        const uint16_t e = pos_code(rec, i);
        if (!isChinese(e) || len < 2) continue;
        const BlockEntry& M = pos_entry(rec, i);
        const uint16_t sc = M.candScore[std::clamp<int>(rec.linePath[0].choices[i], 0, 9)];
        int16_t keys[50];
        const int strokes = GetBlockStrokeInfo(rec, f, len, keys);
        // Kana whose marks or strokes stand apart by nature, and 人, 入, 八, 小, 心 in their usual stroke
        // counts, are written in pieces: nothing to split.
        if (e == u'ぃ' || e == u'い' || e == u'か' || e == u'ッ' || e == u'ツ' || e == u'ヅ' || e == u'ハ' ||
            e == u'バ' || e == u'パ')
            continue;
        if (((e == u'人' || e == u'入' || e == u'八') && strokes < 3) || (e == u'小' && strokes < 4) ||
            (e == u'心' && strokes < 5))
            continue;

        // A merged Chinese character may have taken a punctuation mark or a stray stroke written after it at
        // its right: it is split off when the rest reads as a Chinese character on its own.
        const BlockEntry& L = rec.blocks[0][t];
        const BlockEntry& before = rec.blocks[0][t - 1];
        const bListNode* nodeT = GetChildNodeByIndex(rec.line, t);
        const bListNode* nodeT1 = GetChildNodeByIndex(rec.line, t - 1);
        const BlockEntry& R = entry_at(rec, (len - 2) * kMaxBlocks + f);
        const uint16_t s = L.candCode[0];
        const uint16_t U = R.candCount ? R.candCode[0] : 0;
        bool trailing =
            nodeT && nodeT1 && small_block(L, S) && L.right == M.right &&
            (2 * L.top < M.top + M.bottom || (std::abs(L.top - split_mid(M)) < std::abs(M.top - L.top) &&
                                              M.top - M.bottom + 1 < 4 * (L.left - before.right))) &&
            single_stroke_after(rec, f, t) && R.candCount > 0 && isChinese(U);
        if (trailing) {
            bool sep = true;
            const bool dotLike =
                s == u'丶' || s == u'、' || s == u'(' || s == u'<' || s == u'\\' || s == 0x60;
            const bool clear = static_cast<uint16_t>(R.cost) < sc &&
                               (!dotLike || 10 * (nodeT->left - R.right) > 3 * (R.top - R.bottom) + 3);
            if (!clear && (M.right - M.left + 1 >= 4 * (nodeT->left - nodeT1->right) ||
                           (i + 1 < path_count(rec) && isSymbol(pos_code(rec, i + 1))))) {
                sep = roundish(s) && nodeT1->right < nodeT->left;
            }
            // Known characters whose last stroke looks like a mark (卜, 以, 不, 永), a Chinese piece tucked
            // under, symbol pairs and phrases keep together.
            const bool excluded =
                (e == u'卜' && split_one_like(U) && s == u'\\') || (e == u'以' && s == u'\\') ||
                (e == u'不' && U == u'万' && (s == u'\\' || s == 0x60)) ||
                (isChinese(s) && M.bottom < nodeT->bottom && nodeT->left < nodeT1->right) ||
                (isSymbol(U) && isSymbol(s)) || (!kEnglishBuild && e == u'永' && s == u'(') ||
                (!kEnglishBuild && i + 1 < path_count(rec) && isPhrasePart(rec, i));
            trailing = sep && !excluded;
        }
        if (trailing) {
            SplitBlock(rec, i, t - 1);
            ++i;
            continue;
        }

        // Likewise a small piece written first at its left, except the left stroke of け, に, は and their
        // kin on a Japanese page, a brace, or the left dot of 心 and 必.
        const BlockEntry& F1 = rec.blocks[0][f];
        const uint16_t s1 = F1.candCode[0];
        if (!small_block(F1, S) || F1.left != M.left) continue;
        if (2 * F1.top >= M.top + M.bottom) {
            if (!(std::abs(F1.top - split_mid(M)) < std::abs(M.top - F1.top) &&
                  M.top - M.bottom + 1 < 4 * (rec.blocks[0][f + 1].left - F1.right)))
                continue;
            if (rec.pageType == 3 && (e == u'け' || e == u'に' || e == u'は' || e == u'ば' || e == u'ぱ' ||
                                      e == u'ぼ' || e == u'ぽ'))
                continue;
        }
        if (!single_stroke_before(rec, f, t) || s1 == u'}') continue;
        if (e == u'心' || e == u'必') {
            const bool excluded =
                kEnglishBuild ? (s1 == u'/' || s1 == u'\\' || s1 == 0x60)
                              : (s1 == u'(' || s1 == u'/' || s1 == u'\\' || s1 == 0x60 || split_one_like(s1));
            if (excluded) continue;
        }
        // A character that makes a phrase with the one before keeps its left piece.
        if (!kEnglishBuild && i > 0 && isPhrasePart(rec, i - 1)) continue;
        SplitBlock(rec, i, f);
        ++i;
    }
}

void SplitOne(LineParam& rec) {
    if (line_is_vertical(rec) || path_count(rec) == 0) return;
    const int S = rec.charSize;
    for (int i = 0; i < path_count(rec); ++i) {
        const int idx = pos_index(rec, i);
        const int f = first_block_of(idx), len = merge_length_of(idx), t = f + len - 1;
        if (!isChinese(pos_code(rec, i)) || len < 2) continue;
        const BlockEntry& M = pos_entry(rec, i);
        const BlockEntry& L = rec.blocks[0][t];
        const BlockEntry& rest = entry_at(rec, (len - 2) * kMaxBlocks + f);
        const uint16_t dash = L.candCode[0];
        if (2 * (L.top - L.bottom) + 2 < S && L.right - L.left >= 2 * (L.top - L.bottom) + 2 &&
            L.right == M.right && std::abs(split_mid(M) - L.top) < std::abs(M.top - L.top) &&
            std::abs(split_mid(M) - L.bottom) < std::abs(M.bottom - L.bottom) &&
            rec.blocks[0][t - 1].right < L.left && single_stroke_after(rec, f, t) && rest.candCount > 0 &&
            isChinese(rest.candCode[0]) && (dash == u'-' || dash == u'一') && t > 0) {
            SplitBlock(rec, i, t - 1);
            ++i;
        }
    }
}

int isConfuseCodeL(LineParam& rec, int index, uint16_t code) {
    if (index < 0) return 0;
    int16_t keys[50];
    const int n = GetPathIndexStrokeInfo(rec, index, keys);
    if (static_cast<int16_t>(code) >= static_cast<int16_t>(0x4E8C))
        return (code == u'二' || code == u'子' || code == u'工') && n == 1 ? 1 : 0;
    if (code != u'd' || n != 2) return 0;
    int32_t first[4], second[4];
    if (!GetStrokeBox(rec, keys[0], first) || !GetStrokeBox(rec, keys[1], second)) return 0;
    return second[0] > first[0] && second[0] < first[2] && second[3] > first[3] &&
                   isSimilarLineF(rec, keys[1], 0)
               ? 1
               : 0;
}

int isSimilarEng(uint16_t code) {
    return latin_or_012(code) ? 1 : 0;
}

HWR_NAMESPACE_END

// The merges of Japanese writing on horizontal lines: a kana and the voicing mark written as a separate
// character at its upper right, small pieces that belong to the character before them (い, な, voiced
// kana), a stray first stroke of the next character that belongs to a voiced kana, and two side-by-side
// characters that form one wide character.
#include <algorithm>
#include <cstdlib>

#include "lines/path_access.h"

HWR_NAMESPACE_BEGIN
namespace {

int japanese_mid(const BlockEntry& e) {
    return (e.top + e.bottom) / 2;
}
int japanese_mid2(const BlockEntry& e) {
    return e.top + e.bottom;
}
int union_height(const BlockEntry& a, const BlockEntry& b) {
    return std::max(a.top, b.top) - std::min(a.bottom, b.bottom) + 1;
}
int strokes_of(const LineParam& rec, int index, int16_t* keys) {
    return GetPathIndexStrokeInfo(rec, index, keys);
}
bool ascii_letter_or_digit(uint16_t c) {
    return isEng(c) || isNum(c);
}
bool two_char_phrase(uint32_t key) {
    return (key >> 16) == 2;
}

// The kana that x may stand for before a voicing mark.
uint16_t kana_reading(LineParam& rec, int i, uint16_t x) {
    const bool kanaContext =
        i == 0 || (pos_code(rec, i - 1) != 0 && !ascii_letter_or_digit(pos_code(rec, i - 1)));
    int16_t keys[64];
    if ((x == u'z' || x == u'Z' || x == u'2' || x == 0x5338) && kanaContext) return u'て';
    if ((x == u'1' || x == u'7') && strokes_of(rec, pos_index(rec, i), keys) == 1 && kanaContext)
        return u'フ';
    if (x == u'ニ' || x == u'二' || x == u'=') return u'こ';
    if (x == u'>' && rec.charSize < 2 * box_h(pos_entry(rec, i))) return u'こ';
    const uint16_t kata = IS_SimilarChar(x, 0);
    return kata != 0 ? kata : x;
}

bool is_mark_lookalike(uint16_t c) {
    return c == u'+' || c == u'T' || c == u'「' || c == u'丁' || c == u'十' || c == u'厂';
}

// Whether N is a voicing mark written at E's upper right.
bool voicing_mark(LineParam& rec, const BlockEntry& E, const BlockEntry& N, int nIndex, uint16_t nc) {
    const int S = rec.charSize;
    const int h = box_h(E), hN = box_h(N), wN = box_w(N);
    if (!(2 * hN < h || 2 * hN < S || (10 * hN < 7 * S && N.bottom > E.top - h / 4))) return false;
    if (!(10 * wN < 6 * h || 10 * wN < 6 * S)) return false;
    if (!(std::abs(N.top - E.top) < std::abs(N.top - japanese_mid(E)))) return false;
    if (N.bottom <= japanese_mid(E) &&
        !(std::abs(N.bottom - japanese_mid(E)) < std::abs(N.bottom - E.bottom) && N.top > E.top - h / 5))
        return false;
    const int H2 = std::max(E.top, N.top) - E.bottom + 1, W2 = N.right - E.left + 1;
    if (H2 == 0 || W2 == 0 || !(10 * W2 < 20 * H2)) return false;
    if (is_mark_lookalike(nc)) return false;
    const int gap = N.left - E.right;
    if (!(10 * gap < 4 * H2 || (N.bottom > E.top - h / 3 && 10 * gap < 5 * H2))) return false;
    if (nIndex >= kMaxBlocks && N.bottom < japanese_mid(E)) {
        const int b = first_block_of(nIndex);
        if (!(10 * (rec.blocks[0][b + 1].left - rec.blocks[0][b].right) <= 3 * H2)) return false;
    }
    return true;
}

// E's single stroke drawn downwards to the right and nearly straight.
bool down_right_line(LineParam& rec, int index) {
    int16_t keys[64];
    if (strokes_of(rec, index, keys) != 1) return false;
    int32_t se[4];
    return GetStrokeStartEnd(rec, keys[0], se) && se[3] > se[1] && se[2] >= se[0] &&
           isSimilarLineF(rec, keys[0], 0);
}

int small_block_target(LineParam& rec, int i, uint16_t* code) {
    const int S = rec.charSize;
    const BlockEntry& E = pos_entry(rec, i);
    const int idx = pos_index(rec, i);
    int16_t keys[64];
    if (strokes_of(rec, idx, keys) > 2 || !(2 * box_w(E) <= S)) return -1;
    const BlockEntry& P = pos_entry(rec, i - 1);
    if (P.left > E.left) return -1;
    const int h = box_h(E), hP = box_h(P), wP = box_w(P);
    if (!(10 * h < 6 * S || 10 * h < 6 * hP)) return -1;
    const BlockEntry* Q = i >= 2 && pos_entry(rec, i - 2).left <= P.left ? &pos_entry(rec, i - 2) : nullptr;
    const int H2 = union_height(E, P);
    const bool b = down_right_line(rec, idx);
    const uint16_t x = pos_code(rec, i), pc = pos_code(rec, i - 1);
    const int pIdx = pos_index(rec, i - 1);

    // A short bar after a one-stroke piece it nearly touches is the right stroke of い or ぃ.
    if (b || x == u'1' || x == u'l' || x == u'I') {
        const int gap = E.left - P.right;
        const bool close =
            10 * gap < 7 * H2 ||
            (gap < std::max(H2, S / 2) && std::abs(E.top - P.top) < std::abs(E.top - japanese_mid(P))) ||
            (10 * wP > 9 * hP && 10 * (E.right - P.left + 1) < 12 * S);
        if (E.top > P.bottom + hP / 5 && close && (Q == nullptr || P.left > Q->right) &&
            strokes_of(rec, pIdx, keys) == 1 &&
            (MergeBlockTest(rec, i - 1, i, u'い') >= 0 || MergeBlockTest(rec, i - 1, i, u'ぃ') >= 0))
            return i - 1;
    }
    // A small ring high after a backslash, beside a full-size character, is the semi-voiced mark of the
    // character two back.
    if (isSameShape(x, u'0') && (pc == u'\\' || pc == u'`') && P.top < E.bottom && Q && 2 * box_h(*Q) > S &&
        japanese_mid2(*Q) < 2 * E.bottom && std::abs(E.top - Q->top) < std::abs(E.top - japanese_mid(*Q))) {
        const int H3 = std::max({E.top, P.top, Q->top}) - std::min({E.bottom, P.bottom, Q->bottom}) + 1;
        if (H3 != 0 && 10 * (E.right - Q->left + 1) < 20 * H3) return i - 2;
    }
    // A falling stroke inside the height of a two- or three-stroke kana before it is な's loop: た or ナ-like
    // strokes become な when the piece reads as its lower part.
    if (b && pc != u'ぁ' && pc != u'あ' && pc != u'め' && E.top < P.top && P.bottom < E.bottom &&
        E.bottom > P.bottom + hP / 5 && 10 * (E.right - P.left + 1) < 16 * H2 &&
        10 * (E.left - P.right) < 4 * H2) {
        const int pn = strokes_of(rec, pIdx, keys);
        if ((pn == 2 || pn == 3) && !isSimilarLineF(rec, keys[pn - 1], 0)) {
            if (pc == u'な') {
                *code = u'な';
                return i - 1;
            }
            int32_t first[4], last[4], firstBox[4], lastBox[4];
            if (GetStrokeStartEnd(rec, keys[0], first) && GetStrokeStartEnd(rec, keys[pn - 1], last) &&
                GetStrokeBox(rec, keys[0], firstBox) && GetStrokeBox(rec, keys[pn - 1], lastBox) &&
                last[0] > first[0] && last[1] > first[1] && lastBox[0] < firstBox[2]) {
                const int16_t stroke = keys[pn - 1];
                const RecogOut* r = RecognizeStrokeAry(rec, 1, &stroke, false);
                const uint16_t g = r && r->count > 0 ? r->code(0) : 0;
                const bool reads = g == u'」' || g == u'の' || g == u'よ' || g == u'人' || g == u'入' ||
                                   g == u'x' || g == u'X' ||
                                   (pc == u'た' && g != u'こ' && g != u'ニ' && g != u'二');
                if (g != 0 && reads) {
                    *code = u'な';
                    return i - 1;
                }
            }
        }
    }
    // Otherwise the piece may be the voicing marks of a kana that began one or more positions back: the
    // nearest run that reads as a kana taking marks, with the piece at its top right, takes it; a low piece
    // or a mark-like piece beside a tall run stays apart.
    if (x == u'"' || is_mark_lookalike(x)) return -1;
    int length = merge_length_of(idx);
    for (int j = i - 1; j >= 0; --j) {
        const int jIdx = pos_index(rec, j);
        length += merge_length_of(jIdx);
        if (length > kMergeRows) break;
        const uint16_t cj = pos_code(rec, j);
        if (pos_entry(rec, j).left > pos_entry(rec, j + 1).left || isSameShape(cj, u'0') || cj == u'○') break;
        if (j > i - 2) continue;
        int top = E.top, bottom = E.bottom;
        for (int k = j; k < i; ++k) {
            top = std::max<int>(top, pos_entry(rec, k).top);
            bottom = std::min<int>(bottom, pos_entry(rec, k).bottom);
        }
        const int H = top - bottom + 1, m = (top + bottom) / 2;
        if (18 * H < 10 * (E.right - pos_entry(rec, j).left + 1)) break;
        if (!(std::abs(E.top - top) < std::abs(E.top - m) && m < E.bottom)) continue;
        const int r = RecogMergeBlock(rec, j, i, 0);
        if (r < 0) continue;
        const BlockEntry& M = entry_at(rec, r);
        const uint16_t c = M.candCount ? M.candCode[0] : 0;
        if (IsJapRTPCode(c, 6) < 0) continue;
        if (c != u'が') {
            const BlockEntry& B = pos_entry(rec, i - 1);
            const bool lowPiece = B.bottom < m;
            const bool markPiece = std::abs(B.top - m) < std::abs(B.top - top) && !b && x != u'1' &&
                                   x != u'l' && x != u'\'' && x != u'I' && x != u'`';
            if (2 * box_h(B) < H && (lowPiece || markPiece)) continue;
        }
        return j;
    }
    return -1;
}

}  // namespace

void MergeJapRTPoint(LineParam& rec) {
    const int S = rec.charSize;
    for (int i = 0; i + 1 < path_count(rec); ++i) {
        const BlockEntry& E = pos_entry(rec, i);
        const uint16_t x = pos_code(rec, i);
        if (IsJapRTPCode(kana_reading(rec, i, x), 7) < 0) continue;
        const BlockEntry& N = pos_entry(rec, i + 1);
        if (N.left < E.left) continue;
        if (!voicing_mark(rec, E, N, pos_index(rec, i + 1), pos_code(rec, i + 1))) continue;
        int last = i + 1;
        if (i + 2 < path_count(rec)) {
            const BlockEntry& N2 = pos_entry(rec, i + 2);
            const int h = box_h(E), h2 = box_h(N2);
            const int H3 = std::max({E.top, N.top, N2.top}) - std::min({E.bottom, N.bottom, N2.bottom}) + 1;
            const int W3 = N2.right - E.left + 1;
            if (N2.left >= N.left && 2 * box_w(N2) < S && (2 * h2 < h || 2 * h2 < S) &&
                std::abs(N2.top - E.top) < std::abs(N2.top - japanese_mid(E)) &&
                japanese_mid(E) < N2.bottom && H3 != 0 && W3 != 0 && 10 * W3 < 20 * H3 &&
                4 * (N2.left - N.right) < H3)
                last = i + 2;
        }
        MergeBlock(rec, i, last, 0);
    }
}

void MergeSmallBlock(LineParam& rec) {
    for (int i = 1; i < path_count(rec);) {
        uint16_t code = 0;
        const int target = small_block_target(rec, i, &code);
        if (target >= 0 && MergeBlock(rec, target, i, code) >= 0) continue;
        ++i;
    }
}

void CheckJapRTPoint(LineParam& rec) {
    const int S = rec.charSize;
    for (int i = 0; i + 1 < path_count(rec); ++i) {
        const uint16_t c = pos_code(rec, i);
        if (IsJapRTPCode(c, 2) < 0) continue;
        const BlockEntry& E = pos_entry(rec, i);
        const BlockEntry& N = pos_entry(rec, i + 1);
        const int eIdx = pos_index(rec, i), nIdx = pos_index(rec, i + 1);
        if (N.left < E.left || nIdx < kMaxBlocks) continue;
        if (!(2 * N.top >= japanese_mid2(E) && japanese_mid2(E) >= 2 * N.bottom)) continue;
        int16_t keys[64];
        const int nFirst = first_block_of(nIdx);
        if (GetBlockStrokeInfo(rec, nFirst, 1, keys) != 1) continue;
        TreeRect B{};
        if (!GetStrokeMyRect(rec.strokeRect, rec.strokeCount, rec.maxY, keys[0], &B)) continue;
        const int u = std::max(B.top, E.top) - std::min(B.bottom, E.bottom) + 1;
        if (!(2 * B.bottom >= japanese_mid2(E) && 2 * (B.right - B.left + 1) <= S &&
              10 * (B.top - B.bottom + 1) <= 6 * S && 10 * (B.left - E.right) <= 4 * u &&
              10 * (B.right - E.left + 1) <= 18 * u))
            continue;
        const int en = strokes_of(rec, eIdx, keys);
        TreeRect lastBox{};
        if (en <= 1 || !GetStrokeMyRect(rec.strokeRect, rec.strokeCount, rec.maxY, keys[en - 1], &lastBox) ||
            !(2 * lastBox.bottom <= japanese_mid2(E)) || merge_length_of(eIdx) > 3)
            continue;
        const int eFirst = first_block_of(eIdx), eLen = merge_length_of(eIdx), nLen = merge_length_of(nIdx);
        const int grown = eLen * kMaxBlocks + eFirst;
        if (status_at(rec, grown) <= 1) {
            RecogBlockLine(rec, eFirst, eLen + 1, &entry_at(rec, grown));
            status_at(rec, grown) = 2;
        }
        const BlockEntry& G = entry_at(rec, grown);
        if (G.candCount == 0 || G.candCode[0] != c) continue;
        const int rest = (nLen - 2) * kMaxBlocks + nFirst + 1;
        if (status_at(rec, rest) <= 1) {
            RecogBlockLine(rec, nFirst + 1, nLen - 1, &entry_at(rec, rest));
            status_at(rec, rest) = 2;
        }
        LinePath& p = best_path(rec);
        p.indices[i] = static_cast<int16_t>(grown);
        p.indices[i + 1] = static_cast<int16_t>(rest);
        // The grown entry reads c first, and the shortened one is a new reading: both start from their best.
        p.choices[i] = 0;
        p.choices[i + 1] = 0;
    }
}

void MergeFlatChar(LineParam& rec) {
    if ((rec.recogType & (HWR_TYPE_GENERAL | HWR_TYPE_CHINESE)) == 0) return;
    LinePath& path = best_path(rec);
    bListNode* T = ConvertPath2Line(rec, path.count, path.indices);
    if (T == nullptr) return;
    // The phrase keys of the line as it stands tell which pairs a phrase already explains.
    PhraseCorrectP(rec.handle, rec.tree, T, rec.mode, rec.pageType, nullptr);
    const int sp = rec.avgSpace = AvgSpaceLine(rec);
    const int S = rec.charSize;
    for (int i = 0; i + 1 < path.count; ++i) {
        bListNode* C = GetChildNodeByIndex(T, i);
        bListNode* D = C ? C->next : nullptr;
        if (D == nullptr) break;
        const uint32_t kC = C->key, kD = D->key;
        const BlockEntry E = pos_entry(rec, i), F = pos_entry(rec, i + 1);
        const uint16_t x = pos_code(rec, i), y = pos_code(rec, i + 1);
        const int eIdx = pos_index(rec, i), fIdx = pos_index(rec, i + 1);
        if (F.left < E.left) continue;
        const int gap = F.left - E.right;
        const int W10 = 10 * (F.right - E.left + 1);
        const int H = union_height(E, F);
        const int hE = box_h(E), hF = box_h(F), wE = box_w(E), wF = box_w(F);
        const int lengths = merge_length_of(eIdx) + merge_length_of(fIdx);
        // Only close, level pairs of few blocks, no wider than two and a half characters, can be one flat
        // character.
        if (!(gap <= sp && W10 <= 25 * S &&
              std::min(hE, hF) <= 2 * (std::min(E.top, F.top) - std::max(E.bottom, F.bottom)) &&
              lengths <= 4))
            continue;
        // A pair inside one phrase stays two characters unless it is a known split (カ ロ of 加, イ ヒ of 化,
        // 日 月 of 明, イ before a phrase's Chinese character); pairs outside phrases are open.
        const bool samePair = kC == kD && two_char_phrase(kC);
        const bool iLike = x == u'ィ' || x == u'イ' || x == u'亻';
        int m = -1;
        if (x == u'カ' && y == u'ロ' && samePair)
            m = 2;
        else if (kC == 0 && two_char_phrase(kD) && iLike && isChinese(y))
            m = 2;
        else if (iLike && (y == u'ヒ' || y == u'匕') && samePair)
            m = 10;
        else if (x == u'日' && y == u'月' && samePair)
            m = 2;
        else if (kC == 0 && kD == 0)
            m = 0;
        if (m < 0) continue;
        // Digits or letters side by side are text of their own.
        if (isSimilarNum(rec, eIdx, x, 0) && isSimilarNum(rec, fIdx, y, 0)) continue;
        const auto letterish = [](uint16_t c) { return isEng(c) || (c >= u'0' && c <= u'2'); };
        if (x != 0 && letterish(x) && letterish(y)) continue;

        const int M = (lengths - 1) * kMaxBlocks + first_block_of(eIdx);
        int merge = -1;  // the code to merge with, 0 for none; -1 keeps the pair
        uint16_t radical = 0;
        // A radical and its partner outside phrases are their character.
        if (kC == 0 && kD == 0 && isRadMergePair(rec, i, 1, &radical)) merge = radical;
        const int prevGap =
            i > 0 && pos_entry(rec, i - 1).left <= E.left ? E.left - pos_entry(rec, i - 1).right : 999;
        const int nextGap = i + 2 < path.count && pos_entry(rec, i + 2).left >= F.left
                                ? pos_entry(rec, i + 2).left - F.right
                                : 999;
        // イ and ヒ close together, and farther from their neighbours, are 化.
        if (merge < 0 && m == 10 && 10 * gap < 4 * H && W10 < 18 * H &&
            10 * std::min(prevGap, nextGap) > 15 * gap)
            merge = 0;
        // Otherwise the merged block must read as a confident Chinese character that makes a phrase with its
        // neighbours; two pieces that each look like a whole character are left apart.
        if (merge < 0) {
            const auto whole_e = [&] {
                return S <= 2 * wE || S <= 2 * hE || 3 * H <= 10 * gap || prevGap <= gap ||
                       E.bottom <= F.bottom + hF / 10 || !isChinese(y) || isKana(y);
            };
            const auto whole_f = [&] {
                return S <= 2 * wF || S <= 2 * hF || 3 * H <= 10 * gap || nextGap <= gap ||
                       F.bottom <= E.bottom + hE / 10 || !isChinese(x) || isKana(x);
            };
            if (status_at(rec, M) >= 2 && m == 0 && whole_e() && whole_f()) continue;
            if (status_at(rec, M) <= 1) {
                RecogBlockLine(rec, first_block_of(eIdx), lengths, &entry_at(rec, M));
                status_at(rec, M) = 2;
            }
            const BlockEntry& ME = entry_at(rec, M);
            const uint16_t c = ME.candCount ? ME.candCode[0] : 0;
            if (ME.candCount == 0 || ME.candScore[0] > 400 || !isChinese(c) ||
                (isKana(c) && !(2 * gap <= sp)))
                continue;
            int16_t window[5];
            int wn = 0, mergedAt = 0;
            for (int k = std::max(0, i - 2); k < i; ++k)
                window[wn++] = static_cast<int16_t>(pos_index(rec, k));
            mergedAt = wn;
            window[wn++] = static_cast<int16_t>(M);
            for (int k = i + 2; k < std::min<int>(path.count, i + 4); ++k)
                window[wn++] = static_cast<int16_t>(pos_index(rec, k));
            bListNode* W = ConvertPath2Line(rec, wn, window);
            if (W == nullptr) break;
            const int bonus = PhraseCorrectP(rec.handle, rec.tree, W, rec.mode, rec.pageType, nullptr);
            const bListNode* merged = GetChildNodeByIndex(W, mergedAt);
            if (bonus > 0 && merged && merged->key != 0) {
                merge = c;
                bListNode* t = D->next;
                for (const bListNode* w = merged->next; w && t; w = w->next, t = t->next)
                    if (w->key != 0 && t->key == 0) t->key = w->key;
            }
            ReturnLine(rec.tree, W);
        }
        if (merge < 0) continue;
        if (MergeBlock(rec, i, i + 1, static_cast<uint16_t>(merge)) >= 0) {
            // The temporary line follows the path: the pair's second character is gone.
            C->key = kC != 0 ? kC : kD;
            ReturnCharacter(rec.tree, D);
        }
    }
    ReturnLine(rec.tree, T);
}

HWR_NAMESPACE_END

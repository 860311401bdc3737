// Characters of the best path that the dynamic programming left standing apart although they belong to a
// neighbour: a Latin letter stranded between Chinese characters, and touching pieces (the two strokes of a
// 5, a mark hanging from the previous character's last stroke, a letter pressed against its neighbour).
#include <algorithm>
#include <cstdlib>

#include "lines/path_access.h"

HWR_NAMESPACE_BEGIN
namespace {

constexpr int kNoScore = 999;

int touch_mid(const BlockEntry& e) {
    return (e.top + e.bottom) / 2;
}

bool chinese_or_none(uint16_t c) {
    return c == 0 || isChinese(c);
}

// The neighbours of position c as the passes see them: on a horizontal line they must follow the writing
// order (a predecessor lying right of c, or a successor left of it, does not count).
struct Neighbours {
    const BlockEntry* P = nullptr;
    const BlockEntry* N = nullptr;
    uint16_t g = 0, f = 0;
};
Neighbours neighbours_of(LineParam& rec, int c, bool checkOrder) {
    Neighbours nb;
    const BlockEntry& E = pos_entry(rec, c);
    if (c > 0) {
        nb.P = &pos_entry(rec, c - 1);
        if (checkOrder && E.left < nb.P->left) nb.P = nullptr;
    }
    if (c + 1 < path_count(rec)) {
        nb.N = &pos_entry(rec, c + 1);
        if (checkOrder && nb.N->left < E.left) nb.N = nullptr;
    }
    nb.g = nb.P ? pos_code(rec, c - 1) : 0;
    nb.f = nb.N ? pos_code(rec, c + 1) : 0;
    return nb;
}

// The first score of the recognised entry that joins positions a and a+1, 999 when there is none.
int joined_score(LineParam& rec, int a) {
    const int ia = pos_index(rec, a), ib = pos_index(rec, a + 1);
    const int length = merge_length_of(ia) + merge_length_of(ib);
    if (length > kMergeRows) return kNoScore;
    const int r = (length - 1) * kMaxBlocks + first_block_of(ia);
    if (status_at(rec, r) < 2) return kNoScore;
    return entry_at(rec, r).candScore[0];
}

bool compact_union(const BlockEntry& a, const BlockEntry& b, bool vertical, int S) {
    const int w = std::max(a.right, b.right) - std::min(a.left, b.left) + 1;
    const int h = std::max(a.top, b.top) - std::min(a.bottom, b.bottom) + 1;
    return vertical ? 10 * w < 20 * S : 10 * w < 14 * h;
}

bool is_mark(uint16_t c) {
    return c == u'\'' || c == u',' || c == u'/';
}

// The stroke node of a unit (a block of the line), or null.
const bListNode* unit_node(const LineParam& rec, int block) {
    return block >= 0 && block < rec.blockCount ? GetChildNodeByIndex(rec.line, block) : nullptr;
}

TreeRect stroke_rect(const LineParam& rec, int key) {
    TreeRect r{0, 0, 0, 0};
    GetStrokeMyRect(rec.strokeRect, rec.strokeCount, rec.maxY, key, &r);
    return r;
}

// Rule 3b: a mark whose unit's first stroke continues into the next unit, whose first stroke was written
// right after it and runs right and down from the next character's top.
bool mark_continues_next(LineParam& rec, const BlockEntry& N, int firstBlock) {
    const bListNode* U = unit_node(rec, firstBlock);
    const bListNode* V = unit_node(rec, firstBlock + 1);
    if (!U || !V || !U->firstChild || !V->firstChild || ChildCount(V) <= 1) return false;
    const int ku = static_cast<int>(U->firstChild->key), kv = static_cast<int>(V->firstChild->key);
    if (kv != ku + 1) return false;
    const TreeRect a = stroke_rect(rec, ku), b = stroke_rect(rec, kv);
    const int extent = std::min(a.top - a.bottom, b.top - b.bottom);
    if (!(extent + 1 < 2 * (std::min(a.top, b.top) - std::max(a.bottom, b.bottom)))) return false;
    if (!(std::abs(b.top - N.top) < std::abs(b.top - touch_mid(N)))) return false;
    int32_t se[4];
    if (!GetStrokeStartEnd(rec, kv, se) || !(se[0] < se[2] && se[1] < se[3])) return false;
    return isSimilarLineF(rec, kv, 13) != 0;
}

}  // namespace

int MergeByEngBtwChi(LineParam& rec) {
    const bool vertical = line_is_vertical(rec);
    const int S = rec.charSize;
    for (int c = 0; c < path_count(rec);) {
        const BlockEntry& E = pos_entry(rec, c);
        const uint16_t ch = pos_code(rec, c);
        const Neighbours nb = neighbours_of(rec, c, !vertical && !kEnglishBuild);
        const BlockEntry *P = nb.P, *N = nb.N;
        const uint16_t g = nb.g, f = nb.f;
        ++c;
        if (!isEng(ch) || !chinese_or_none(g) || !chinese_or_none(f)) continue;
        const int hE = box_h(E), wE = box_w(E);
        if (!vertical) {
            if (ch == u'J' && ((P && E.bottom < P->bottom) || (N && 2 * E.top < N->top + N->bottom)))
                continue;
            if (ch == u'T' && N && 2 * box_h(*N) > S) {
                if (10 * hE < 7 * S) {
                    if (N->top + N->bottom < 2 * E.bottom) continue;
                } else if (2 * hE < S &&
                           std::abs(E.bottom - touch_mid(*N)) < std::abs(E.bottom - N->bottom)) {
                    continue;
                }
            }
        }
        if (ch == u'l') {
            if ((P && isSimilarNum(rec, pos_index(rec, c - 2), g, 1)) || isMayPrevNumChiCode(g) || g == u'路')
                continue;
            if ((N && isSimilarNum(rec, pos_index(rec, c), f, 1)) || isMayPrevNumChiCode(f)) continue;
        }
        if (((ch >= u'A' && ch <= u'E') || ch == u'c') && f == u'室') continue;
        if (vertical && isSameShape(ch, u'o') && 2 * wE < S && 2 * hE < S) continue;

        const int pos = c - 1;
        const int lP = P ? joined_score(rec, pos - 1) : kNoScore;
        const int lN = N ? joined_score(rec, pos) : kNoScore;
        if (N && lN < lP && 5 * (N->left - E.right) < box_h(*N) && compact_union(E, *N, vertical, S)) {
            MergeBlock(rec, pos, pos + 1, 0);
        } else if (P && lP < lN && 5 * (E.left - P->right) < box_h(*P) && compact_union(*P, E, vertical, S)) {
            if (MergeBlock(rec, pos - 1, pos, 0) >= 0) c = pos;
        }
    }
    return path_count(rec);
}

int MergeByTouchBlock(LineParam& rec) {
    if (line_is_vertical(rec)) return path_count(rec);
    const int S = rec.charSize;
    for (int c = 0; c < path_count(rec) - 1;) {
        const BlockEntry& E = pos_entry(rec, c);
        const uint16_t ch = pos_code(rec, c);
        const int idx = pos_index(rec, c);
        const Neighbours nb = neighbours_of(rec, c, true);
        const BlockEntry *P = nb.P, *N = nb.N;
        const uint16_t o = nb.g, f = nb.f;
        const int hE = box_h(E), wE = box_w(E);
        int merge = 0;  // -1 with the previous character, 1 with the next

        if (P) {
            // A flat piece on top of the character before it that the two read together as 5 is the bar of
            // that 5.
            const int pIdx = pos_index(rec, c - 1);
            if (idx < kMaxBlocks && pIdx < kMaxBlocks && E.left < P->right && E.right >= P->left &&
                3 * hE < S && hE < 2 * wE && P->top + P->bottom < 2 * E.bottom &&
                status_at(rec, kMaxBlocks + pIdx) >= 2) {
                const BlockEntry& two = entry_at(rec, kMaxBlocks + pIdx);
                for (int k = 0; k < std::min<int>(two.candCount, 10) && merge == 0; ++k)
                    if (two.candCode[k] == u'5') merge = -1;
            }
            // A mark above the end of the previous character's last stroke, where that stroke ends low,
            // belongs to it.
            if (merge == 0 && is_mark(ch) && E.right <= P->right && E.right >= P->left &&
                P->bottom < E.bottom) {
                const bListNode* unit = unit_node(rec, last_block_of(pIdx));
                const bListNode* last = unit ? unit->firstChild : nullptr;
                while (last && last->next)
                    last = last->next;
                int32_t se[4];
                if (last && GetStrokeStartEnd(rec, static_cast<int>(last->key), se) &&
                    se[2] >= P->right - box_w(*P) / 5) {
                    const int yEnd = rec.maxY - se[3];
                    if (2 * yEnd < P->top + P->bottom && yEnd < E.bottom) merge = -1;
                }
            }
        }
        if (merge == 0 && !((ch == u'\'' || ch == u',') && N == nullptr)) {
            // A mark over the start of the next character, continuing its first stroke, belongs to it.
            if (is_mark(ch) && N && E.left < N->right && N->left < E.right &&
                std::abs(N->top - E.top) < std::abs(E.top - touch_mid(*N)) &&
                mark_continues_next(rec, *N, first_block_of(idx))) {
                merge = 1;
                // A letter touching the Chinese character after it, between Chinese characters, and the pair
                // about one character wide, is its left part.
            } else if (P && N && E.right >= N->left && N->right >= E.left &&
                       10 * (N->right - E.left + 1) <
                           16 * (std::max(E.top, N->top) - std::min(E.bottom, N->bottom) + 1) &&
                       P->right < E.left && isEng(ch) && isChinese(o) && isChinese(f) &&
                       (ch != u'T' || N->top + N->bottom >= 2 * E.bottom)) {
                merge = 1;
                // A letter touching the Chinese character before it and far from the next one is its right
                // part.
            } else if (P && N && P->right >= E.left && E.right >= P->left && isEng(ch) && ch != u'J' &&
                       isChinese(f) && (isChinese(o) || isSymbol(o)) && box_h(*N) < 5 * (N->left - E.right)) {
                merge = -1;
                // An L touching the Chinese character before it, under its top, is its closing stroke; a ;
                // touching the next one is its water radical.
            } else if (ch == u'L' && P && P->right >= E.left && E.top < P->top && E.right >= P->left &&
                       isChinese(o)) {
                merge = -1;
            } else if (ch == u';' && N && E.right >= N->left && N->right >= E.left && isChinese(f) &&
                       10 * (N->right - E.left + 1) <
                           14 * (std::max(E.top, N->top) - std::min(E.bottom, N->bottom) + 1)) {
                merge = 1;
            }
        }
        if (merge < 0 && MergeBlock(rec, c - 1, c, 0) >= 0) continue;
        if (merge > 0) MergeBlock(rec, c, c + 1, 0);
        ++c;
    }
    return path_count(rec);
}

HWR_NAMESPACE_END

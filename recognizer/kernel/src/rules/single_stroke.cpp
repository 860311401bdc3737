// Single strokes of the best path (a dot, a dash, a comma, a 1-like stroke) joined to the neighbour they
// belong to: the code and position say which sides may take the stroke, and the costs the dynamic
// programming already found for the merged characters decide.
#include <algorithm>

#include "lines/path_access.h"

HWR_NAMESPACE_BEGIN
namespace {

constexpr uint16_t Left1Code[2] = {u'四', u'回'};
constexpr uint16_t kMissing = 999;

bool address_before_number(uint16_t c) {
    return isMayPrevNumChiCode(c) != 0;
}

bool small_box(const BlockEntry& e, int S) {
    return 2 * (e.right - e.left) + 2 < S && 2 * (e.top - e.bottom) + 2 < S;
}

// The recognised entry of a neighbour's blocks merged with A's single block, or null: the dynamic
// programming recognised it, or nothing does here.
const BlockEntry* joined_entry(LineParam& rec, int first, int length) {
    if (length > kMergeRows || first < 0) return nullptr;
    const int r = (length - 1) * kMaxBlocks + first;
    return status_at(rec, r) >= 2 ? &entry_at(rec, r) : nullptr;
}

}  // namespace

int isMayNextNumChiCode(uint16_t c) {
    return c == u'路' || isMayPrevNumChiCode(c) ? 1 : 0;
}

void MergeBySingleStroke(LineParam& rec) {
    const bool vertical = line_is_vertical(rec);
    const int S = rec.charSize;
    for (int i = 0; i < path_count(rec);) {
        const int count = path_count(rec);
        const int idx = pos_index(rec, i);
        const bListNode* node = idx < kMaxBlocks ? GetChildNodeByIndex(rec.line, idx) : nullptr;
        // Only a one-stroke character can be a stroke that its neighbour lost.
        if (node == nullptr || ChildCount(node) >= 2) {
            ++i;
            continue;
        }
        const BlockEntry& A = pos_entry(rec, i);
        const uint16_t a = pos_code(rec, i);
        const BlockEntry* P = i > 0 ? &pos_entry(rec, i - 1) : nullptr;
        const BlockEntry* B = i + 1 < count ? &pos_entry(rec, i + 1) : nullptr;
        if (!vertical && !kEnglishBuild) {
            if (P && P->left > A.left) P = nullptr;
            if (B && B->left < A.left) B = nullptr;
        }
        const uint16_t p = P ? pos_code(rec, i - 1) : 0;
        const uint16_t b = B ? pos_code(rec, i + 1) : 0;
        const int absentGap = vertical ? 9999 : 0;
        const int gapPA = P ? A.left - P->right : absentGap;
        const int gapAB = B ? B->left - A.right : absentGap;
        const bool small = small_box(A, S);
        const auto similar = [&](int pos, uint16_t c) {
            return isSimilarNum(rec, pos_index(rec, pos), c, 1) != 0;
        };

        bool prev = false, next = false;
        if (!vertical) {
            // A 1 between Chinese characters that cannot be digits or number words may belong to either.
            if (a == u'1' || a == u'l') {
                const bool pOk = p == 0 || (isChinese(p) && !similar(i - 1, p) && !isMayNextNumChiCode(p));
                const bool bOk = b == 0 || (isChinese(b) && !similar(i + 1, b) && !address_before_number(b));
                prev = next = pOk && bOk;
                // A tick after a Chinese character is its dot; at the start of a line, the next character's.
            } else if (a == 0x60 || a == u'、') {
                if (isChinese(p) && (b == 0 || isChinese(b)))
                    prev = true;
                else if (p == 0 && isChinese(b))
                    next = true;
                // A small hook or v after a Chinese character is its last stroke.
            } else if ((a == u')' || a == u'\\' || a == u'v' || a == u'V') && small && isChinese(p) &&
                       (b == 0 || isChinese(b))) {
                prev = true;
                // A dash overlapping the character before it, or small and close within its height, is its
                // stroke.
            } else if (a == u'一' || a == u'-') {
                if (P && A.left < P->right)
                    prev = true;
                else if (P && small &&
                         10 * (A.right - P->left + 1) <
                             12 * (std::max(A.top, P->top) - std::min(A.bottom, P->bottom) + 1) &&
                         5 * gapPA < A.right - P->left + 1)
                    prev = true;
            }
            // A tall backslash reaching into the previous character is its falling stroke.
            if (!prev && !next && a == u'\\' && !small && 2 * (A.top - A.bottom) + 2 > S && P &&
                A.left < P->right)
                prev = true;
            // A small tick high at the left of a Chinese character, or close and low after one, is its
            // stroke.
            if (!prev && !next && (a == u'\'' || a == u',' || a == u'/' || a == u'J') && small) {
                if (isChinese(b) && B->left <= A.right && 2 * A.top > B->top + B->bottom)
                    next = true;
                else if (isChinese(p) && 10 * gapPA <= P->top - P->bottom + 1 &&
                         2 * A.top < P->top + P->bottom)
                    prev = true;
            }
            // In a column a tick or a dash goes with the neighbour it is much nearer to.
        } else if ((a == u'\\' || a == 0x60 || a == u'、') && small) {
            next = gapPA > 2 * gapAB && 2 * gapAB < rec.avgSpace;
        } else if (a == u'-' || a == u'一') {
            if (2 * gapPA < gapAB && 2 * gapPA < rec.avgSpace)
                prev = true;
            else if (gapPA > 2 * gapAB && 2 * gapAB < rec.avgSpace)
                next = true;
        }
        if (!prev && !next) {
            ++i;
            continue;
        }

        // The stroke joins the side whose merged reading beats both characters read apart, and the other
        // merge.
        uint16_t prevScore = kMissing, prevJoin = kMissing, nextScore = kMissing, nextJoin = kMissing;
        const BlockEntry* nextEntry = nullptr;
        if (prev && P) {
            prevScore = P->candScore[0];
            const int pIdx = pos_index(rec, i - 1);
            if (const BlockEntry* j = joined_entry(rec, first_block_of(pIdx), merge_length_of(pIdx) + 1))
                prevJoin = static_cast<uint16_t>(j->cost);
        }
        if (next && B) {
            nextScore = B->candScore[0];
            nextEntry = joined_entry(rec, first_block_of(idx), 1 + merge_length_of(pos_index(rec, i + 1)));
            if (nextEntry) nextJoin = static_cast<uint16_t>(nextEntry->cost);
        }
        const uint16_t keep = static_cast<uint16_t>(prevScore + nextScore);
        const uint16_t joinPrev = static_cast<uint16_t>(prevJoin + nextScore);
        const uint16_t joinNext = static_cast<uint16_t>(prevScore + nextJoin);
        if (joinNext < keep && joinNext < joinPrev) {
            MergeBlock(rec, i, i + 1, 0);
            ++i;
            continue;
        }
        if (joinPrev < keep && joinPrev < joinNext) {
            if (MergeBlock(rec, i - 1, i, 0) < 0) ++i;
            continue;
        }
        // A 1 close before a Chinese character whose merge reads 四 or 回 better is their left stroke.
        if (!vertical && (a == u'1' || a == u'l') && !isNum(p) && !isEng(p) && isChinese(b) && nextEntry) {
            const int W = B->right - A.left + 1;
            const int H = std::max(A.top, B->top) - std::min(A.bottom, B->bottom) + 1;
            const int choice = std::clamp<int>(rec.linePath[0].choices[i + 1], 0, 9);
            if (nextEntry->candScore[0] < B->candScore[choice] && H != 0 && W != 0 && 10 * W < 14 * H &&
                10 * gapAB < 4 * H && BiSearch(Left1Code, 2, 1, &nextEntry->candCode[0]) >= 0) {
                MergeBlock(rec, i, i + 1, 0);
            }
        }
        ++i;
    }
}

HWR_NAMESPACE_END

// The primitives of every merging pass: the block-matrix entry of a run of path characters taken as one
// (recognised on first use), the merge of that run in the best path, and the trial merge that succeeds only
// when the merged block reads as an expected code; and the tests whether two neighbours are the parts of
// one character, side by side (left and right part) or stacked on a vertical line.
#include <algorithm>

#include "kernel/common/line_code_tables.h"
#include "lines/compositions.h"
#include "lines/path_access.h"

HWR_NAMESPACE_BEGIN
namespace lt = hwr::linetables;

namespace {

bool merge_listed(const uint16_t* table, int n, uint16_t code) {
    return BiSearch(table, n, 1, &code) >= 0;
}

bool is_kana_look_alike(uint16_t code) {
    return IS_SimilarChar(code, 1) != 0;
}

// The whole character of (left, right) in the horizontal composition table, 0 when it has none.
uint16_t horizontal_whole(const EngineState& st, uint16_t left, uint16_t right) {
    const int n = static_cast<int>(st.rad2MergeCode.size / 6);
    if (n == 0) return 0;
    const uint16_t key[3] = {left, right, 0};
    const int r = BiSearchView(st.rad2MergeCode, n, 3, key);
    return r < 0 ? 0 : st.rad2MergeCode.word(static_cast<uint64_t>(r) * 3 + 2);
}

uint16_t vertical_whole(uint16_t upper, uint16_t lower) {
    const uint16_t key[3] = {upper, lower, 0};
    const int r = BiSearch(lt::Rad2MergeCodeVer, lt::kRad2MergeCodeVerCount, 3, key);
    return r < 0 ? 0 : lt::Rad2MergeCodeVer[r * 3 + 2];
}

// The first code of the tentative merge of positions i and i+1, 0 when it cannot be made.
uint16_t tentative_code(LineParam& rec, int i) {
    const int m = RecogMergeBlock(rec, i, i + 1, 0);
    if (m < 0) return 0;
    const BlockEntry& e = entry_at(rec, m);
    return e.candCount == 0 ? 0 : e.candCode[0];
}

bool is_dot_mark(uint16_t c) {
    return c == 0x005C || c == 0x0060 || c == 0x3001;
}

}  // namespace

int16_t RecogMergeBlock(LineParam& rec, int first, int last, uint16_t code) {
    if (first < 0 || last < first || last >= path_count(rec)) return -1;
    const int s = first_block_of(pos_index(rec, first));
    const int e = last_block_of(pos_index(rec, last));
    const int n = e - s + 1;
    if (n > kMergeRows || n < 1 || e >= kMaxBlocks) return -1;
    const int r = (n - 1) * kMaxBlocks + s;
    BlockEntry& entry = entry_at(rec, r);
    if (status_at(rec, r) <= 1) {
        TreeRect box = EmptyBounds();
        for (int b = s; b <= e; ++b)
            hwr::JoinBounds(box, rec.blocks[0][b].rect());
        entry.left = box.left;
        entry.top = box.top;
        entry.right = box.right;
        entry.bottom = box.bottom;
        if (code == 0) {
            RecogBlockLine(rec, s, n, &entry);
            status_at(rec, r) = 2;
        } else {
            // The status stays, so that a later recognition replaces the imposed reading.
            entry.candCount = 1;
            entry.candCode[0] = code;
            entry.candScore[0] = 250;
            entry.candAux[0] = 0;
            entry.cost = 250;
        }
    } else if (code != 0) {
        InsertCandP(entry, code, 0);
    }
    return static_cast<int16_t>(r);
}

int16_t MergeBlock(LineParam& rec, int first, int last, uint16_t code) {
    const int r = RecogMergeBlock(rec, first, last, code);
    if (r < 0) return -1;
    LinePath& p = best_path(rec);
    const int drop = last - first;
    for (int k = last + 1; k < p.count; ++k) {
        p.indices[k - drop] = p.indices[k];
        p.choices[k - drop] = p.choices[k];
    }
    p.indices[first] = static_cast<int16_t>(r);
    p.choices[first] = 0;
    p.count = static_cast<int16_t>(p.count - drop);
    return static_cast<int16_t>(r);
}

int16_t MergeBlockTest(LineParam& rec, int first, int last, uint16_t code) {
    const int r = RecogMergeBlock(rec, first, last, 0);
    if (r < 0) return -1;
    const BlockEntry& e = entry_at(rec, r);
    return e.candCount != 0 && e.candCode[0] == code ? static_cast<int16_t>(r) : -1;
}

int isRadMergePair(LineParam& rec, int i, int16_t relaxed, uint16_t* out) {
    *out = 0;
    const int count = path_count(rec);
    if (i < 0 || i + 1 >= count) return 0;
    const bool japanese = rec.pageType == 3;
    const BlockEntry A = pos_entry(rec, i);
    const uint16_t a = pos_code(rec, i);
    // Only a Chinese character, or a kana look-alike on a Japanese page, can be the left part of a
    // composition.
    if (!(a >= 0x4E00 || a == 0x2191) &&
        !(japanese && (is_kana_look_alike(a) || a == 0x30A3 || a == 0x30A4 || a == 0x30E2)))
        return 0;
    const BlockEntry B = pos_entry(rec, i + 1);
    const uint16_t b = pos_code(rec, i + 1);
    // The two must stand side by side, level with each other, and together less than twice as wide as high.
    if (A.left >= B.left) return 0;
    const PairBox p = pair_box(A, B);
    if (2 * std::abs(p.ov + 1) < std::min(A.top - A.bottom, B.top - B.bottom) + 1) return 0;
    if (p.W >= 2 * p.H) return 0;
    const int S = rec.charSize;
    if (p.W >= 2 * S && p.H <= 2 * S && !(japanese && p.W < 3 * S)) return 0;

    // Left and right part: readings that are look-alikes of a radical count as that radical (之 or 三 as 讠
    // or 氵, ↑ as 亻, 寸 as 扌, 7 as 刂, ...); the pair is the character the composition table gives when the
    // gap is small for its width, wider for characters known for a large gap and for rare radicals.
    if (b >= 0x4E00 || b == u'7' || (japanese && is_kana_look_alike(b))) {
        uint16_t lefts[2] = {a, 0};
        if (a == u'讠' || a == u'氵' || (a == u'三' && 10 * p.wA < 5 * p.hA) ||
            (a == u'之' && 10 * p.wA < 7 * p.hA)) {
            if (10 * p.W < 14 * p.H) {
                lefts[0] = u'讠';
                lefts[1] = u'氵';
            }
        } else if (a == u'↑' || a == u'個' || a == u'斤') {
            const int idx = pos_index(rec, i);
            int16_t keys[50];
            if (10 * p.wA < 7 * p.hA &&
                GetBlockStrokeInfo(rec, first_block_of(idx), merge_length_of(idx), keys) < 3)
                lefts[0] = u'亻';
        } else if (a == u'ィ' || a == u'イ') {
            lefts[0] = u'亻';
        } else if (a == u'モ') {
            lefts[0] = u'王';
        } else if (a == u'孑') {
            lefts[0] = u'子';
        } else if (a == u'寸') {
            lefts[0] = u'扌';
        } else if (a == u'示') {
            lefts[0] = u'礻';
        } else if (japanese && is_kana_look_alike(a)) {
            lefts[0] = IS_SimilarChar(a, 1);
        }
        uint16_t right = b;
        if (b == u'孑')
            right = u'子';
        else if (japanese && is_kana_look_alike(b))
            right = IS_SimilarChar(b, 1);
        else if (b == u'7')
            right = u'刂';

        const EngineState& st = engine(rec);
        for (const uint16_t left : lefts) {
            if (left == 0) break;
            const uint16_t whole = horizontal_whole(st, left, right);
            if (whole == 0) continue;
            const int gap = p.gap, W = p.W, H = p.H;
            if ((10 * gap < 2 * H && 10 * W < 14 * H) || (10 * gap < H && 10 * W < 18 * H) ||
                (relaxed == 1 && 10 * gap < 3 * H && 10 * W < 18 * H) ||
                (10 * gap < 4 * H && in_code_list(CodeList::kLargeGap, whole)) ||
                merge_listed(lt::RareRadicalTable, lt::kRareRadicalTableCount, a) ||
                merge_listed(lt::RareRadicalTable, lt::kRareRadicalTableCount, b)) {
                *out = whole;
                return 1;
            }
        }
    }

    // A small part written after the character.
    // A small part written after the character: the merged block's reading must be one of the characters that
    // end so, and the part must be nearer to it than to what follows.
    const BlockEntry* C = nullptr;
    if (i + 2 < count && (kEnglishBuild || pos_entry(rec, i + 2).left >= B.left)) C = &pos_entry(rec, i + 2);
    const bool nearer = C == nullptr || p.gap < C->left - B.right;
    const bool narrow = 10 * p.W < 14 * p.H;
    const bool chineseA = isChinese(a) != 0;
    const auto same_as_a = [&](uint16_t c) {
        return c == a || (rec.linePath[0].choices[i] != 0 && A.candCount > 0 && c == A.candCode[0]);
    };

    // 几 or 口 at the right middle of a Chinese character: its right part.
    if ((b == u'几' || b == u'口') && chineseA && B.top < A.top && A.bottom < B.bottom &&
        p.hA < 4 * (B.top - B.bottom + 1)) {
        const int midB = (B.bottom + B.top) / 2, midA = (A.top + A.bottom) / 2;
        if (std::abs(midB - midA) < std::abs(midB - A.bottom) && narrow && 4 * p.gap < p.hA && nearer) {
            const uint16_t c = tentative_code(rec, i);
            if (c != 0 && merge_listed(lt::RightKoCode, lt::kRightKoCodeCount, c)) return 1;
        }
        return 0;
    }
    // A dot beside a Chinese character, low or high: its last stroke.
    if (is_dot_mark(b) && chineseA && narrow && 4 * p.gap < p.H && nearer && 2 * (B.top - B.bottom) + 2 < S) {
        if (2 * B.bottom < A.bottom + A.top) {
            const uint16_t c = tentative_code(rec, i);
            if (c != 0 && same_as_a(c) &&
                merge_listed(lt::LastStrokeDotLowCode, lt::kLastStrokeDotLowCodeCount, c))
                return 1;
        }
        if (A.bottom + A.top < 2 * B.top && 2 * (B.right - B.left) + 2 < S) {
            const uint16_t c = tentative_code(rec, i);
            if (c != 0 && same_as_a(c) &&
                merge_listed(lt::LastStrokeDotHighCode, lt::kLastStrokeDotHighCodeCount, c))
                return 1;
        }
        return 0;
    }
    // A y after a Chinese character, away from letters: 刂.
    if (!kEnglishBuild && b == u'y' && chineseA && narrow && 4 * p.gap < p.H &&
        (i + 2 >= count || !isEng(pos_code(rec, i + 2)))) {
        const uint16_t c = tentative_code(rec, i);
        const uint16_t key[2] = {u'刂', c};
        if (c != 0 && BiSearch(lt::RadRightMergeCode, lt::kRadRightMergeCodeCount, 2, key) >= 0) return 1;
    }
    return 0;
}

int isRadMergePairVer(LineParam& rec, int i, int16_t relaxed, uint16_t* out) {
    *out = 0;
    const int count = path_count(rec);
    if (i < 0 || i + 1 >= count) return 0;
    const BlockEntry A = pos_entry(rec, i);
    const BlockEntry B = pos_entry(rec, i + 1);
    const uint16_t a = pos_code(rec, i), b = pos_code(rec, i + 1);
    const BlockEntry* P = i > 0 ? &pos_entry(rec, i - 1) : nullptr;
    const BlockEntry* C = i + 2 < count ? &pos_entry(rec, i + 2) : nullptr;
    if (A.left >= B.left) return 0;
    const PairBox p = pair_box(A, B);
    if (2 * std::abs(p.ov + 1) < std::min(A.top - A.bottom, B.top - B.bottom) + 1) return 0;
    const int S = rec.charSize;
    if (!(p.W < 2 * p.H && p.W < 2 * S)) return 0;
    const int gap = p.gap, W = p.W, H = p.H;

    if (a >= 0x4E00 && (b >= 0x4E00 || (rec.pageType == 3 && is_kana_look_alike(b)))) {
        const uint16_t whole = vertical_whole(a, b);
        if (whole != 0 && ((10 * gap < 2 * H && 10 * W < 16 * S) || (10 * gap < H && 10 * W < 20 * S) ||
                           (relaxed == 1 && 10 * gap < 3 * H && 10 * W < 20 * S))) {
            *out = whole;
            return 1;
        }
    }

    const bool close = 10 * W < 20 * H && 4 * gap < H;
    const bool prevFar = P == nullptr || gap < A.left - P->right;
    const bool nextFar = C == nullptr || gap < C->left - B.right;
    const auto merged_in = [&](const uint16_t* table, int n) {
        const uint16_t c = tentative_code(rec, i);
        return c != 0 && merge_listed(table, n, c);
    };
    const bool lineA = a == u'-' || a == u'一';
    if ((lineA || a == u'.' || is_dot_mark(a)) && isChinese(b) && close && A.top < B.top &&
        B.bottom < A.bottom && 2 * (A.right - A.left) + 2 < S && prevFar &&
        merged_in(lt::FirstStrokeTopDotCode, lt::kFirstStrokeTopDotCodeCount))
        return 1;
    if (lineA && isChinese(b) && close && 2 * (A.right - A.left) + 2 < A.top - A.bottom + 1 &&
        S < 2 * (A.top - A.bottom) + 2 && prevFar &&
        merged_in(lt::FirstStrokeTopOneCode, lt::kFirstStrokeTopOneCodeCount))
        return 1;
    if ((b == u'-' || b == u'一') && isChinese(a) && close &&
        2 * (B.right - B.left) + 2 < B.top - B.bottom + 1 && S < 2 * (B.top - B.bottom) + 2 && nextFar &&
        merged_in(lt::LastStrokeBottomOneCode, lt::kLastStrokeBottomOneCodeCount))
        return 1;
    return 0;
}

uint16_t IS_SimilarChar(uint16_t code, int direction) {
    for (const auto& pair : lt::SimilarCharJap) {
        if (direction != 0 && pair[0] == code) return pair[1];
        if (direction == 0 && pair[1] == code) return pair[0];
    }
    return 0;
}

// A pass kept for its place in the pass list: no rule of it changes the path.
void MergeByRadical(LineParam&) {}

HWR_NAMESPACE_END

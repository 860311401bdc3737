// Free writing cut into too many pieces: a character written in well separated parts (以, 们, 小, 心, 引)
// and a short line that is really one character are merged again on the line's best path.
#include <algorithm>
#include <cstdlib>

#include "kernel/common/line_code_tables.h"
#include "lines/path_access.h"

HWR_NAMESPACE_BEGIN
namespace lt = hwr::linetables;

namespace {

bool online_listed(const uint16_t* table, int n, uint16_t code) {
    return BiSearch(table, n, 1, &code) >= 0;
}

const uint16_t* large_gap_code1() {
    return kEnglishBuild ? lt::LargeGapCode1_eng : lt::LargeGapCode1;
}
constexpr int kLargeGapCode1N = kEnglishBuild ? lt::kLargeGapCode1EngCount : lt::kLargeGapCode1Count;

// The largest gap between neighbouring path characters first..last, counting from 0.
int max_gap(LineParam& rec, int first, int last) {
    int g = 0;
    for (int i = first; i < last; ++i)
        g = std::max(g, pos_entry(rec, i + 1).left - pos_entry(rec, i).right);
    return g;
}

// The first code of the block-matrix entry of blocks first..first+length-1, recognised on first use; 0 when
// the run is not a block-matrix entry.
uint16_t block_reading(LineParam& rec, int first, int length) {
    if (length < 1 || length > kMergeRows || first < 0 || first + length > rec.blockCount) return 0;
    const int r = (length - 1) * kMaxBlocks + first;
    if (status_at(rec, r) <= 1) {
        RecogBlockLine(rec, first, length, &entry_at(rec, r));
        status_at(rec, r) = 2;
    }
    const BlockEntry& e = entry_at(rec, r);
    return e.candCount == 0 ? 0 : e.candCode[0];
}

bool t_like(uint16_t c) {
    return c == u't' || c == u'七' || c == u'匕' || c == 0x8FB7;
}
bool d_like(uint16_t c) {
    return c == u'D' || c == u'R' || c == u'口';
}
bool one_shape(uint16_t c) {
    return isSameShape(c, u'1') != 0;
}
bool one_of(uint16_t c, std::initializer_list<char16_t> codes) {
    return std::find(codes.begin(), codes.end(), c) != codes.end();
}

int stroke_count_of(LineParam& rec, int entryIndex, int16_t* keys) {
    return GetPathIndexStrokeInfo(rec, entryIndex, keys);
}

// The stroke test of a merge read as 小 (its pieces in any order of writing).
bool small_strokes_pass(LineParam& rec, const BlockEntry& E, const int16_t* keys, int n) {
    const int H = box_h(E);
    int at = -1;
    for (int k = 0; k < n && at < 0; ++k) {
        int16_t se[4];
        if (GetStrokeMyStartEnd(rec, keys[k], se) && se[1] > E.top - H / 8) at = k;
    }
    if (at < 0) return true;
    const int s = keys[at];
    if (s < 0 || s >= rec.strokeCount) return true;
    const int from = s == 0 ? 0 : rec.strokeEnd[s - 1];
    const int last = rec.strokeEnd[s] - 2;
    if (last <= from) return true;
    const int middle = rec.maxY - (E.top + E.bottom) / 2;
    for (int j = from + 1; j <= last; ++j) {
        const point_type a = rec.points[j - 1], b = rec.points[j];
        if (!(b.y < a.y && b.y > middle)) continue;
        const int x = std::max<int>(rec.points[from].x, a.x);
        for (int k = at; k < n; ++k) {
            int32_t se[4];
            if (GetStrokeStartEnd(rec, keys[k], se) && se[2] > x) return k == n - 1;
        }
        return true;
    }
    return true;
}

}  // namespace

void MergeBySpcCodeSeqOnLine(LineParam& rec) {
    const bool vertical = line_is_vertical(rec);
    for (int i = 0; i + 1 < path_count(rec); ++i) {
        const int n = path_count(rec);
        const BlockEntry& A = pos_entry(rec, i);
        const BlockEntry& B = pos_entry(rec, i + 1);
        if (!vertical && B.left < A.left) continue;
        const uint16_t a = pos_code(rec, i), b = pos_code(rec, i + 1);
        if (!(a == u'3' || a == u'了' || a == u'弓') || !one_shape(b)) continue;
        const int w = B.right - A.left + 1, h = B.top - A.bottom + 1;
        if (w == 0 || h == 0 || !(10 * w < 12 * h) || !(10 * (B.left - A.right) < 3 * h)) continue;
        if (!(2 * (std::min(A.top, B.top) - std::max(A.bottom, B.bottom)) + 2 >
              std::min(A.top - A.bottom, B.top - B.bottom) + 1))
            continue;
        if (i > 0) {
            const bool inOrder = vertical || pos_entry(rec, i - 1).left <= A.left;
            const uint16_t p = inOrder ? pos_code(rec, i - 1) : 0;
            if (isSimilarNum(rec, pos_index(rec, i - 1), p, 0)) continue;
        }
        if (i + 2 < n) {
            const bool inOrder = vertical || pos_entry(rec, i + 2).left >= B.left;
            const uint16_t q = inOrder ? pos_code(rec, i + 2) : 0;
            if (isSimilarNum(rec, pos_index(rec, i + 2), q, 0)) continue;
        }
        MergeBlock(rec, i, i + 1, u'引');
    }
}

namespace {

// Path characters s .. k all read as Latin letters first, and a neighbour of the run does too.
bool letters_of_a_word(LineParam& rec, int s, int k) {
    for (int j = s; j <= k; ++j)
        if (!isEng(pos_entry(rec, j).candCode[0])) return false;
    return (s > 0 && isEng(pos_entry(rec, s - 1).candCode[0])) ||
           (k + 1 < path_count(rec) && isEng(pos_entry(rec, k + 1).candCode[0]));
}

}  // namespace

void MergeBySpcMergeCodeOnLine(LineParam& rec) {
    if (line_is_vertical(rec)) return;
    int16_t keys[64];
    for (int s = 0; s + 1 < path_count(rec); ++s) {
        const int n = path_count(rec);
        const int sIdx = pos_index(rec, s);
        if (stroke_count_of(rec, sIdx, keys) > 5 || merge_length_of(sIdx) > 3) continue;
        int v = s, strokes = 0;
        for (int k = s; k < n; ++k) {
            strokes += stroke_count_of(rec, pos_index(rec, k), keys);
            if (strokes > 5) break;
            v = k;
        }
        if (v <= s) continue;
        // A run of up to five strokes from s that reads as 以, 們, 心 or 小 merged is one character when its
        // pieces stand close enough for it; the longest run wins.
        int accepted = -1;
        bool giveUp = false;
        for (int k = s + 1; k <= v && !giveUp; ++k) {
            const int r = RecogMergeBlock(rec, s, k, 0);
            if (r < 0) continue;
            const BlockEntry E = entry_at(rec, r);
            const uint16_t G = E.candCount ? E.candCode[0] : 0;
            const int S = GetPathIndexStrokeInfo(rec, r, keys);
            const int gap = max_gap(rec, s, k);
            const int EH = box_h(E), EW = box_w(E);
            bool accept = false;
            if (G == u'以') {
                const BlockEntry& c0 = pos_entry(rec, s);
                const BlockEntry& c1 = pos_entry(rec, s + 1);
                // 以's pieces stand side by side: a first piece lying below the second makes no 以.
                if (c0.top < c1.bottom + (box_h(c1) + 1) / 4) {
                    giveUp = true;
                    continue;
                }
                accept = 10 * gap < 4 * EH;
            } else if (G == u'们' || G == u'們') {
                accept = S <= 5 && 100 * gap < 35 * EH;
            } else if (G == u'心') {
                accept = S <= 4 && 100 * gap < 35 * EW;
                // 心's dots are never round digits.
                for (int j = s; j <= k && accept; ++j) {
                    const uint16_t c = pos_entry(rec, j).candCode[0];
                    if ((isNum(c) || isSameShape(c, u'0')) && !one_shape(c)) accept = false;
                }
                // Nor are its pieces the letters of a word: pieces that all read as Latin letters, beside a
                // Latin letter, are letters (e r, u r written close read 心 merged).
                accept = accept && !letters_of_a_word(rec, s, k);
            } else if (G == u'小' && S <= 3) {
                // 小: the last piece stays within the rest's height, the last stroke falls straight, and no
                // gap between the pieces, left to right, is wide.
                const int mr = k - 1 == s ? pos_index(rec, s) : RecogMergeBlock(rec, s, k - 1, 0);
                if (mr < 0) continue;
                const BlockEntry M = entry_at(rec, mr);
                const BlockEntry& K = pos_entry(rec, k);
                const int mh = M.top - M.bottom;
                accept = box_h(K) + 1 <= mh && K.top < M.top - (mh + 1) / 4;
                int32_t se[4];
                const int lastStroke = S > 0 ? keys[S - 1] : -1;
                accept = accept && GetStrokeStartEnd(rec, lastStroke, se) && se[3] > se[1] &&
                         isSimilarLineF(rec, lastStroke, 0);
                if (accept) {
                    int lefts[kMergeRows + 1], rights[kMergeRows + 1];
                    int m = 0;
                    for (int j = s; j <= k && m <= kMergeRows; ++j, ++m) {
                        lefts[m] = pos_entry(rec, j).left;
                        rights[m] = pos_entry(rec, j).right;
                    }
                    int order[kMergeRows + 1];
                    for (int j = 0; j < m; ++j)
                        order[j] = j;
                    std::stable_sort(order, order + m, [&](int x, int y) { return lefts[x] < lefts[y]; });
                    int sortedGap = 0;
                    for (int j = 1; j < m; ++j)
                        sortedGap = std::max(sortedGap, lefts[order[j]] - rights[order[j - 1]]);
                    accept = 100 * sortedGap < 35 * EH;
                }
                if (accept && !small_strokes_pass(rec, E, keys, S)) {
                    giveUp = true;
                    continue;
                }
            }
            if (!accept) continue;
            // A run inside a phrase stays as the phrase reads it.
            if (isPhrasePart(rec, s)) {
                giveUp = true;
                continue;
            }
            accepted = k;
        }
        if (!giveUp && accepted > s) MergeBlock(rec, s, accepted, 0);
    }
}

void MergeBySmallBlock(LineParam& rec) {
    const bool vertical = line_is_vertical(rec);
    const int S = rec.charSize;
    for (int i = 1; i < path_count(rec);) {
        const BlockEntry& E = pos_entry(rec, i);
        const BlockEntry& P = pos_entry(rec, i - 1);
        const int pH = box_h(P);
        if ((vertical || P.left <= E.left) && 2 * box_h(E) < S && 2 * box_w(E) < S && 2 * pH > S &&
            2 * E.top < P.top + P.bottom && 4 * (P.bottom - E.top) < pH && 4 * (E.left - P.right) < pH &&
            MergeBlock(rec, i - 1, i, 0) >= 0)
            continue;
        ++i;
    }
}

int MergePattern(LineParam& rec, const uint16_t* p, int g, uint16_t c) {
    const int n = path_count(rec);
    const bool two = n == 2;
    const TreeRect line = rec.line->rect();
    const int H = line.top - line.bottom + 1;
    const int W10 = 10 * (line.right - line.left + 1);
    const bool C25 = W10 < 25 * H, C18 = W10 < 18 * H, C16 = W10 < 16 * H, C14 = W10 < 14 * H,
               C12 = W10 < 12 * H;
    const bool quarter = 4 * g < H, fifth = 5 * g < H;
    const bool close37 = 100 * g < 37 * H;
    const int blocks = rec.blockCount;
    const auto block = [&](int first, int length) { return block_reading(rec, first, length); };

    // Each rule is one character that a short line splits into the listed readings: the line is that
    // character when it is no wider than the character's parts allow.
    if (two && p[0] == u'又' && p[1] == u'見' && ((quarter && C14) || (fifth && C16))) return 1;
    switch (c) {
        case u'心':
            return two && (one_shape(p[0]) || one_of(p[0], {u'(', u')', u',', u'/', u'7', u'{'})) &&
                   (t_like(p[1]) || one_of(p[1], {u'山', u'巡', u'心'})) && C25;
        case u'捫': {
            const bool a =
                blocks >= 2 && block(0, 1) == u'寸' && one_of(block(1, blocks - 1), {u'門', u'鬥'});
            const bool b = blocks >= 2 && block(blocks - 1, 1) == u'可' &&
                           (block(0, 1) == u'寸' || block(0, blocks - 1) == u'押');
            return (a || b) && C18;
        }
        case u'化':
            return two && t_like(p[1]) && 10 * g < 3 * H && C18;
        case u'北':
            return two && t_like(p[1]) && C25;
        case u'叫':
            return d_like(p[0]) &&
                   ((two && p[1] == u'4') ||
                    (blocks == 3 && block(1, 1) == u'L' && one_shape(block(2, 1)))) &&
                   C14;
        case u'叭':
            return two && one_of(p[1], {u'人', u'八'}) && C25;
        case u'叱':
            return two && d_like(p[0]) && t_like(p[1]) && C18;
        case u'咖':
            return two && ((d_like(p[0]) && p[1] == u'加') || (p[0] == u'叻' && d_like(p[1]))) && C25;
        case u'壮':
        case u'壯':
            return two && one_of(p[0], {u'斗', u'爿'}) && p[1] == u'士' && quarter && C14;
        case u'状':
        case u'狀':
            return two && one_of(p[0], {u'斗', u'爿'}) && p[1] == u'犬' && quarter && C14;
        case u'岖':
        case u'嶇':
            return two && p[0] == u'山' && one_of(p[1], {u'区', u'區'}) &&
                   ((quarter && C14) || (fifth && C16));
        case u'川':
            return blocks == 3 && W10 < 10 * H;
        case u'旧':
        case u'舊':
            return two && one_shape(p[0]) && one_of(p[1], {u'日', u'目'}) && C12;
        case u'門':
        case u'门':
            return two && p[0] == u'月' && p[1] == u'日' && C14;
        case u'非':
            return two && one_of(p[1], {u'E', u'F'}) && C14;
        case u'縱':
        case u'纵':
            return two && one_of(p[1], {u'从', u'以', u'從'}) && quarter && C14;
        default:
            break;
    }
    // Water-radical characters whose radical was read as one of its look-alikes.
    if ((c == u'沁' || c == u'沏' || c == u'沘') && (blocks == 2 || blocks == 3) &&
        one_of(block(0, 1), {u'三', u'之', u'了', u'二', u'氵', u'王', u'言', u'讠'})) {
        const uint16_t rest = block(1, blocks - 1);
        if (((c == u'沁' && rest == u'心') || (c == u'沏' && rest == u'切') ||
             (c == u'沘' && rest == u'比')) &&
            close37)
            return 1;
    }
    // 毗 and 砒 with 比 written in one piece or in two.
    const auto upper_of = [&](uint16_t whole, uint16_t x) {
        return whole == u'毗' ? (x == u'田' || x == u'由') : x == u'石';
    };
    if (c == u'毗' || c == u'砒') {
        if (two && p[1] == u'比' && upper_of(c, p[0]) && close37) return 1;
        if ((blocks == 3 || blocks == 4) && block(blocks - 2, 2) == u'比' &&
            upper_of(c, block(0, blocks - 2)) && close37)
            return 1;
    }
    if ((c == u'毗' || c == u'砒' || c == u'沘') && (blocks == 3 || blocks == 4) &&
        t_like(block(blocks - 2, 1)) && t_like(block(blocks - 1, 1)) && close37)
        return 1;
    return 0;
}

void MergeIfSingleChar(LineParam& rec) {
    const int n = path_count(rec);
    if (n != 2 && n != 3) return;
    int16_t keys[64];
    int strokes = 0;
    for (int i = 0; i < n; ++i)
        strokes += GetPathIndexStrokeInfo(rec, pos_index(rec, i), keys);
    if (strokes > 48) return;

    // A line of two or three pieces may be one character written wide: count the readings that only make
    // sense as separate text (symbols where they may stand, slashes, ones and digits).
    uint16_t p[4] = {};
    int symbols = 0, allowed = 0, slashes = 0, ones = 0, digits = 0;
    int minGap = 32767, maxGap = 0;
    for (int i = 0; i < n; ++i) {
        const uint16_t c = p[i] = pos_code(rec, i);
        if (isSymbol(c)) {
            ++symbols;
            if ((c == u'$' && i == 0) || (c == u'~' && i > 0) ||
                ((c == u'!' || c == u'%' || c == u'?') && i == n - 1))
                ++allowed;
        }
        if (c == u'/' || c == u'\\') ++slashes;
        if (!isSymbol(c) && !isChinese(c)) {
            if (one_shape(c))
                ++ones;
            else if (isNum(c) && !isEng(c))
                ++digits;
        }
        if (i > 0) {
            const int gap = pos_entry(rec, i).left - pos_entry(rec, i - 1).right;
            minGap = std::min(minGap, gap);
            maxGap = std::max(maxGap, gap);
        }
    }

    // The whole must read confidently as one character, and three pieces that make a phrase stay three.
    const int r = RecogMergeBlock(rec, 0, n - 1, 0);
    if (r < 0) return;
    const BlockEntry& E = entry_at(rec, r);
    if (E.candCount == 0 || E.candScore[0] > 450) return;
    const uint16_t c = E.candCode[0];
    const int16_t* choices = rec.linePath[0].choices;
    if (n == 3 && GetStrPhrasePenityLine(rec, p, choices) == 270) return;

    const TreeRect line = rec.line->rect();
    const int LH1 = line.top - line.bottom + 1, LW1 = line.right - line.left + 1;
    // Wide gaps, or a line wider than the character could be (flat characters may be wider), keep the pieces
    // apart.
    if (10 * maxGap > 4 * LH1 && !online_listed(large_gap_code1(), kLargeGapCode1N, c)) return;
    const bool flat = online_listed(lt::FlatCode, lt::kFlatCodeCount, c);
    if (10 * LW1 > 18 * LH1 && !flat) return;
    if (10 * LW1 > 25 * LH1 && flat) return;

    // A rare radical alone is no character of the text; symbols out of place, unless all are digit-like, mean
    // one character; touching pieces that make no phrase too; otherwise the character's own pattern decides.
    bool merge = online_listed(lt::RareRadicalTable, lt::kRareRadicalTableCount, p[0]) ||
                 online_listed(lt::RareRadicalTable, lt::kRareRadicalTableCount, p[n - 1]);
    if (!merge && symbols > allowed && slashes + ones + digits != n)
        merge = online_listed(lt::LargeGapCode, lt::kLargeGapCodeCount, c) || 10 * maxGap < 3 * LH1;
    if (!merge) {
        if (minGap <= 0 && 10 * LW1 < 14 * LH1 && GetStrPhrasePenityLine(rec, p, choices) == 0)
            merge = true;
        else
            merge = MergePattern(rec, p, maxGap, c) == 1;
    }
    if (merge) MergeBlock(rec, 0, n - 1, 0);
}

HWR_NAMESPACE_END

// Code legality and merge preference: before the line DP, each newly recognised block-matrix entry's cost
// is corrected by character rules (radicals alone, tall 三, compositions, wide gaps) and its first code is
// tested against the strokes it was read from.
#include <algorithm>
#include <cstdlib>

#include "compositions.h"
#include "segment.h"

// Corrects the costs of newly read block-matrix entries, where lower is better and blocks[n -
// 1][start] covers n blocks from start. ReCalScoreLine hands each new entry to isFavorMergeLine,
// which tests whether the code is legal and, if so, lets Favor apply the rules for that length.
// Those rules read the costs of the entry's parts and the boxes of its neighbours, so these must
// be filled in before. Entry rectangles have y growing upwards, stroke boxes downwards.
HWR_NAMESPACE_BEGIN
namespace {

int wid(const BlockEntry& e) {
    return e.right - e.left + 1;
}
int hei(const BlockEntry& e) {
    return e.top - e.bottom + 1;
}
int cost(const BlockEntry& e) {
    return e.cost;
}
uint16_t code(const BlockEntry& e) {
    return e.candCode[0];
}

struct StrokeBox {
    bool ok;
    int minX, minY, maxX, maxY;
};
StrokeBox box_of(const LineParam& rec, int s) {
    int32_t b[4];
    if (!GetStrokeBox(rec, s, b)) return {false, 0, 0, 0, 0};
    return {true, b[0], b[1], b[2], b[3]};
}

// The stroke ends moving right and not downwards, its end lying in the upper half of the box but not at
// its top or bottom.
bool one_stroke_hook(const LineParam& rec, int s) {
    const StrokeBox b = box_of(rec, s);
    int32_t se[4];
    if (!b.ok || !GetStrokeStartEnd(rec, s, se)) return false;
    const int ey = se[3];
    if (!(b.minY < ey && ey < b.maxY)) return false;
    // The end must lie nearer to the middle of the box than to its bottom: in a box from 0 to 100
    // an end at 70 passes (20 < 30) and one at 80 does not.
    if (!(std::abs(ey - (b.minY + b.maxY) / 2) < std::abs(ey - b.maxY))) return false;
    const int last = rec.strokeEnd[s] - 2;
    const int from = s == 0 ? 0 : rec.strokeEnd[s - 1];
    if (last - 1 < from) return false;
    const point_type p = rec.points[last - 1], q = rec.points[last];
    return q.x > p.x && q.y <= p.y;
}

bool merge_one_shape(uint16_t c) {
    return isSameShape(c, '1') == 1;
}

// Gathers what the rules need for one entry G: its single blocks b, the partial merges (m12 covers
// blocks 1 and 2), the neighbours P and N and the largest inner gap. A is the correction added to
// the cost, and in lengths 2 to 4 a value of 0 also means undecided. n must be 1 to 4.
struct Favor {
    LineParam& rec;
    const EngineState& st;
    int start, n;
    BlockEntry& G;
    bool vertical, japanese;
    const BlockEntry* b[4] = {};
    const BlockEntry* m01 = nullptr;
    const BlockEntry* m12 = nullptr;
    const BlockEntry* m23 = nullptr;
    const BlockEntry* m012 = nullptr;
    const BlockEntry* m123 = nullptr;
    const BlockEntry* P = nullptr;
    const BlockEntry* N = nullptr;
    // A side without a neighbour keeps its gap at 32767, so the start and end of the line pass the
    // spacing tests.
    int W = 0, H = 0, gap = 0, prevGap = 32767, nextGap = 32767, S = 0;
    int A = 0;

    Favor(LineParam& r, int s, int len, BlockEntry& g)
        : rec(r),
          st(engine(r)),
          start(s),
          n(len),
          G(g),
          vertical(line_is_vertical(r)),
          japanese(r.pageType == 3) {
        for (int k = 0; k < n; ++k)
            b[k] = &rec.blocks[0][start + k];
        if (n >= 2) m01 = &rec.blocks[1][start];
        if (n >= 3) m12 = &rec.blocks[1][start + 1];
        if (n >= 4) m23 = &rec.blocks[1][start + 2];
        if (n >= 3) m012 = &rec.blocks[2][start];
        if (n >= 4) m123 = &rec.blocks[2][start + 1];
        W = wid(G);
        H = hei(G);
        for (int k = 0; k + 1 < n; ++k)
            gap = std::max(gap, std::max(0, b[k + 1]->left - b[k]->right - 1));
        if (start > 0) {
            P = &rec.blocks[0][start - 1];
            prevGap = std::max(0, G.left - P->right - 1);
        }
        if (start + n - 1 < rec.blockCount - 1) {
            N = &rec.blocks[0][start + n];
            nextGap = std::max(0, N->left - G.right - 1);
        }
        S = rec.charSize;
    }

    int V2() const { return (cost(*b[0]) + cost(*b[1])) / 2; }
    // Cheapest cost per block of splitting the three blocks, a merge of two counting twice. Costs
    // 900, 900, 600 with m01 at 500 and m12 at 800 give sums 2400, 1600 and 2500, so 1600 / 3 =
    // 533.
    int V3() const {
        const int c0 = cost(*b[0]), c1 = cost(*b[1]), c2 = cost(*b[2]);
        return std::min({c0 + c1 + c2, 2 * cost(*m01) + c2, c0 + 2 * cost(*m12)}) / 3;
    }
    int V4() const {
        const int c0 = cost(*b[0]), c1 = cost(*b[1]), c2 = cost(*b[2]), c3 = cost(*b[3]);
        return std::min({c0 + c1 + c2 + c3, 2 * cost(*m01) + c2 + c3, c0 + 2 * cost(*m12) + c3,
                         c0 + c1 + 2 * cost(*m23), 2 * cost(*m01) + 2 * cost(*m23), 3 * cost(*m012) + c3,
                         c0 + 3 * cost(*m123)}) /
               4;
    }
    // Brings the entry's cost to V - 50 whatever it was: with V at 533 it ends at 483, just
    // cheaper than its parts.
    void pull(int V) { A = V - 50 - cost(G); }
    void penalty() { A = GetGapRatioPenity(code(G), gap, G.rect()); }
    bool narrow_all(int num, int den) const {
        for (int k = 0; k < n; ++k)
            if (!(num * wid(*b[k]) < den * hei(*b[k]))) return false;
        return true;
    }
    bool spaced(int prevNum, int nextNum, int den) const {
        return prevGap >= 21 && prevNum * prevGap > den * gap && nextGap >= 21 &&
               nextNum * nextGap > den * gap;
    }
    bool composition(const BlockEntry* x, const BlockEntry* y) const {
        return isChinese(code(*x)) && isChinese(code(*y)) &&
               is_composition(st, vertical, code(*x), code(*y), code(G));
    }
    // The が rule of lengths 3 and 4: カ or 力, then i, then a stroke mark low on the right.
    bool ga(const BlockEntry* i, const BlockEntry* mark) const {
        // y grows upwards here, so the last test wants the mark wholly above the middle: with G
        // from 100 to 180, its bottom must be over 140.
        const uint16_t c = code(*mark);
        return japanese && code(G) == 0x304C && (code(*b[0]) == 0x30AB || code(*b[0]) == 0x529B) &&
               code(*i) == 0x0069 &&
               (c == '\\' || c == '`' || merge_one_shape(c) || c == ')' || c == 'I' || c == ']') &&
               2 * mark->bottom > G.top + G.bottom;
    }

    void length1() {
        const uint16_t c = code(G);
        if (!vertical) {
            if (c == u'丬' || c == u'厶' || c == u'忄' || c == u'扌' || c == u'犭') {
                A = 300;
                return;
            }
            // With W = 20, a height of 32 adds 50 (320 > 300) and one of 40 adds 300 (400 > 360).
            if (c == u'三' && 10 * H > 15 * W) {
                A = 10 * H > 18 * W ? 300 : 50;
                return;
            }
        }
        if (H > 4 * W && N && G.top < N->top && G.bottom > N->bottom && N->left - G.right < 10) {
            A = 300;
            return;
        }
        const int w0 = wid(*b[0]), h0 = hei(*b[0]);
        // A narrow, tall block costs 50 more if it and a close neighbour fit a box less than 1.2
        // times as wide as high, which favours merging them: 68 wide and 60 high qualifies (680 <
        // 720).
        if (10 * w0 < 7 * h0 && 2 * h0 > S) {
            if (P && prevGap <= 5 &&
                10 * (G.right - P->left + 1) <
                    12 * (std::max(G.top, P->top) - std::min(G.bottom, P->bottom) + 1)) {
                A = 50;
                return;
            }
            if (N && nextGap <= 5 &&
                10 * (N->right - G.left + 1) <
                    12 * (std::max(G.top, N->top) - std::min(G.bottom, N->bottom) + 1)) {
                A = 50;
                return;
            }
        }
        if (c == '`') {
            A = (P && G.left - P->right < 6) || (N && N->left - G.right < 6) ? 300 : 0;
            return;
        }
        if (c == '\\') A = P && G.left - P->right < 0 ? 300 : 0;
    }

    void length2() {
        const uint16_t c = code(G);
        const int w0 = wid(*b[0]), h0 = hei(*b[0]), w1 = wid(*b[1]), h1 = hei(*b[1]);
        bool toFive = false;
        // spaced(2, 2, 3) asks for outer gaps of at least 21, each over 1.5 times the inner gap,
        // so a tight pair standing apart gets 50 off.
        if (h0 - 1 >= 4 * w0 && 10 * W < 13 * H && 100 * gap < 15 * W && spaced(2, 2, 3)) {
            A = -50;
            toFive = true;
        } else if (10 * w0 < 7 * h0 && 10 * w1 < 7 * h1 && 10 * W < 13 * H && 100 * gap < 15 * W &&
                   prevGap >= 21 && prevGap > 2 * gap && nextGap >= 21 && nextGap > 2 * gap) {
            A = -50;
            toFive = true;
        } else if (!vertical && c == u'引' && 10 * W < 12 * H && 2 * gap < H) {
            A = -50;
            toFive = true;
        } else if (!vertical && 2 * H > S && 10 * gap > 3 * H && !in_code_list(CodeList::kLargeGap, c)) {
            A = 300;
            toFive = true;
        } else if (!vertical && 2 * H > S && japanese && 10 * gap > 3 * H && 10 * W > 13 * H &&
                   !in_code_list(CodeList::kLargeGap1, c)) {
            // Reached only by codes in kLargeGap, since the branch above takes the others; being
            // wide and missing from kLargeGap1 still raises them.
            A = 300;
            toFive = true;
        }
        if (!toFive) {
            A = isChinese(c) && 2 * H > S && b[0]->top < b[1]->bottom && b[0]->right < b[1]->left &&
                        2 * w0 < S && 2 * h0 < S
                    ? 300
                    : 0;
        }
        if (!vertical) {
            const uint16_t c0 = code(*b[0]), c1 = code(*b[1]);
            // Replaces whatever A the rules above set. If 的 already costs less than the mean of
            // its two parts, only the gap penalty applies; otherwise it is brought to 50 below
            // that mean.
            if (c == u'的' &&
                (c0 == 0x767D || c0 == 0x767E || c0 == 0x81EA || c0 == 0x65A5 || c1 == 0x52FA) &&
                10 * W < 15 * H && 10 * gap < 4 * H) {
                if (cost(G) < V2())
                    penalty();
                else
                    pull(V2());
                return;
            }
            if (c == 't' && (c0 == 0x4E00 || c0 == 0x002D) && c1 == 0x0028 &&
                3 * (std::min(b[0]->right, b[1]->right) - std::max(b[0]->left, b[1]->left)) > w0) {
                // Here the entry is brought level with its parts, without the 50 that pull takes
                // off. If both are equal, A is 0 and the gap penalty at the end applies instead.
                const int d = V2() - cost(G);
                if (d > 0) {
                    penalty();
                    return;
                }
                A = d;
            }
        }
        if (A == 0) penalty();
    }

    void length3() {
        const uint16_t c = code(G);
        bool toFour = false, toFive = false;
        if (narrow_all(10, 7) && 10 * W < 13 * H && 100 * gap < 15 * W && spaced(2, 2, 3)) {
            A = -50;
            toFour = true;
        } else if (narrow_all(10, 8) && 10 * W < 13 * H && 100 * gap < 15 * W && prevGap >= 21 &&
                   prevGap > 3 * gap && nextGap >= 21 && nextGap > 3 * gap) {
            A = -50;
            toFour = true;
        } else if (vertical) {
            toFive = true;
        } else {
            if (2 * H > S && 10 * gap > 3 * H && !in_code_list(CodeList::kLargeGap, c)) {
                A = 300;
            } else if (ga(b[1], b[2]) && V3() <= cost(G)) {
                pull(V3());
            }
        }
        if (!toFive && !vertical) {
            (void)toFour;
            const uint16_t c0 = code(*b[0]), c2 = code(*b[2]), cm01 = code(*m01), cm12 = code(*m12);
            if (c == u'的' &&
                (cm01 == 0x81EA || cm01 == 0x65A5 || cm01 == 0x767D || c2 == 0x52FA ||
                 (!kEnglishBuild && cm12 == 0x52FA)) &&
                10 * W < 15 * H && 10 * gap < 4 * H) {
                if (V3() <= cost(G))
                    pull(V3());
                else
                    penalty();
                return;
            }
            // The last two blocks already read as 段 and the first as a sign like 二, so the reading
            // as two characters is favoured. The 300 is added, so an earlier -50 leaves 250.
            if (c == u'瑖' && cm12 == 0x6BB5 && (c0 == 0x32 || c0 == 0x3D || c0 == 0x4E09 || c0 == 0x4E8C)) {
                A += 300;
                return;
            }
            if (c == u'段' && cm12 == 0x6BB5 && (c0 == 0x2D || c0 == 0x4E00)) {
                A += 300;
                return;
            }
            if (c == u'路' && cm01 == 0x8DEF && (c2 == 0x2D || c2 == 0x4E00)) {
                A += 300;
                return;
            }
        }
        // When the parts form the character, the comparison with V3 replaces any earlier A. In
        // vertical lines only the first block with the other two is tried.
        if (isChinese(c) && 4 * gap < H &&
            (composition(b[0], m12) || (!vertical && composition(m01, b[2])))) {
            if (V3() > cost(G))
                penalty();
            else
                pull(V3());
            return;
        }
        if (A == 0) penalty();
    }

    // Has no bonus for tight, narrow groups; otherwise it works much like length3, with V4 as the
    // split cost. A vertical line tries only the first block with the other three as a
    // composition.
    void length4() {
        const uint16_t c = code(G);
        if (!vertical) {
            if (2 * H > S && 10 * gap > 3 * H && !in_code_list(CodeList::kLargeGap, c)) {
                A = 300;
            } else if (c == u'以') {
                if (code(*b[3]) == 0x005C && V4() <= cost(G)) pull(V4());
            } else if (ga(m12, b[3]) && V4() <= cost(G)) {
                pull(V4());
            }
        }
        if (isChinese(code(*b[3])) && 4 * gap < H &&
            (composition(b[0], m123) || (!vertical && (composition(m012, b[3]) || composition(m01, m23))))) {
            if (V4() > cost(G))
                penalty();
            else
                pull(V4());
            return;
        }
        if (A == 0) penalty();
    }
};

}  // namespace

// An ordinary code gets about 200 * gap / h - 50: with h = 40, gaps of 0, 10 and 20 give -50, 0
// and 50, so tight merges become cheaper. Codes of the two lists pay only above 0.6 h or 0.4 h and
// get no discount: a gap of 30 costs 30 in the first.
int16_t GetGapRatioPenity(uint16_t c, int gap, TreeRect box) {
    const int h = box.top - box.bottom + 1;
    if (h <= 0) return 0;
    if (in_code_list(CodeList::kLargeGap1, c))
        return static_cast<int16_t>(10 * gap <= 6 * h ? 0 : (100 * gap - 60 * h) * 200 / (100 * h));
    if (in_code_list(CodeList::kLargeGap2, c))
        return static_cast<int16_t>(10 * gap <= 4 * h ? 0 : (100 * gap - 40 * h) * 200 / (100 * h));
    return static_cast<int16_t>((100 * gap - 25 * h) * 200 / (100 * h));
}

// Returns 0 when the strokes or the shape rule the code out. k is the number of strokes, and keys
// may be read only up to that count, so each stroke test follows a test on k.
int isLegalCodeLineF(LineParam& rec, int start, int n, const BlockEntry* G) {
    const uint16_t c = G->candCode[0];
    int16_t keys[50];
    const int k = GetBlockStrokeInfo(rec, start, n, keys);
    const bool horizontal = !line_is_vertical(rec);
    const int W = wid(*G), H = hei(*G);
    const BlockEntry& b0 = rec.blocks[0][start];
    const BlockEntry* b1 = n >= 2 ? &rec.blocks[0][start + 1] : nullptr;
    if (isChinese(c) && horizontal && 10 * W < 3 * H && !in_code_list(CodeList::kVerChi, c)) return 0;
    if (c == u'辷' && k == 2 && horizontal && 10 * W < 7 * H) return 0;
    if ((c == u'八' || c == u'ハ') && k != 2) return 0;
    if (c == u'了' && (k > 2 || (!kEnglishBuild && k == 1 && one_stroke_hook(rec, keys[0])))) return 0;
    if (c == u'門' || c == u'门') {
        if (k == 2 && isSimilarLineF(rec, keys[0], 0) && isSimilarLineF(rec, keys[1], 0)) return 0;
        if (k == 3) {
            const StrokeBox s2 = box_of(rec, keys[1]), s3 = box_of(rec, keys[2]);
            if (s2.ok && s3.ok && s2.maxX > s3.maxX && 2 * s2.maxY < s3.minY + s3.maxY) return 0;
        }
    }
    if (c == '!') {
        if (k != 2) return 0;
        const StrokeBox s1 = box_of(rec, keys[0]), s2 = box_of(rec, keys[1]);
        // The bar must come first in the strokes: it is at least as tall as the dot, and the dot
        // starts no higher than the bar's bottom.
        if (s1.maxY - s1.minY < s2.maxY - s2.minY || s2.minY < s1.maxY) return 0;
    }
    if (c == 'Q' && n == 2 && b0.candCode[0] == 0x0028 && b1->candCode[0] == 0x0030) return 0;
    if (c == ']' && !kEnglishBuild) {
        if (k == 1 && one_stroke_hook(rec, keys[0])) return 0;
        if (k == 2) {
            const StrokeBox s1 = box_of(rec, keys[0]), s2 = box_of(rec, keys[1]);
            if (s2.minY > s1.minY && s2.maxY < s1.maxY &&
                std::abs(s2.minY - (s1.minY + s1.maxY) / 2) < std::abs(s2.minY - s1.maxY))
                return 0;
        }
    }
    if (isSameShape(c, 'z') && k == 2) {
        const StrokeBox s1 = box_of(rec, keys[0]), s2 = box_of(rec, keys[1]);
        if (s2.minX > s1.maxX) return 0;
    }
    if (c == '"' &&
        (k > 2 || (k == 2 && isSimilarLineF(rec, keys[0], 16) && isSimilarLineF(rec, keys[1], 16))))
        return 0;
    if ((c == u'ぃ' || c == u'い') && n == 2 && horizontal && b1->top < b0.bottom) return 0;
    // This call overwrites keys with the second block's strokes, so a test placed after it can use
    // k but not the earlier keys.
    if (c == u'た' && n == 2 && horizontal && b0.candCode[0] == 0x30CA && b1->left > b0.right &&
        GetBlockStrokeInfo(rec, start + 1, 1, keys) > 2)
        return 0;
    if (c == u'パ' && k < 3) return 0;
    return 1;
}

int isFavorMergeLine(LineParam& rec, int start, int length, BlockEntry* entry) {
    Favor f(rec, start, length, *entry);
    if (!isLegalCodeLineF(rec, start, length, entry)) {
        f.A = 300;
    } else {
        switch (length) {
            case 1:
                f.length1();
                break;
            case 2:
                f.length2();
                break;
            case 3:
                f.length3();
                break;
            default:
                f.length4();
                break;
        }
    }
    // The correction goes into the stored cost, so a second run on the same entry would count it
    // twice; status 3 in ReCalScoreLine prevents that. The floor is 250: a cost of 270 with -50
    // becomes 250.
    entry->cost = std::max(250, entry->cost + f.A);
    return 1;
}

void ReCalScoreLine(LineParam& rec, int first, int last) {
    // first - 3 is the earliest start from which a merge of four still reaches first. With first 5
    // and last 6, start 3 begins at n = 3 (blocks 3 to 5) and start 5 at n = 1.
    for (int i = std::max(first - 3, 0); i <= last && i < kMaxBlocks; ++i) {
        int n = std::max(1, first - i + 1);
        for (; n <= kMergeRows && i + n - 1 <= last; ++n) {
            BlockEntry& e = rec.blocks[n - 1][i];
            // A cost of 30000 also ends the longer merges from this start, while an entry over
            // 9999 is only passed over and keeps status 2.
            if (e.cost == 30000) break;
            if (rec.blockStatus[n - 1][i] == 2 && e.cost <= 9999) {
                isFavorMergeLine(rec, i, n, &e);
                rec.blockStatus[n - 1][i] = 3;
            }
        }
    }
}

HWR_NAMESPACE_END

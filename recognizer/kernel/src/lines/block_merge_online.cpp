// On-line-time block merging: the line set-up while the user writes, whose own pass follows the writing
// order, notices where the pen went back to the left, and joins pieces written one above the other.
#include <cstdlib>

#include "block_measures.h"

HWR_NAMESPACE_BEGIN
namespace {

using namespace measure;

struct Thresholds {
    int S, S7, D, Y, Z, DS, ZS, Z7, YS, Y7;
};

Thresholds thresholds(const LineParam& rec) {
    const EngineState& st = engine(rec);
    Thresholds t{};
    t.S = line_is_vertical(rec) ? AvgMaxCharWidth(rec.line) : AvgMaxCharHeight(rec.line);
    t.S7 = t.S * 7 / 10;
    t.D = std::max({75, GetThDistByResolution(rec.handle, 0), t.S7});
    const int Y0 = std::max<int>(90, static_cast<int>(st.resHeight / 5));
    t.Z = (t.S / 2 < Y0 / 2 ? Y0 : t.S) / 2;
    t.Y = Y0 < t.Z ? t.Z * 3 / 2 : Y0;
    t.DS = std::max(t.S, t.D);
    t.ZS = std::max(t.S, t.Z);
    t.Z7 = std::max(t.S7, t.Z);
    t.YS = std::max(t.S, t.Y);
    t.Y7 = std::max(t.S7, t.Y);
    return t;
}

bool wide(const bListNode* c) {
    return 15 * (h(c) + 1) < 10 * (w(c) + 1);
}

// The vertical threshold between a and cur: base, or the narrower one for two big upright pieces,
// refined by a's height. `refineAlways`: the refinement does not wait for the upright case.
int vertical_threshold(const bListNode* a, const bListNode* cur, int S, int base, int base7, int plain,
                       bool refineAlways) {
    int v = base;
    const bool upright = !small(a, S) && !small(cur, S) && w(cur) < 2 * h(cur) + 2 && w(a) < 2 * h(a) + 2;
    if (upright) v = base7;
    if ((upright || refineAlways) && !(wide(cur) && strokes(cur) < 3) && (!wide(a) || strokes(a) > 2))
        v = strokes(a) < 4 ? std::max(h(a) + 1, plain) : plain;
    return v;
}

void phase_one(LineParam& rec, const Thresholds& t) {
    const int S = t.S;
    auto gapThr = [&](const bListNode* a, const bListNode* c) {
        return small(a, S) || small(c, S) ? t.DS : t.D;
    };
    bListNode* ws = rec.line->firstChild;
    for (bListNode* cur = ws; cur;) {
        bListNode* prev = cur->prev;
        if (!prev) {
            ws = cur;
            cur = cur->next;
            continue;
        }
        // A piece far to the left of the one before it starts a new run when the run so far holds a full-size
        // piece or the jump is wide: the writer went back to start a character.
        if (xov(prev, cur) < -gapThr(prev, cur) && cur->left < prev->left) {
            bool tall = false;
            for (bListNode* x = ws; x && x != cur; x = x->next)
                tall = tall || 2 * h(x) + 2 > S;
            if (ws != cur && tall) {
                ws = cur;
                cur = cur->next;
                continue;
            }
            if (2 * xov(prev, cur) <= -3 * gapThr(prev, cur)) {
                ws = cur;
                cur = cur->next;
                continue;
            }
        }
        // Only pieces of the run near enough along the line, and within reach across it, can be its partner.
        bListNode* m = nullptr;
        for (bListNode* x = ws; x && x != cur && !m; x = x->next)
            if (xov(x, cur) >= -gapThr(x, cur)) m = x;
        if (!m) m = ws;
        const int vThr = vertical_threshold(prev, cur, S, t.YS, t.Y7, t.Y, false);
        bool reach = false;
        for (bListNode* x = m; x && x != cur && !reach; x = x->next)
            reach = vov(x, cur) >= -vThr;
        if (!reach) {
            ws = cur;
            cur = cur->next;
            continue;
        }
        // The partner is the latest piece it overlaps along the line, or one it starts just left of, close
        // enough across; the pieces written between join too.
        bListNode* partner = nullptr;
        for (bListNode* c = prev; c && !partner; c = c == m ? nullptr : c->prev) {
            const int xo = xov(c, cur), vo = vov(c, cur);
            if (4 * xo > std::min(w(c), w(cur)) + 1) {
                const int vThr2 = vertical_threshold(c, cur, S, t.ZS, t.Z7, t.Z, true);
                if (vo >= 0 || -vo < vThr2) partner = c;
            } else if (std::abs(xo) < t.D / 5 && cur->left < c->left && (vo >= 0 || -vo < t.Z)) {
                partner = c;
            }
        }
        if (!partner) {
            ws = m;
            cur = cur->next;
            continue;
        }
        for (bListNode* x = cur; x != partner;) {
            bListNode* before = x->prev;
            MergeChar(rec.tree, partner, x);
            x = before;
        }
        ws = (partner == m && m->prev) ? m->prev : m;
        cur = partner;
    }
}

// Rules A and B of phase two for the pair (prev, cur). Returns the absorbing character, or null.
bListNode* stacked_merge(LineParam& rec, const Thresholds& t, bListNode* prev, bListNode* cur) {
    const int S = t.S;
    const int q = std::min(w(cur), w(prev));
    const int xo = xov(cur, prev);
    const bool vertical = line_is_vertical(rec);
    // Pieces that barely overlap across the line are side by side, not stacked: only a small single stroke
    // at the lower left of a narrow single stroke joins it.
    if (kEnglishBuild ? xo <= 0 : 4 * xo <= q + 1) {
        if (kEnglishBuild || vertical) return nullptr;
        if (3 * std::abs(xo) < t.D && cur->left < prev->left && strokes(cur) == 1 && strokes(prev) == 1 &&
            small(cur, S) && 2 * w(prev) + 2 < S && 2 * w(prev) + 2 <= h(prev) + 1 &&
            cur->top < prev->bottom && prev->prev && prev->prev->right < cur->left && -vov(cur, prev) < S) {
            MergeChar(rec.tree, prev, cur);
            return prev;
        }
        const int H = h(prev) + 1;
        if (10 * std::abs(xo) < 4 * t.D && cur->left < prev->left && strokes(cur) == 1 &&
            strokes(prev) == 1 && 10 * (w(prev) + 1) < 6 * H && 2 * h(cur) + 2 < H &&
            cur->top < prev->top - H / 4 && h(cur) + 1 < 2 * vov(cur, prev)) {
            MergeChar(rec.tree, prev, cur);
            return prev;
        }
        return nullptr;
    }
    auto merge = [&] {
        MergeChar(rec.tree, prev, cur);
        return prev;
    };
    // Pieces one above the other whose boxes overlap are one character; so are two that a neighbour spans in
    // height.
    if (vov(cur, prev) >= 1) return merge();
    const TreeRect U = unite(cur, prev);
    const int vg = -vov(cur, prev);
    const int Yp = std::max(t.Y, S);
    auto stops = [&](const bListNode* r) {
        const int v = vov(r->rect(), U);
        return xov(r->rect(), U) <= 0 || (v < 0 && 10 * -v > 15 * S);
    };
    for (const bListNode* r = prev->prev; r && !stops(r); r = r->prev)
        if (r->right < U.right && vov(r, prev) >= 1 && vov(r, cur) >= 1) return merge();
    for (const bListNode* r = cur->next; r && !stops(r); r = r->next)
        if (r->left > U.left && vov(r, prev) >= 1 && vov(r, cur) >= 1) return merge();

    // B3: three nearly straight strokes one below the other, with little room between, are one character.
    if (cur->top < prev->bottom && cur->next && cur->next->left > cur->left) {
        int s1 = -1, s2 = -1, s3 = -1;
        if (strokes(prev) == 2 && strokes(cur) == 1) {
            s1 = static_cast<int16_t>(prev->firstChild->key);
            s2 = static_cast<int16_t>(prev->firstChild->next->key);
            s3 = static_cast<int16_t>(cur->firstChild->key);
        } else if (strokes(prev) == 1 && strokes(cur) == 2) {
            s1 = static_cast<int16_t>(prev->firstChild->key);
            s2 = static_cast<int16_t>(cur->firstChild->key);
            s3 = static_cast<int16_t>(cur->firstChild->next->key);
        }
        int16_t e1[4], e2[4], e3[4];
        if (s1 >= 0 && s2 >= 0 && s3 >= 0 && GetStrokeMyStartEnd(rec, s1, e1) &&
            GetStrokeMyStartEnd(rec, s2, e2) && GetStrokeMyStartEnd(rec, s3, e3) && e3[2] > e3[0] &&
            e3[3] > e3[1] && e1[2] > e1[0] && isSimilarLineF(rec, s1, 18) && isSimilarLineF(rec, s2, 18) &&
            isSimilarLineF(rec, s3, 18) && e1[1] > e2[1] && e1[3] > e2[3] && 10 * vg < 15 * Yp)
            return merge();
    }

    // B4: a neighbour on the right sharing the lower piece's rows but not the upper one's shows the line runs
    // at the lower piece's height: the upper piece is the top of its character.
    if (bListNode* n = cur->next; n && n->left > cur->right) {
        const int hmax = std::max(h(n), h(cur));
        const bool veto = 2 * vov(cur, n) <= std::min(h(cur), h(n)) + 1 || prev->bottom <= n->top ||
                          (xov(n, prev) <= 0 && n->right + 1 - prev->left <= 4 * -xov(n, prev)) ||
                          (hmax + 1 <= vg && vov(n, prev) <= 0 && hmax + 1 <= -vov(n, prev));
        if (!veto) return merge();
    }
    // B5: two earlier pieces side by side above the lower one are that character's upper half.
    bListNode* p2 = prev->prev;
    bListNode* p3 = p2 ? p2->prev : nullptr;
    if (p3 && p3->left > prev->left &&
        (xov(prev, p3) >= 0 || 2 * -xov(prev, p3) < std::min(h(prev), h(p3)) + 1) && p3->right < p2->left &&
        (xov(p2, p3) >= 0 || 2 * -xov(p2, p3) < std::min(h(p2), h(p3)) + 1) &&
        2 * vov(prev, p3) > std::min(h(prev), h(p3)) + 1 && 2 * vov(p2, p3) > std::min(h(p2), h(p3)) + 1 &&
        cur->top < p3->bottom && 2 * (p3->bottom - cur->top) < std::min(h(cur), h(p3)) + 1) {
        MergeChar(rec.tree, p3, cur);
        MergeChar(rec.tree, p3, prev);
        MergeChar(rec.tree, p3, p2);
        return p3;
    }
    // B6: pieces far apart stay apart; otherwise a gap smaller than a small piece's height lies inside one
    // character.
    if (10 * (height(U)) <= 3 * vg) return nullptr;
    int tmax = 0;
    for (const bListNode* x : {prev, cur})
        if (strokes(x) < 5 && h(x) < S) tmax = std::max(tmax, h(x) + 1);
    return tmax > vg ? merge() : nullptr;
}

void phase_two(LineParam& rec, const Thresholds& t) {
    for (bListNode* cur = rec.line->firstChild; cur;) {
        bListNode* prev = cur->prev;
        if (!prev) {
            cur = cur->next;
            continue;
        }
        bListNode* into = stacked_merge(rec, t, prev, cur);
        cur = into ? into : cur->next;
    }
}

}  // namespace

int GetThDistByResolution(HWRData* handle, int selector) {
    const EngineState& st = *state_of(handle);
    if (selector == 0) return st.resWidth <= 640 ? 75 : st.resWidth <= 800 ? 93 : 112;
    return std::max<int>(90, static_cast<int>(st.resHeight / 5));
}

int isLegalMergeBlockOnLineTime() {
    return 1;
}

int MergeBlockByOverlapX_OnLineTime(LineParam& rec) {
    const int before = ChildCount(rec.line);
    if (before == 0) return 0;
    const Thresholds t = thresholds(rec);
    phase_one(rec, t);
    phase_two(rec, t);
    return ChildCount(rec.line) != before ? 1 : 0;
}

int InitCharOnLineTime(LineParam& rec) {
    MergeBlockBySpecailCase1(rec);
    if (!kEnglishBuild) MergeBlockByOverlapArea(rec);
    MergeBlockByOverlapX_OnLineTime(rec);
    MergeBlockBySpecailCase(rec);
    MergeBlockBySmallStroke(rec);
    rec.charSize = static_cast<int16_t>(AvgMaxCharHeight(rec.line));
    FinishLineSetUp(rec);
    return 1;
}

HWR_NAMESPACE_END

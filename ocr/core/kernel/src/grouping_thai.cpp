// The Thai operations of line joining: the gap between two lines, a closer third line, the character moves
// between two lines and the tests of characters that reach below or above their neighbours.
#include <vector>

#include "grouping_util.h"

namespace ocr {

using namespace groupingutil;

namespace {
int ThaiEstimate(const OcrNode* line) {
    const OcrNode* group = line != nullptr ? line->parent : nullptr;
    return group != nullptr ? static_cast<int>(NodeSizeOrientWord(group)) : 0;
}
}  // namespace

bool CGroupingGlimmet::MeanVerticalGap(const OcrNode* l1, const OcrNode* l2, int h, int* mean) const {
    int total = 0, measured = 0, small = 0;
    long sum = 0;
    for (const OcrNode* c = l1->firstChild; c != nullptr; c = c->next) {
        ++total;
        if (c->box.right < l2->box.left || c->box.left > l2->box.right) continue;
        ++measured;
        int best = 1 << 30;
        const OcrNode* bestD = nullptr;
        const OcrNode* firstOver = nullptr;
        const OcrNode* lastOver = nullptr;
        for (const OcrNode* d = l2->firstChild; d != nullptr && d->box.left <= c->box.right; d = d->next) {
            if (OverlapX(c, d) < 0) continue;
            if (firstOver == nullptr) firstOver = d;
            lastOver = d;
            const int g = VerticalGap(c, d) - 1;
            if (g < best) best = g, bestD = d;
        }
        if (bestD != nullptr) {
            if (best >= 1 && !(8 * Hgt(bestD) >= 5 * h && 8 * Hgt(c) >= 5 * h)) {
                for (const OcrNode* d = l2->firstChild; d != nullptr; d = d->next) {
                    const bool nearLeft =
                        d->box.right < firstOver->box.left && firstOver->box.left - d->box.right <= h;
                    const bool nearRight =
                        d->box.left > lastOver->box.right && d->box.left - lastOver->box.right <= h;
                    if (nearLeft || nearRight) best = std::min(best, VerticalGap(c, d) - 1);
                }
            }
        } else {
            const OcrNode* before = nullptr;
            const OcrNode* after = nullptr;
            for (const OcrNode* d = l2->firstChild; d != nullptr; d = d->next) {
                if (d->box.right < c->box.left) before = d;
                if (d->box.left > c->box.right && after == nullptr) after = d;
            }
            for (const OcrNode* d : {before, after})
                if (d != nullptr && VerticalGap(c, d) - 1 < best) best = VerticalGap(c, d) - 1, bestD = d;
            if (bestD == nullptr) best = 0;
        }
        sum += best;
        if (2 * Hgt(c) < h || (bestD != nullptr && 2 * Hgt(bestD) < h)) ++small;
    }
    const int m = measured > 0 ? static_cast<int>(sum / measured) : 0;
    if (mean != nullptr) *mean = m;
    return 2 * small >= measured && measured < total && m >= 1;
}

int CGroupingGlimmet::LineGap(const OcrNode* a, const OcrNode* b, int hA, int hB, int* dx, int* dy) const {
    if (std::min(a->box.right, b->box.right) >= std::max(a->box.left, b->box.left)) {
        const OcrNode* n = Wid(a) <= Wid(b) ? a : b;
        const OcrNode* o = n == a ? b : a;
        const int h = std::max(hA, hB);
        int g1 = 0, g2 = 0;
        int result;
        if (MeanVerticalGap(n, o, h, &g1)) {
            MeanVerticalGap(o, n, h, &g2);
            result = std::min(g1, g2);
        } else {
            result = g1;
        }
        if (dx != nullptr) *dx = 0;
        if (dy != nullptr) *dy = result;
        return result;
    }
    const OcrNode* left = a->box.left <= b->box.left ? a : b;
    const OcrNode* right = left == a ? b : a;
    const int hL = left == a ? hA : hB, hR = left == a ? hB : hA;
    const OcrNode* e = LastChild(left);
    const OcrNode* f = right->firstChild;
    if (e == nullptr || f == nullptr) return 1 << 20;
    int ov = OverlapY(e, f);
    if (ov <= 0) {
        const OcrNode* e2 = e;
        while (e2 != nullptr && !(2 * Hgt(e2) > hL))
            e2 = e2->prev;
        if (e2 == nullptr) e2 = e;
        const OcrNode* f2 = f;
        while (f2 != nullptr && !(2 * Hgt(f2) > hR))
            f2 = f2->next;
        if (f2 == nullptr) f2 = f;
        const int reach = 2 * std::max(hL, hR);
        for (const OcrNode* x = e2; x != nullptr; x = x->prev)
            for (const OcrNode* y = f; y != nullptr; y = y->next) {
                if (y->box.left - x->box.right <= reach) ov = std::max(ov, OverlapY(x, y));
                if (y == f2) break;
            }
    }
    if (dx != nullptr) *dx = f->box.left - e->box.right;
    if (dy != nullptr) *dy = -ov;
    return (f->box.left - e->box.right) - 4 * ov;
}

OcrNode* CGroupingGlimmet::FindCloserLine(const OcrNode* a, const OcrNode* b, int hA, int hB, int nA, int nB,
                                          int gap) const {
    const OcrNode* fewer = nB < nA ? b : a;
    const int hFewer = fewer == a ? hA : hB;
    for (OcrNode* c = fewer->parent != nullptr ? fewer->parent->firstChild : nullptr; c != nullptr;
         c = c->next) {
        if (c == a || c == b || c->weight == kLineSkipped) continue;
        if (OverlapX(c, fewer) < 0) continue;
        if (VerticalGap(c, fewer) >= gap) continue;
        int cC, hC, nC;
        LineCentreAndHeight(c, &cC, &hC, &nC);
        if (LineGap(fewer, c, hFewer, hC) < gap) return c;
    }
    return nullptr;
}

namespace {
// 1 true, 0 false, -1 undecided for one neighbour of the Thai reach tests.
int ReachVote(const OcrNode* c, const OcrNode* n, int h, bool below) {
    const int hn = Hgt(n);
    if (8 * h <= 10 * hn && 10 * hn < 24 * h) {
        const int diff = below ? n->box.bottom - c->box.bottom : c->box.top - n->box.top;
        if (10 * diff >= 3 * h) return 1;
    }
    const int edge = below ? std::abs(n->box.bottom - c->box.bottom) : std::abs(n->box.top - c->box.top);
    if (10 * std::abs(hn - Hgt(c)) <= h && 10 * edge <= h) return 0;
    return -1;
}

bool Reaches(const OcrNode* c, int h, bool below, int imageWidth) {
    if (10 * Hgt(c) < 12 * h) return false;
    for (int side = 0; side < 2; ++side) {
        const OcrNode* last = c;
        for (const OcrNode* n = side == 0 ? c->prev : c->next; n != nullptr;
             n = side == 0 ? n->prev : n->next) {
            const int distance = side == 0 ? c->box.left - n->box.right : n->box.left - c->box.right;
            if (distance > 2 * h) break;
            const int gap = side == 0 ? last->box.left - n->box.right : n->box.left - last->box.right;
            if (2 * gap > h && (10 * n->box.left < imageWidth || 5 * n->box.right > 4 * imageWidth)) break;
            const int vote = ReachVote(c, n, h, below);
            if (vote >= 0) return vote == 1;
            last = n;
        }
    }
    return false;
}
}  // namespace

bool CGroupingGlimmet::ExtendsBelowNeighbours(const OcrNode* c, int h) const {
    return Reaches(c, h, true, static_cast<int>(width_));
}

bool CGroupingGlimmet::ExtendsAboveNeighbours(const OcrNode* c, int h) const {
    return Reaches(c, h, false, static_cast<int>(width_));
}

int CGroupingGlimmet::JoinLinesThai(OcrNodeList* list, OcrNode* from, OcrNode* into, int hFrom, int hInto,
                                    int nFrom, int nInto) {
    const int e = ThaiEstimate(into);
    const int imageHeight = static_cast<int>(height_);
    const int f = imageHeight > 200 ? 15 : 30;
    const int t = e < 50 ? e / 10 : 4;
    const int hmax = std::max(hFrom, hInto);
    const int nTall = hFrom >= hInto ? nFrom : nInto;
    int h;
    if (2 * e > 3 * hmax) {
        h = e;
    } else if (imageHeight * f > 100 * e) {
        h = hmax;
    } else {
        h = (10 * hmax > 14 * e || (nTall < 6 && 12 * e < 10 * hmax)) ? e : hmax;
    }
    const bool exchanged = nInto < nFrom;
    OcrNode* s = exchanged ? into : from;
    OcrNode* r = exchanged ? from : into;
    if (s->firstChild == nullptr) {
        grouping::ReturnLine(list, s);
        return 1;
    }
    const bool exception = imageHeight * f <= 100 * e;
    bool moved = false;
    OcrNode* walk = r->firstChild;
    OcrNode* sc = s->firstChild;
    while (sc != nullptr) {
        OcrNode* sNext = sc->next;
        const OcrNode* best = nullptr;
        int bestOv = 0, bestG = 0;
        OcrNode* d = walk;
        for (; d != nullptr && d->box.left <= sc->box.right; d = d->next) {
            const int ov = OverlapX(sc, d);
            if (ov < 0) continue;
            const int g = VerticalGap(sc, d);
            if (best == nullptr || (ov > bestOv && g <= bestG) || (2 * ov > bestOv && g < bestG))
                best = d, bestOv = ov, bestG = g;
        }
        walk = d;
        bool move = false;
        if (best == nullptr) {
            for (const OcrNode* n = r->firstChild; n != nullptr && !move; n = n->next) {
                const int distance = std::max(n->box.left - sc->box.right, sc->box.left - n->box.right);
                move = distance <= 2 * h && 10 * Hgt(n) < 24 * h && 10 * VerticalGap(sc, n) < 3 * h;
            }
        } else {
            const bool except = sc->box.top < Cy(best) && exception && ExtendsBelowNeighbours(best, e);
            const bool bigger = Wid(sc) > t || Hgt(sc) > t;
            if (100 * bestG < 30 * h || (100 * bestG < 33 * h && bigger && sc->box.top >= best->box.top)) {
                move = !except;
            } else if (!except) {
                if (10 * JointHeight(sc, best) < 12 * h) {
                    move = true;
                } else if (6 * h < 10 * Hgt(sc) && 10 * Hgt(sc) < 24 * h && best->prev != nullptr &&
                           best->next != nullptr) {
                    const int centres = Cy(best->prev) + Cy(best->next);
                    move = std::abs(2 * Cy(sc) - centres) < std::abs(2 * Cy(best) - centres);
                }
            }
        }
        if (move) {
            grouping::ChangeLine(list, s, sc, r);
            moved = true;
        }
        sc = sNext;
    }
    if (moved) {
        SortMergeSort(list, r);
        if (exchanged) {
            // `into` is to hold the joined line: the two lines exchange their characters.
            std::vector<OcrNode*> joined, rest;
            for (OcrNode* c = r->firstChild; c != nullptr; c = c->next)
                joined.push_back(c);
            for (OcrNode* c = s->firstChild; c != nullptr; c = c->next)
                rest.push_back(c);
            for (OcrNode* c : joined)
                grouping::ChangeLine(list, r, c, s);
            for (OcrNode* c : rest)
                grouping::ChangeLine(list, s, c, r);
            SortLine(list, s);
            SortLine(list, r);
            std::swap(s, r);
        }
        grouping::AdjustLineData(list, into);
        grouping::AdjustLineData(list, from);
    }
    OcrNode* giving = exchanged ? into : from;
    if (exchanged && moved) giving = from;
    if (giving->firstChild == nullptr) {
        grouping::ReturnLine(list, giving);
        return 1;
    }
    return moved ? 2 : 0;
}

}  // namespace ocr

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
    // The height the join measures by: the receiving line's estimate when the lines fall well short of it,
    // the taller line's when the estimate is small against the image (under 15% of it, 30% up to 200
    // rows), else the estimate when the taller line stands well over it (1.4 times, 1.2 with under 6
    // characters).
    const int estimate = ThaiEstimate(into);
    const int imageHeight = static_cast<int>(height_);
    const int smallShare = imageHeight > 200 ? 15 : 30;
    const int speckSize = estimate < 50 ? estimate / 10 : 4;
    const int tallerHeight = std::max(hFrom, hInto);
    const int tallerCount = hFrom >= hInto ? nFrom : nInto;
    int height;
    if (2 * estimate > 3 * tallerHeight) {
        height = estimate;
    } else if (imageHeight * smallShare > 100 * estimate) {
        height = tallerHeight;
    } else {
        height = (10 * tallerHeight > 14 * estimate || (tallerCount < 6 && 12 * estimate < 10 * tallerHeight))
                     ? estimate
                     : tallerHeight;
    }
    // The line with fewer characters gives them to the other; an empty one just goes back to the pool.
    const bool exchanged = nInto < nFrom;
    OcrNode* giver = exchanged ? into : from;
    OcrNode* receiver = exchanged ? from : into;
    if (giver->firstChild == nullptr) {
        grouping::ReturnLine(list, giver);
        return 1;
    }
    const bool largeEstimate = imageHeight * smallShare <= 100 * estimate;
    bool moved = false;
    OcrNode* walk = receiver->firstChild;
    OcrNode* piece = giver->firstChild;
    while (piece != nullptr) {
        // The receiving character that shares most of the piece's columns at the least vertical gap; the
        // receiving line is walked once, left to right.
        OcrNode* nextPiece = piece->next;
        const OcrNode* partner = nullptr;
        int partnerOverlap = 0, partnerGap = 0;
        OcrNode* candidate = walk;
        for (; candidate != nullptr && candidate->box.left <= piece->box.right; candidate = candidate->next) {
            const int overlap = OverlapX(piece, candidate);
            if (overlap < 0) continue;
            const int gap = VerticalGap(piece, candidate);
            if (partner == nullptr || (overlap > partnerOverlap && gap <= partnerGap) ||
                (2 * overlap > partnerOverlap && gap < partnerGap))
                partner = candidate, partnerOverlap = overlap, partnerGap = gap;
        }
        walk = candidate;
        bool move = false;
        // Without one, the piece moves when a receiving character of ordinary height lies within two heights
        // beside it and under 0.3 heights off its rows. With one, it moves when it lies within 0.3 heights
        // of it (0.33 when it is more than a speck and not lower) or the two stand under 1.2 heights tall
        // together, or, of character size, when it sits between the partner's neighbours better than the
        // partner does; never when, under a large estimate, it hangs below the partner's centre beside a
        // partner that reaches below its neighbours.
        if (partner == nullptr) {
            for (const OcrNode* neighbour = receiver->firstChild; neighbour != nullptr && !move;
                 neighbour = neighbour->next) {
                const int distance =
                    std::max(neighbour->box.left - piece->box.right, piece->box.left - neighbour->box.right);
                move = distance <= 2 * height && 10 * Hgt(neighbour) < 24 * height &&
                       10 * VerticalGap(piece, neighbour) < 3 * height;
            }
        } else {
            const bool hangsApart =
                piece->box.top < Cy(partner) && largeEstimate && ExtendsBelowNeighbours(partner, estimate);
            const bool notSpeck = Wid(piece) > speckSize || Hgt(piece) > speckSize;
            if (100 * partnerGap < 30 * height ||
                (100 * partnerGap < 33 * height && notSpeck && piece->box.top >= partner->box.top)) {
                move = !hangsApart;
            } else if (!hangsApart) {
                if (10 * JointHeight(piece, partner) < 12 * height) {
                    move = true;
                } else if (6 * height < 10 * Hgt(piece) && 10 * Hgt(piece) < 24 * height &&
                           partner->prev != nullptr && partner->next != nullptr) {
                    const int centres = Cy(partner->prev) + Cy(partner->next);
                    move = std::abs(2 * Cy(piece) - centres) < std::abs(2 * Cy(partner) - centres);
                }
            }
        }
        if (move) {
            grouping::ChangeLine(list, giver, piece, receiver);
            moved = true;
        }
        piece = nextPiece;
    }
    if (moved) {
        SortMergeSort(list, receiver);
        if (exchanged) {
            // `into` is to hold the joined line: the two lines exchange their characters.
            std::vector<OcrNode*> joined, rest;
            for (OcrNode* c = receiver->firstChild; c != nullptr; c = c->next)
                joined.push_back(c);
            for (OcrNode* c = giver->firstChild; c != nullptr; c = c->next)
                rest.push_back(c);
            for (OcrNode* c : joined)
                grouping::ChangeLine(list, receiver, c, giver);
            for (OcrNode* c : rest)
                grouping::ChangeLine(list, giver, c, receiver);
            SortLine(list, giver);
            SortLine(list, receiver);
            std::swap(giver, receiver);
        }
        grouping::AdjustLineData(list, into);
        grouping::AdjustLineData(list, from);
    }
    // 1 when a line went back to the pool, 2 when characters moved, 0 when none did.
    OcrNode* giving = exchanged ? into : from;
    if (exchanged && moved) giving = from;
    if (giving->firstChild == nullptr) {
        grouping::ReturnLine(list, giving);
        return 1;
    }
    return moved ? 2 : 0;
}

}  // namespace ocr

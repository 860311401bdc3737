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

// The mean vertical gap from each character of `l1` within `l2`'s columns to `l2`'s nearest character in
// its columns; when that gap is open and the pair is not of two full-size characters, `l2`'s characters
// within a height beside those columns count too, and a character sharing no column with `l2` takes its
// nearest neighbour before or after. True when half the measured characters or more (or their nearest) are
// under half the height, some of `l1` lie outside `l2`'s columns and the mean gap is open.
bool CGroupingGlimmet::MeanVerticalGap(const OcrNode* l1, const OcrNode* l2, int h, int* mean) const {
    int total = 0, measured = 0, smallCount = 0;
    long sum = 0;
    for (const OcrNode* c = l1->firstChild; c != nullptr; c = c->next) {
        ++total;
        if (c->box.right < l2->box.left || c->box.left > l2->box.right) continue;
        ++measured;
        int nearestGap = 1 << 30;
        const OcrNode* nearest = nullptr;
        const OcrNode* firstOver = nullptr;
        const OcrNode* lastOver = nullptr;
        for (const OcrNode* other = l2->firstChild; other != nullptr && other->box.left <= c->box.right;
             other = other->next) {
            if (OverlapX(c, other) < 0) continue;
            if (firstOver == nullptr) firstOver = other;
            lastOver = other;
            const int gap = VerticalGap(c, other) - 1;
            if (gap < nearestGap) nearestGap = gap, nearest = other;
        }
        if (nearest != nullptr) {
            if (nearestGap >= 1 && !(8 * Hgt(nearest) >= 5 * h && 8 * Hgt(c) >= 5 * h)) {
                for (const OcrNode* other = l2->firstChild; other != nullptr; other = other->next) {
                    const bool nearLeft =
                        other->box.right < firstOver->box.left && firstOver->box.left - other->box.right <= h;
                    const bool nearRight =
                        other->box.left > lastOver->box.right && other->box.left - lastOver->box.right <= h;
                    if (nearLeft || nearRight) nearestGap = std::min(nearestGap, VerticalGap(c, other) - 1);
                }
            }
        } else {
            const OcrNode* before = nullptr;
            const OcrNode* after = nullptr;
            for (const OcrNode* other = l2->firstChild; other != nullptr; other = other->next) {
                if (other->box.right < c->box.left) before = other;
                if (other->box.left > c->box.right && after == nullptr) after = other;
            }
            for (const OcrNode* other : {before, after})
                if (other != nullptr && VerticalGap(c, other) - 1 < nearestGap)
                    nearestGap = VerticalGap(c, other) - 1, nearest = other;
            if (nearest == nullptr) nearestGap = 0;
        }
        sum += nearestGap;
        if (2 * Hgt(c) < h || (nearest != nullptr && 2 * Hgt(nearest) < h)) ++smallCount;
    }
    const int meanGap = measured > 0 ? static_cast<int>(sum / measured) : 0;
    if (mean != nullptr) *mean = meanGap;
    return 2 * smallCount >= measured && measured < total && meanGap >= 1;
}

// The gap between two lines for the Thai joins. Lines that share columns: the mean vertical gap of the
// narrower one's characters to the other (the smaller of both ways when the narrower one is mostly small
// and partly outside the other's columns). Lines side by side: the gap between their facing ends less four
// times the rows they share; when the ends share none, the most rows shared by a left character (from the
// left line's last of half height back) and a right one (up to the right line's first of half height)
// within two heights of each other.
int CGroupingGlimmet::LineGap(const OcrNode* a, const OcrNode* b, int hA, int hB, int* dx, int* dy) const {
    if (std::min(a->box.right, b->box.right) >= std::max(a->box.left, b->box.left)) {
        const OcrNode* narrower = Wid(a) <= Wid(b) ? a : b;
        const OcrNode* wider = narrower == a ? b : a;
        const int tallerHeight = std::max(hA, hB);
        int narrowerGap = 0, widerGap = 0;
        int result;
        if (MeanVerticalGap(narrower, wider, tallerHeight, &narrowerGap)) {
            MeanVerticalGap(wider, narrower, tallerHeight, &widerGap);
            result = std::min(narrowerGap, widerGap);
        } else {
            result = narrowerGap;
        }
        if (dx != nullptr) *dx = 0;
        if (dy != nullptr) *dy = result;
        return result;
    }
    const OcrNode* left = a->box.left <= b->box.left ? a : b;
    const OcrNode* right = left == a ? b : a;
    const int leftHeight = left == a ? hA : hB, rightHeight = left == a ? hB : hA;
    const OcrNode* leftEnd = LastChild(left);
    const OcrNode* rightEnd = right->firstChild;
    if (leftEnd == nullptr || rightEnd == nullptr) return 1 << 20;
    int sharedRows = OverlapY(leftEnd, rightEnd);
    if (sharedRows <= 0) {
        const OcrNode* leftFull = leftEnd;
        while (leftFull != nullptr && !(2 * Hgt(leftFull) > leftHeight))
            leftFull = leftFull->prev;
        if (leftFull == nullptr) leftFull = leftEnd;
        const OcrNode* rightFull = rightEnd;
        while (rightFull != nullptr && !(2 * Hgt(rightFull) > rightHeight))
            rightFull = rightFull->next;
        if (rightFull == nullptr) rightFull = rightEnd;
        const int reach = 2 * std::max(leftHeight, rightHeight);
        for (const OcrNode* x = leftFull; x != nullptr; x = x->prev)
            for (const OcrNode* y = rightEnd; y != nullptr; y = y->next) {
                if (y->box.left - x->box.right <= reach) sharedRows = std::max(sharedRows, OverlapY(x, y));
                if (y == rightFull) break;
            }
    }
    if (dx != nullptr) *dx = rightEnd->box.left - leftEnd->box.right;
    if (dy != nullptr) *dy = -sharedRows;
    return (rightEnd->box.left - leftEnd->box.right) - 4 * sharedRows;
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

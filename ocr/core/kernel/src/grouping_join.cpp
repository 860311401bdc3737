// Line joining of the grouping: the geometry gate over pairs of lines, the join deciders by language, and
// the moves of characters from one line into another.
#include "grouping_util.h"

namespace ocr {

using namespace groupingutil;

namespace {

bool Small(const OcrNode* n, int limit = 10) {
    return Hgt(n) < limit && Wid(n) < limit;
}
bool TallThin(const OcrNode* n) {
    return 19 * Wid(n) < 10 * Hgt(n);
}
// The pair lies within the rows of `n` widened by `by`.
bool WithinRows(const OcrNode* a, const OcrNode* b, const OcrNode* n, int by) {
    return std::max(a->box.top, b->box.top) <= n->box.top + by &&
           std::min(a->box.bottom, b->box.bottom) >= n->box.bottom - by;
}
// Horizontal distance from c to d (0 when they share columns).
int HorizontalDistance(const OcrNode* c, const OcrNode* d) {
    if (d->box.left > c->box.right) return d->box.left - c->box.right;
    if (c->box.left > d->box.right) return c->box.left - d->box.right;
    return 0;
}

enum class Decider { General, Japanese, Thai };

// The character votes of the general decider and its Japanese and Thai members.
struct VoteContext {
    const CGroupingGlimmet* self;
    const OcrNode* s;  // the line with fewer characters
    const OcrNode* o;
    int h;
    Decider kind;
    int thaiEstimate;
};

// The reference character of O around d for c: the nearest before d within 2H left of c and the nearest
// after d within 2H right of c that are taller than 2H/3; the one whose height is nearer to H.
const OcrNode* Reference(const OcrNode* c, const OcrNode* d, int h) {
    const OcrNode* before = nullptr;
    for (const OcrNode* p = d->prev; p != nullptr; p = p->prev)
        if (c->box.left - p->box.right <= 2 * h && 3 * Hgt(p) > 2 * h) {
            before = p;
            break;
        } else if (c->box.left - p->box.right > 2 * h) {
            break;
        }
    const OcrNode* after = nullptr;
    for (const OcrNode* q = d->next; q != nullptr; q = q->next)
        if (q->box.left - c->box.right <= 2 * h && 3 * Hgt(q) > 2 * h) {
            after = q;
            break;
        } else if (q->box.left - c->box.right > 2 * h) {
            break;
        }
    if (before == nullptr) return after;
    if (after == nullptr) return before;
    return std::abs(Hgt(after) - h) < std::abs(Hgt(before) - h) ? after : before;
}

bool NoReferenceRule(const OcrNode* c, const OcrNode* d, const OcrNode* o, int h) {
    if (Hgt(c) >= h) return false;
    for (const OcrNode* n = o->firstChild; n != nullptr; n = n->next)
        if (HorizontalDistance(c, n) <= 3 * h && 10 * Hgt(n) < 12 * h && WithinRows(c, d, n, 5)) return true;
    return false;
}

// The small-character tests of the Japanese and Thai members.
bool JapaneseSmallVote(const OcrNode* c, const OcrNode* d) {
    const OcrNode* small = Small(c) ? c : (Small(d) ? d : nullptr);
    if (small == nullptr) return false;
    const OcrNode* big = small == c ? d : c;
    if (Hgt(big) < 16) return false;
    const int larger = std::max(Hgt(c), Hgt(d));
    const int t = larger / 2 < 30 ? larger / 2 : 15;
    const int above = small->box.bottom - big->box.top;  // rows between them when the small one is above
    const int below = big->box.bottom - small->box.top;
    if (above >= 0 && above <= t && std::abs(Wid(small) - Hgt(small)) < 4) return true;
    return below >= 0 && below <= 7;
}

bool PairVotes(const VoteContext& k, const OcrNode* c, const OcrNode* d) {
    const int h = k.h, j = JointHeight(c, d), v = VerticalGap(c, d);
    const bool smallTall = (Small(c) && TallThin(d)) || (Small(d) && TallThin(c));
    if (k.kind == Decider::Thai) {
        const int hmin = std::min(Hgt(c), Hgt(d));
        int f;
        if (10 * hmin >= 20 * h) {
            f = 10;
        } else if (10 * hmin >= 15 * h) {
            f = 16;
        } else if (h <= 2 * hmin) {
            f = 18;
        } else {
            f = 12;
        }
        if (10 * j < f * h) {
            if (v < 6) return true;
            if (JapaneseSmallVote(c, d)) return true;
            const OcrNode* lower = c->box.bottom <= d->box.bottom ? c : d;
            if (10 * Hgt(lower) <= 8 * h && 100 * v < 30 * h) return true;
            // Between 30% and 33% of H: sizes against a tenth of the Thai estimate (at most 4) and the
            // smaller part above the larger.
            if (100 * v >= 30 * h && 100 * v < 33 * h) {
                const int t = std::min(4, k.thaiEstimate / 10);
                const OcrNode* smaller = Hgt(c) <= Hgt(d) ? c : d;
                const OcrNode* larger = smaller == c ? d : c;
                if ((Wid(smaller) > t || Hgt(smaller) > t) && smaller->box.bottom >= larger->box.top)
                    return true;
            }
            const OcrNode* r = Reference(c, d, h);
            if (r != nullptr && WithinRows(c, d, r, 5) && 10 * j <= 12 * h) return true;
            return r == nullptr && NoReferenceRule(c, d, k.o, h);
        }
        if (100 * j < 285 * h && Count(k.s) < 4) {
            const OcrNode* taller = Hgt(c) >= Hgt(d) ? c : d;
            if (10 * Hgt(taller) >= 8 * h && 10 * Hgt(taller) < 24 * h)
                return k.self->ExtendsBelowNeighbours(taller, h) || k.self->ExtendsAboveNeighbours(taller, h);
        }
        return false;
    }
    const bool japanese = k.kind == Decider::Japanese;
    if (10 * j < 13 * h) {
        if (v < 6) return true;
        if (japanese ? JapaneseSmallVote(c, d) : (smallTall && 10 * v < 3 * j)) return true;
        const OcrNode* r = Reference(c, d, h);
        if (r != nullptr && Hgt(c) < 15 && Wid(c) < 15 && Hgt(d) < 15 && Wid(d) < 15 &&
            std::max(c->box.top, d->box.top) < r->box.top + 5 &&
            r->box.bottom - 5 < std::min(c->box.bottom, d->box.bottom))
            return true;
        if (r == nullptr) return NoReferenceRule(c, d, k.o, h);
        const int maxTop = std::max(c->box.top, d->box.top),
                  minBottom = std::min(c->box.bottom, d->box.bottom);
        if (std::abs(maxTop - r->box.top) > 7 && std::abs(minBottom - r->box.bottom) > 7) {
            if (Hgt(r) < h + 3 && j < h && maxTop < r->box.top && minBottom > r->box.bottom) return true;
            return NoReferenceRule(c, d, k.o, h);
        }
        return v < 11 || 10 * j <= 12 * h || 3 * Hgt(d) <= 2 * h;
    }
    if (japanese && 10 * j < 18 * h) return JapaneseSmallVote(c, d);
    if (10 * j < 14 * h && smallTall && 10 * v < 3 * j) {
        const OcrNode* small = Small(c) ? c : d;
        const OcrNode* other = small == c ? d : c;
        const bool nearSide = 3 * (small->box.bottom - other->box.top) < Hgt(other) ||
                              3 * (other->box.bottom - small->box.top) < Hgt(other);
        return nearSide;
    }
    return false;
}

// Votes of one character c of S: 1 or 0.
int CharacterVote(const VoteContext& k, const OcrNode* c) {
    bool overlapped = false;
    for (const OcrNode* d = k.o->firstChild; d != nullptr && d->box.left <= c->box.right; d = d->next) {
        if (OverlapX(c, d) < 0) continue;
        overlapped = true;
        if (PairVotes(k, c, d)) return 1;
    }
    if (overlapped) return 0;
    const int h = k.h;
    const OcrNode* p = nullptr;
    const OcrNode* q = nullptr;
    for (const OcrNode* d = k.o->firstChild; d != nullptr; d = d->next) {
        if (d->box.right < c->box.left) p = d;
        if (d->box.left > c->box.right && q == nullptr) q = d;
    }
    if (p != nullptr && 10 * Hgt(p) < 15 * h && VerticalGap(c, p) < 0) return 1;
    if (q != nullptr && 10 * Hgt(q) < 15 * h && VerticalGap(c, q) < 0) return 1;
    if (2 * Hgt(c) < h) {
        for (const OcrNode* d = k.o->firstChild; d != nullptr; d = d->next) {
            if (HorizontalDistance(c, d) > 2 * h || 10 * Hgt(d) >= 15 * h) continue;
            if (VerticalGap(c, d) < 0) return 1;
            if (Small(c) && VerticalGap(c, d) <= 6) return 1;
        }
    }
    return 0;
}

}  // namespace

namespace {
bool Decide(const CGroupingGlimmet* self, const OcrNode* a, const OcrNode* b, int hA, int hB, int nA, int nB,
            Decider kind, int thaiEstimate) {
    const OcrNode* s = nA < nB ? a : b;
    const OcrNode* o = s == a ? b : a;
    VoteContext k{self, s, o, std::max(hA, hB), kind, thaiEstimate};
    int votes = 0, counted = 0, smallCounted = 0, smallVotes = 0;
    for (const OcrNode* c = s->firstChild; c != nullptr; c = c->next) {
        if (kind == Decider::Thai && Wid(c) > 3 * k.h) continue;
        const int vote = CharacterVote(k, c);
        ++counted;
        votes += vote;
        if (kind == Decider::Thai && Small(c, 11)) ++smallCounted, smallVotes += vote;
    }
    if (kind == Decider::Japanese && Count(s) == 1 && s->firstChild != nullptr) {
        const OcrNode* c = s->firstChild;
        for (const OcrNode* d = o->firstChild; d != nullptr; d = d->next) {
            if (!(3 * Wid(c) < Hgt(c) && 3 * Wid(d) < Hgt(d))) continue;
            const int hi = std::max(Hgt(c), Hgt(d)), lo = std::min(Hgt(c), Hgt(d));
            const int jointWidth =
                std::max(c->box.right, d->box.right) - std::min(c->box.left, d->box.left) + 1;
            if (hi < 2 * lo && 10 * jointWidth > 12 * JointHeight(c, d)) {
                ++votes;
                break;
            }
        }
    }
    if (kind == Decider::Thai) {
        if (votes > 0 && counted <= 4 * votes) return true;
        const int bigVotes = votes - smallVotes, bigCounted = counted - smallCounted;
        return bigVotes >= 1 && 4 * bigVotes >= bigCounted;
    }
    return std::min(nA, nB) < 2 * votes;
}
}  // namespace

bool CGroupingGlimmet::LinesBelongTogetherGeneral(const OcrNode* a, const OcrNode* b, int hA, int hB, int nA,
                                                  int nB) const {
    return Decide(this, a, b, hA, hB, nA, nB, Decider::General, 0);
}

bool CGroupingGlimmet::LinesBelongTogetherJapanese(const OcrNode* a, const OcrNode* b, int hA, int hB, int nA,
                                                   int nB) const {
    return Decide(this, a, b, hA, hB, nA, nB, Decider::Japanese, 0);
}

bool CGroupingGlimmet::LinesBelongTogetherThai(const OcrNode* a, const OcrNode* b, int hA, int hB, int nA,
                                               int nB) const {
    const int estimate = a->parent != nullptr ? static_cast<int>(NodeSizeOrientWord(a->parent)) : 0;
    return Decide(this, a, b, hA, hB, nA, nB, Decider::Thai, estimate);
}

bool CGroupingGlimmet::LinesBelongTogether(const OcrNode* a, const OcrNode* b, int hA, int hB, int nA,
                                           int nB) const {
    const int oy = std::max(0, OverlapY(a, b) + 1), ox = std::max(0, OverlapX(a, b) + 1);
    const int minBh = std::min(Hgt(a), Hgt(b)), maxBh = std::max(Hgt(a), Hgt(b));
    const int minBw = std::min(Wid(a), Wid(b));
    const int hmin = std::min(hA, hB), hmax = std::max(hA, hB);
    if (oy == minBh && ox == minBw && 2 * hmax <= 3 * hmin && 6 * hmin <= 5 * hmax) {
        const int lowerBottom = std::min(a->box.bottom, b->box.bottom);
        const int middle = maxBh / 2 + lowerBottom;
        const int lowerTop = std::min(a->box.top, b->box.top),
                  higherBottom = std::max(a->box.bottom, b->box.bottom);
        if ((lowerTop > middle - 3 && higherBottom < middle + 3) || (lowerTop < middle && hmax < 2 * oy))
            return true;
    }
    if (oy == minBh && ox > 0 && ox < minBw && hmax <= 3 * hmin && 6 * hmin <= 5 * hmax && 5 * oy < 2 * minBw)
        return true;
    if (hmax > 100 && 2 * hmin < hmax) return false;
    if (2 * JointHeight(a, b) > 3 * maxBh) return false;
    // The closing walk: the general votes over the wide characters of the line with fewer characters.
    const OcrNode* s = nA < nB ? a : b;
    const OcrNode* o = s == a ? b : a;
    VoteContext k{this, s, o, hmax, Decider::General, 0};
    const int wide = std::max(15, hmin / 2);
    int votes = 0, counted = 0;
    for (const OcrNode* c = s->firstChild; c != nullptr; c = c->next) {
        if (Wid(c) <= wide) continue;
        ++counted;
        votes += CharacterVote(k, c);
    }
    return counted > 0 && counted < 2 * votes;
}

// The Arabic test of two lines side by side, on their facing ends: the left line's last character of half
// a height and more, the right line's first character level with it, and the left line's last character
// of two thirds of a height. Lines of about one height over 20 pixels join at once when their ends share
// rows within five heights (and the right line is near or early in the image); others within one and a half
// heights, their ends within three, are asked about when the ends (or an end and the other's neighbour)
// share enough rows, unless an end is a thin upright stroke and `b` is the shorter line.
void CGroupingGlimmet::CompareLineEnds(const OcrNode* a, const OcrNode* b, int hA, int hB, int, int,
                                       bool* join, bool* ask) const {
    *join = *ask = false;
    const OcrNode* left = a->box.left <= b->box.left ? a : b;
    const OcrNode* right = left == a ? b : a;
    const int leftHeight = left == a ? hA : hB;
    const int shorterHeight = std::min(hA, hB), tallerHeight = std::max(hA, hB);
    const int sideGap = std::max(a->box.left, b->box.left) - std::min(a->box.right, b->box.right);
    const OcrNode* leftEnd = LastChild(left);
    while (leftEnd != nullptr && leftEnd->prev != nullptr && 2 * Hgt(leftEnd) < hA)
        leftEnd = leftEnd->prev;
    if (leftEnd == nullptr || right->firstChild == nullptr) return;
    const OcrNode* rightEnd = right->firstChild;
    for (const OcrNode* c = right->firstChild; c != nullptr; c = c->next)
        if (OverlapY(leftEnd, c) >= 0) {
            rightEnd = c;
            break;
        }
    int sharedRows = OverlapY(leftEnd, rightEnd);
    const OcrNode* leftFull = leftEnd;
    while (leftFull->prev != nullptr && !(3 * Hgt(leftFull) > 2 * leftHeight))
        leftFull = leftFull->prev;
    const int imageWidth = static_cast<int>(width_);
    if (10 * tallerHeight < 12 * shorterHeight) {
        if (shorterHeight < 21) return;
        if (10 * sideGap > 15 * tallerHeight &&
            ((sideGap > 2 * tallerHeight && 4 * right->box.left > 3 * imageWidth) ||
             5 * right->box.left > 4 * imageWidth))
            return;
        if (rightEnd->box.left - leftFull->box.right >= 5 * tallerHeight || sharedRows < 1) return;
        *join = true;
        return;
    }
    if (10 * sideGap >= 15 * tallerHeight) return;
    const int enoughRows = 3 * std::min(Hgt(leftFull), Hgt(rightEnd)) - 10;
    if (rightEnd->box.left - leftFull->box.right >= 3 * tallerHeight) return;
    if (10 * sharedRows < enoughRows) {
        for (const OcrNode* x : {leftEnd->prev, leftEnd->next})
            if (x != nullptr) sharedRows = std::max(sharedRows, OverlapY(x, rightEnd));
        for (const OcrNode* y : {rightEnd->prev, rightEnd->next})
            if (y != nullptr) sharedRows = std::max(sharedRows, OverlapY(leftEnd, y));
        if (10 * sharedRows < enoughRows) return;
    }
    if ((Hgt(leftFull) > 5 * Wid(leftFull) || Hgt(rightEnd) > 5 * Wid(rightEnd)) && shorterHeight < hA)
        return;
    *ask = true;
}

int CGroupingGlimmet::JoinLines(OcrNodeList* list, OcrNode* from, OcrNode* into) {
    MoveCharactersAndReturn(list, from, into);
    SortMergeSort(list, into);
    return 1;
}

int CGroupingGlimmet::JoinLinePass(OcrNodeList* list) {
    OcrNode* group = list->firstGroup;
    if (group == nullptr) return 0;
    const bool japanese = IsLanguage(kLangJapanese), thai = IsLanguage(kLangThai);
    const bool arabic = IsLanguage(kLangArabic);
    const int imageWidth = static_cast<int>(width_);
    int changed = 0;
    // Every line of the group is weighed against every other: lines whose boxes overlap, that stack in
    // shared columns or that lie side by side within three and a half heights are asked about, a few join
    // at once, and each join measures the receiving line again.
    OcrNode* a = group->firstChild;
    while (a != nullptr) {
        OcrNode* successor = a->next;
        if (a->weight == kLineSkipped) {
            a = successor;
            continue;
        }
        int cA, hA, nA;
        LineCentreAndHeight(a, &cA, &hA, &nA);
        OcrNode* b = group->firstChild;
        while (b != nullptr) {
            OcrNode* bNext = b->next;
            if (b == a || b->weight == kLineSkipped) {
                b = bNext;
                continue;
            }
            int cB, hB, nB;
            LineCentreAndHeight(b, &cB, &hB, &nB);
            const int minTop = std::min(a->box.top, b->box.top),
                      maxBottom = std::max(a->box.bottom, b->box.bottom);
            const int minRight = std::min(a->box.right, b->box.right),
                      maxLeft = std::max(a->box.left, b->box.left);
            const int tallerHeight = std::max(hA, hB);
            bool ask = false, joinNow = false;
            // Overlapping boxes are always asked about.
            if (minRight >= maxLeft && minTop >= maxBottom) {
                ask = true;
            } else if (japanese && maxLeft <= minRight && maxBottom <= minTop + 5 && hA < 15 && nA == 1 &&
                       cA > cB) {
                // Japanese: a lone short flat character just above a line whose columns it shares (a
                // long-vowel mark or a dash).
                ask = a->firstChild != nullptr && Wid(a->firstChild) > 3 * Hgt(a->firstChild);
            } else if (maxLeft < minRight) {
                // Lines stacked in shared columns: Arabic asks when either is one character; Thai when the
                // upper line lies within a third of the lower's height above it and is not much taller,
                // or the lower one within a fifth below and smaller.
                if (arabic) {
                    ask = std::min(nA, nB) == 1;
                } else if (thai) {
                    const int sep = maxBottom - minTop;
                    ask = (cA > cB && 100 * sep < 35 * hB && 10 * hA <= 12 * hB) ||
                          (cA <= cB && 10 * sep < 2 * hB && 10 * hA <= 8 * hB);
                }
            } else {
                const int sideGap = maxLeft - minRight;
                // Side by side: Arabic compares the lines' facing ends; the other scripts compare the left
                // line's last full-height character with the right line's first.
                if (10 * sideGap < 35 * tallerHeight) {
                    if (arabic) {
                        CompareLineEnds(a, b, hA, hB, nA, nB, &joinNow, &ask);
                    } else {
                        const OcrNode* leftLine = a->box.left <= b->box.left ? a : b;
                        const OcrNode* rightLine = leftLine == a ? b : a;
                        const int leftHeight = leftLine == a ? hA : hB, rightHeight = leftLine == a ? hB : hA;
                        const int shorterHeight = std::min(hA, hB);
                        const OcrNode* last = LastChild(leftLine);
                        const OcrNode* first = rightLine->firstChild;
                        // The left line's last character, back past the small ones that trail it.
                        const OcrNode* lastFull = last;
                        while (lastFull != nullptr && lastFull->prev != nullptr &&
                               3 * Hgt(lastFull) <= 2 * leftHeight)
                            lastFull = lastFull->prev;
                        if (last != nullptr && first != nullptr) {
                            const int reach = first->box.left - lastFull->box.right;
                            const int shared = OverlapY(lastFull, first);
                            // Lines of about one height over 20 pixels, near or early in the image, join at
                            // once when their ends lie within five heights and share rows (most of the
                            // smaller end's when the right line starts with a full-height character).
                            if (10 * tallerHeight < 12 * shorterHeight) {
                                if (shorterHeight > 20 && (10 * sideGap <= 15 * tallerHeight ||
                                                           ((sideGap <= 2 * tallerHeight ||
                                                             4 * rightLine->box.left <= 3 * imageWidth) &&
                                                            5 * rightLine->box.left <= 4 * imageWidth))) {
                                    const int minShared = 2 * Hgt(first) > rightHeight
                                                              ? 6 * std::min(Hgt(lastFull), Hgt(first)) / 10
                                                              : 0;
                                    joinNow = reach < 5 * tallerHeight && shared > minShared;
                                }
                            } else if (10 * sideGap < 15 * tallerHeight) {
                                // Lines of unlike heights within one and a half heights are asked about
                                // when their ends lie close and share a third of the smaller's rows; Thai
                                // also when one end is a mark sitting on the other end's top.
                                ask = reach < 3 * tallerHeight &&
                                      10 * shared > 3 * std::min(Hgt(lastFull), Hgt(first));
                                if (!ask && thai && first->box.left - last->box.right < tallerHeight) {
                                    auto mark = [&](const OcrNode* m, const OcrNode* base, int hLine) {
                                        return 10 * Hgt(m) < 6 * hLine && 10 * Wid(m) < 6 * hLine &&
                                               7 * Wid(m) < 10 * Hgt(m) && Hgt(m) > 10 &&
                                               Cy(base) < m->box.bottom &&
                                               10 * (m->box.bottom - base->box.top) <= 2 * hLine;
                                    };
                                    ask = mark(first, lastFull, leftHeight) || mark(last, first, rightHeight);
                                }
                            }
                        }
                    }
                }
            }
            // The language's own test settles the lines asked about.
            bool join = joinNow;
            if (ask && !join) {
                if (arabic) {
                    join = LinesBelongTogether(a, b, hA, hB, nA, nB);
                } else if (japanese) {
                    join = LinesBelongTogetherJapanese(a, b, hA, hB, nA, nB);
                } else if (thai) {
                    join = LinesBelongTogetherThai(a, b, hA, hB, nA, nB);
                    // Stacked Thai lines that belong together: a third line nearer one of them is offered
                    // the one with fewer characters first.
                    if (join && maxLeft < minRight) {
                        const int gap = LineGap(a, b, hA, hB);
                        OcrNode* closer = gap >= 1 ? FindCloserLine(a, b, hA, hB, nA, nB, gap) : nullptr;
                        if (closer != nullptr) {
                            OcrNode* offered = nB < nA ? b : a;
                            int cC, hC, nC, cO, hO, nO;
                            LineCentreAndHeight(closer, &cC, &hC, &nC);
                            LineCentreAndHeight(offered, &cO, &hO, &nO);
                            // The offer may return either line: the pass ends here and its caller repeats it.
                            if (JoinLinesThai(list, offered, closer, hO, hC, nO, nC) >= 1) return 1;
                        }
                    }
                } else {
                    join = LinesBelongTogetherGeneral(a, b, hA, hB, nA, nB);
                }
            }
            if (join) {
                if (b == successor) successor = b->next;
                if (thai) {
                    if (JoinLinesThai(list, b, a, hB, hA, nB, nA) >= 1) changed = 1;
                } else {
                    JoinLines(list, b, a);
                    changed = 1;
                }
                LineCentreAndHeight(a, &cA, &hA, &nA);
            }
            b = bNext;
        }
        a = successor;
    }
    return changed;
}

}  // namespace ocr

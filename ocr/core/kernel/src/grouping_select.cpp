// Line selection of the grouping: the one phrase line among the built lines, and the joining of caller line
// rectangles with space characters.
#include "grouping_util.h"

namespace ocr {

using namespace groupingutil;

namespace {

enum Member { kTextLine = 0, kLineRect = 1, kArabic = 2 };

struct Kept {
    OcrNode* line = nullptr;
    int c = 9999;
    LineShape shape{};
    int width = 0;
    int edge = 0;           // Arabic: the edge count e
    bool edgeFlag = false;  // Arabic
};

void SwapSides(LineShape* s) {
    std::swap((*s)[1], (*s)[2]);
    std::swap((*s)[5], (*s)[6]);
    std::swap((*s)[9], (*s)[10]);
    std::swap((*s)[11], (*s)[12]);
    std::swap((*s)[13], (*s)[14]);
}

}  // namespace

int CGroupingGlimmet::GlobalCharHeight(const OcrNodeList* list, bool twoLevel) const {
    auto mean = [&](int below) {
        long tall = 0, tallN = 0, all = 0, allN = 0;
        for (const OcrNode* g = list->firstGroup; g != nullptr; g = g->next)
            for (const OcrNode* l = g->firstChild; l != nullptr; l = l->next)
                for (const OcrNode* c = l->firstChild; c != nullptr; c = c->next) {
                    if (below > 0 && Hgt(c) >= below) continue;
                    all += Hgt(c), ++allN;
                    if (Hgt(c) > 12 && Wid(c) * 10 < Hgt(c) * 15) tall += Hgt(c), ++tallN;
                }
        if (tallN > 0) return static_cast<int>(tall / tallN);
        return allN > 0 ? static_cast<int>(all / allN) : 0;
    };
    const int m = mean(0);
    return twoLevel && m > 0 ? mean(2 * m) : m;
}

bool CGroupingGlimmet::SelectFrame(OcrNodeList* list, int member) {
    const int H = static_cast<int>(height_), W = static_cast<int>(width_);
    const int m = GlobalCharHeight(list, member == kLineRect);
    const bool spanMode = (optionWord_ & 0x4000) != 0;
    const bool mode17 = (modeCode_ & 0xFF) == 17;
    const bool cjkAlphabet = (fullLanguageWord_ & 0x0E00) >= 0x0600;
    int spanBottom = 32767, spanTop = -32768;
    OcrNode* lastGroup = list->firstGroup;
    while (lastGroup != nullptr && lastGroup->next != nullptr)
        lastGroup = lastGroup->next;
    for (OcrNode* l = lastGroup != nullptr ? lastGroup->firstChild : nullptr; l != nullptr; l = l->next)
        if (l->firstChild != nullptr) {
            spanBottom = std::min<int>(spanBottom, l->box.bottom);
            spanTop = std::max<int>(spanTop, l->box.top);
        }
    if (spanTop < spanBottom) spanBottom = spanTop = 0;
    const int mid = spanMode ? (spanTop - spanBottom) / 2 : H / 2;

    if (spanMode) {
        for (OcrNode* g = list->firstGroup; g != nullptr; g = g->next)
            for (OcrNode* l = g->firstChild; l != nullptr; l = l->next) {
                OcrNode* s = l->next;
                while (s != nullptr) {
                    int gap = l->box.left - s->box.right;
                    if (gap <= 0) gap = s->box.left - l->box.right >= 0 ? s->box.left - l->box.right : 0;
                    const int dc =
                        std::abs((l->box.top + l->box.bottom) / 2 - (s->box.top + s->box.bottom) / 2);
                    if (gap > 0 && 10 * dc / gap <= 2) {
                        MoveCharactersAndReturn(list, s, l);
                        s = l->next;
                    } else {
                        break;
                    }
                }
            }
    }
    if (list->firstGroup != nullptr) grouping::SortCharacterByLeft(list, list->firstGroup, true);

    Kept k;
    if ((optionWord_ & 0x8000) == 0) {
        for (OcrNode* g = list->firstGroup; g != nullptr; g = g->next) {
            OcrNode* l = g->firstChild;
            while (l != nullptr) {
                OcrNode* next = l->next;
                if (2 * Hgt(l) < m || l->firstChild == nullptr) {
                    grouping::ReturnLine(list, l);
                    l = next;
                    continue;
                }
                OcrNode* r = l->firstChild;
                for (OcrNode* c = l->firstChild; c != nullptr; c = c->next)
                    if (mode17 ? c->box.right > r->box.right : c->box.left < r->box.left) r = c;
                LineShape shape;
                MeasureLine(l, &shape);
                int c = Cy(r);
                if (spanMode) {
                    c -= spanBottom;
                } else if (member == kLineRect) {
                    if (10 * Hgt(r) < Hgt(l) && cjkAlphabet && r->next != nullptr)
                        c = (Cy(r) + Cy(r->next)) / 2;
                } else if (member == kTextLine && !(m < 2 * Hgt(r) && Hgt(r) < 3 * m)) {
                    const int target = mode17 ? shape[14] : shape[13];
                    const OcrNode* candidate = r;
                    const int limit = Wid(l) / 4;
                    for (const OcrNode* x = mode17 ? r->prev : r->next; x != nullptr;
                         x = mode17 ? x->prev : x->next) {
                        const int fromStart =
                            mode17 ? l->box.right - x->box.right : x->box.left - l->box.left;
                        if (fromStart > limit) break;
                        if (m < 2 * Hgt(x) && Hgt(x) < 3 * m) {
                            if (std::abs(Cy(x) - target) <= m) {
                                candidate = x;
                                break;
                            }
                        } else if (std::abs(Cy(x) - target) < std::abs(Cy(candidate) - target)) {
                            candidate = x;
                        }
                    }
                    c = Cy(candidate);
                } else if (member == kArabic) {
                    // The character nearest the middle of the line, averaged with its taller neighbours.
                    const int middle = (l->box.left + l->box.right) / 2;
                    const OcrNode* best = nullptr;
                    for (const OcrNode* x = l->firstChild; x != nullptr; x = x->next)
                        if (std::abs(x->box.left - middle) < Wid(l) &&
                            (best == nullptr ||
                             std::abs(x->box.left - middle) < std::abs(best->box.left - middle)))
                            best = x;
                    if (best != nullptr) {
                        c = Cy(best);
                        if (best->next != nullptr && 10 * Hgt(best->next) > Hgt(l))
                            c = (c + Cy(best->next)) / 2;
                        if (best->prev != nullptr && 10 * Hgt(best->prev) > Hgt(l))
                            c = (c + Cy(best->prev)) / 2;
                    }
                }
                if (mode17) SwapSides(&shape);
                const int wL = Wid(l);
                // Arabic edge counts.
                int e = 0;
                bool edgeFlag = false;
                if (member == kArabic) {
                    const int t = 4 * shape[0] < 110 ? 4 * shape[0] / 10 : 10;
                    int nTop = 0, nBottom = 0;
                    for (const OcrNode* x = l->firstChild; x != nullptr; x = x->next) {
                        if (x->box.top >= l->box.top - 2) ++nTop;
                        if (x->box.bottom <= l->box.bottom + 2) ++nBottom;
                    }
                    if (l->box.top >= H - 10) e = nTop, edgeFlag = t < nTop;
                    if (l->box.bottom < 11) {
                        e = nBottom;
                        edgeFlag = edgeFlag || t < nBottom;
                    }
                }
                if (k.line == nullptr) {
                    k = Kept{l, c, shape, wL, e, edgeFlag};
                    l = next;
                    continue;
                }
                const LineShape& L = shape;
                const LineShape& K = k.shape;
                OcrNode* kl = k.line;
                const int dL = std::abs(c - mid), dK = std::abs(k.c - mid);
                const int wK = k.width;
                bool keepL = false;  // true: K is returned and L becomes K
                const bool sizeOk =
                    3 * m <= 4 * L[3] || K[3] <= L[3] || K[0] < 3 ||
                    ((m <= 2 * L[5] || 4 * L[1] <= L[0]) && (m <= 2 * L[6] || 4 * L[2] <= L[0]));
                // The contender test of the line-rectangle and Arabic members.
                auto contender = [&] {
                    int f = 1;
                    if (4 * L[3] <= 3 * m && 4 * L[5] <= 3 * m && 4 * L[6] <= 3 * m)
                        f = K[3] < L[3] && 6 * K[3] < H ? 2 : 0;
                    const bool wide = W < 2 * wL || wL > 250 || L[0] > 9 || wK <= wL ||
                                      (3 * wK <= 4 * wL && K[3] < L[3]) ||
                                      (K[7] < 20 && 2 * L[3] < H && H < 4 * L[3]);
                    return f != 0 && wide;
                };
                if (member == kLineRect) {
                    if (contender() && sizeOk) {
                        if (dK < dL) {
                            keepL = l->box.right < kl->box.left;
                        } else {
                            keepL = (l->box.top <= H - 5 || c - m <= k.c || kl->box.bottom <= m) &&
                                    (l->box.bottom > 4 || k.c <= c + m || H - m <= kl->box.top) &&
                                    2 * l->box.left <= W;
                        }
                    }
                } else if (member == kArabic) {
                    if (contender()) {
                        int tail = 0;
                        if (IsLineSlanted(l, kl, &tail, shape)) c = tail;
                        int mA = 0;
                        for (const OcrNode* x = l->firstChild; x != nullptr; x = x->next)
                            if (6 * Hgt(x) > H && 10 * Wid(x) < 15 * Hgt(x)) ++mA;
                        const int q = std::max(3, mA / 8);
                        const int dLa = std::abs(c - mid);
                        if (sizeOk) {
                            if (dLa < dK + q && dK - 3 * q <= dLa && 8 * wK <= 10 * wL &&
                                10 * wL <= 10 * wK) {
                                keepL = kl->box.right + 2 * mA < l->box.right ||
                                        (e < k.edge && (k.edge > 5 || k.edgeFlag)) ||
                                        kl->box.bottom < l->box.bottom;
                            } else {
                                keepL = (dLa < dK - 2 * q && (wK <= 2 * wL || (k.edgeFlag && e < k.edge))) ||
                                        (dLa <= dK + 2 * q && 9 * wK <= 10 * wL &&
                                         kl->box.right + 2 * mA < l->box.right) ||
                                        kl->box.right < l->box.left;
                            }
                        }
                    }
                } else {
                    const int t = m / 3;
                    const int d13L = std::abs(L[13] - mid), d13K = std::abs(K[13] - mid);
                    const int d14L = std::abs(L[14] - mid), d14K = std::abs(K[14] - mid);
                    const int ov =
                        std::min(l->box.top, kl->box.top) - std::max(l->box.bottom, kl->box.bottom);
                    const int hbmin = std::min(Hgt(l), Hgt(kl));
                    int f = 1;
                    if (4 * L[3] <= 3 * m && 4 * L[5] <= 3 * m && 4 * L[6] <= 3 * m &&
                        (H <= 6 * K[3] || L[3] <= K[3]))
                        f = 10 * wL > 3 * W && 2 * l->box.left < W && d13L <= d13K - t && d14L <= d14K - t
                                ? 2
                                : 0;
                    bool g2 = true, decided = false;
                    const bool wide = 10 * wL > 5 * W || wL > 250 || L[0] > 9 || wK <= wL ||
                                      (3 * wK <= 4 * wL && K[3] < L[3]) ||
                                      (K[7] < 20 && H < 4 * L[3] && 2 * L[3] < H);
                    if (!wide) {
                        if (!(d13L <= d13K && d14L <= d14K)) {
                            decided = true;
                        } else if (10 * wL <= 3 * W || W <= 2 * l->box.left) {
                            if (wL < 2 * m) decided = true;
                            g2 = 2 * ov < hbmin;
                        }
                    }
                    if (!decided && f != 0 && g2) {
                        if (!cjkAlphabet) {
                            int step = 5;
                            if (d13K <= d13L && d14K <= d14L && (wL < 4 * wK || W < 2 * l->box.left)) {
                                step = 0;  // L is returned
                            } else if (!(K[7] > 19 || H >= 4 * L[3] || W <= 3 * l->box.left)) {
                                step = 6;
                            } else if (10 * wK >= 5 * W || K[0] > 9 || W <= 3 * l->box.left) {
                                step = 5;
                            } else if (4 * L[3] <= 3 * K[3] && std::abs(L[5] - K[3]) > 4 && L[0] > 9 &&
                                       dL < std::abs(c - H) && dL < c) {
                                step = 6;
                            }
                            if (step == 5) {
                                const int q = m > 35 ? m / 6 : 5;
                                if (kl->box.left <= l->box.right) {
                                    if (kl->box.right < l->box.left && 3 * m < 4 * K[3]) {
                                        step = 0;
                                    } else if (kl->box.left <= l->box.left && W <= 3 * l->box.left &&
                                               dK < dL) {
                                        step = 0;
                                    } else if (d13L <= d13K && d14L <= d14K) {
                                        step = 6;
                                    } else if (L[5] <= q + K[5] &&
                                               (L[5] + q < K[5] || L[6] <= q + K[6] ||
                                                (L[0] < 2 * q && W < 2 * l->box.left)) &&
                                               (dK < dL || W <= 3 * l->box.left || L[6] + 2 * q < K[6]) &&
                                               (K[5] <= L[5] || L[5] + 2 * q <= K[5] ||
                                                L[6] <= 3 * q + K[6] || (L[6] < 2 * q + K[5] && dK < dL))) {
                                        step = 0;
                                    }
                                }
                                if (step == 5) step = 6;
                            }
                            if (step == 6) {
                                if ((modeCode_ & 0x0F) == 3) {
                                    keepL = true;
                                } else if (mode17) {
                                    keepL = W <= 2 * l->box.right;
                                } else {
                                    keepL = 2 * l->box.left <= W;
                                }
                            }
                        } else if (sizeOk) {
                            if (dK < dL) {
                                if (l->box.right < kl->box.left) {
                                    keepL = true;
                                } else {
                                    if (hbmin < 2 * ov && d13L < std::abs(L[13] - H) && d13L < L[13] &&
                                        3 * l->box.left < W && 2 * wK < wL &&
                                        !(5 * m <= wK && kl->box.left <= l->box.left &&
                                          5 * m <= std::abs(l->box.left - kl->box.left)))
                                        keepL = true;
                                    if (d13L < L[13] && d13L < std::abs(L[13] - H) && 2 * K[5] < m &&
                                        K[0] < 3 && wK < 6 * m && 2 * K[6] < m && 10 * Hgt(kl) < 8 * m &&
                                        3 * l->box.left < W && 2 * wK < wL)
                                        keepL = true;
                                }
                            } else if ((l->box.top <= H - 5 || c - m <= k.c || kl->box.bottom <= m) &&
                                       (l->box.bottom > 4 || k.c <= c + m || H - m <= kl->box.top)) {
                                keepL =
                                    2 * l->box.left <= W || (d13L <= d13K && d14L <= d14K &&
                                                             (std::abs(l->box.left - kl->box.left) < 5 * m ||
                                                              l->box.left < kl->box.left));
                            }
                        }
                    }
                }
                if (keepL) {
                    if (kl == next) next = kl->next;
                    grouping::ReturnLine(list, kl);
                    k = Kept{l, c, shape, wL, e, edgeFlag};
                } else {
                    grouping::ReturnLine(list, l);
                }
                l = next;
            }
        }
    }
    OcrNode* first = FirstLine(list);
    if (first != nullptr) {
        if ((optionWord_ & 0x8000) != 0) {
            first->weight = 0;
            SetNodeSizeOrientWord(first, 0);
        } else if (k.line != nullptr) {
            first->weight = k.shape[0];
            SetNodeSizeOrientWord(first, k.shape[7]);
        } else {
            const int v = member == kLineRect ? m / 2 : m / 3;
            first->weight = static_cast<std::uint32_t>(v);
            SetNodeSizeOrientWord(first, static_cast<std::uint32_t>(v));
        }
    }
    return true;
}

bool CGroupingGlimmet::SelectTextLine(OcrNodeList* list) {
    return SelectFrame(list, kTextLine);
}

bool CGroupingGlimmet::SelectLineRect(OcrNodeList* list) {
    return SelectFrame(list, kLineRect);
}

bool CGroupingGlimmet::SelectTextLineArabic(OcrNodeList* list) {
    return SelectFrame(list, kArabic);
}

int CGroupingGlimmet::JoinLineRects(OcrNodeList* list) {
    OcrNode* group = list->firstGroup;
    if (group == nullptr) return 0;
    const int w = static_cast<int>(width_);
    int changed = 0;
    for (OcrNode* a = group->firstChild; a != nullptr; a = a->next) {
        if (a->weight == kLineSkipped) continue;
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
            const OcrNode* lf = a->box.left <= b->box.left ? a : b;
            const OcrNode* rt = lf == a ? b : a;
            const int hL = lf == a ? hA : hB, hR = lf == a ? hB : hA, nR = lf == a ? nB : nA;
            const int hh = std::max(hA, hB);
            const bool overlapX = std::min(a->box.right, b->box.right) >= std::max(a->box.left, b->box.left);
            const bool overlapY = std::min(a->box.top, b->box.top) >= std::max(a->box.bottom, b->box.bottom);
            bool ask = false;
            int nBAsked = nB;
            if (!(overlapX && overlapY)) {
                if (!overlapX) {
                    const int g = std::max(a->box.left, b->box.left) - std::min(a->box.right, b->box.right);
                    if (10 * g < 35 * hh) {
                        if (10 * g < 20 * hh && 4 * lf->box.left < w) {
                            ask = 4 * lf->box.right < w || Wid(rt) > Wid(lf) ||
                                  (6 * hL < 10 * hR && 10 * hR < 13 * hL && 4 * Wid(rt) > 3 * Wid(lf));
                        } else {
                            ask = !(10 * g >= 15 * hh || nR < 2 || 10 * hR >= 13 * hL || 10 * hR <= 6 * hL ||
                                    100 * rt->box.right >= 85 * w);
                        }
                    }
                }
            } else if (nB == 1 && b->box.left <= a->box.left) {
                ask = true;
                nBAsked = 1;
            } else {
                ask = !(nR < 2 || 10 * hR >= 13 * hL || 10 * hR <= 6 * hL ||
                        lf->box.right - rt->box.left >= 10 || 100 * rt->box.right >= 85 * w);
            }
            if (ask && LinesBelongTogetherGeneral(a, b, hA, hB, nA, nBAsked)) {
                const bool bRight =
                    b->box.left > a->box.left || (b->box.left == a->box.left && b->box.right >= a->box.right);
                OcrNode* e = bRight ? LastChild(a) : LastChild(b);
                OcrNode* s = bRight ? b->firstChild : a->firstChild;
                OcrNode* anchorPrev = nullptr;  // the node after which B's characters go
                if (e != nullptr && s != nullptr) {
                    const int kk = std::max(std::min(Wid(e), Hgt(e)), std::min(Wid(s), Hgt(s)));
                    const int gap = bRight ? b->box.left - a->box.right : a->box.left - b->box.right;
                    OcrNode* space = nullptr;
                    if (10 * gap > 6 * kk) {
                        const PackedRect box{static_cast<std::int16_t>(e->box.right + 1), e->box.top,
                                             static_cast<std::int16_t>(s->box.left - 1), e->box.bottom};
                        space =
                            bRight ? grouping::RequestCharacter(list, a, e, nullptr, box, e->tag)
                                   : grouping::RequestCharacter(list, a, nullptr, a->firstChild, box, e->tag);
                        if (space != nullptr) {
                            space->cand.count = 1;
                            space->cand.codes[0] = 0x20;
                        }
                    }
                    anchorPrev = bRight ? (space != nullptr ? space : e) : nullptr;
                    OcrNode* before = bRight ? nullptr : (space != nullptr ? space : a->firstChild);
                    // Move B's characters in order into A, behind anchorPrev or in front of `before`.
                    while (b->firstChild != nullptr) {
                        OcrNode* c = b->firstChild;
                        b->firstChild = c->next;
                        if (c->next != nullptr) c->next->prev = nullptr;
                        c->parent = a;
                        if (bRight) {
                            c->prev = anchorPrev;
                            c->next = anchorPrev->next;
                            if (anchorPrev->next != nullptr) anchorPrev->next->prev = c;
                            anchorPrev->next = c;
                            anchorPrev = c;
                        } else {
                            c->next = before;
                            c->prev = before != nullptr ? before->prev : nullptr;
                            if (c->prev != nullptr) {
                                c->prev->next = c;
                            } else {
                                a->firstChild = c;
                            }
                            if (before != nullptr) before->prev = c;
                        }
                    }
                }
                grouping::ReturnLine(list, b);
                grouping::AdjustLineData(list, a);
                LineCentreAndHeight(a, &cA, &hA, &nA);
                changed = 1;
            }
            b = bNext;
        }
    }
    return changed;
}

}  // namespace ocr

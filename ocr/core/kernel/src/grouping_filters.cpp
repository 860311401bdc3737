// The final character filters of the grouping: rules, over-tall strokes, parts cut by the image border and
// stray pieces far to the right go back to the pool.
#include "grouping_util.h"

namespace ocr {

using namespace groupingutil;

namespace {

void Finish(OcrNodeList* list) {
    OcrNode* g = list->firstGroup;
    if (g == nullptr) return;
    grouping::AdjustGroupLines(list, g);
    if (g->firstChild == nullptr) grouping::ReturnGroup(list, g);
}

// The neighbour test of a stroke at a line end: near in x and either short or level with the stroke.
bool FitsNeighbour(const OcrNode* c, const OcrNode* n, int h, bool after) {
    const int gap = after ? n->box.left - c->box.right : c->box.left - n->box.right;
    return gap <= h && (5 * Hgt(n) <= 4 * h || (2 * std::abs(c->box.top - n->box.top) <= h &&
                                                2 * std::abs(c->box.bottom - n->box.bottom) <= h));
}

// The stroke rule between the two limits: returned at the line ends when its neighbour does not fit.
bool StrokeAtEndDrops(const OcrNode* c, int h) {
    if (c->prev == nullptr && c->next != nullptr) return !FitsNeighbour(c, c->next, h, true);
    const bool nearEnd = c->next == nullptr || c->next->next == nullptr;
    if (nearEnd && c->prev != nullptr) return !FitsNeighbour(c, c->prev, h, false);
    return false;
}

void ReturnFrom(OcrNodeList* list, OcrNode* c) {
    while (c != nullptr) {
        OcrNode* next = c->next;
        grouping::ReturnCharacter(list, c);
        c = next;
    }
}

}  // namespace

void CGroupingGlimmet::DropMisfitChars(OcrNodeList* list) {
    const int W = static_cast<int>(width_), H = static_cast<int>(height_);
    const bool japanese = IsLanguage(kLangJapanese), arabic = IsLanguage(kLangArabic);
    OcrNode* g = list->firstGroup;
    for (OcrNode* line = g != nullptr ? g->firstChild : nullptr; line != nullptr; line = line->next) {
        const std::uint32_t stored = NodeSizeOrientWord(line);
        const int h = stored != 0 ? static_cast<int>(stored) : EstimateCharHeight(line);
        if (5 * h <= H && Hgt(line) <= 2 * h) continue;
        const bool roomy = 3 * h <= H;
        const int t1 = roomy ? 18 * h : 15 * h, t2 = roomy ? 15 * h : 13 * h;
        const int wideLimit = roomy ? 4 * h : 3 * h;
        const int g1 = h > 20 ? 3 * h / 2 : 9999, g2 = h > 20 ? 2 * h : 9999;
        int maxGap = 0;
        OcrNode* c = line->firstChild;
        while (c != nullptr) {
            OcrNode* next = c->next;
            const int hc = Hgt(c), wc = Wid(c);
            OcrNode* p = c->prev;
            const int gap = p != nullptr ? c->box.left - p->box.right : 0;
            bool drop = false;
            bool tested = false;
            // A stroke: returned above T1, judged at the line ends between the limits, tested on below T2.
            auto stroke = [&] {
                if (10 * hc > t1) {
                    drop = tested = true;
                } else if (10 * hc > t2) {
                    drop = StrokeAtEndDrops(c, h);
                    tested = true;
                }
            };
            if (arabic) {
                const int lh = Hgt(line);
                if (hc > 3 * h && hc >= lh - 10 && 2 * wc < hc &&
                    (c->box.left < std::min(line->box.left + 2 * h, static_cast<int>(line->box.right)) ||
                     c->box.right > std::max(line->box.right - 2 * h, static_cast<int>(line->box.left)))) {
                    drop = tested = true;
                } else if (hc >= 10 * wc) {
                    stroke();
                }
            } else if (6 * hc <= wc && wc > wideLimit) {
                drop = tested = true;
            } else if (hc >= 6 * wc) {
                stroke();
            }
            if (!tested) {
                if (5 * c->box.left > W && 2 * c->box.right < W && gap > g1) maxGap = std::max(maxGap, gap);
                int kind = 0;
                if (p != nullptr) {
                    if (gap > g1 && c->box.left > 4 * W / 5) {
                        kind = 2;
                    } else if (gap > g2 && c->box.left > 2 * W / 3) {
                        kind = 3;
                    }
                }
                if (kind != 0 && 10 * gap >= 12 * maxGap) {
                    if (japanese && !arabic) {
                        ReturnFrom(list, c);
                        break;
                    }
                } else if (c->box.left == 0) {
                    drop = 10 * hc > t1 ||
                           (13 * wc < 10 * h && next != nullptr && next->box.left - c->box.right > 3);
                } else if (c->box.right == W - 1 || c->box.bottom == 0 || c->box.top == H - 1) {
                    drop = 10 * hc > t1;
                }
            }
            if (drop) grouping::ReturnCharacter(list, c);
            c = next;
        }
    }
    Finish(list);
}

void CGroupingGlimmet::DropOffHeightChars(OcrNodeList* list) {
    DropMisfitChars(list);
}

void CGroupingGlimmet::DropMisfitCharsThai(OcrNodeList* list) {
    const int W = static_cast<int>(width_), H = static_cast<int>(height_);
    OcrNode* g = list->firstGroup;
    for (OcrNode* line = g != nullptr ? g->firstChild : nullptr; line != nullptr; line = line->next) {
        const std::uint32_t stored = NodeSizeOrientWord(line);
        const int h = stored != 0 ? static_cast<int>(stored) : EstimateLineCharHeightThai(line);
        if (10 * h <= H && Hgt(line) <= 3 * h) continue;
        const int g1 = h < 21 ? 9999 : 3 * h / 2, g2 = h < 21 ? 9999 : 2 * h,
                  g3 = h < 21 ? 9999 : 25 * h / 10;
        const int wideLimit = 3 * h <= H ? 4 * h : 3 * h;
        int maxGap = 0;
        OcrNode* c = line->firstChild;
        while (c != nullptr) {
            OcrNode* next = c->next;
            OcrNode* p = c->prev;
            const int hc = Hgt(c), wc = Wid(c);
            const int gap = p != nullptr ? c->box.left - p->box.right : 0;
            auto sharesLittle = [](const OcrNode* x, const OcrNode* y) {
                return 2 * std::max(0, OverlapY(x, y) + 1) < std::min(Hgt(x), Hgt(y));
            };
            if (6 * hc <= wc && wc > wideLimit) {
                grouping::ReturnCharacter(list, c);
                c = next;
                continue;
            }
            bool stroke = false;
            if (hc >= 6 * wc) {
                if (10 * hc > 18 * h) {
                    grouping::ReturnCharacter(list, c);
                    c = next;
                    continue;
                }
                stroke = true;
            }
            if (!stroke) {
                if (c->box.left > 4 * W / 5) {
                    if (10 * hc > 30 * h) {
                        grouping::ReturnCharacter(list, c);
                        c = next;
                        continue;
                    }
                    if (10 * hc > 25 * h && hc > 3 * wc && gap >= 2 &&
                        (next == nullptr || next->box.left - c->box.right > 1)) {
                        grouping::ReturnCharacter(list, c);
                        c = next;
                        continue;
                    }
                    if (p != nullptr && gap > h && 3 * hc > 2 * h && 3 * Hgt(p) > 2 * h &&
                        sharesLittle(p, c)) {
                        ReturnFrom(list, c);
                        break;
                    }
                }
                if (c->box.right < W / 5 && 10 * hc > 30 * h) {
                    grouping::ReturnCharacter(list, c);
                    c = next;
                    continue;
                }
                if (c->box.left < W / 5) {
                    if (10 * hc > 25 * h && hc > 3 * wc && (p == nullptr || gap > 1) &&
                        (next == nullptr || next->box.left - c->box.right > 1)) {
                        grouping::ReturnCharacter(list, c);
                        c = next;
                        continue;
                    }
                    if (next != nullptr && next->box.left - c->box.right > h && 3 * hc > 2 * h &&
                        3 * Hgt(next) > 2 * h && sharesLittle(c, next)) {
                        while (line->firstChild != next)
                            grouping::ReturnCharacter(list, line->firstChild);
                        c = next;
                        continue;
                    }
                }
            }
            if (5 * c->box.left > W && 3 * c->box.right < 2 * W && 2 * gap > h)
                maxGap = std::max(maxGap, gap);
            int kind = 0;
            if (p != nullptr) {
                if (gap > g1 && c->box.left > 4 * W / 5) {
                    kind = 2;
                } else if (gap > g2 && c->box.left > 2 * W / 3) {
                    kind = 3;
                }
            }
            bool drop = false;
            if (kind != 0 && !(gap < g3 && 10 * gap < 12 * maxGap)) {
                drop = true;
            } else if (c->box.left == 0) {
                drop = 10 * hc > 24 * h ||
                       (13 * wc < 10 * h && next != nullptr && next->box.left - c->box.right > 3);
            } else if (c->box.right == W - 1 || c->box.bottom == 0 || c->box.top == H - 1) {
                drop = 10 * hc > 24 * h;
            }
            if (drop) grouping::ReturnCharacter(list, c);
            c = next;
        }
    }
    Finish(list);
}

}  // namespace ocr

// Grouping and writing direction: the page entry of line extraction (one horizontal group, at most 100
// lines), and the fuller document grouping that types regions as horizontal or vertical writing.
#include <hwrfeature/geometry.h>

#include <algorithm>

#include "block_measures.h"

HWR_NAMESPACE_BEGIN
namespace {

using namespace measure;

constexpr uint32_t kHorizontalKey = 0x3EA0000;
constexpr uint32_t kVerticalKey = 0x3E90000;
constexpr uint32_t kDirHorizontal = 4096;
constexpr uint32_t kDirVertical = 8192;

int centre_distance(const bListNode* a, const bListNode* b) {
    return hwr::rounded_length((a->left + a->right) / 2, (a->top + a->bottom) / 2, (b->left + b->right) / 2,
                               (b->top + b->bottom) / 2);
}

int area(const bListNode* n) {
    return (w(n) + 1) * (h(n) + 1);
}

int group_size(const bListNode* g) {
    return g->candCount;
}

void set_group_size(bListNode* g) {
    g->candCount = static_cast<uint16_t>(AvgLineHeight(g));
}

uint32_t group_dir(const bListNode* g) {
    const uint32_t k = g->key >> 16;
    return k == hwr::kVerticalGroup ? kDirVertical : k == hwr::kHorizontalGroup ? kDirHorizontal : 0;
}

// One merge mode of Merge_Group_DA; returns the partner's cost or false.
bool group_candidate(const bListNode* p, const bListNode* n, int a, int mode, int* cost) {
    const int xo = xov(p, n), vo = vov(p, n);
    const int S = std::max(group_size(p), group_size(n));
    const bool nVert = group_dir(n) == kDirVertical, nHor = group_dir(n) == kDirHorizontal;
    auto gapOk = [&](int G) { return 10 * G < 25 * a || 10 * G < 15 * S; };
    // The modes run from the safest joins to the loosest; the caller tries them in turn.
    switch (mode) {
        // Mode 1: groups that overlap by most of the smaller one's area, unless their directions differ.
        case 1: {
            if (xo < 1 || vo < 1) return false;
            const int mn = std::min(area(p), area(n));
            if (!(3 * xo * vo > 2 * mn)) return false;
            const uint32_t dp = group_dir(p), dn = group_dir(n);
            if ((dp == kDirHorizontal && dn == kDirVertical) || (dp == kDirVertical && dn == kDirHorizontal))
                return false;
            *cost = 100 * xo * vo / std::max(mn, 1);
            return true;
        }
        // Modes 2 and 3: neighbours along the writing direction of the second group (2 only within one group
        // key), close enough for its size.
        case 2:
            if (p->key == 0 || p->key != n->key) return false;
            [[fallthrough]];
        case 3:
            if (nVert) {
                if (!(2 * (std::min(h(p), h(n)) + 1) < 3 * vo)) return false;
                if (xo - 1 < 0 && !gapOk(-xo)) return false;
                *cost = -xo;
                return true;
            }
            if (nHor) {
                if (!(2 * (std::min(w(p), w(n)) + 1) < 3 * xo)) return false;
                if (vo - 1 < 0 && !gapOk(-vo)) return false;
                *cost = -vo;
                return true;
            }
            return false;
        // Mode 4: neighbours across the writing direction, as lines of one block.
        case 4:
            if (nVert) {
                if (!(2 * (std::min(w(p), w(n)) + 1) < 3 * xo)) return false;
                if (vo - 1 < 0 && !gapOk(-vo)) return false;
                *cost = -vo;
                return true;
            }
            if (nHor) {
                if (!(2 * (std::min(h(p), h(n)) + 1) < 3 * vo)) return false;
                if (xo - 1 < 0 && !gapOk(-xo)) return false;
                *cost = -xo;
                return true;
            }
            return false;
        // Mode 5: groups of one key that overlap along the direction.
        case 5:
            if (p->key == 0 || p->key != n->key) return false;
            if (nVert && std::min(w(p), w(n)) + 1 < 3 * xo) {
                *cost = -vo;
                return true;
            }
            if (nHor && std::min(h(p), h(n)) + 1 < 3 * vo) {
                *cost = -xo;
                return true;
            }
            return false;
        // Mode 6: whatever is still near.
        case 6: {
            const int d = std::min(xo, vo);
            if (d >= 1 || 10 * -d < 50 * a) {
                *cost = -d;
                return true;
            }
            return false;
        }
        default:
            return false;
    }
}

}  // namespace

int AvgLineHeight(const bListNode* group) {
    int sum = 0, n = 0;
    for (const bListNode* l = group->firstChild; l; l = l->next)
        if (l->key != 0) {
            sum += l->candCount;
            ++n;
        }
    return n ? sum / n : 0;
}

int GetLine(PageParam* page) {
    bList* tree = &page->tree;
    if (tree->firstGroup) tree->firstGroup->key = kHorizontalKey;
    TranslateXY(page->maxX, page->maxY, tree, 3);
    LineExtract(page, 0, 0, tree);
    int lines = 0;
    for (bListNode* g = tree->firstGroup; g;) {
        bListNode* nextGroup = g->next;
        for (bListNode* l = g->firstChild; l;) {
            bListNode* next = l->next;
            if (lines >= 100)
                ReturnLine(tree, l);
            else
                ++lines;
            l = next;
        }
        if (!g->firstChild && g != tree->firstGroup) ReturnGroup(tree, g);
        g = nextGroup;
    }
    page->lineCount = static_cast<int16_t>(lines);
    return 1;
}

int DoGrouping(PageParam* page, int width, int height) {
    TranslateXY(width, height, &page->tree, 3);
    LineExtract(page, 0, 0, &page->tree);
    return page->tree.firstGroup != nullptr ? 1 : 0;
}

int DetectDir(PageParam* page) {
    const int W = page->maxX - page->minX, H = page->maxY - page->minY;
    if (page->strokeCount > 50) {
        if (W >= 3 * H + 3) return kDirHorizontal;
        if (H >= 3 * W + 3) return kDirVertical;
    }
    const bListNode* line = page->tree.firstGroup ? page->tree.firstGroup->firstChild : nullptr;
    if (!line || !line->firstChild) return kDirHorizontal;
    const int a = GetMaxCharWH(line);
    const int l = std::max(200, 4 * a);
    int wide = 0, tall = 0, veryWide = 0, veryTall = 0;
    const bListNode* runStart = line->firstChild;
    TreeRect run = runStart->rect();
    int count = 1;
    for (const bListNode* c = runStart->next; c; c = c->next) {
        if (centre_distance(c->prev, c) >= l) {
            if (count >= 2) {
                const int RW = run.right - run.left + 1, RH = run.top - run.bottom + 1, L = std::max(RW, RH);
                if (2 * std::min(RW, RH) > a && L > l) {
                    if (RW > RH) {
                        ++wide;
                        if (L > 2 * l) ++veryWide;
                    } else if (RH > RW) {
                        ++tall;
                        if (L > 2 * l) ++veryTall;
                    }
                }
            }
            run = c->rect();
            count = 1;
            continue;
        }
        run.left = std::min(run.left, c->left);
        run.right = std::max(run.right, c->right);
        run.top = std::max(run.top, c->top);
        run.bottom = std::min(run.bottom, c->bottom);
        ++count;
    }
    if (veryWide != veryTall) return veryWide > veryTall ? kDirHorizontal : kDirVertical;
    if (wide != tall) return wide > tall ? kDirHorizontal : kDirVertical;
    if (H < 2 * W + 2) return kDirHorizontal;
    return page->strokeCount <= 50 ? kDirHorizontal : kDirVertical;
}

namespace {

int Initial_Line_DA(PageParam* page, int a) {
    bList* tree = &page->tree;
    bListNode* group = tree->firstGroup;
    bListNode* start = group->firstChild;
    const int b = std::max(200, 4 * a);
    bListNode* line = nullptr;
    bListNode* prevChar = nullptr;
    while (bListNode* c = start->firstChild) {
        if (!line || centre_distance(prevChar, c) >= b) {
            bListNode* fresh =
                RequestLine(tree, group, line ? line : start, (line ? line : start)->next, c->rect());
            if (!fresh) return -1;
            line = fresh;
        }
        MoveCharacter(tree, c, line, LastChild(line));
        prevChar = c;
    }
    ReturnLine(tree, start);
    for (bListNode* l = group->firstChild; l; l = l->next) {
        l->key = 0;
        if (ChildCount(l) < 2) continue;
        const int W = w(l) + 1, H = h(l) + 1;
        if (2 * std::min(W, H) > a && std::max(W, H) > b) {
            if (2 * H < W) {
                ProjectLine(tree, l, 1);
                l->candCount = static_cast<uint16_t>(GetMaxCharWH(l));
                l->key = kDirHorizontal;
            } else if (2 * W < H) {
                ProjectLine(tree, l, 2);
                l->candCount = static_cast<uint16_t>(GetMaxCharWH(l));
                l->key = kDirVertical;
            }
        }
    }
    return 1;
}

int Initial_Group_DA(PageParam* page, int a) {
    bList* tree = &page->tree;
    bListNode* source = tree->firstGroup;
    const int v = std::max(200, 4 * a);
    bListNode* group = nullptr;
    bListNode* r = nullptr;
    while (bListNode* l = source->firstChild) {
        bool join = false;
        if (group && r && r->key == l->key) {
            const int gx = std::max(r->left, l->left) - std::min(r->right, l->right);
            const int gy = std::max(r->bottom, l->bottom) - std::min(r->top, l->top);
            if (l->key == kDirHorizontal)
                join = gy <= 2 * v && gx <= v;
            else if (l->key == kDirVertical)
                join = gx <= 2 * v && gy <= v;
            else
                join = std::max(gx, gy) <= v;
        }
        if (!join) {
            const uint32_t key = l->key == kDirHorizontal ? kHorizontalKey
                                 : l->key == kDirVertical ? kVerticalKey
                                                          : 0;
            bListNode* fresh =
                RequestGroup(tree, group ? group : source, (group ? group : source)->next, l->rect());
            if (!fresh) return -1;
            fresh->key = key;
            group = fresh;
        }
        MoveLine(tree, l, group, LastChild(group));
        r = l;
    }
    ReturnGroup(tree, source);
    for (bListNode* g = tree->firstGroup; g; g = g->next)
        set_group_size(g);
    return 1;
}

int Merge_Group_DA(PageParam* page, int a, int mode) {
    bList* tree = &page->tree;
    int any = 0;
    for (bool merged = true; merged;) {
        merged = false;
        for (bListNode* p = tree->firstGroup; p;) {
            bListNode* next = p->next;
            if ((mode == 3 || mode == 4 || mode == 6) && p->key != 0) {
                p = next;
                continue;
            }
            bListNode* best = nullptr;
            int bestCost = 0;
            for (bListNode* n = tree->firstGroup; n; n = n->next) {
                int cost = 0;
                if (n == p || !group_candidate(p, n, a, mode, &cost)) continue;
                if (!best || cost < bestCost) {
                    best = n;
                    bestCost = cost;
                }
            }
            if (best) {
                const uint32_t pk = p->key;
                const int pa = area(p);
                InsertGroup(tree, p, best);
                ReturnGroup(tree, p);
                if (next == p) next = nullptr;
                if (mode == 1 && (best->key == 0 || area(best) < pa)) best->key = pk;
                if (mode == 6 && best->key == 0) {
                    if (h(best) >= 2 * w(best) + 2 && h(best) >= 2 * a)
                        best->key = kVerticalKey;
                    else if (w(best) >= 2 * h(best) + 2 && w(best) >= 2 * a)
                        best->key = kHorizontalKey;
                }
                set_group_size(best);
                merged = true;
                any = 1;
            }
            p = next;
        }
    }
    if (any && (mode == 2 || mode == 3 || mode == 5)) Merge_Group_DA(page, a, 1);
    return any;
}

int ResetGroupStroke(PageParam* page) {
    bList* tree = &page->tree;
    for (bListNode* g = tree->firstGroup; g; g = g->next) {
        bListNode* fresh = RequestLine(tree, g, nullptr, g->firstChild, g->rect());
        if (!fresh) return -1;
        for (bListNode* l = fresh->next; l; l = l->next)
            for (bListNode* c = l->firstChild; c; c = c->next)
                while (bListNode* s = c->firstChild) {
                    bListNode* at = nullptr;
                    for (bListNode* x = fresh->firstChild; x && x->firstChild && x->firstChild->key < s->key;
                         x = x->next)
                        at = x;
                    bListNode* nc =
                        RequestCharacter(tree, fresh, at, at ? at->next : fresh->firstChild, s->rect());
                    if (!nc) return -1;
                    ChangeCharacter(tree, c, s, nc);
                }
        while (fresh->next)
            ReturnLine(tree, fresh->next);
    }
    return 1;
}

}  // namespace

int DocAnalyze(PageParam* page) {
    bList* tree = &page->tree;
    bListNode* group = tree->firstGroup;
    if (!group || !group->firstChild || !group->firstChild->firstChild) return -1;
    if (page->pageType > 4 || (page->mode & 0x1000)) {
        group->key = kHorizontalKey;
        return 1;
    }
    if (page->mode & 0x2000) {
        group->key = kVerticalKey;
        return 1;
    }
    const int a = GetMaxCharWH(group->firstChild);
    if (Initial_Line_DA(page, a) != 1 || Initial_Group_DA(page, a) != 1) return -1;
    for (int m = 1; m <= 6; ++m)
        Merge_Group_DA(page, a, m);
    return ResetGroupStroke(page);
}

HWR_NAMESPACE_END

// Relinking, sorting, merging, refitting and measuring nodes of the document tree for the layout passes.
#include "ocrlayout/layout_nodes.h"

#include <algorithm>

namespace ocr {

namespace {

int NodesHeight(const OcrNode* n) {
    return n->box.top + 1 - n->box.bottom;
}
int NodesWidth(const OcrNode* n) {
    return n->box.right + 1 - n->box.left;
}

void RelinkNode(OcrNode* node, OcrNode* parent, OcrNode* prev, OcrNode* next) {
    if (node->parent != nullptr && node->parent->firstChild == node) node->parent->firstChild = node->next;
    if (node->prev != nullptr) node->prev->next = node->next;
    if (node->next != nullptr) node->next->prev = node->prev;
    node->parent = parent;
    node->prev = prev;
    node->next = next;
    if (next != nullptr) next->prev = node;
    if (prev != nullptr) {
        prev->next = node;
    } else if (parent != nullptr) {
        parent->firstChild = node;
    }
}

// Stable selection: from the current position on, the first child whose key `better` beats every later
// one is moved in front of the position.
template <typename Better>
void SelectionSort(OcrNode* node, OcrNode* from, Better better) {
    if (node == nullptr) return;
    OcrNode* position = from;
    while (position != nullptr) {
        OcrNode* pick = position;
        for (OcrNode* c = position->next; c != nullptr; c = c->next) {
            if (better(c, pick)) pick = c;
        }
        if (pick == position) {
            position = position->next;
        } else {
            RelinkNode(pick, node, position->prev, position);
        }
    }
}

void Widen(PackedRect* box, PackedRect by) {
    box->left = std::min(box->left, by.left);
    box->bottom = std::min(box->bottom, by.bottom);
    box->right = std::max(box->right, by.right);
    box->top = std::max(box->top, by.top);
}

// Orders children by a key kept in their weight while sorting; every weight ends 0.
template <typename Key>
void SortByKeyDescending(OcrNode* node, Key key) {
    if (node == nullptr) return;
    for (OcrNode* c = node->firstChild; c != nullptr; c = c->next)
        c->weight = key(c);
    SelectionSort(node, node->firstChild,
                  [](const OcrNode* c, const OcrNode* p) { return c->weight > p->weight; });
    for (OcrNode* c = node->firstChild; c != nullptr; c = c->next)
        c->weight = 0;
}

// Moves src's children into dst in left-edge order: each goes in front of the first child of dst that starts
// at or right of it, and the rest go at the end.
template <typename LeftOf, typename Turn>
void Insert(OcrNode* src, OcrNode* dst, LeftOf leftOf, Turn turn) {
    OcrNode* s = src->firstChild;
    OcrNode* d = dst->firstChild;
    while (s != nullptr && d != nullptr) {
        if (leftOf(s) > d->box.left) {
            if (d->next == nullptr) break;
            d = d->next;
        } else {
            OcrNode* following = s->next;
            turn(s);
            RelinkNode(s, dst, d->prev, d);
            s = following;
        }
    }
    OcrNode* last = dst->firstChild;
    while (last != nullptr && last->next != nullptr)
        last = last->next;
    while (s != nullptr) {
        OcrNode* following = s->next;
        turn(s);
        RelinkNode(s, dst, last, nullptr);
        last = s;
        s = following;
    }
}

}  // namespace

void MoveCharacterTo(OcrNode* node, OcrNode* parent, OcrNode* prev, OcrNode* next) {
    if (node != nullptr) RelinkNode(node, parent, prev, next);
}

void MoveLineTo(OcrNode* node, OcrNode* parent, OcrNode* prev, OcrNode* next) {
    if (node != nullptr) RelinkNode(node, parent, prev, next);
}

void H_SortChar(OcrNode* node) {
    if (node == nullptr) return;
    SelectionSort(node, node->firstChild,
                  [](const OcrNode* c, const OcrNode* p) { return c->box.left < p->box.left; });
}

void H_SortLine_LR(OcrNode* node) {
    H_SortChar(node);
}

void H_SortLine(OcrNode* node) {
    if (node == nullptr) return;
    SelectionSort(node, node->firstChild,
                  [](const OcrNode* c, const OcrNode* p) { return c->box.top > p->box.top; });
}

void SortChildrenByWidth(OcrNode* node) {
    SortByKeyDescending(node, [](const OcrNode* c) {
        return static_cast<std::uint32_t>(static_cast<std::uint16_t>(NodesWidth(c)));
    });
}

void SortChildrenBySize(OcrNode* node, int useWidth) {
    SortByKeyDescending(node, [useWidth](const OcrNode* c) {
        const auto h = static_cast<std::uint16_t>(NodesHeight(c));
        const auto w = static_cast<std::uint16_t>(NodesWidth(c));
        return static_cast<std::uint32_t>(useWidth && w > h ? w : h);
    });
}

void SortChildrenByBottomInPage(OcrNode* node, int pageWidth, int pageHeight) {
    if (node == nullptr) return;
    auto bottom = [=](const OcrNode* n) {
        PackedRect box = n->box;
        if (n->orient == 1) {
            deRotationRECT(&box, 1, static_cast<std::int16_t>(pageHeight),
                           static_cast<std::int16_t>(pageWidth));
        }
        return box.bottom;
    };
    SelectionSort(node, node->firstChild,
                  [&](const OcrNode* c, const OcrNode* p) { return bottom(c) < bottom(p); });
}

void SortChainByLeft(OcrNode* parent, OcrNode* first) {
    SelectionSort(parent, first,
                  [](const OcrNode* c, const OcrNode* p) { return c->box.left < p->box.left; });
}

void InsertLine(OcrNode* src, OcrNode* dst) {
    if (src == nullptr || dst == nullptr) return;
    Insert(
        src, dst, [](const OcrNode* s) { return s->box.left; }, [](OcrNode*) {});
}

void InsertLineTurned(OcrNode* src, OcrNode* dst, int pageWidth, int pageHeight) {
    if (src == nullptr || dst == nullptr) return;
    if (src->orient == dst->orient) {
        InsertLine(src, dst);
        return;
    }
    // Children of a line of the other orientation are turned into dst's frame as they move.
    const bool fromPage = src->orient == 0;
    auto turned = [=](PackedRect box) {
        if (fromPage) {
            deRotationRECT(&box, 3, static_cast<std::int16_t>(pageWidth),
                           static_cast<std::int16_t>(pageHeight));
        } else {
            deRotationRECT(&box, 1, static_cast<std::int16_t>(pageHeight),
                           static_cast<std::int16_t>(pageWidth));
        }
        return box;
    };
    const std::uint16_t orient = dst->orient;
    Insert(
        src, dst, [&](const OcrNode* s) { return turned(s->box).left; },
        [&](OcrNode* s) {
            s->box = turned(s->box);
            SetNodeOrient(s, orient);
        });
}

int MergeOverlappingNeighbours(OcrNodeList* list, OcrNode* line) {
    if (line == nullptr) return 1;
    // A character that starts before the one in front of it ends takes in that one's box, and that one goes.
    OcrNode* p = line->firstChild;
    while (p != nullptr && p->next != nullptr) {
        OcrNode* c = p->next;
        if (c->box.left < p->box.right) {
            Widen(&c->box, p->box);
            ReturnCharacter(list, p);
        }
        p = c;
    }
    return 1;
}

void UpdateLineRange(OcrNode* node, int fromFirst) {
    if (node == nullptr || node->firstChild == nullptr) return;
    OcrNode* c = node->firstChild;
    if (fromFirst) {
        node->box = c->box;
        c = c->next;
    }
    for (; c != nullptr; c = c->next)
        Widen(&node->box, c->box);
}

void UpdateGroupRange(OcrNode* group) {
    if (group == nullptr || group->firstChild == nullptr) return;
    group->box = PackedRect{32767, 0, 0, 32767};
    for (OcrNode* line = group->firstChild; line != nullptr; line = line->next) {
        UpdateLineRange(line, 1);
        Widen(&group->box, line->box);
    }
}

int MoveAllLines(OcrNodeList*, OcrNode* src, OcrNode* dst) {
    if (src == nullptr || dst == nullptr) return 1;
    while (src->firstChild != nullptr)
        MoveLineTo(src->firstChild, dst, nullptr, dst->firstChild);
    H_SortLine(dst);
    UpdateGroupRange(dst);
    return 1;
}

int MoveLowLines(OcrNodeList*, OcrNode* src, OcrNode* dst) {
    if (src == nullptr || dst == nullptr) return 1;
    OcrNode* line = src->firstChild;
    while (line != nullptr) {
        OcrNode* following = line->next;
        // Lines under 11 pixels tall move.
        if (NodesHeight(line) < 11) MoveLineTo(line, dst, nullptr, dst->firstChild);
        line = following;
    }
    H_SortLine(dst);
    return 1;
}

int FoldOverlappingLines(OcrNodeList* list, OcrNode* group) {
    if (group == nullptr) return 1;
    H_SortLine(group);
    bool joined = true;
    while (joined) {
        joined = false;
        // Of two overlapping lines, the one with the smaller width plus height goes into the other.
        for (OcrNode* line = group->firstChild; line != nullptr; line = line->next) {
            line->weight = static_cast<std::uint32_t>(NodesWidth(line) + NodesHeight(line));
        }
        OcrNode* l = group->firstChild;
        while (l != nullptr) {
            OcrNode* nextL = l->next;
            OcrNode* m = l->next;
            while (m != nullptr && m->box.top >= l->box.bottom) {
                OcrNode* nextM = m->next;
                // Lines sharing columns and over half the shorter's height of rows are one line.
                const bool overlapX = m->box.left <= l->box.right && m->box.right >= l->box.left;
                const int overlapY =
                    std::min(l->box.top, m->box.top) - std::max(l->box.bottom, m->box.bottom);
                if (overlapX && 2 * overlapY > std::min(NodesHeight(l), NodesHeight(m))) {
                    joined = true;
                    if (l->weight < m->weight) {
                        InsertLine(l, m);
                        nextL = l->next;
                        ReturnLine(list, l);
                        break;
                    }
                    InsertLine(m, l);
                    if (nextL == m) nextL = nextM;
                    ReturnLine(list, m);
                }
                m = nextM;
            }
            l = nextL;
        }
        if (joined) {
            UpdateGroupRange(group);
            H_SortLine(group);
        }
    }
    return 1;
}

int MeanChildHeight(const OcrNode* node) {
    int sum = 0, n = 0;
    for (const OcrNode* c = node != nullptr ? node->firstChild : nullptr; c != nullptr; c = c->next) {
        sum += NodesHeight(c);
        ++n;
    }
    return n > 0 ? sum / n : 0;
}

int MaxChildHeight(const OcrNode* node) {
    int best = 0;
    for (const OcrNode* c = node != nullptr ? node->firstChild : nullptr; c != nullptr; c = c->next) {
        best = std::max(best, NodesHeight(c));
    }
    return best;
}

int LineCharSize(const OcrNode* line) {
    if (line == nullptr || line->firstChild == nullptr) return 0;
    int n = 0, sum = 0, largest = 0, smallest = NodesHeight(line);
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        const int h = NodesHeight(c);
        ++n;
        sum += h;
        largest = std::max(largest, h);
        smallest = std::min(smallest, h);
    }
    // The size is the mean height of the tall characters (at least halfway between the shortest and the
    // tallest) when there are over 14 of them or they are at least half the line.
    const int half = (smallest + largest) / 2;
    int tall = 0, tallSum = 0;
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        if (NodesHeight(c) >= half) {
            ++tall;
            tallSum += NodesHeight(c);
        }
    }
    if (tall > 14 || 2 * tall >= n) return tallSum / tall;
    // Of three characters with one tall, the mean of the other two, when at most two thirds of the tallest.
    if (n == 3 && tall == 1) {
        const int m = (sum - largest) / 2;
        if (3 * m <= 2 * largest) return m;
    }
    // A mean at most two thirds of the tallest leaves the tallest out (ten characters or more) or gives way
    // to it (fewer).
    if (3 * (sum / n) <= 2 * largest) return n >= 10 ? (sum - largest) / (n - 1) : largest;
    return sum / n;
}

int LineFit(const OcrNode* line, float* slope, float* intercept) {
    if (line == nullptr || line->firstChild == nullptr) return 0;
    const int cy = (line->box.bottom + line->box.top) / 2;
    const int cx = (line->box.left + line->box.right) / 2;
    // A lone character gives a flat line through the line's centre row.
    if (line->firstChild->next == nullptr) {
        *slope = 0;
        *intercept = static_cast<float>(cy);
        return 1;
    }
    // Otherwise a least-squares line through the characters' centre rows against their left edges, measured
    // from the line's centre.
    std::int32_t n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        const std::int32_t x = c->box.left - cx;
        const std::int32_t y = (c->box.bottom + c->box.top) / 2 - cy;
        ++n, sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    const std::int32_t d = n * sxx - sx * sx;
    if (d == 0) return 0;
    *slope = static_cast<float>(n * sxy - sy * sx) / static_cast<float>(d);
    const float b = static_cast<float>(sxx * sy - sx * sxy) / static_cast<float>(d);
    *intercept = static_cast<float>(cy) + b - static_cast<float>(cx) * *slope;
    return 1;
}

int IsSparseMixedBlock(const OcrNode* node) {
    if (node == nullptr || node->firstChild == nullptr) return 0;
    long long largest = 0, smallest = 32767, total = 0;
    for (const OcrNode* c = node->firstChild; c != nullptr; c = c->next) {
        const long long area = static_cast<long long>(NodesWidth(c)) * NodesHeight(c);
        largest = std::max(largest, area);
        smallest = std::min(smallest, area);
        total += area;
    }
    const long long own = static_cast<long long>(NodesWidth(node)) * NodesHeight(node);
    // Sparse and mixed: the largest child has ten times the smallest's area, and all of them cover at most
    // three tenths of the box.
    return largest >= 10 * smallest && total * 10 <= own * 3 ? 1 : 0;
}

int HasLargeChildren(const OcrNode* node, std::uint16_t size) {
    if (node == nullptr || node->firstChild == nullptr) return 1;
    const int s = size >> 1;
    std::uint16_t marked = 0, counted = 0;
    for (const OcrNode* c = node->firstChild; c != nullptr; c = c->next) {
        const int h = c->box.top - c->box.bottom;
        const int w = c->box.right - c->box.left;
        if (h < s && w < s) {
            ++marked;
            ++counted;
            continue;
        }
        // A piece 15 by 5 sizes or larger settles it; pieces under half a size both ways, or 10 by 4 sizes or
        // larger, are marked.
        if ((h >= 30 * s && w >= 10 * s) || (w >= 30 * s && h >= 10 * s)) return 1;
        if ((h >= 20 * s && w >= 8 * s) || (w >= 20 * s && h >= 8 * s)) ++marked;
        ++counted;
    }
    // The node has large children when 32 in every hundred of its pieces or more are marked.
    return marked * 100 >= counted * 32 ? 1 : 0;
}

void SetNodeFlags(OcrNode* node, std::uint16_t value) {
    node->flags = value;
}
void SetU16(std::uint16_t* address, std::uint16_t value) {
    *address = value;
}
void SetNodeCharSize(OcrNode* node, std::uint16_t value) {
    SetU16(&node->charSize, value);
}
void SetNodeOrient(OcrNode* node, std::uint16_t value) {
    SetU16(&node->orient, value);
}

}  // namespace ocr

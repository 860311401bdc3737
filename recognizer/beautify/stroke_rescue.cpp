// Rescue of the strokes that no character holds: one character per stroke in a rescue line, touching
// characters joined, then each put into the nearest line of the page.
#include "stroke_rescue.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

// Strokes missing from the tree are collected as characters in a temporary line at the end of the
// group, and touching ones are merged. Each is then weighed against the real lines and moved to
// the cheapest, first under strict limits, then loosely for what is left. The temporary line is
// returned at the end with anything still in it. A first candidate score of -1 marks rescued
// characters, so that later ones can join them inside a real line.
HWR_NAMESPACE_BEGIN

namespace {

constexpr int kNoPlace = 30000;

// Accepts null, so the neighbours at either end of a line can be passed unchecked.
bool rescued(const bListNode* c) {
    return c != nullptr && c->candScore[0] == -1;
}

// Overlap + 1 of two rectangles across x and across y (tree frame); negative when apart.
int overlap_x(const bListNode* a, const bListNode* b) {
    return std::min(a->right, b->right) - std::max(a->left, b->left) + 1;
}
// In the tree y grows upward, so top is the larger value and the roles of min and max swap against
// overlap_x.
int overlap_y(const bListNode* a, const bListNode* b) {
    return std::min(a->top, b->top) - std::max(a->bottom, b->bottom) + 1;
}

// Horizontal distance between two rectangles, 0 or negative when they overlap in x.
int distance_x(const bListNode* a, const bListNode* b) {
    return std::max(b->left - a->right, a->left - b->right);
}

// Joins c's strokes into `to` (a rescued character of `line`), grows the line and drops c.
void join_into(bList* t, bListNode* c, bListNode* to, bListNode* line) {
    MoveCharacterStrokes(t, c, nullptr, to);
    SortStroke(t, to, 1);
    AdjustCharacterData(t, to);
    TreeRect r = line->rect();
    JoinBounds(r, to->rect());
    line->set_rect(r);
    ReturnCharacter(t, c);
}

// A null line or a cost of kNoPlace means refused. Lower is better, and costs go negative as the
// shared height grows.
struct Choice {
    bListNode* line = nullptr;
    bListNode* d = nullptr;
    int cost = kNoPlace;
};

// The cost of putting c into L and the character d to place it by; kNoPlace when L does not take it.
Choice weigh(bListNode* c, bListNode* L, int loose) {
    Choice ch;
    if (L->firstChild == nullptr) return ch;
    const int hL = L->top - L->bottom;
    bool beside = false;
    if (!loose) {
        if (c->top - c->bottom >= 2 * hL + 2) return ch;
        const int ox = overlap_x(c, L), oy = overlap_y(c, L);
        if (!(ox > 0 && oy > 0)) {
            if (oy < 1 || std::abs(ox) >= hL + 1) return ch;
            beside = true;
        }
    }
    bListNode* d = L->firstChild;
    // Relies on the characters standing in order of their left edges: the walk ends at the first
    // one starting at or beyond c's right edge, leaving d as the last candidate before it. A
    // character that truly overlaps c settles the place at once.
    for (bListNode* w = L->firstChild; w && w->left < c->right; w = w->next) {
        d = w;
        if (overlap_x(c, w) > 0 && overlap_y(c, w) > 0) {
            ch = Choice{L, w, -overlap_y(c, w)};
            return ch;
        }
    }
    ch.line = L;
    ch.d = d;
    if (overlap_x(c, d) <= 0) {
        bListNode* n = d;
        int oy = overlap_y(c, d);
        if (d->next) {
            // c lies beside d, so the nearer of d and its successor gives the side distance, while
            // the larger shared height of the two sets the cost. With 10 shared rows the cost is
            // -10; a vertical gap makes it positive.
            if (distance_x(c, d->next) < distance_x(c, d)) n = d->next;
            oy = std::max(oy, overlap_y(c, d->next));
        }
        const int near = std::min(std::abs(c->right - n->left), std::abs(c->left - n->right));
        ch.cost = beside && near >= hL + 1 ? kNoPlace : -oy;
    } else {
        ch.cost = -overlap_y(c, d);
    }
    return ch;
}

}  // namespace

int16_t InsertDelChar2Line(PageParam* page, bListNode* rescue, int loose) {
    bList* t = &page->tree;
    bListNode* group = rescue->parent;
    // Passes repeat while something was placed, because a join grows its line and may bring a
    // character refused earlier within reach.
    for (bool placed = true; placed && rescue->firstChild;) {
        placed = false;
        for (bListNode* c = rescue->firstChild; c;) {
            // Taken before c is moved or returned, since either one takes c out of this line.
            bListNode* next = c->next;
            Choice best;
            for (bListNode* L = group->firstChild; L && L != rescue; L = L->next) {
                const Choice ch = weigh(c, L, loose);
                if (ch.line == nullptr || ch.cost >= kNoPlace) continue;
                if (!loose && ch.cost >= L->top - L->bottom + 1) continue;
                // The strict comparison keeps the earlier line when two cost the same.
                if (best.line == nullptr || ch.cost < best.cost) best = ch;
            }
            if (best.line != nullptr) {
                bListNode* d = best.d;
                const bool before = c->left < d->left;
                bListNode* after = before ? d->prev : d;
                bListNode* following = before ? d : d->next;
                // A rescued neighbour on either side absorbs c instead of standing next to it as a
                // second character.
                if (rescued(after))
                    join_into(t, c, after, best.line);
                else if (rescued(following))
                    join_into(t, c, following, best.line);
                else
                    MoveCharacter(t, c, best.line, after);
                placed = true;
            }
            c = next;
        }
    }
    return 1;
}

int16_t RecoverDeleteChar(PageParam* page) {
    bList* t = &page->tree;
    bListNode* group = t->firstGroup;
    if (group == nullptr) return -1;
    const int n = page->strokeCount;
    std::unique_ptr<uint8_t[]> held(new (std::nothrow) uint8_t[static_cast<size_t>(std::max(n, 1))]());
    if (!held) return -1;
    // Runs before the rescue line exists. Keys at or above the stroke count are ignored, so they
    // cannot write outside the table.
    for (const bListNode* l = group->firstChild; l; l = l->next)
        for (const bListNode* c = l->firstChild; c; c = c->next)
            for (const bListNode* s = c->firstChild; s; s = s->next)
                if (s->key < static_cast<uint32_t>(n)) held[s->key] = 1;

    const bool vertical = is_vertical_group(group);
    bListNode* rescue = RequestLine(t, group, LastChild(group), nullptr, TreeRect{0, 0, 0, 0});
    if (rescue == nullptr) return -1;
    bListNode* last = nullptr;
    for (int i = 0; i < n; ++i) {
        if (held[i]) continue;
        const int32_t* r = page->strokeRect[i];
        // Stroke rectangles have y growing downward and are flipped here: with maxY 1000, edges
        // 200 and 300 become top 800 and bottom 700. A vertical group's rectangles are then
        // rotated too, so that they can be compared with its lines.
        TreeRect rect{static_cast<int16_t>(r[0]), static_cast<int16_t>(page->maxY - r[1]),
                      static_cast<int16_t>(r[2]), static_cast<int16_t>(page->maxY - r[3])};
        if (vertical) deRotationRECT(&rect, 3, page->maxX, page->maxY);
        bListNode* c = RequestCharacter(t, rescue, last, nullptr, rect);
        bListNode* s = c ? RequestStroke(t, c, nullptr, nullptr, rect) : nullptr;
        if (s == nullptr) {
            ReturnLine(t, rescue);
            return -1;
        }
        s->key = static_cast<uint32_t>(i);
        last = c;
    }

    // Touching rescued strokes make one character; the grown character is measured again.
    for (bool merged = true; merged;) {
        merged = false;
        for (bListNode* a = rescue->firstChild; a; a = a->next)
            for (bListNode* b = a->next; b;) {
                bListNode* next = b->next;
                if (overlap_x(a, b) > 0 && overlap_y(a, b) > 0) {
                    MoveCharacterStrokes(t, b, nullptr, a);
                    SortStroke(t, a, 1);
                    AdjustCharacterData(t, a);
                    ReturnCharacter(t, b);
                    merged = true;
                }
                b = next;
            }
    }

    const bool charMode = (page->mode & 0x7F) <= 4;
    for (bListNode* c = rescue->firstChild; c; c = c->next) {
        c->candCount = 1;
        c->candCode[0] = charMode ? 0x534D : 0x0061;
        // Set before the insertion, which tells rescued characters from the line's own by this
        // score.
        c->candScore[0] = -1;
        c->key = 0;
    }
    InsertDelChar2Line(page, rescue, 0);
    if (rescue->firstChild) InsertDelChar2Line(page, rescue, 1);
    ReturnLine(t, rescue);
    return 1;
}

int16_t InitGroup1(PageParam* page) {
    GetInkInfo(page);
    return RequestGroup(&page->tree, nullptr, nullptr, TreeRect{0, 0, 0, 0}) ? 1 : -1;
}

HWR_NAMESPACE_END

// Quarter turns of rectangles and of the vertical groups of an ink tree, so that columns of vertical
// writing are processed as lines and written back in the page's own frame.
#include <algorithm>
#include <utility>

#include "segment.h"

// Turns rectangles by quarter turns inside a page of the given width and height. TranslateXY walks
// the tree's groups and sends each vertical one, with its whole subtree, through deRotationRECT,
// which also serves rectangles packed into 64 bits. Rectangles are rewritten in place, so a second
// call turns them again.
HWR_NAMESPACE_BEGIN
namespace {

void turn_node(bListNode* n, int orientation, int width, int height) {
    TreeRect r = n->rect();
    deRotationRECT(&r, orientation, width, height);
    n->set_rect(r);
}

void turn_subtree(bListNode* n, int orientation, int width, int height) {
    for (; n; n = n->next) {
        turn_node(n, orientation, width, height);
        turn_subtree(n->firstChild, orientation, width, height);
    }
}

}  // namespace

int deRotationRECT(TreeRect* rect, int orientation, int width, int height) {
    const int l = rect->left, t = rect->top, r = rect->right, b = rect->bottom;
    int L = l, T = t, R = r, B = b;
    switch (orientation) {
        // Here x' = y and y' = width - 1 - x: with width 100, {10, 40, 30, 20} gives {20, 69, 40,
        // 89}, and the swap below makes it {20, 89, 40, 69}.
        case 1:
            L = b;
            R = t;
            T = width - 1 - r;
            B = width - 1 - l;
            break;
        case 2:
            L = width - 1 - l;
            R = width - 1 - r;
            T = height - 1 - t;
            B = height - 1 - b;
            break;
        case 3:
            L = height - 1 - b;
            R = height - 1 - t;
            T = r;
            B = l;
            break;
        default:
            break;
    }
    if (L > R) std::swap(L, R);
    // Top holds the larger y, so the order is restored opposite to left and right.
    if (B > T) std::swap(B, T);
    *rect = TreeRect{static_cast<int16_t>(L), static_cast<int16_t>(T), static_cast<int16_t>(R),
                     static_cast<int16_t>(B)};
    return 1;
}

uint64_t deRotationNODE(uint64_t packed, int orientation, int width, int height) {
    TreeRect r{static_cast<int16_t>(packed & 0xFFFF), static_cast<int16_t>((packed >> 16) & 0xFFFF),
               static_cast<int16_t>((packed >> 32) & 0xFFFF), static_cast<int16_t>((packed >> 48) & 0xFFFF)};
    deRotationRECT(&r, orientation, width, height);
    // Going through uint16_t stops a negative coordinate from sign-extending over the higher
    // fields.
    return static_cast<uint64_t>(static_cast<uint16_t>(r.left)) |
           (static_cast<uint64_t>(static_cast<uint16_t>(r.top)) << 16) |
           (static_cast<uint64_t>(static_cast<uint16_t>(r.right)) << 32) |
           (static_cast<uint64_t>(static_cast<uint16_t>(r.bottom)) << 48);
}

void TranslateXY(int width, int height, bList* tree, int orientation) {
    for (bListNode* g = tree->firstGroup; g; g = g->next) {
        if (!hwr::is_vertical_group(g)) continue;
        // The group is turned alone because turn_subtree also follows next, which would reach
        // later groups.
        turn_node(g, orientation, width, height);
        turn_subtree(g->firstChild, orientation, width, height);
    }
}

HWR_NAMESPACE_END

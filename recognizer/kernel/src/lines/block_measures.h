// Measures of character nodes shared by the block merge passes: sizes, common columns and rows, stroke
// counts, smallness, and the positions of a stroke's end points within its box.
#pragma once

#include <algorithm>

#include "segment.h"

HWR_NAMESPACE_BEGIN
namespace measure {

inline int w(const bListNode* c) {
    return c->right - c->left;
}
inline int h(const bListNode* c) {
    return c->top - c->bottom;
}
inline int xov(const bListNode* a, const bListNode* b) {
    return std::min(a->right, b->right) - std::max(a->left, b->left) + 1;
}
inline int vov(const bListNode* a, const bListNode* b) {
    return std::min(a->top, b->top) - std::max(a->bottom, b->bottom) + 1;
}
inline int xov(TreeRect a, TreeRect b) {
    return std::min(a.right, b.right) - std::max(a.left, b.left) + 1;
}
inline int vov(TreeRect a, TreeRect b) {
    return std::min(a.top, b.top) - std::max(a.bottom, b.bottom) + 1;
}
inline int strokes(const bListNode* c) {
    return ChildCount(c);
}
inline bool small(const bListNode* c, int T) {
    return 2 * w(c) + 2 < T && 2 * h(c) + 2 < T;
}
// The stroke index of a one-stroke character, else -1.
inline int key(const bListNode* c) {
    if (!c || !c->firstChild || c->firstChild->next) return -1;
    const int k = static_cast<int16_t>(c->firstChild->key);
    return k < 0 ? -1 : k;
}
inline TreeRect unite(const bListNode* a, const bListNode* b) {
    return TreeRect{std::min(a->left, b->left), std::max(a->top, b->top), std::max(a->right, b->right),
                    std::min(a->bottom, b->bottom)};
}
inline int width(TreeRect r) {
    return r.right - r.left + 1;
}
inline int height(TreeRect r) {
    return r.top - r.bottom + 1;
}

// A stroke's box (page frame, y down), its start and end point, and where those lie in the box.
struct StrokeShape {
    bool ok = false;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    int sx = 0, sy = 0, ex = 0, ey = 0;

    int W() const { return maxX - minX + 1; }
    int H() const { return maxY - minY + 1; }
    bool left(int x, int k) const { return k * (x - minX) <= W(); }
    bool right(int x, int k) const { return k * (maxX - x) <= W(); }
    bool top(int y, int k) const { return k * (y - minY) <= H(); }
    bool bottom(int y, int k) const { return k * (maxY - y) <= H(); }
};

inline StrokeShape stroke_shape(const LineParam& rec, int s) {
    StrokeShape r;
    int32_t box[4], se[4];
    if (!GetStrokeBox(rec, s, box) || !GetStrokeStartEnd(rec, s, se)) return r;
    r.ok = true;
    r.minX = box[0];
    r.minY = box[1];
    r.maxX = box[2];
    r.maxY = box[3];
    r.sx = se[0];
    r.sy = se[1];
    r.ex = se[2];
    r.ey = se[3];
    return r;
}

inline bool nearly_straight(const LineParam& rec, int s) {
    return s >= 0 && isSimilarLineF(rec, s, 0) == 1;
}

inline int first_key(const bListNode* c) {
    return c && c->firstChild ? static_cast<int16_t>(c->firstChild->key) : -1;
}
inline int last_key(const bListNode* c) {
    const bListNode* s = LastChild(c);
    return s ? static_cast<int16_t>(s->key) : -1;
}

}  // namespace measure
HWR_NAMESPACE_END

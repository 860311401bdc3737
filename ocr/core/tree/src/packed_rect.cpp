// Rectangle predicates and measures, in rectangle and node forms.
#include "ocrcore/packed_rect.h"

#include <algorithm>
#include <utility>

#include "ocrcore/node_tree.h"

namespace ocr {

namespace {

std::int16_t PackedS16(int v) {
    return static_cast<std::int16_t>(v);
}

// A node's box in the page frame: boxes of vertical text are turned on a copy.
PackedRect PageBox(const OcrNode* node, int w, int h) {
    PackedRect box = node->box;
    if (node->orient == 1) deRotationRECT(&box, 1, PackedS16(h), PackedS16(w));
    return box;
}

// The two boxes in one frame: when the frame words differ, the vertical one is turned.
std::pair<PackedRect, PackedRect> CommonFrame(const OcrNode* a, const OcrNode* b, int w, int h) {
    PackedRect ra = a->box;
    PackedRect rb = b->box;
    if ((a->orient != 0) != (b->orient != 0)) {
        if (a->orient == 1) deRotationRECT(&ra, 1, PackedS16(h), PackedS16(w));
        if (b->orient == 1) deRotationRECT(&rb, 1, PackedS16(h), PackedS16(w));
    }
    return {ra, rb};
}

}  // namespace

int deRotationRECT(PackedRect* rect, std::uint16_t orientation, std::int16_t width, std::int16_t height) {
    const std::int16_t l = rect->left, t = rect->top, r = rect->right, b = rect->bottom;
    const int w1 = width - 1;
    const int h1 = height - 1;
    switch (orientation) {
        case 1:
            *rect = PackedRect{b, PackedS16(w1 - l), t, PackedS16(w1 - r)};
            break;
        case 2:
            *rect = PackedRect{PackedS16(w1 - l), PackedS16(h1 - t), PackedS16(w1 - r), PackedS16(h1 - b)};
            break;
        case 3:
            *rect = PackedRect{PackedS16(h1 - b), r, PackedS16(h1 - t), l};
            break;
        default:
            break;
    }
    if (rect->left > rect->right) std::swap(rect->left, rect->right);
    if (rect->bottom > rect->top) std::swap(rect->bottom, rect->top);
    return 1;
}

int NodeRotateBox(OcrNode* node, std::uint16_t orientation, std::int16_t width, std::int16_t height) {
    return deRotationRECT(&node->box, orientation, width, height);
}

int RectIntersects(PackedRect a, PackedRect b) {
    return a.right >= b.left && b.right >= a.left && a.top >= b.bottom && b.top >= a.bottom;
}
int RectOverlapsX(PackedRect a, PackedRect b) {
    return a.right >= b.left && b.right >= a.left;
}
int RectOverlapsY(PackedRect a, PackedRect b) {
    return a.top >= b.bottom && b.top >= a.bottom;
}
int RectContains(PackedRect a, PackedRect b) {
    return a.left <= b.left && a.right >= b.right && a.top >= b.top && a.bottom <= b.bottom;
}
int RectEquals(PackedRect a, PackedRect b) {
    return a == b;
}

int RectOverlapClass(PackedRect a, PackedRect b, int percent, int both) {
    if (RectContains(a, b)) return 0;
    const std::int32_t ow = std::min(a.right, b.right) - std::max(a.left, b.left) + 1;
    const std::int32_t oh = std::min(a.top, b.top) - std::max(a.bottom, b.bottom) + 1;
    if (ow < 0 || oh < 0) return 1;
    const std::int32_t p = percent != 0 ? percent : 78;
    const std::int32_t bw = b.right - b.left + 1;
    const std::int32_t bh = b.top - b.bottom + 1;
    if (oh * 100 * ow >= bh * p * bw) return 0;
    if (both == 0) return 2;
    return (ow * 100 >= bw * p || oh * 100 >= bh * p) ? 0 : 2;
}

int RectOverlapClassX(PackedRect a, PackedRect b, int percent) {
    const std::int16_t overlap = PackedS16(std::min(a.right, b.right) - std::max(a.left, b.left) + 1);
    if (overlap < 0 || !RectOverlapsX(a, b)) return 1;
    return overlap * 100 < (b.right - b.left + 1) * percent ? 2 : 0;
}

int RectOverlapClassY(PackedRect a, PackedRect b, int percent) {
    const std::int16_t overlap = PackedS16(std::min(a.top, b.top) - std::max(a.bottom, b.bottom) + 1);
    if (overlap < 0 || !RectOverlapsY(a, b)) return 1;
    return overlap * 100 < (b.top - b.bottom + 1) * percent ? 2 : 0;
}

std::int16_t RectOverlapLength(PackedRect a, PackedRect b, int alongY) {
    if (alongY) return PackedS16(std::min(a.top, b.top) - std::max(a.bottom, b.bottom) + 1);
    return PackedS16(std::min(a.right, b.right) - std::max(a.left, b.left) + 1);
}

int RectGapX(PackedRect a, PackedRect b) {
    return std::max(a.left, b.left) - std::min(a.right, b.right);
}
int RectGapY(PackedRect a, PackedRect b) {
    return std::max(a.bottom, b.bottom) - std::min(a.top, b.top);
}

int RectGap(PackedRect a, PackedRect b, int alongY) {
    if (RectIntersects(a, b)) return -1;
    if (alongY) return RectOverlapsX(a, b) ? RectGapY(a, b) : 999;
    return RectOverlapsY(a, b) ? RectGapX(a, b) : 999;
}

void RectUnion(PackedRect a, PackedRect b, PackedRect* out) {
    if (a == PackedRect{0, 0, 0, 0}) {
        *out = b;
        return;
    }
    *out = PackedRect{std::min(a.left, b.left), std::max(a.top, b.top), std::max(a.right, b.right),
                      std::min(a.bottom, b.bottom)};
}

int RectIntersect(PackedRect a, PackedRect b, PackedRect* out) {
    const PackedRect r{std::max(a.left, b.left), std::min(a.top, b.top), std::min(a.right, b.right),
                       std::max(a.bottom, b.bottom)};
    if (PackedS16(r.right - r.left) < 0 || PackedS16(r.top - r.bottom) < 0) return 0;
    *out = r;
    return 1;
}

void NodeBoxUnion(const OcrNode* a, const OcrNode* b, PackedRect* out, int w, int h) {
    PackedRect rb = b->box;
    if (a->orient != b->orient) {
        if (b->orient != 0) {
            deRotationRECT(&rb, 1, PackedS16(h), PackedS16(w));
        } else {
            deRotationRECT(&rb, 3, PackedS16(w), PackedS16(h));
        }
    }
    RectUnion(a->box, rb, out);
}

int NodeBoxesIntersect(const OcrNode* a, const OcrNode* b, int w, int h) {
    auto [ra, rb] = CommonFrame(a, b, w, h);
    return RectIntersects(ra, rb);
}
int NodeContains(const OcrNode* a, const OcrNode* b, int w, int h) {
    auto [ra, rb] = CommonFrame(a, b, w, h);
    return RectContains(ra, rb);
}
int NodeOverlapClass(const OcrNode* a, const OcrNode* b, int percent, int both, int w, int h) {
    return RectOverlapClass(PageBox(a, w, h), PageBox(b, w, h), percent, both);
}
int NodeOverlapClassXY(const OcrNode* a, const OcrNode* b, int percent, int alongY, int w, int h) {
    return alongY ? RectOverlapClassY(PageBox(a, w, h), PageBox(b, w, h), percent)
                  : RectOverlapClassX(PageBox(a, w, h), PageBox(b, w, h), percent);
}
int NodeOverlapClassX(const OcrNode* a, const OcrNode* b, int percent, int w, int h) {
    return RectOverlapClassX(PageBox(a, w, h), PageBox(b, w, h), percent);
}
int NodeOverlapClassY(const OcrNode* a, const OcrNode* b, int percent, int w, int h) {
    return RectOverlapClassY(PageBox(a, w, h), PageBox(b, w, h), percent);
}
int NodeOverlapsX(const OcrNode* a, const OcrNode* b, int w, int h) {
    return RectOverlapsX(PageBox(a, w, h), PageBox(b, w, h));
}
int NodeOverlapsY(const OcrNode* a, const OcrNode* b, int w, int h) {
    return RectOverlapsY(PageBox(a, w, h), PageBox(b, w, h));
}
std::int16_t NodeOverlapLength(const OcrNode* a, const OcrNode* b, int alongY, int w, int h) {
    return RectOverlapLength(PageBox(a, w, h), PageBox(b, w, h), alongY);
}
int NodeGapX(const OcrNode* a, const OcrNode* b, int w, int h) {
    return RectGapX(PageBox(a, w, h), PageBox(b, w, h));
}
int NodeGapY(const OcrNode* a, const OcrNode* b, int w, int h) {
    return RectGapY(PageBox(a, w, h), PageBox(b, w, h));
}
int RectNodeGapX(PackedRect r, const OcrNode* b, int w, int h) {
    return RectGapX(r, PageBox(b, w, h));
}
int RectNodeGapY(PackedRect r, const OcrNode* b, int w, int h) {
    return RectGapY(r, PageBox(b, w, h));
}
int RectNodeBottomDiff(PackedRect r, const OcrNode* b, int w, int h) {
    return PageBox(b, w, h).bottom - r.bottom;
}
int NodeRectBottomDiff(const OcrNode* a, PackedRect r, int w, int h) {
    return r.bottom - PageBox(a, w, h).bottom;
}
int NodeGap(const OcrNode* a, const OcrNode* b, int alongY, int w, int h) {
    return RectGap(PageBox(a, w, h), PageBox(b, w, h), alongY);
}
int NodeBoxIntersect(const OcrNode* a, const OcrNode* b, PackedRect* out) {
    return RectIntersect(a->box, b->box, out);
}
int NodeBoxIntersectRect(const OcrNode* a, PackedRect r, PackedRect* out) {
    return RectIntersect(a->box, r, out);
}

}  // namespace ocr

// Boxes of strokes and groups in the point frame, and the stroke tests the grouping stages share.
#pragma once

#include <algorithm>

#include "docanalysis/analysis_page.h"

HWR_NAMESPACE_BEGIN

struct Box {
    int32_t l, t, r, b;
    int32_t w() const { return r - l + 1; }
    int32_t h() const { return b - t + 1; }
    int32_t cx() const { return (l + r) / 2; }
    int32_t cy() const { return (t + b) / 2; }
};

inline Box StrokeBox(const AnalysisPage* page, int s) {
    const int32_t* r = page->strokeInfo[s].rect;
    return Box{r[0], r[1], r[2], r[3]};
}
inline Box NodeBox(const bListNode* n) {
    return Box{n->left, n->top, n->right, n->bottom};
}
inline Box Unite(Box a, Box b) {
    return Box{std::min(a.l, b.l), std::min(a.t, b.t), std::max(a.r, b.r), std::max(a.b, b.b)};
}
inline int PointGap(point_type a, point_type b) {
    return PointDistance(a.x, a.y, b.x, b.y);
}
// The stroke as it lies in the page's current-stroke buffer is an axis-aligned polyline.
bool PolylineStroke(AnalysisPage* page, int s);

HWR_NAMESPACE_END

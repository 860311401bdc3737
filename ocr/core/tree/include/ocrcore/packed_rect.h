// The rectangle of the OCR engine's geometry: four signed 16-bit values, left, top, right, bottom, in one
// 64-bit word (left in the low bits). Rows count from the bottom of the page (top >= bottom) and both ends
// are inclusive.
#pragma once

#include <cstdint>

namespace ocr {

struct PackedRect {
    std::int16_t left;
    std::int16_t top;
    std::int16_t right;
    std::int16_t bottom;
    bool operator==(const PackedRect&) const = default;
};
static_assert(sizeof(PackedRect) == 8);

struct OcrNode;

// Page orientation: 1 sends a point (x, y) to (y, w - 1 - x), 2 to (w - 1 - x, h - 1 - y), 3 to
// (h - 1 - y, x); 0 and any other value leave it; the corners are put in order afterwards.
int deRotationRECT(PackedRect* rect, std::uint16_t orientation, std::int16_t width, std::int16_t height);
int NodeRotateBox(OcrNode* node, std::uint16_t orientation, std::int16_t width, std::int16_t height);

int RectIntersects(PackedRect a, PackedRect b);
int RectOverlapsX(PackedRect a, PackedRect b);
int RectOverlapsY(PackedRect a, PackedRect b);
int RectContains(PackedRect a, PackedRect b);
int RectEquals(PackedRect a, PackedRect b);
// 0 when at least `percent` (0: 78) of b lies in a, 1 when apart, 2 otherwise.
int RectOverlapClass(PackedRect a, PackedRect b, int percent, int both);
int RectOverlapClassX(PackedRect a, PackedRect b, int percent);
int RectOverlapClassY(PackedRect a, PackedRect b, int percent);
std::int16_t RectOverlapLength(PackedRect a, PackedRect b, int alongY);
int RectGapX(PackedRect a, PackedRect b);
int RectGapY(PackedRect a, PackedRect b);
int RectGap(PackedRect a, PackedRect b, int alongY);
void RectUnion(PackedRect a, PackedRect b, PackedRect* out);
int RectIntersect(PackedRect a, PackedRect b, PackedRect* out);

// Node forms: boxes held in the turned frame of vertical text (orient 1) are brought into the page frame
// on a copy first; w and h are the page width and height.
void NodeBoxUnion(const OcrNode* a, const OcrNode* b, PackedRect* out, int w, int h);
int NodeBoxesIntersect(const OcrNode* a, const OcrNode* b, int w, int h);
int NodeContains(const OcrNode* a, const OcrNode* b, int w, int h);
int NodeOverlapClass(const OcrNode* a, const OcrNode* b, int percent, int both, int w, int h);
int NodeOverlapClassXY(const OcrNode* a, const OcrNode* b, int percent, int alongY, int w, int h);
int NodeOverlapClassX(const OcrNode* a, const OcrNode* b, int percent, int w, int h);
int NodeOverlapClassY(const OcrNode* a, const OcrNode* b, int percent, int w, int h);
int NodeOverlapsX(const OcrNode* a, const OcrNode* b, int w, int h);
int NodeOverlapsY(const OcrNode* a, const OcrNode* b, int w, int h);
std::int16_t NodeOverlapLength(const OcrNode* a, const OcrNode* b, int alongY, int w, int h);
int NodeGapX(const OcrNode* a, const OcrNode* b, int w, int h);
int NodeGapY(const OcrNode* a, const OcrNode* b, int w, int h);
int RectNodeGapX(PackedRect r, const OcrNode* b, int w, int h);
int RectNodeGapY(PackedRect r, const OcrNode* b, int w, int h);
int RectNodeBottomDiff(PackedRect r, const OcrNode* b, int w, int h);
int NodeRectBottomDiff(const OcrNode* a, PackedRect r, int w, int h);
int NodeGap(const OcrNode* a, const OcrNode* b, int alongY, int w, int h);
int NodeBoxIntersect(const OcrNode* a, const OcrNode* b, PackedRect* out);
int NodeBoxIntersectRect(const OcrNode* a, PackedRect r, PackedRect* out);

}  // namespace ocr

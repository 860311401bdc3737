// The records of the skew path: the page work record, its connected components and its lines, boxes in
// rows from the top, and the size histograms shared by the size estimate and the refinement passes.
#pragma once

#include <cstdint>

namespace ocr::skew {

// Inclusive edges, rows counted from the top. Every record of the skew path starts with one.
struct SkewBox {
    std::int16_t left;
    std::int16_t top;
    std::int16_t right;
    std::int16_t bottom;
};

inline int Width(const SkewBox& b) {
    return static_cast<std::int16_t>(b.right - b.left + 1);
}
inline int Height(const SkewBox& b) {
    return static_cast<std::int16_t>(b.bottom - b.top + 1);
}

struct SkewLine;

struct SkewComp : SkewBox {
    std::uint16_t orientation;  // 4 new, 2 dropped by the count limit, 0 before line growing
    std::int16_t centreX;
    std::int16_t baseRow;
    std::int16_t topRow;
    SkewLine* owner;
    SkewComp* prevInLine;
    SkewComp* nextInLine;
    SkewComp* prev;
    SkewComp* next;
};

struct SkewLine : SkewBox {
    std::uint16_t orientation;
    std::int16_t pieceCount;
    SkewComp* firstChar;
    std::int32_t state;
    std::int16_t bodyHeight;
    std::int16_t ascent;
    std::int16_t descent;
    SkewLine* prev;
    SkewLine* next;
};

inline constexpr std::int32_t kCompPoolSize = 30000;
inline constexpr std::int32_t kMaxComponents = 12000;

struct SkewPage {
    std::int16_t charWidth;
    std::int16_t charHeight;
    SkewComp* components;
    SkewLine* lines;
    std::uint16_t width;
    std::uint16_t height;
    std::uint8_t* pixels;  // width x height, rows from the top: 1 ink, 3 background, tracer labels
    SkewComp* compPool;
    std::int32_t compCount;
    std::int32_t maxCompHeight;
};

// Pixel values of the byte image after tracing.
inline constexpr std::uint8_t kInkAccepted = 0;
inline constexpr std::uint8_t kInkUntouched = 1;
inline constexpr std::uint8_t kInkRejected = 2;
inline constexpr std::uint8_t kBackground = 3;
inline constexpr std::uint8_t kBackgroundSeen = 4;

struct SizeStats {
    std::int32_t limit;
    std::int32_t widthCount[100];
    std::int32_t widthSum[100];
    std::int32_t heightCount[100];
    std::int32_t heightSum[100];
};

struct TraceRecord {
    std::int32_t startX, startY, startDir;
    std::int32_t width, height, minX, minY, maxX, maxY;
};

// ---- page record (skew_find_lines.cpp) ----
void SkewPageReset(SkewPage* page, int width, int height);
std::uint8_t* SkewPageMakeByteImage(SkewPage* page, const std::uint8_t* bits, int stride);
void SkewPageRelease(SkewPage* page);
int SkewLineRemove(SkewPage* page, SkewLine* line);
// A new line appended to the page's line list, or null.
SkewLine* SkewLineAppend(SkewPage* page);

// ---- components (skew_components.cpp) ----
int TraceComponents(SkewPage* page);
int TraceContour(SkewPage* page, TraceRecord* trace, std::uint8_t mark);
int AddComponent(SkewPage* page, SkewComp** out, const TraceRecord* trace);
SkewComp* AllocComponent(SkewPage* page);
int LimitComponentCount(SkewPage* page);
int DropComponentsBelow(SkewPage* page, int size);
// Cuts components that span two lines of letters at their narrowest row between them, while the pool holds
// fewer than `room` records; returns how many were cut.
int SplitLineSpanningComponents(SkewPage* page, int room);

// ---- size estimate (skew_char_size.cpp) ----
int SkewEstimateCharSize(SkewPage* page, SizeStats* stats, std::int32_t* total, std::int32_t* small,
                         std::int32_t peaks[2]);
int RaiseCharSizeByHistogram(SkewPage* page, SizeStats* stats);

// ---- box relations and sorting (skew_boxes.cpp) ----
int BoxesIntersect(SkewBox a, SkewBox b);
int XRangesOverlap(SkewBox a, SkewBox b);
int YRangesOverlap(SkewBox a, SkewBox b);
int BoxContains(SkewBox a, SkewBox b);
int XOverlapBelow(SkewBox a, SkewBox b, int pct);
int AxisOverlap(SkewBox a, SkewBox b, int axis);
int XOverlapBothBelow(SkewBox a, SkewBox b, int pct);
int YOverlapBelow(SkewBox a, SkewBox b, int pct);
int YOverlapBothBelow(SkewBox a, SkewBox b, int pct);
int AreaOverlapBelow(SkewBox a, SkewBox b, int pct, int both);
int RowDifference(SkewBox box, std::int32_t value);
int AxisGap(SkewBox a, SkewBox b, int axis);
int AxisGapKind(SkewBox a, SkewBox b, int axis, int* kind);
int CentreGapKind(SkewBox a, SkewBox b, int axis, int* kind);
void BoxUnion(SkewBox a, SkewBox b, SkewBox* out);
void MergeComponents(SkewPage* page, SkewComp* a, SkewComp* b);
void SortLinesByTop(SkewPage* page, int count);
void SortCharChain(SkewLine* line, int axis);
int SortLineChars(SkewLine* line);
void SortCandidates(SkewComp** array, int lo, int hi, int axis);
// The integer degrees of atan2(dy, dx), truncated towards zero.
int AngleDegrees(int dy, int dx);

// ---- line growing (skew_grow_ltr.cpp, skew_grow_rtl.cpp) ----
struct GrowWindow {
    std::int16_t x0, y0, x1, y1;
};
int GrowLinesLtr(SkewPage* page, int reachFactor);
int GrowLineLtr(SkewPage* page, GrowWindow window, SkewLine* line, int big, SkewComp* seed, int reach,
                int size);
void ShareBodyRows(int index, SkewComp* a, int topValue, SkewComp* b, int baseValue, int* joinFlag, int last,
                   SkewComp** candidates, std::int16_t* states);
// Appends the chains of accepted candidates (joins and free components) to the line; 1 when anything was
// joined or added. Shared by both growers.
int TakeAcceptedCandidates(SkewLine* line, SkewComp** candidates, const std::int16_t* states, int n,
                           int joinFlag);
int MergeArabicPieces(SkewPage* page);
int GrowLinesRtl(SkewPage* page, int reachFactor);
int GrowLineRtl(SkewPage* page, GrowWindow window, SkewLine* line, int big, SkewComp* seed, int reach,
                int size);
void LineSkewAngle(const SkewComp* a, const SkewComp* b, int* topAngle, int* baseAngle);

// ---- line metrics (skew_metrics.cpp) ----
int MeasureLineMetrics(SkewLine* line, int pageBottom, int correct);
void CorrectRefRows(SkewComp* c, const SkewComp* n, int body, int dx, int pageBottom, int maxCore,
                    int minCore, int topAngle, int baseAngle);
int PairAngles(const SkewComp* a, const SkewComp* b, int* topAngle, int* baseAngle);
void PointAngles(int x0, int top0, int base0, int x1, int top1, int base1, int* topAngle, int* baseAngle);

// ---- refinement (skew_refine.cpp, skew_attach.cpp, skew_join.cpp, skew_rtl_join.cpp) ----
void RefineLines(SkewPage* page, SizeStats* stats, int code);
int FilterLines(SkewPage* page, SizeStats* stats, int pageBottom);
void AttachSmallLines(SkewPage* page, int pageBottom);
// Joins rows of marks standing just over or under a line of text (the Thai vowel and tone marks on a line
// without ascending letters, an Arabic hamza over a tall alef) to that line, by the page's analysis code;
// returns how many rows were joined.
int AttachMarkRows(SkewPage* page, int code);
SkewLine* AttachSmallLine(SkewPage* page, SkewLine* line, int pageBottom, int size);
void FindNeighbourChars(SkewPage* page, SkewLine* line, SkewLine* host, SkewComp** stacked, SkewComp** side,
                        int pageBottom, int* stackedGap, int* sideGap);
SkewLine* ChooseAttachTarget(SkewPage* page, SkewLine* line, SkewComp* stacked, SkewComp* side,
                             int pageBottom, int stackedGap, int sideGap);
int InkFreeRows(const SkewPage* page, const SkewLine* line, const SkewComp* comp, int fromBottom);
int MergeLines(SkewPage* page, SkewLine* target, SkewLine* source);
void AbsorbInnerLines(SkewPage* page);
int JoinLinePieces(SkewPage* page, int code);
int LinesAligned(SkewLine* a, SkewLine* b, SkewComp* edge, int reach, int twoCharH, int* minAngle, int code);
int LinesOverlapCheck(const SkewLine* l, const SkewLine* m);
void JoinRtlLines(SkewPage* page);
int AttachRtlMarks(SkewPage* page);
// Sets merge (join at once) and/or check (ask the decision) for two lines on one row; the result is 0.
int RtlGapCheck(int h, const SkewLine* a, const SkewLine* b, int sA, int sB, int* merge, int* check);
int RtlJoinDecision(SkewPage* page, const SkewLine* a, const SkewLine* b, int sA, int sB, int nA, int nB);
SkewComp* FindRtlTouchingChar(const SkewLine* l, const SkewLine* m, int reach);
// The line's component with the largest right edge (the first of equal ones).
SkewComp* RightmostComp(const SkewLine* line);
SkewComp* LastComp(const SkewLine* line);

}  // namespace ocr::skew

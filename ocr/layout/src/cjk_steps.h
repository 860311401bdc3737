// The passes of CJK line finding over the document context's tree: page components, character size and
// direction, the line steps and the character cells.
#pragma once

#include <cstdint>

#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"
#include "ocrlayout/da_context.h"

namespace ocr::cjk {

// A node's box extents less one: right - left and top - bottom.
inline int Dw(const OcrNode* n) {
    return n->box.right - n->box.left;
}
inline int Dh(const OcrNode* n) {
    return n->box.top - n->box.bottom;
}
// A node's box width and height, both ends counted.
inline int W(const OcrNode* n) {
    return Dw(n) + 1;
}
inline int H(const OcrNode* n) {
    return Dh(n) + 1;
}
// The number of a node's children.
inline int CharCount(const OcrNode* n) {
    int k = 0;
    for (const OcrNode* c = n->firstChild; c != nullptr; c = c->next)
        ++k;
    return k;
}

// ---- page components (cjk_components.cpp) ----
int LabelPageComponents(DaContext* context, OcrImage image);
void FilterPageComponents(int width, int height, DaContext* context);
int DropThinNodes(DaContext* context);
int DropHugeComponents(DaContext* context, int a, int b);
int DropLargeAreaComponents(DaContext* context);
int JoinOverlappingComponents(DaContext* context);

// ---- components spanning two rows (cjk_row_spans.cpp) ----
// Cuts a component that spans two rows of horizontal text between the rows; the number cut.
int SplitRowSpanningComponents(DaContext* context, OcrImage image);

// ---- character size and direction (cjk_direction.cpp) ----
// The nearest neighbour of a character on each side, with its gap (999 for an empty slot).
struct Slots {
    OcrNode* n[4] = {};  // below, above, left, right
    int gap[4] = {999, 999, 999, 999};
};
enum { kBelow = 0, kAbove = 1, kLeft = 2, kRight = 3 };
void FindNeighbours(OcrNode* x, Slots* slots, bool skipUndecided, bool bigOnly, int reach, int size);
int EstimateCharSize(DaContext* context, int* a, int* b, int* c, OcrImage image);
int SetNodeOrientation(DaContext* context, int direction);
int MajorityDirection(DaContext* context);
int ClassifyCharDirection(OcrNode* group, int w, int h, int a, int b, int c);
int ResolveCharDirection(OcrNode* group, int w, int h, int a, int b, int c);
void TurnVerticalCharacters(OcrImage image, DaContext* context, int orientation);
void TurnVerticalGroups(OcrImage image, DaContext* context, int orientation);

// ---- broken-character joining (cjk_broken.cpp) ----
int JoinBrokenChars(DaContext* context, std::int16_t t1, std::int16_t t2, std::int16_t t3, std::int16_t t4,
                    int a, int b, int* c);
int TryJoinNeighbour(DaContext* context, OcrNode* x, int k, OcrNode** successor, const Slots& slots, bool big,
                     const int* gaps, int measure, int a, int b, int t1, int t2, int t4);
int JoinCrossingPieces(DaContext* context, int* c);
int JoinIntersectingPieces(DaContext* context, OcrNode* x, OcrNode** pieces, int n, OcrNode** successor,
                           int* c);

// ---- line split and join tests (cjk_line_tests.cpp) ----
// The label table of a joining step: one 16-bit entry per line label (a line's `weight`), 0xFFFF unassigned.
struct LabelTable {
    std::uint16_t* entries;
    std::uint32_t count;
};
int StackedOverlap(const OcrNode* a, const OcrNode* b, int w);
int StackedOverlapSized(const OcrNode* a, OcrNode* b, int v, int w);
int SideLinesJoinable(const OcrNode* a, OcrNode* b, int m, int s, int limit);
int LineCoversSpan(const OcrNode* line, int x0, int x1, int w, int hi, int lo);
OcrNode* LineLooksLikeText(OcrNode* line, int x0, int x1, int w, int mode);
int LineWideGap(const OcrNode* line);
int ProfilePlateau(const std::int32_t* bins, int n, int a, int b, std::int32_t* length, std::int32_t* start,
                   std::int32_t* level);
void ProfileHeaviestSpan(const std::int32_t* bins, int from, int to, std::int32_t* start, std::int32_t* sum,
                         std::int32_t* end, int g);
// The threshold t is in tenths of a pixel.
int SplitLineAtGap(OcrNodeList* list, OcrNode* group, OcrNode* line, int x, int limit, int t);
int SplitLineInSpan(OcrNodeList* list, OcrNode* group, OcrNode* line, int x0, int x1, int unused, int s);
int StackedCharTest(const OcrNode* a, OcrNode* b, int* y, int x0, int x1, int v, int w);
// The break table of a joining step: per line label a value, a flag and the break columns of the two
// directions.
struct BreakRecord {
    std::uint16_t value;
    std::uint16_t flag;
    std::uint16_t breakLeft;   // direction 2
    std::uint16_t breakRight;  // direction 3
};
struct BreakTable {
    BreakRecord* records;
    std::uint32_t count;
};
int JoinAcrossBreak(OcrNodeList* list, OcrNode* l, BreakTable table, const OcrNode* o, int t, int d,
                    std::uint16_t v);
OcrNode* FindHostLine(OcrNode* group, const OcrNode* line, bool markedOnly);
int LineContinuesAt(const OcrNode* a, const OcrNode* b, int s, int w, int x, int y, LabelTable table, int m,
                    bool flag);
OcrNode* NearestSideLine(OcrImage image, OcrNode* groups, const OcrNode* line, int direction, bool left,
                         bool noLimit);
OcrNode* SideLineChain(OcrImage image, OcrNode* groups, const OcrNode* line, int direction, bool above);
int DropEdgeStacks(OcrNodeList* list, OcrNode* group, int w, int h);

// ---- neighbour-line evaluation (cjk_neighbours.cpp) ----
int IsNeighbourCandidate(const OcrNode* l, const OcrNode* c, int s, OcrNode* const* candidates, int last,
                         bool narrow);
int JudgeNeighbourPair(const OcrNode* l, const OcrNode* c, OcrNode** candidates, int i, int last, int w,
                       int s, int v, std::int32_t* pairs, int* pairCount);
const OcrNode* FindSideLineOfSize(const OcrNode* l, int s, PackedRect u);
PackedRect NeighbourhoodBox(const OcrNode* node);
// `candidates` holds ten lines. -3 labels joined, -2 rejected for now, -1, 0 or a verdict for a column.
int EvaluateNeighbourLines(OcrNode* l, const OcrNode* o, OcrNode** candidates, LabelTable table, int s, int v,
                           std::int16_t* count, std::int16_t* forwardCount, bool stop);

// ---- line regrouping by character alignment (cjk_regroup.cpp) ----
int RegroupLinesByAlignment(DaContext* context);
int LabelAlignedCharacters(DaContext* context, OcrNode* line);
int CentresAligned(const OcrNode* a, const OcrNode* b);
// `labels` has room for the count plus two entries; the smallest label goes after the one past the last.
int CollectAlignedLabels(const OcrNode* first, const OcrNode* x, std::int32_t* labels);
void SplitLineByLabel(DaContext* context, OcrNode* line);
int MergeOverlappingLines(DaContext* context, OcrNode* group);

// ---- line steps (cjk_line_steps.cpp) ----
int GetLineSteps(DaContext* context, int direction, int a, int b, int c, OcrImage image);
int BuildLinesByChaining(DaContext* context);
int DropPageSpanningLines(DaContext* context, int w, int h);
int EstimateLineHeight(DaContext* context, OcrNode* group);
int FlipTallSingleLines(DaContext* context, int w, int h, int a, int b);
int FinalLineFilter(DaContext* context, OcrImage image);

// ---- line joining steps (cjk_join_steps.cpp) ----
int JoinLinesByNeighbourSearch(DaContext* context, OcrNode* group, int s, int direction, int w, int h);
int AbsorbLinesIntoWider(DaContext* context, OcrNode* group);
int JoinLinesByPairTest(DaContext* context, OcrNode* group);
int JoinLinesByLabelTest(DaContext* context, OcrNode* group);
int JoinShortLines(DaContext* context, OcrNode* group);
int JoinStackedLines(DaContext* context, OcrNode* group);
int AbsorbEnclosedLines(DaContext* context, OcrNode* group);

// ---- column structure steps (cjk_column_steps.cpp) ----
int SplitBridgingLines(DaContext* context, OcrNode* group);
int AlignColumnMargins(DaContext* context, OcrNode* group, int w, int h);
int SplitAtColumnGutters(DaContext* context, OcrNode* group, int w, int h);

// ---- mixed-direction line resolution (cjk_mixed.cpp) ----
int ResolveMixedDirections(DaContext* context, int a, int b, int c, OcrImage image);
int ClassifyLineShape(OcrNode* line, int l4, int t);
// The longest run of unmarked positions of [start, start + length) that ink follows.
int LongestGapRun(const OcrNode* firstChild, int start, int length, int* run, int* runStart,
                  bool alongColumns);
int IsCrossingLongLine(const OcrNode* line, const OcrNode* other, int w, int h, OcrImage image);

// ---- character cells (cjk_cells.cpp) ----
int MergeCellsByProjection(DaContext* context);
int SplitWideCells(DaContext* context, OcrImage image);
int SplitCellAtValleys(DaContext* context, OcrNode* cell, const std::uint8_t* rows, int w, int h,
                       int pieceWidth, int orientation, OcrImage image);
// The height of the ink in each column of the box (lowest to highest ink row); a blank column gets the
// box's height.
void ColumnInkExtent(int w, const std::uint8_t* rows, int x0, int y0, int x1, int y1, std::uint16_t* extent,
                     bool alongRows);

// Lines and groups left without children go back to the pool.
void ReturnEmptyNodes(OcrNodeList* list);
bool HasGroup(const DaContext* context);

}  // namespace ocr::cjk

// Table frame lines of the tables stage: the rule candidates drawn on the page, their joining and
// grouping, and the junctions, clusters and cells built from them.
#pragma once

#include <vector>

#include "docanalysis/analysis_page.h"

HWR_NAMESPACE_BEGIN

struct FrameLine {
    int32_t x1, y1, x2, y2;
    int32_t fromStart[2], fromEnd[2];  // the ends before a merge of collinear pieces
    uint16_t flags;  // 8/4 left/right end (horizontal), 2/1 top/bottom end (vertical); 0x8000 bounds a cell
    int32_t inserted;
    int32_t tookOver;
    int16_t weight;
    int16_t stroke;
};
using FrameLines = std::vector<FrameLine>;

inline constexpr uint16_t kBoundsCell = 0x8000;

// One frame group: its horizontal and vertical line indexes.
struct LineGroup {
    std::vector<int> h, v;
};
using LineGroupList = std::vector<LineGroup>;

int16_t ConnectBrokenLine(FrameLines& h, FrameLines& v, int u, bool far);
int16_t myPreSetupLineGroup(FrameLines& h, FrameLines& v, LineGroupList& groups, bool second, int u);
int16_t FillOpenLine(const AnalysisPage* page, FrameLines& h, FrameLines& v, const LineGroupList& groups,
                     int u);
int16_t myOpenFormDetect(const AnalysisPage* page, FrameLines& h, FrameLines& v, LineGroupList& groups,
                         int u);
// Insert one line before the first line that does not lie above (left of) the rectangle's far side; the
// index it took.
int InsertHorLine(const AnalysisPage* page, FrameLines& h, const int32_t rect[4]);
int InsertVerLine(const AnalysisPage* page, FrameLines& v, const int32_t rect[4]);

// Chains of lines to be joined: each entry's chain id and the next entry of its chain (-1 at the end).
struct LineChain {
    int chain, next;
};
void MarkLine(int a, int b, std::vector<LineChain>& chains);

// Rectangles of four int32: left, top, right, bottom.
int myCheckIntersect(const int32_t a[4], const int32_t b[4]);
int myIntersectRect(const int32_t a[4], const int32_t b[4], int32_t out[4]);
void myUnionRect(const int32_t a[4], const int32_t b[4], int32_t out[4]);
void* GlobalAlloc2(size_t size);
void* GlobalReAlloc2(void* block, size_t size);

// Stroke collectors for the strokes written in a table cell. The first copies the strokes whose attribute
// equals `key` into one point list (strokes end with (-1,-1), the last with (-1,0)) and notes their indexes;
// `out` must hold every such stroke's points and end mark. The second builds one text block for each given
// line of a line list (stroke numbers through `map` to the ink's strokes); 254 when memory fails, the
// blocks made so far left in `out` for the caller to release.
int32_t Make_Text_Stroke_in_Cell(point_type* out, const AnalysisInk* ink, const int16_t* attributes,
                                 int16_t key, int16_t* indexes);
int16_t Make_Stroke_Sections_in_Cell(const AnalysisInk* ink, const int16_t* lines, int32_t length,
                                     SectionRecord** out, int16_t* count, const int16_t* map, int mapCount);
void SortLine(FrameLines& h, FrameLines& v);
int16_t myFrameExtraction(FrameLines& h, FrameLines& v, AnalysisPage* page, const AnalysisInk* ink,
                          AnalysisResult* result, int u, int16_t* attributes, bool text, bool far, int pass);
int IsVaildTable(const TableRecord* table);
// Clamps the x values of the page's current stroke into the candidate's extent.
void AdjustLineRect(AnalysisPage* page, const FrameLine& candidate);

HWR_NAMESPACE_END

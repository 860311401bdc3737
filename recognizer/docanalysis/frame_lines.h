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
void SortLine(FrameLines& h, FrameLines& v);
int16_t myFrameExtraction(FrameLines& h, FrameLines& v, AnalysisPage* page, const AnalysisInk* ink,
                          AnalysisResult* result, int u, int16_t* attributes, bool text, bool far, int pass);
int IsVaildTable(const TableRecord* table);

HWR_NAMESPACE_END

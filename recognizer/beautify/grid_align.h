// Font-size classes of handwritten lines and the grid layout of a line: characters fitted into equal
// cells and moved onto them, and lines scaled uniformly to a grid size. Both builds.
#pragma once

#include "lines/segment.h"

HWR_NAMESPACE_BEGIN

// 17 classes: point size and ink height in pen units.
struct FontSizeClass {
    uint16_t points, height;
};
extern const FontSizeClass FontSize_Mapping[17];

// What the boundary check and the grid measure tell the caller (hwr_types.h).
using ::FontSizeInfo;

// Class of the mean height of the line and the lines after it; of one height (nearest bound, the lower
// on a tie); the class just below the first whose height reaches the value.
int Get_Normalize_FontSize_Index(const bListNode* firstLine);
int Get_UpperBound_FontSize_Index(int height);
int Get_UpperBound_FontSize_Index1(int height);
// 1 when the page is one short line with a giant character.
int Check_Unreasonable_Line(const PageParam* page, const bListNode* firstLine);

// The largest line height (vertical groups: line width) that keeps every line of the group inside the
// bounds, or -1 when even twice the bound does not reach them for the longest line.
int GetMaxWH_By_Boundary(PageParam* page, int W, int Hb, bListNode* group, point_type* points, int exact);
// Fills the grid fields of `info` for characters of class height S; 0, or 254.
int16_t CountGridSize(PageParam* page, bListNode* group, int S, int W, int Hb, point_type* points,
                      FontSizeInfo* info);

// Lays the group's first line on a grid of cells cw x ch; later lines stay.
void PushLine2Grid(PageParam* page, bListNode* group, int cw, int ch, point_type* points);
void PushChar2Grid_Horizontal(PageParam* page, bListNode* c, int keep, int centre, int lowest, int cellW,
                              int cellH, int lineCentre, point_type* points);
void PushChar2Grid_Vertical(PageParam* page, bListNode* c, int keep, int centre, int lowest, int cellW,
                            int cellH, int lineCentre, point_type* points);

// Scales every line of the group uniformly towards target / reference size within the bounds; 0.
int16_t NormalzedLineInk_Grid(PageParam* page, int target, int refW, int refH, int W, int Hb,
                              bListNode* group, point_type* points, int exact);
// Scales one line's points by s, keeping its upper-left corner.
void NormalizedLineByGrid(PageParam* page, bListNode* line, point_type* points, int turned, float s);

HWR_NAMESPACE_END

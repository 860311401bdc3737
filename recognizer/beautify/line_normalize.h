// Bringing handwritten lines to one size inside a writing area: scaling a line's or a character's ink
// in one coordinate to a target extent, testing whether a line so scaled would leave the area (and
// lowering the target until it fits), the page loop over a group's lines, and three line tools. Every
// operation edits the caller's point list in place and rewrites the tree's rectangles. Both builds.
#pragma once

#include "lines/segment.h"

HWR_NAMESPACE_BEGIN

void NormalizedLineByHeight(PageParam* page, bListNode* line, point_type* points, int target, int turned);
void NormalizedLineByWidth(PageParam* page, bListNode* line, point_type* points, int target, int turned);

void NormalizedLineByHeight_CharBased_HorizontalLine(PageParam* page, bListNode* character,
                                                     point_type* points, int target, int centre);
void NormalizedLineByWidth_CharBased_HorizontalLine(PageParam* page, bListNode* character, point_type* points,
                                                    int target, int centre);
void NormalizedLineByWidth_CharBased_VerticalLine(PageParam* page, bListNode* character, point_type* points,
                                                  int target, int centre);
void NormalizedLineByHeight_CharBased_VerticalLine(PageParam* page, bListNode* character, point_type* points,
                                                   int target, int centre);

// 1 when the target was lowered so that the line fits below `bound` (exact: by mapping its points).
int32_t Check_Horizontal_Boundary(PageParam* page, bListNode* line, int bound, point_type* points,
                                  int16_t* target, int turned, int exact);
int32_t Check_Vertical_Boundary(PageParam* page, bListNode* line, int bound, point_type* points,
                                int16_t* target, int turned, int exact);
int32_t Check_Exceed_Boundary_Horizontal(PageParam* page, point_type* points, bListNode* first, int centre,
                                         int spread, int mean, unsigned half, int16_t* target, int bound,
                                         int lo, int exact);
int32_t Check_Exceed_Boundary_Vertical(PageParam* page, point_type* points, bListNode* first, int centre,
                                       int spread, int mean, unsigned half, int16_t* target, int bound,
                                       int lo, int exact);

// Brings every line of the group to the font height within the width and height bounds; 0.
int16_t NormalzedLineInk(PageParam* page, int widthBound, int heightBound, int fontHeight, bListNode* group,
                         point_type* points, int exact);

int16_t Adjust_Line_Gap(PageParam* page, int turned, bListNode* line, point_type* points, float factor);
void ShiftLine(PageParam* page, bListNode* line, point_type* points, int dx, int dy, int turned);
int CheckLineOverlap(PageParam* page, const bListNode* a, const bListNode* b, int turned);

HWR_NAMESPACE_END

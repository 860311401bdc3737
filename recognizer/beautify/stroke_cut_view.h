// The cutting of a line's strokes over the segmentation memory, as the word normalisation sees it:
// a view with no types of the word segmentation's records, so that the page side can include it.
#pragma once

#include <hwrkernel/hwr_types.h>

#include <cstdint>

#include "build.h"

HWR_NAMESPACE_BEGIN

// The view of the segmentation memory that cuts the strokes of one line: its step list, crossing
// scratch and bitmap, and one cut record per stroke of the line.
struct WordInkParam {
    HWRData* handle;
    void* segments;
    void* pointScratch;
    void* bitmap;
    void* records;
    int16_t strokeCount;
    int32_t recordCapacity;  // cut records the memory has room for
    int16_t limits[2];       // 80 and 41
    int32_t mode;            // 0x10000
};

// Sets the view up for n strokes; 0, or -1 without a handle or when the memory has no room for n + 1
// records.
int SetParam_Pellam(WordInkParam* param, HWRData* handle, int n);
// Cut and turning points of the stroke held in the engine's single-stroke buffer into record `stroke`.
// previous: the points of the stroke before it in the line (ended by its end mark), null for the line's
// first stroke. The number of cut positions.
int16_t GetStrokeCutPos_Pellam(WordInkParam* param, int stroke, const point_type* previous);

// The cut and turning points of a stroke's record (point indexes within the stroke), at most 32 each.
inline constexpr int kStrokeCutMax = 32;
struct StrokeCutPoints {
    int16_t cutCount, turnCount;
    int16_t cutPoint[kStrokeCutMax], cutKind[kStrokeCutMax];
    int16_t turnPoint[kStrokeCutMax], turnKind[kStrokeCutMax];
};
void GetStrokeCutPoints(const WordInkParam* param, int stroke, StrokeCutPoints* out);
// Orders (point index, x, y) triples by point index.
int QSortCompare_CutPoint(const void* a, const void* b);

HWR_NAMESPACE_END

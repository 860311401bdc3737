// Working records of the document analysis shared by its stages: the page over the resampled ink, the
// per-stroke information and attributes, corner entries, and the functions the stages call each other by.
#pragma once

#include <hwrkernel/doc_analysis.h>

#include <cstdint>

#include "build.h"
#include "kernel/common/ink_tree.h"

HWR_NAMESPACE_BEGIN

inline constexpr int kMaxStrokePoints = 2047;  // points of one stroke, its end mark not counted
inline constexpr int kMaxAnalysisStrokes = 15000;
inline constexpr int kMaxCorners = 256;

// Stroke attributes, one int16 per stroke, changed by every stage.
enum StrokeAttribute : int16_t {
    kAttrNone = 0,
    kAttrText = 1,
    kAttrTableFrame = 2,
    kAttrInCell = 3,
    kAttrShape = 4,
    kAttrInShape = 7,
    kAttrFree = 8,
};

struct StrokeInfo {
    int32_t rect[4];   // smallest x, smallest y, largest x, largest y
    int32_t lineFlag;  // the stroke is straight; set by the shapes stage
};

struct AnalysisPage {
    point_type* points;  // resampled list: strokes end with (-1,-1), the last with (-1,0)
    int32_t* strokeEnd;  // per stroke: the index just past its end mark
    StrokeInfo* strokeInfo;
    int32_t ink[4];  // smallest x, smallest y, largest x, largest y over all points
    bList tree;
    int16_t strokeCount;
    int16_t typicalWidth, typicalHeight, typicalSpacing;
    point_type current[kMaxStrokePoints + 1];  // one stroke and its end mark, from GetStrokeInfo
};

// A turning point of one stroke: its index in the stroke, and its position.
struct Corner {
    int16_t index, x, y;
};

// A corner of a stroke of a shape group.
struct GroupCorner {
    int16_t stroke, index, x, y;
};

// Distance of two points: the square root of the single-precision sum of squares, truncated.
int16_t PointDistance(int x1, int y1, int x2, int y2);

// Resampling and stroke access.
int32_t ReSample_Ink(const point_type* points, point_type* out, int32_t capacity);
int16_t DoReSample(const point_type* stroke, point_type* out, const int32_t rect[4], int32_t* index,
                   int32_t capacity);
// The points ReSample_Ink writes for `points` (end marks included), or -1 for a stroke it refuses.
int32_t ReSampledSize(const point_type* points);
int16_t GetStrokeInfo(AnalysisPage* page, int stroke);

// Corners and line tests.
int16_t GetCorners(const AnalysisPage* page, int stroke, const point_type* points, Corner* corners, int n,
                   bool polyline);
int16_t Post_Process_Corners(const AnalysisPage* page, int stroke, const point_type* points, Corner* corners,
                             const int16_t* windows, int count, int n, bool polyline);
int IsLine(const AnalysisPage* page, const point_type* points, const Corner& a, const Corner& b);
int HalfWay_Corner(const int16_t* windows, int a, int b);
int IsNearCorners(const Corner& a, const Corner& b, int limit);
int RemoveCorner(Corner* corners, int count);
int DetectPolyLine(const AnalysisPage* page, int stroke, const point_type* points, int n);
void Remove_Stk_End_Corners(GroupCorner* corners, int count, const bListNode* group, int strokeCount);
int QSortCompare(const void* a, const void* b);
int QSortCompare_Corner(const void* a, const void* b);
int QSortCompare_Vertice(const void* a, const void* b);
int Check_DirRotation(int a, int b);

// Shape connections and the rectangle inside a shape.
void UnderStanding_ShapeObject(const AnalysisPage* page, AnalysisResult* result);
int GetNearestShape(point_type point, const AnalysisPage* page, const AnalysisResult* result,
                    const uint8_t* marks, int32_t* distance);
point_type GetInterSectionPoint(point_type point, int shape, const AnalysisResult* result);
void ExtractShapeSectionRect(const ShapeRecord* shape, AnalysisRect* out);

// Result records.
void FreeShape(ShapeRecord* shape);
void FreeSection(SectionRecord* section);

HWR_NAMESPACE_END

// Working records of the document analysis shared by its stages: the page over the resampled ink, the
// per-stroke information and attributes, corner entries, and the functions the stages call each other by.
#pragma once

#include <hwrkernel/doc_analysis.h>

#include <cstdint>

#include "beautify/stroke_measures.h"
#include "build.h"
#include "kernel/common/ink_tree.h"

namespace hwr {
extern uint16_t wProgress;
extern uint16_t wProgress_Remaing;
}  // namespace hwr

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
inline int16_t PointDistance(int x1, int y1, int x2, int y2) {
    return Euclidean_Distance(x1, x2, y1, y2);
}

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
// Where the line through a and b meets the circle on its larger-x side (the point of the line nearest the
// centre when it misses the circle).
point_type GetPoint(int cx, int cy, int radius, point_type a, point_type b);

// The analysis tree: a top node, its stroke groups, one node per stroke under each group. Node
// rectangles here are in the point frame: left, top = smallest x, y; right, bottom = largest.
inline int GroupCode(const bListNode* group) {
    return static_cast<int>(group->key & 0xF);
}
inline void SetGroupCode(bListNode* group, int code) {
    group->key = (group->key & ~0xFu) | static_cast<uint32_t>(code);
}
inline int StrokeOf(const bListNode* node) {
    return static_cast<int>(node->key);
}
int ChildCount(const bListNode* node);  // the line utilities' count of children
// A stroke node for `stroke` appended to the group; null when the pool is used up.
bListNode* AddStrokeNode(AnalysisPage* page, bListNode* group, int stroke);
// Unlinks the node and puts it last (or first) among the target's children.
void MoveStrokeNode(bListNode* node, bListNode* target, bool first);
void ChangeLine_Pellam(bListNode* source, bListNode* node, bListNode* target);
void SortCharacter_By_StrokeIndex(bListNode* group);
void BuildGroupRect(AnalysisPage* page);
void SetNodeRect(bListNode* node, const int32_t rect[4]);

// Shape classification.
int16_t FindCornerPoints(AnalysisPage* page, bool text, int imposed, const point_type* points,
                         int16_t* attributes, AnalysisResult* result, const AnalysisInk* ink);
int DecideShapeType(AnalysisPage* page, int imposed, const GroupCorner* listA, const GroupCorner* listB,
                    bListNode* group, int strokeCount, int nA, int nB, int big, int* itemCount,
                    Corner* items);
int IsCloseShape1(const AnalysisPage* page, const int* strokes, int t);
int16_t Confirm_Circle_or_Ellipse(AnalysisPage* page, const GroupCorner* listA, ShapeRecord* shape,
                                  const bListNode* group, int nA, bool imposed);
void Sort_PolyGon_Vertices(const AnalysisPage* page, const bListNode* group, GroupCorner* corners, int count);
// Orders vertices by the direction from the box's centre to them.
void Sort_PolyGon_Vertices_ByDir(const int32_t box[4], GroupCorner* vertices, int count);
// Copies of the caller's stroke entries; null when count is 0 or memory fails (check count).
StrokeRef* CopyStrokeRefs(const AnalysisInk* ink, const int* strokes, int count);

// Stroke grouping and the shapes stage.
bool SetStrokeAvgInfo(AnalysisPage* page, const int16_t* attributes);
int16_t Process_Shape_Object(AnalysisPage* page, int imposed, bool text, int16_t* attributes,
                             const AnalysisInk* ink, AnalysisResult* result, const point_type* points,
                             bool big, AnalysisProgress progress);
int16_t DistinguishShapeandText(AnalysisPage* page, int imposed, const int16_t* attributes,
                                const AnalysisResult* result, bool big);
bool DetectCloseShape(AnalysisPage* page, int stroke, int n, int* before, int* after, bool big,
                      const int16_t* attributes);
int16_t MergeGroup(AnalysisPage* page, int a, int b, int s, bool big);
int16_t GetGroupEntropy(AnalysisPage* page, int imposed, int a, int b, const AnalysisResult* result,
                        bool big);
int Is_Stroke_Cover_By_CloseShape(const AnalysisPage* page, const bListNode* group, const bListNode* closed);
// 1 when more than 85 % of the stroke's points lie in the rectangle (widened by a twentieth of its width at
// each side, narrowed by a twentieth of its height at top and bottom) and its ends lie near each other.
int Is_LostStroke_Cover_By_CloseShape(const AnalysisPage* page, int stroke, const int32_t rect[4]);
void RemoveErrorShape(AnalysisPage* page);
int CoverByTable(const AnalysisPage* page, const bListNode* group, const TableRecord* tables, int count);
int Check_StrokeRect_Overlap(const AnalysisPage* page, const bListNode* group);
void SetStrokeAttr(AnalysisPage* page, int16_t* attributes);
// The stroke's first and last point and its path length over the resampled list.
point_type StrokeFirst(const AnalysisPage* page, int stroke);
point_type StrokeLast(const AnalysisPage* page, int stroke);
int32_t StrokePath(const AnalysisPage* page, int stroke);

// The text stage.
int16_t Process_Section_Object(HWRData* handle, AnalysisPage* page, bool tables, bool shapes,
                               const AnalysisInk* ink, const point_type* copied, point_type* scratch,
                               int16_t* attributes, AnalysisResult* result, int32_t scratchCapacity,
                               AnalysisProgress progress);
int32_t Make_Text_Stroke_RawData(const point_type* copied, point_type* out, const int16_t* attributes,
                                 int strokeCount);
void Get_Text_Stroke_Index(const int16_t* attributes, int strokeCount, int16_t* map);
int16_t Make_Stroke_Sections(const AnalysisInk* ink, const int16_t* lines, int32_t length,
                             AnalysisResult* result, const int16_t* map, int textCount, int16_t* attributes);
void Get_Free_Strokes(AnalysisPage* page, int16_t* attributes);
bool PostProcess_FreeStrokes(const AnalysisPage* page, const int16_t* lines, int32_t length,
                             const int16_t* map, int textCount, int16_t* attributes);
bool Filter_ErrorShapeandFreeStroke(AnalysisPage* page, AnalysisResult* result, const int16_t* lines,
                                    int32_t length, int16_t* attributes);
void DeleteShapeByIndex(AnalysisResult* result, int index);

// One line of a line list of the page segmentation, read within the list's length.
struct TextLine {
    int16_t orientation;
    int16_t rect[4];
    int16_t count;
    const int16_t* strokes;
};
// Calls `visit` for each line that lies within the list; stroke numbers of `textCount` or more end the walk.
template <typename Visit>
void ForEachTextLine(const int16_t* lines, int32_t length, int textCount, Visit visit) {
    if (lines == nullptr || length < 1) return;
    int32_t at = 1;
    for (int k = 0; k < lines[0] && at + 6 <= length; ++k) {
        TextLine line{lines[at],
                      {lines[at + 1], lines[at + 2], lines[at + 3], lines[at + 4]},
                      lines[at + 5],
                      lines + at + 6};
        if (line.count < 0 || at + 6 + line.count > length) return;
        for (int i = 0; i < line.count; ++i)
            if (line.strokes[i] < 0 || line.strokes[i] >= textCount) return;
        visit(line);
        at += 6 + line.count;
    }
}

// One block of a line list: its rectangle and the caller's entries of its strokes (through `map`); false
// when memory fails.
bool FillSection(const AnalysisInk* ink, const TextLine& line, const int16_t* map, SectionRecord& block);

// The tables stage.
// The page unit of a rectangle: the square root of its area over 262,144.
int GetScale(const AnalysisRect& rect);
int16_t Process_Table_Object(AnalysisPage* page, int16_t* attributes, const AnalysisInk* ink,
                             AnalysisResult* result, bool text, bool shapes, AnalysisProgress progress);

// Progress of the analysis, shared by both builds: the value reached and the share of one stage.
void AdvanceProgress(AnalysisProgress progress, int step);

// Result records.
void FreeShape(ShapeRecord* shape);
void FreeSection(SectionRecord* section);

HWR_NAMESPACE_END

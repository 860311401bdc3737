// Document analysis of free handwriting, both kernel builds: the input ink, the result record with its
// text lines, shapes, tables and free strokes, and the entries that fill, release and read it. Every
// StrokeRef in a result is a copy of the caller's entry, so it points into the caller's point arrays.
#pragma once

#include "hwr_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct AnalysisRect {
    int32_t left, top, right, bottom;
} AnalysisRect;

// One stroke of the caller's ink: count points (x, y, y growing downward).
typedef struct StrokeRef {
    int16_t count;
    const point_type* points;
} StrokeRef;

typedef struct AnalysisInk {
    AnalysisRect rect;    // not read by the analysis
    int16_t strokeCount;  // 1 .. 15,000
    const StrokeRef* strokes;
} AnalysisInk;

// A text line of the page, or the text written inside a shape or a table cell.
typedef struct SectionRecord {
    AnalysisRect rect;
    int16_t strokeCount;
    StrokeRef* strokes;
    int16_t orientation;  // 4096 horizontal line, 8192 vertical line, 0 inside shapes and cells
    int32_t lineFlag;     // 1 for text lines of the page
} SectionRecord;

enum ShapeKind {
    ShapeKindPolyline = 16,
    ShapeKindPolygon = 32,
    ShapeKindEllipse = 48,
    ShapeKindArrowToStart = 64,
    ShapeKindArrowToEnd = 80,
    ShapeKindDoubleArrow = 96,
    ShapeKindSquare = 112,
    ShapeKindRectangle = 128,
    ShapeKindDiamond = 144,
    ShapeKindParallelogram = 160,
    ShapeKindTriangle = 176
};

typedef struct ShapeRecord {
    AnalysisRect rect;
    int32_t kind;  // a ShapeKind
    int16_t vertexCount;
    point_type* vertices;
    int16_t strokeCount;
    StrokeRef* strokes;
    int16_t textCount;  // 0 or 1
    SectionRecord* texts;
} ShapeRecord;

typedef struct TableLine {
    int16_t x1, y1, x2, y2;
} TableLine;

typedef struct CellRecord {
    AnalysisRect rect;            // one unit larger than the cell on each side
    int16_t leftLine, rightLine;  // indexes into the table's vertical lines
    int16_t topLine, bottomLine;  // indexes into the table's horizontal lines
    int16_t textCount;            // 0 or 1
    SectionRecord* texts;
} CellRecord;

typedef struct TableRecord {
    AnalysisRect strokeRect;
    AnalysisRect tableRect;
    int16_t vlineCount;
    TableLine* vlines;
    int16_t hlineCount;
    TableLine* hlines;
    int16_t frameCount;
    StrokeRef* frameStrokes;
    int16_t cellCount;
    CellRecord* cells;
} TableRecord;

typedef struct AnalysisResult {
    int16_t freeCount;
    StrokeRef* freeStrokes;
    int16_t lineCount;
    SectionRecord* lines;
    int16_t shapeCount;
    ShapeRecord* shapes;
    int16_t tableCount;
    TableRecord* tables;
} AnalysisResult;

// Mode bits of the analysis: text lines, tables, shapes, and a shape kind to impose in 0xF0.
enum {
    HWR_ANALYSIS_TEXT = 1,
    HWR_ANALYSIS_TABLES = 2,
    HWR_ANALYSIS_SHAPES = 4,
    HWR_ANALYSIS_KIND_MASK = 0xF0
};

// Status of a failed analysis.
#define HWR_ANALYSIS_FAILED 253

typedef void (*AnalysisProgress)(unsigned long percent);

// Analyses the page's ink into the result (all zero on entry): 0, or 253 when the ink is refused (nothing
// is written) or a stage fails (what the stages stored until then stays; release the result either way).
// The handle is used by the text stage only.
uint16_t QZHWRDocAnalysis(HWRData* handle, const AnalysisInk* ink, uint32_t mode, AnalysisResult* result,
                          AnalysisProgress progress);
uint16_t QZHWRDocAnalysis_eng(HWRData* handle, const AnalysisInk* ink, uint32_t mode, AnalysisResult* result,
                              AnalysisProgress progress);

// Releases everything a call put into the result; safe on a zeroed record and when called twice.
void QZHWRFreeAnalysisResult(AnalysisResult* result);
void QZHWRFreeAnalysisResult_eng(AnalysisResult* result);

// The rectangle for text inside a closed shape; all zero for open kinds.
AnalysisRect QZHWR_SectionRect_Inside_Shape(const ShapeRecord* shape);
AnalysisRect QZHWR_SectionRect_Inside_Shape_eng(const ShapeRecord* shape);

#ifdef __cplusplus
}  // extern "C"
#endif

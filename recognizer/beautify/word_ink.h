// The tools of word-ink normalisation: stroke cut positions over the segmentation memory, turning
// points, fitted half lines and baselines, turning, moving and squeezing words, and the small-mark tests.
// Both kernel builds.
#pragma once

#include "beautify/stroke_cut_view.h"
#include "beautify/stroke_measures.h"
#include "lines/segment.h"

HWR_NAMESPACE_BEGIN

// A turning point of a stroke: kind 1 the top, 2 the bottom of a downward run; x, y in the point frame.
struct StrokeTurnPoint {
    int16_t kind;
    int16_t word;          // in the line, from 0
    int16_t sentenceWord;  // English build: in the sentence
    int16_t stroke;        // English build: the stroke index
    int32_t valid;
    int16_t x, y;
};
static_assert(sizeof(StrokeTurnPoint) == 16, "one turning point is eight 16-bit words");

// A fitted line over a node's width; kind 1 half line, 2 baseline.
struct GuideLine {
    int16_t x0, y0, x1, y1, kind;
};

struct WordBaseline {
    double intercept, slope, angle;
    int16_t base, half, length, points;
    int32_t borrowed, rotated;
};

struct WordInkInfo {
    GuideLine* lines;
    StrokeTurnPoint* points;
};
void FreeCutInfo(WordInkInfo* info);

// Fits the half line and the baseline over the n turning points (those of `word` when perWord);
// writes them at lines[*count] on and bumps *count; baselines[word] receives the baseline fit.
// 0, or 254 without memory.
int16_t FindBaseLine_By_LinearRegression(PageParam* page, bListNode* node, WordInkInfo* info, int16_t* count,
                                         point_type* points, int word, int n, WordBaseline* baselines,
                                         int steady, int italic, int perWord);
// Angle of a segment in degrees, -90 .. 90, positive running down to the right.
double GerDir(int x0, int y0, int x1, int y1);
// Turns the word's points about its centre by `angle` degrees, in the sense `positive`, holding them in
// the page's ink; p0 and p1 are turned the same way without limits; the word's rectangle follows.
void Rotate_StrokeRawData(PageParam* page, bListNode* word, point_type* points, point_type* p0,
                          point_type* p1, int positive, double angle);
// Moves the node's points by (dx, dy); stores and returns its new rectangle.
TreeRect ShiftChar(PageParam* page, bListNode* node, point_type* points, int dx, int dy, int vertical);
// Squeezes ascenders and descenders of the line's words to one x-height.
void Scaling_By_BaseLine(PageParam* page, bListNode* line, point_type* points, int base, int half,
                         int imbalance);
int IsSpecialSymobol(PageParam* page, bListNode* word, int avgH, int avgW, int half, int base, int distance,
                     float halfSlope, float baseSlope);
int IsLastCharSymbol_Without_RecogResult(PageParam* page, bListNode* word);
// A node's recognition result: its count and codes (count <= 0: no letters).
struct NodeResult {
    int16_t count;
    const uint16_t* codes;
};
int IsLastCharSymbol(const NodeResult* result);

#if HWR_IS_ENGLISH
// Turns the recorded turning points of sentence word `wordNumber` the same way.
void Rotate_UpPoint_eng(PageParam* page, bListNode* word, int16_t* upDownPoints, int wordNumber, int positive,
                        double angle);
#endif

HWR_NAMESPACE_END

// Whether two strokes cross, touch or stay apart: both are scaled into one 64 x 64 frame, drawn into a
// bitmap with one bit per stroke, and the cells where they meet are judged by the directions of the two
// strokes' arms there. Results: 64 crossing, 32 touching, 16 apart, 0 for invalid arguments.
#pragma once

#include "setup/setup.h"

HWR_NAMESPACE_BEGIN

inline constexpr int kCrossFrame = 64;
inline constexpr int kCrossCross = 64;
inline constexpr int kCrossTouch = 32;
inline constexpr int kCrossApart = 16;

// A candidate meeting point of the scan.
struct CrossPoint {
    int32_t x, y;
    int32_t kind;  // 1 both strokes in the cell, 2 A in the cell and B beside it, 4 the reverse
    int32_t sumX, sumY, count;
    int32_t confirmed;
};
inline constexpr int kMaxCrossPoints = 10;

// Scales a list of strokes (ended by x = -1, the list by (-1, 0)) in place so that its larger side spans
// `size`, one factor for both axes. Returns the factor.
float SimpleNormalization(point_type* points, int size);
// Clears the 64 x 64 bitmap and draws stroke s of the list with bit s (mod 32). -1 when a point lies
// outside 0..63 (the strokes drawn before it stay), else 0.
int BuildBitmap2(const point_type* points, uint32_t* bitmap);
void plot(int x, int y, uint32_t bit, uint32_t* bitmap);
void line(int x0, int y0, int x1, int y1, uint32_t bit, uint32_t* bitmap);
int AddCrossPoint(CrossPoint* list, int n, int x, int y, int kind);
// Index of the point of a stroke list (ended by x = -1) nearest to (x, y); -1 for an empty list.
int FindNearest2(const point_type* points, int x, int y);
int FindNearest3(const point_type* points, int x, int y);
int TestIfInRect(int x0, int y0, int x1, int y1, int px, int py);
// Index of the point between `from` and `limit` (walking by step) farthest from the line a-b, or -1.
int FindFarest3(const point_type* points, int from, point_type a, point_type b, int step, int limit,
                int factor);
int FindFarest2(const point_type* points, int index, int step);
int DeterminePointToLine(int x0, int y0, int x1, int y1, int px, int py);
// bitA, bitB: bit numbers of the strokes; firstB, lastB: stroke B's end points (stroke A's are not read).
int ScanBitmapForTouchAndCross2(const uint32_t* bitmap, int bitA, point_type firstA, point_type lastA,
                                int bitB, point_type firstB, point_type lastB, const point_type* pointsA,
                                const point_type* pointsB, int pathLength, int armBase, int factorA,
                                int factorB);
// Two whole strokes of the handle's raw point buffer.
int16_t DetectStrokesCross(HWRData* handle, int a, int b);
int ScanBitmapLeading(const uint32_t* bitmap, int* column);
// Moves the first stroke of an n-entry list, without a short lead-in, to out; returns the entries moved,
// or -1 when nothing was done.
int RemoveLeadingFrom1stStroke(EngineState& st, const point_type* points, point_type* out, int n);

// The summed segment length of a stroke list up to its first end mark, and its larger side.
int StrokePathLength(const point_type* points);
int StrokeLargerSide(const point_type* points);

HWR_NAMESPACE_END

// The cursive stages of the word recogniser: stroke cut positions, segment geometry, stroke shape
// primitives, cursive and deferred-stroke character recognition, deferred strokes and the cutting of a
// word's strokes into its ordered segment list.
#pragma once

#include "cut_patterns.h"
#include "word_bridge.h"

HWR_NAMESPACE_BEGIN

// Stroke cut positions (stroke_cuts.cpp).
int16_t GetStrokeCutPos(WordSegParam& param, int stroke);
// Cuts and turns of the stroke held in the single-stroke buffer into `info`. The lead-in test reads the
// stroke before it from the box records (previousFromBoxes) or takes its points (ended by an end mark;
// null: no stroke before it); tails: whether cuts that only split off a tail are dropped.
int16_t CutStrokeInBuffer(WordSegParam& param, int stroke, StrokeCutInfo& info, bool previousFromBoxes,
                          const point_type* previous, bool tails);
// Crossing result of two point runs given directly (at most count points each, up to an end mark).
int DetectPointsCross_Pellam(WordSegParam& param, const point_type* a, int countA, const point_type* b,
                             int countB);
// The steps of a stroke list into the work area's step array; stepCount and totalLength written.
PointInfo* GetPointInfoAry(WordSegParam& param, const point_type* points, int unused, int* stepCount,
                           int* totalLength);
// Box of the end points of steps first..last in the single-stroke buffer (a negative index: point 0).
int GetPointBoundBox(WordSegParam& param, const PointInfo* steps, int first, int last, int16_t box[4]);
int isTurnPoint(const point_type* points, const PointInfo* steps, int refDir, int at, int until,
                int maskBefore, int maskAfter);
// Crossing result of points firstA..lastA of stroke A and firstB..lastB of stroke B (64, 32, 16 or 0).
int DetectPointsCross(WordSegParam& param, int strokeA, int firstA, int lastA, int strokeB, int firstB,
                      int scale, int lastB);

// Segment geometry (segment_geometry.cpp).
int GetSegmentBoundBox(WordSegParam& param, int stroke, int first, int count, int16_t box[4]);
int GetSegmentStartEnd(WordSegParam& param, int stroke, int first, int count, int16_t out[4]);
int get_segment_data(WordSegParam& param, int first, int count);
int DetectSegmentsCross(WordSegParam& param, int strokeA, int firstA, int countA, int strokeB, int firstB,
                        int countB);
int DetectStrokesCrossS(WordSegParam& param, int strokeA, int strokeB);

// Stroke shape primitives (stroke_shapes.cpp).
struct TurnEntry {
    int16_t type, stroke, point, piece;
};
struct LinePiece {
    int16_t left, top, right, bottom;
    int16_t startX, startY, endX, endY;
    int16_t startPoint, endPoint;
    int16_t dir;  // 65 and above: merged descending pieces
    int16_t rise;
    int16_t stroke, firstPiece, lastPiece;
    int16_t spare;
};
inline constexpr int kMaxLinePieces = 30;
inline constexpr int kTurnTypeCounters = 20;
// Shape class bits of a one-segment stroke: 3 mark, 4 bar, 8 slash.
int GetStrokeAttr(WordSegParam& param, int stroke);
int GetSegmentTypeSeq(WordSegParam& param, int stroke, int piece, int16_t counters[kTurnTypeCounters],
                      TurnEntry* list);
int GetLineSegment(WordSegParam& param, int stroke, int piece, const TurnEntry* turns, int turnCount,
                   LinePiece* out);
// The straight pieces of stroke points from..runEnd between the given turns (of that stroke): the first
// piece ends at the first turn, or at firstEnd when there is none; the last ends at runEnd (clamped to the
// stroke's last point).
int GetLinePieces(WordSegParam& param, int stroke, int from, int firstEnd, int runEnd, const TurnEntry* turns,
                  int turnCount, LinePiece* out);
void GetBox(const point_type* points, int first, int last, LinePiece& piece);
int GetTD_Segment(const LinePiece* pieces, int count, LinePiece* out);
void get_pt_x(const point_type* points, const LinePiece& piece, int mode, int y, int16_t* x);
int isBackSearchPatternExist(WordSegParam& param, int stroke, int firstPiece, int pieceCount, int from,
                             int to, int type);

// Cursive character recognition (cursive_recognition.cpp). The result is the CursiveResult in recogResult:
// box, candidate count n, n groups (code, variant, distance, record index; a -2 code followed by up to
// five codes and a 0).
int16_t* RecognizeCursive(WordSegParam& param, int first, int count);
int RecognizeChar(HWRData* handle, const point_type* points, SegBlock* out);
// Merges kept candidates, in order, into the engine's list: each goes before the first entry that is
// strictly worse; an identical entry (code, variant, record) at or after that place makes room for it,
// one before it leaves the list as it is. The list grows up to `capacity`.
void MergeKeptCandidates(EngineState& st, const CandidateEntry* kept, int keptCount, int capacity);

// Deferred-stroke characters (defer_char.cpp).
void get_defer_segment_data(WordSegParam& param, int target, int piece, int stroke);
int RecognizeDeferChar(WordSegParam& param, int target, int piece, int stroke, int kind, SegBlock* out);

// Deferred strokes (deferred_strokes.cpp).
int FindDeferStroke(WordSegParam& param, int first, int last);

// Cursive segmentation and leading ink (cursive_segmentation.cpp, leading_ink.cpp).
int SegmentCursiveStroke(WordSegParam& param, int first, int last);
// The segment count of the word's strokes cut so far (set in param); -1 when it overflows the list.
int CountCutSegments(WordSegParam& param);
int ResortSegmentOrder(WordSegParam& param, int first, int last, int oldCount);
int GetLeadingIndex(WordSegParam& param, const point_type* points);
int GetDelLeadingInk(WordSegParam& param, point_type* points);
int GetVerLineBegX(WordSegParam& param, int stroke, int piece);
#if HWR_IS_ENGLISH
// The height band that holds the middle four fifths of the word's ink (by length), 0 without ink.
int WordInkBand(WordSegParam& param);
// The height of the word's small letters: its middle zone between the writing lines, or without them a
// share of its ink band; 0 when neither is known.
int WordSmallLetterHeight(WordSegParam& param);
#endif

HWR_NAMESPACE_END

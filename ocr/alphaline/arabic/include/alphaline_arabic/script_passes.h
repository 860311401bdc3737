// The Arabic script passes that run between component extraction and classification, in pipeline order:
// line measures, baseline tracing, joint splitting and gap markers, letter cutting, mark ordering, shape
// descriptors, mark attachment, letter merging and the glyph bitmaps. `line` is the record whose members
// are the line's components, sorted by left edge when the chain starts. A pass that returns false ran out
// of pool records or memory, and the pipeline gives the line up.
#pragma once

#include <cstdint>

#include "alphaline_arabic/arabic_records.h"

namespace alphaline::arabic {

// Line measures.
void SeparateBodiesAndMarks(ComponentRecord* line);
// Fills the bodies' top and bottom profiles; false only when a profile array cannot be allocated.
bool EstimateStrokeWidth(ComponentRecord* line, const LabelMap& labels, std::int32_t* strokeWidth);
bool EstimateAscenderHeights(ComponentRecord* line, const LabelMap& labels, std::int32_t strokeWidth,
                             std::int32_t* ascenderHeight, std::int32_t* toothHeight);
// Removes every component (body or mark) whose longer side is at most three fifths of the stroke width,
// with its pixels in the label map: scanner noise, not ink of a letter or its dots. A line less than four
// stroke widths high keeps everything. True when any went.
bool DropSpecks(ComponentPool* pool, ComponentRecord* line, LabelMap& labels, std::int32_t strokeWidth);
void EstimateDotSize(ComponentRecord* line, std::int32_t* dotWidth, std::int32_t* dotHeight,
                     std::int32_t strokeWidth);
std::int32_t EstimateTallLetterHeight(ComponentRecord* line, std::int32_t ascenderHeight,
                                      std::int32_t dotHeight);

// Baseline tracing: every body gets its baselineRow; false only when an array cannot be allocated.
bool TraceBodyBaselines(ComponentRecord* line, const LabelMap& labels, std::int32_t strokeWidth);

// Joint splitting, gap markers and mark order.
bool SplitAtBaselineJoints(ComponentPool* pool, ComponentRecord* line, LabelMap& labels,
                           std::int32_t strokeWidth);
bool InsertGapMarkers(ComponentPool* pool, ComponentRecord* line);
void OrderMarksAmongBodies(ComponentRecord* line);

// The columns first..last of a body as a new body between `previous` and `next`, with its own copies of
// the per-column arrays and its rows taken from them; null when out of records or memory.
ComponentRecord* SplitBodyColumns(ComponentPool* pool, ComponentRecord* line, ComponentRecord* body,
                                  int first, int last, ComponentRecord* previous, ComponentRecord* next);

// Letter cutting: every body is replaced by its letters with their joining forms.
bool SplitConnectedLetters(ComponentPool* pool, ComponentRecord* line, const LabelMap& labels,
                           const LineMeasures& measures);
// A reh that the cutting left joined to the letter before it at a word part's left end (its columns
// skipped as the word part's tail) becomes a final letter of its own; false when a piece cannot be had.
bool SplitJoinedReh(ComponentPool* pool, ComponentRecord* line, const LineMeasures& measures);

// Shape descriptors of every body (mean baseline, stroke flags, aspect, two-stroke crossings, tail and
// hook).
void DescribeBodyShapes(ComponentRecord* line, const LabelMap& labels, std::int32_t strokeWidth,
                        std::int32_t ascenderHeight);
// The rows (direction 0) or columns (direction 1) of `box` in which the body's label shows `need` runs.
int CountCrossingLines(const ComponentRecord* body, const LabelMap& labels, Box box, int direction, int need);

// Mark attachment: every mark joins the nearer body's chain (dot-sized bodies beside a letter become its
// marks); bodies and marks at impossible sizes or heights go; a right body's overhang under its left
// neighbour becomes that neighbour's mark; the marks are regrouped by side; and after the glyphs are cut
// the mark records leave the line (they stay readable through the chains until the pool is freed).
void AttachMarksToBodies(ComponentRecord* line, std::int32_t strokeWidth, std::int32_t halfDotSize);
bool FilterAttachedMarks(ComponentPool* pool, ComponentRecord* line, std::int32_t strokeWidth,
                         std::int32_t tallLetterHeight, std::int32_t halfDotSize);
// Removes `*body` with the gap markers beside it, mends its neighbours' joining forms and puts one marker
// with `box`'s rows between them; `*body` becomes the next body (or null). False when the marker cannot be
// had.
bool RemoveBodyAndGaps(ComponentPool* pool, ComponentRecord* line, ComponentRecord** body, Box box);
bool CarveOverhangs(ComponentPool* pool, ComponentRecord* line, const LabelMap& labels,
                    std::int32_t dotWidth);
void RegroupMarks(ComponentRecord* line);
void RegroupMarkSide(int side, ComponentRecord* body, ComponentRecord** marks, int count);
// False when the line has no records left.
bool DropMarkRecords(ComponentPool* pool, ComponentRecord* line);

// Letter merging: every body from a's next record through b goes into a (gap markers between them are
// removed, their marks chained to a, their pixels relabelled).
void MergeBodies(ComponentPool* pool, ComponentRecord* line, LabelMap& labels, ComponentRecord* a,
                 ComponentRecord* b);
// Undoes cuts that split one letter, over a window of up to three bodies.
void JoinSplitLetters(ComponentPool* pool, ComponentRecord* line, LabelMap& labels, std::int32_t strokeWidth);
// Small raised strokes become Latin quotation marks (their class preset); two like strokes side by side
// become one body.
void DetectQuotationMarks(ComponentPool* pool, ComponentRecord* line, LabelMap& labels,
                          std::int32_t strokeWidth, std::int32_t dotWidth, std::int32_t dotHeight);
// Every body's glyph with its marks and, by joining form, columns of its connections; the box becomes the
// glyph's. False when the line has no records or a glyph cannot be allocated.
bool BuildLetterBitmaps(ComponentRecord* line, const LabelMap& labels);

// The height of a line record (its rows from the lowest to the highest).
int LineHeight(const ComponentRecord* line);

}  // namespace alphaline::arabic

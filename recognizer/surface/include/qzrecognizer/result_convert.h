// Conversion of the kernel's result buffers into result records: first into the intermediate records, then
// into a RecogResultStructEx whose units carry their own ink. Records made here are freed only by
// freeRecogResultEx. Every reader stops at the end of the buffer it is given.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hwrkernel/hwr_types.h"
#include "qzrecognizer/recog_result.h"

namespace recognizer {

// The gesture code for a recognised code that stands for a gesture (13, 8, 32, 16), else 0.
std::uint16_t filterGesture(std::uint16_t code);

// The (code, score) pair list of single-character recognition, ended by a (0, 0) pair; `out` zeroed.
void ConvertCodeArray2RecogResultStruct(const std::int16_t* pairs, std::size_t words, RecogResultStruct* out);

// The first line of an on-line-time page result (type 5); `out` zeroed.
void ConvertLineTimeRecog(const std::int16_t* page, std::size_t words, SegmentResultStruct* out);

// A page or split result (item count, items, 0) with its stroke ranges; `out` zeroed. Items beyond the
// kernel's HWR_BOUND_BOXES boxes are left out, since their ink is not known.
void SegmentResultFromItems(const std::int16_t* result, std::size_t words, const tagStructBoundBox* bound,
                            SegmentResultStruct* out);

// Records from the intermediate records and the point list they were recognised from. Nothing is written
// for an absent intermediate record.
void GetRecogResultExFormat(RecogResultStructEx** out, const RecogResultStruct* single,
                            const point_type* points, std::int32_t pointCount);
void GetRecogResultExFormat(RecogResultStructEx** out, const SegmentResultStruct* segment,
                            const point_type* points, std::int32_t pointCount);

// Fills each unit's ink. Without split indexes the record has one unit and its ink is every stroke of the
// list; with them unit i gets the strokes from splitIndex[i - 1] (0 for the first) up to splitIndex[i].
void PTTYPE2StrokesResult(RecogResultStructEx* record, const point_type* points, std::int32_t pointCount,
                          const std::uint16_t* splitIndex, std::int32_t resultCount);

void freeRecogResultEx(RecogResultStructEx* record);
void freeStrokeResult(tagStrokeResult strokes);

}  // namespace recognizer

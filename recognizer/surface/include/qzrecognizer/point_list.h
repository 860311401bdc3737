// Strokes to kernel point lists. Page format: each stroke's points then (-1, -1), and after the last stroke
// (-2, -2). Sentence format: the same without (-2, -2), the last stroke ending with (-1, 0). A point equal
// in both coordinates to its predecessor in the stroke is dropped (compared before conversion); a kept point
// is truncated toward zero and wraps into 16 bits.
#pragma once

#include <cstdint>
#include <vector>

#include "hwrkernel/hwr_types.h"
#include "qzrecognizer/kernel_entry_points.h"
#include "qzrecognizer/strokes.h"

namespace recognizer {

// Entries of the page-format list; 1 for no strokes.
std::int32_t getPointCount(const StrokeList& strokes);
// Fills getPointCount(strokes) entries.
void getPointType(point_type* out, const StrokeList& strokes);
// Entries of the sentence-format list; 0 for no strokes.
std::int32_t getPointCountUsingNewFormat(const StrokeList& strokes);
// Fills getPointCountUsingNewFormat(strokes) entries; nothing for no strokes.
void getPointTypeUsingNewFormat(point_type* out, const StrokeList& strokes);

std::vector<point_type> pageFormatList(const StrokeList& strokes);
std::vector<point_type> sentenceFormatList(const StrokeList& strokes);

// Stray-point removal in place on a page- or sentence-format list; a final (-2, -2) stays in place.
void removeFlyPoints(const KernelEntryPoints& kernel, point_type* points, std::int32_t count);

}  // namespace recognizer

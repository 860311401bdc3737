// Point distance and the straight-stroke test, shared by the word-ink tree, the page beautification and
// the document analysis. Both kernel builds carry them (hwr::plain and hwr::eng).
#pragma once

#include <hwrkernel/hwr_types.h>

#include <cstdint>

#include "build.h"

HWR_NAMESPACE_BEGIN

// Distance of two points (note the argument order: both x values, then both y values), truncated.
int16_t Euclidean_Distance(int x1, int x2, int y1, int y2);

// 1 when the part of a stroke from its point `first` to its point `last` (both entries of the same
// stroke of `points`) is a straight line, else 0. The walk along the stroke stops at the first point
// equal to `last`; it never passes the stroke's end mark, and a `last` it does not meet there gives 0. A
// part whose points all coincide is no line.
int16_t DetectLine(const point_type* points, const point_type* first, const point_type* last);

HWR_NAMESPACE_END

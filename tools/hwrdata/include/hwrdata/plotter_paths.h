// Turns plotter paths (pen-down runs in whatever order and direction a plotter drew them, thick glyphs drawn
// as several parallel passes) into handwriting strokes: one centre line a stroke, in writing direction and
// writing order. Distances are in the units of the paths.
#pragma once

#include <cstddef>
#include <vector>

#include "hwrdata/ink.h"

namespace hwrdata {

// A path no larger than `size` across is a dot.
bool isDot(const Stroke& path, double size);
// A dot as a pen tap: its centre and a point a little to the lower right.
Stroke tapAt(const Stroke& path, double reach);

// Keeps one pass of every run of parallel passes: the longest paths first; a later path that lies within
// `radius` of the kept ones for most of its length is dropped (a second pass or a brush-tip flourish), and
// its uncovered stretches, when long enough, are kept as pieces of their own.
std::vector<Stroke> mergeParallelPasses(const std::vector<Stroke>& paths, double radius);

// Mostly horizontal strokes run left to right, all others from their upper end.
Stroke orientForWriting(const Stroke& stroke);

// Puts strokes in the usual writing order: a horizontal before the stroke it crosses, a left part before a
// right part beside it, an upper stroke before a lower one.
std::vector<Stroke> sortInWritingOrder(std::vector<Stroke> strokes);

// Joins neighbours in order (the end of one to the start of the next), the closest pair first, until
// `count` strokes remain or no pair is closer than `maxGap`.
std::vector<Stroke> joinToCount(std::vector<Stroke> strokes, size_t count, double maxGap);

}  // namespace hwrdata

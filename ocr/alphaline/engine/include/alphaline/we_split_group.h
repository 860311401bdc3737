// The Western European forms of the splitting and grouping passes, which the Western European, Thai and
// Vietnamese builds run: the bitmap and line-image tests the rules read, the choices of glyphs to split, the
// rules for the best-column cut, and the grouping rules for quotation marks, italic strokes and a few letter
// pairs. The engine's passes run them through the hooks of `SplitRules` and `GroupRules`;
// `SetWesternSplitAndGroup` puts them into a build's spec.
#pragma once

#include "alphaline/glyph_grouping.h"
#include "alphaline/glyph_splitting.h"
#include "alphaline/second_generation.h"
#include "ocrcore/ocr_image.h"

namespace alphaline::we {

// The stroke width of a glyph measured on the 1-bit line image over its box (sheared upright first when
// `italic`), and whether a column of its middle half is thin against that width. The width is written
// whenever it is measured (0 when the region holds no ink); it is left unchanged, and the result is false,
// when the work area cannot be had or there is no image.
bool FindThinJoint(const ComponentRecord* glyph, int* strokeWidth, int italic, const ocr::OcrImage* image);

// Tests on a glyph's own bitmap: a thin row in its right quarter between a quarter and seven eighths of its
// height; a column of its middle half whose lower two-thirds hold less than half a stroke; ink across
// `column` in its upper half for more than a quarter of its width; and a lower profile that repeats after
// a shift, written to `period`. Each is false when its work array cannot be had.
bool IsRightStemBroken(const ComponentRecord* glyph);
bool HasThinLowerColumn(const ComponentRecord* glyph, int strokeWidth);
bool HasTopInkBridge(const ComponentRecord* glyph, int column);
bool FindRepeatPeriod(const ComponentRecord* glyph, int* period);

// The choices of the two splitting passes (see `SplitRules::choose` and `SplitRules::chooseResplit`).
bool ChooseGlyphToSplit(const SplitChoice& choice);
int ChooseGlyphToResplit(const ResplitChoice& choice);

// The best-column rules of the late pass: cuts taken at once, and the repeat-period cut of "h" and "n".
bool RetainLateCutAtOnce(const ColumnCut& cut);
int RepeatPeriodCut(const ColumnCut& cut, int* end);
bool RepeatCutReadsAsLetters(const ColumnCut& cut);

// The hooks and knobs of the build's splitting and grouping passes, and its refusals of best-column cuts
// (w into v v, m into r n, M into n n without a thin column near the cut, U, d and F into strokes and marks).
SplitRules WesternSplitRules();
const SplitRefusal* WesternSplitRefusals(int* count);
GroupRules WesternGroupRules();

// Gives a spec the build's splitting and grouping forms: the hooks above, its refusals of best-column
// cuts and its rescue order.
void SetWesternSplitAndGroup(SecondBuildSpec* spec);

}  // namespace alphaline::we

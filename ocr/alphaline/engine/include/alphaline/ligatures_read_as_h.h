// The ligatures fi and fl of the faces that join f to the letter after it, which the second-generation
// builds' classifiers (taught no ligature) read as h: told apart from an h by the right part of the glyph.
#pragma once

#include <cstdint>

#include "alphaline/components.h"
#include "alphaline/records.h"

namespace alphaline {

enum class LigatureOfH { kNone, kFi, kFl };

// What a glyph read as h stands for, by its right part (its columns from 6/10 of its width on) above the
// middle between the line's x-height and its capitals' height (rows from the glyph's bottom): an h holds no
// ink there; fi holds the dot of its i (or the hook of f that joins it) above an empty row over the i's stem;
// fl holds the stem of its l rising unbroken from the bottom. kNone without a bitmap.
LigatureOfH LigatureReadAsH(const ComponentRecord* glyph, int xHeight, int tallHeight);

// On an upright line whose capitals (or ascenders) tell its x-height, each glyph read as h that
// LigatureReadAsH names is spelt out as the ligature's two letters (the glyph's box cut in two); with
// `flOnly`, fl alone (for a build whose f joined to a dotless i takes fi's shape).
void SpellOutLigaturesReadAsH(const LineRecognitionContext* context, ComponentRecord* group,
                              ComponentPool* pool, std::uint8_t italic, bool flOnly = false);

}  // namespace alphaline

// The Thai build's part in the engine's grouping of glyphs into characters: word texts of 16-bit codes (a
// cluster as its 2 or 3 codes) looked up in dict_th.dat, the pairs it always tries as one glyph (two
// small marks, two dots, a parenthesis pair, two sara e strokes, the parts of a per cent sign), and its
// own vetoes and rescues of a joint reading.
#pragma once

#include "alphaline/glyph_grouping.h"

namespace alphaline::thai {

const GroupRules& ThaiGroupRules();

}  // namespace alphaline::thai

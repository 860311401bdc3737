// Latin letters, digits and ASCII symbols from the Hershey simplex fonts (futural for print forms, scripts
// for cursive forms), with a written-down stroke recipe for every glyph whose plotter path is not already
// the way the character is written by hand.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hwrdata/hershey.h"
#include "hwrdata/source_char.h"

namespace hwrdata {

// A recipe: strokes separated by spaces; a stroke is one or more path references joined by '+', each a
// path index of the glyph, or "c.n" for path n of character c's glyph in the same font, with 'r' after it
// for the path drawn backwards. Paths no wider than a dot become pen taps.
// Applies `recipe` to the glyph of `code` in `font` (ASCII order from U+0020); nullopt and `error` for a
// bad recipe or a path index the glyph does not have.
std::optional<Strokes> applyRecipe(const std::vector<HersheyGlyph>& font, char32_t code,
                                   const std::string& recipe, std::string* error);

// A recipe's strokes in the font's own units; nullopt and `error` as for applyRecipe.
std::optional<std::vector<Stroke>> recipeStrokes(const std::vector<HersheyGlyph>& font, char32_t code,
                                                 const std::string& recipe, std::string* error);

// The recipe of `code` in the script font (or the print font) with the fewest strokes, the first of them
// on a tie: the character as a hand writes it, going on without lifting the pen where it can. Empty when
// the character has no recipe in that font, so that its glyph's paths are the way it is written.
std::string penOnRecipe(char32_t code, bool script);

// Every recipe of `code` in the script font (or the print font), in the order listed.
std::vector<std::string> recipesOf(char32_t code, bool script);

// Every letter, digit and symbol form, the cursive forms included. `errors` gets one line per recipe that
// does not fit its glyph.
std::vector<SourceChar> buildLatin(const std::vector<HersheyGlyph>& print,
                                   const std::vector<HersheyGlyph>& script, std::vector<std::string>* errors);

}  // namespace hwrdata

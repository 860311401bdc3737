// Other ways of writing a character than its source's: strokes joined where people run them together
// (m, n, h with joined humps; さ, き, な, ふ with the usual joins), split where people lift the pen, drawn
// the other way round (O and 0 either way, bars either way) or in another order. A table per character
// gives the recipes; each result is a form of its own, so it keeps templates of its own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hwrdata/source_char.h"

namespace hwrdata {

// A recipe: strokes separated by spaces; a stroke is one or more references joined by '+' (the pen runs
// from one to the next), each a stroke index of the base form, then '<' for its part up to its sharpest
// corner or '>' for the part after it ('(' and ')' for its first and second half by length), then 'r' for
// drawn backwards; or "-N", a level bar drawn left to right across stroke N at the middle of its height
// (the bar that crosses a 7 or a Z). nullopt and `error` for a bad recipe or an index the base does not
// have.
std::optional<Strokes> applyStrokeRecipe(const Strokes& base, const std::string& recipe, std::string* error);

// The variant forms of every character in `chars` that the table lists, built from the form the table
// names as their base. `warnings` gets one line per recipe whose base is missing or does not fit.
std::vector<SourceChar> buildStrokeVariants(const std::vector<SourceChar>& chars,
                                            std::vector<std::string>* warnings);

}  // namespace hwrdata

// The Greek build's grouping rules: accent marks joined with their letters, guillemets and quotation marks
// of two pieces, and Greek letters that break like Latin ones.
#pragma once

#include "alphaline/glyph_grouping.h"

namespace alphaline::greek {

// The grouping hooks and codes of the build, with its rescue order.
GroupRules GreekGroupRules();

}  // namespace alphaline::greek

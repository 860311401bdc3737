// The Cyrillic build's grouping rules: the two pieces of ы and double quotation marks.
#pragma once

#include "alphaline/glyph_grouping.h"

namespace alphaline::cyrillic {

// The grouping hooks of the build, with its rescue order.
GroupRules CyrillicGroupRules();

}  // namespace alphaline::cyrillic

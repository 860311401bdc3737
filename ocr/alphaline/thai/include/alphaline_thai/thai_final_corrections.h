// The last corrections of a Thai line: the letter case of listed Latin words made uniform, and lakkhangyao
// (U+0E45) read as sara aa (U+0E32) where it sits on its neighbour's baseline.
#pragma once

#include "alphaline/records.h"

namespace alphaline::thai {

void ApplyFinalThaiCorrections(ComponentRecord* group, ComponentPool* pool, int H, int italic);

}  // namespace alphaline::thai

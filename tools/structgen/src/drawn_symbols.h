// Symbols that the structure recogniser's lists hold and no Hershey font draws.
#pragma once

#include <vector>

#include "hwrdata/source_char.h"

namespace structgen {

std::vector<hwrdata::SourceChar> drawnSymbols();

}  // namespace structgen

// The calibrated bounds' arithmetic that both controller families' data handlers share.
#pragma once

#include <algorithm>
#include <cstdint>

namespace paddriver {

// The width or height of bounds: at least 1, so that scaling never divides by zero.
inline std::int64_t padBoundsExtent(std::int64_t min, std::int64_t max) {
    return min < max ? max - min : 1;
}

// A raw position clamped into the bounds, measured from their minimum.
inline std::int64_t padClampToBounds(std::int64_t raw, std::int64_t min, std::int64_t max) {
    return std::clamp(raw, min, std::max(min, max)) - min;
}

}  // namespace paddriver

// Reduces the feature values of many writings of one character form to a few templates: k-medians over
// the 4-bit values with the matcher's city-block distance, so each template is the per-value median of
// the writings nearest to it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "hwrdata/projection.h"

namespace hwrdata {

using FeatureValues = std::array<uint8_t, kFeatureValues>;

struct BuiltTemplate {
    std::array<uint8_t, kFeatureValues / 2> packed{};  // two 4-bit values a byte, the first in the high half
    int members = 0;
    double meanDistance = 0;  // mean 4-bit city-block distance of its writings
};

// At most `k` templates (fewer when there are fewer writings, or when clusters come out empty); the
// result depends only on the input order.
std::vector<BuiltTemplate> buildTemplates(const std::vector<FeatureValues>& writings, int k);

}  // namespace hwrdata

// NSArray(Additions): the index of the first element equal to a string.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/ns_range.h"

namespace foundation {

struct NSArrayAdditions {
    static std::size_t indexOfString(const std::vector<std::string>& array, const std::string& s) {
        auto it = std::find(array.begin(), array.end(), s);
        return it == array.end() ? NSNotFound : static_cast<std::size_t>(it - array.begin());
    }
};

}  // namespace foundation

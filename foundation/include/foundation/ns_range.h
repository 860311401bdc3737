// NSRange and NSNotFound: a location and a length, and the location that means "none".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace foundation {

inline constexpr std::size_t NSNotFound = static_cast<std::size_t>(INT64_MAX);

struct NSRange {
    std::size_t location = 0;
    std::size_t length = 0;
    bool operator==(const NSRange&) const = default;
};

// "{location, length}"
inline std::string stringFromRange(const NSRange& r) {
    return "{" + std::to_string(r.location) + ", " + std::to_string(r.length) + "}";
}

}  // namespace foundation

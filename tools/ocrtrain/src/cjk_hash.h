// The seed mixer of the CJK trainer's random choices: every choice hashes the run's seed with where it is
// made, so results do not depend on threads.
#pragma once

#include <cstdint>

namespace ocrtrain {

inline std::uint64_t CjkMix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace ocrtrain

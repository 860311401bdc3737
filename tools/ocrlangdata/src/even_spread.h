// The even spread of a list's words of one length when they overflow the room the list has for them: a
// fixed hash picks the words kept, so that the kept ones come from the whole alphabet and every build
// machine writes the same list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ocrlangdata {

// 64-bit FNV-1a of the bytes (offset basis 0xcbf29ce484222325, prime 0x100000001b3).
inline std::uint64_t fnv1a64(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    return h;
}

// Whether `word`, one of `count` words of its length offered for `room` places, is kept: all of them when
// they fit, otherwise those whose hash modulo `count` falls below `room` (about `room` of them).
inline bool keptInSpread(std::string_view word, std::size_t count, std::size_t room) {
    return count <= room || fnv1a64(word) % count < room;
}

}  // namespace ocrlangdata

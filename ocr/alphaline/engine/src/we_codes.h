// Codes of classes and the small bitmap helpers the Western European splitting and grouping rules share.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "alphaline/records.h"

namespace alphaline::we::detail {

// 0 for a class without a code-page character: a 16-bit code's low byte is no letter.
inline char CodeOf(const Profile& p, std::uint16_t k) {
    return k < p.classCount && p.classToCode[k] <= 0xFF ? static_cast<char>(p.classToCode[k]) : 0;
}
inline char BestCode(const Profile& p, const ComponentRecord* r) {
    return r && r->candidateCount ? CodeOf(p, r->candidates[0]) : 0;
}
inline char BestCode(const Profile& p, const CandidateBlock* b) {
    return b && b->count ? CodeOf(p, b->classes[0]) : 0;
}
inline bool OneOf(char c, const char* codes) {
    return c && std::strchr(codes, c) != nullptr;
}

// A zeroed work array, null when it cannot be had.
template <typename T>
std::unique_ptr<T[]> WorkArray(std::size_t n) {
    return std::unique_ptr<T[]>(new (std::nothrow) T[n > 0 ? n : 1]());
}

inline bool InkAt(const ComponentRecord* r, int x, int y) {
    return r->bitmap[static_cast<std::size_t>(y) * r->width() + x] == 0;
}

}  // namespace alphaline::we::detail

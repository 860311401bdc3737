// What the Thai consonant and mark rules share on top of the measuring kit: a piece's box and halves, the
// profiles as owned arrays, the hole size that grows with the glyph, and the extreme of a profile stretch
// with the tie-break the rules name.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "alphaline_thai/thai_glyph_measures.h"

namespace alphaline::thai::shape {

// A piece's box in buffer coordinates, its size and the columns and rows that halve it.
struct Frame {
    int x0, y0, x1, y1, W, H, mx, my;
};
inline Frame frameOf(const GlyphPiece& p) {
    return Frame{p.left,
                 p.top,
                 p.right,
                 p.bottom,
                 p.right - p.left + 1,
                 p.bottom - p.top + 1,
                 (p.left + p.right) / 2,
                 (p.top + p.bottom) / 2};
}

// A probe's array, freed when it goes; false when the probe ran out of memory.
class Profile {
  public:
    explicit Profile(std::int16_t* values) : values_(values) {}
    ~Profile() { std::free(values_); }
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;
    explicit operator bool() const { return values_ != nullptr; }
    std::int16_t& operator[](int i) { return values_[i]; }
    std::int16_t* get() { return values_; }
    // The array that starts at entry `offset` (a run profile's later halves).
    std::int16_t* at(int offset) { return values_ + offset; }

  private:
    std::int16_t* values_;
};

// Whether the region (glyph coordinates) holds a hole at least `minimum` wide and high; its box into
// `box` when given.
inline bool hole(const ComponentRecord* c, int x0, int y0, int x1, int y1, int minimum, int* box = nullptr) {
    return FindHoleInRegion(c, x0, y0, x1, y1, minimum, box) == 1;
}

// The smallest hole the rules look for: 2, or a 25th of a tall piece.
inline int holeSize(int H) {
    return H >= 75 ? H / 25 : 2;
}

enum class Extreme { kSmallest, kLargest };
enum class Tie { kFirst, kLast };  // the lowest or the highest index among equal values

// The index of the smallest or largest of v[lo..hi] (both included), equals broken by `tie`; -1 when the
// stretch is empty.
inline int extremeIndex(const std::int16_t* v, int lo, int hi, Extreme which, Tie tie) {
    int best = -1;
    for (int i = lo; i <= hi; ++i) {
        if (best < 0) {
            best = i;
            continue;
        }
        const bool better = which == Extreme::kSmallest ? v[i] < v[best] : v[i] > v[best];
        if (better || (tie == Tie::kLast && v[i] == v[best])) best = i;
    }
    return best;
}

inline int sum(const std::int16_t* v, int from, int to) {
    int s = 0;
    for (int i = from; i < to; ++i)
        s += v[i];
    return s;
}

}  // namespace alphaline::thai::shape

// Test helpers of the word recogniser: a data file with templates for a few lower-case letters, a
// handle of either build over it with the class surface's set-up, and word ink placed stroke by stroke
// into the kernel's stroke store.
#pragma once

#include <hwrfixture/fixture_writer.h>

#include <string>
#include <vector>

#include "kernel_fixture.h"

namespace hwrtest {

using Stroke = std::vector<point_type>;

// A letter block's candidate codes in list order, in either build.
template <class Block>
std::string codes_of(const Block& b) {
    std::string s;
    for (int i = 0; i < b.candCount; ++i)
        s += static_cast<char>(b.candCode[i]);
    return s;
}

// Letters in a 1000 x 1000 box, y growing downward: i (stem, then dot), l, t (stem, then bar), u, n, c.
inline const std::vector<hwr::fixture::Character>& letter_characters() {
    using S = std::vector<point_type>;
    static const std::vector<hwr::fixture::Character> kLetters = {
        {'i', 0x1, {S{{500, 350}, {500, 900}}, S{{490, 100}, {510, 120}}}},
        {'l', 0x1, {S{{500, 100}, {500, 900}}}},
        {'t', 0x1, {S{{500, 100}, {500, 900}}, S{{250, 350}, {750, 350}}}},
        {'u', 0x1, {S{{250, 350}, {250, 800}, {400, 900}, {600, 900}, {750, 800}, {750, 350}, {750, 900}}}},
        {'n', 0x1, {S{{250, 350}, {250, 900}, {250, 500}, {400, 350}, {600, 350}, {750, 500}, {750, 900}}}},
        {'c', 0x1, {S{{750, 400}, {500, 350}, {250, 550}, {300, 850}, {750, 850}}}},
    };
    return kLetters;
}

inline const std::vector<uint8_t>& letter_data() {
    static const std::vector<uint8_t> bytes = hwr::fixture::build_data_file(letter_characters());
    return bytes;
}

// A stroke through the given corners with a point every few units, as a pen reports it.
inline Stroke pen_stroke(const std::vector<point_type>& corners, int step = 4) {
    Stroke out;
    for (size_t i = 0; i < corners.size(); ++i) {
        if (i > 0) {
            const point_type a = corners[i - 1], b = corners[i];
            const int n = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) / step;
            for (int k = 1; k < n; ++k)
                out.push_back({static_cast<int16_t>(a.x + (b.x - a.x) * k / n),
                               static_cast<int16_t>(a.y + (b.y - a.y) * k / n)});
        }
        out.push_back(corners[i]);
    }
    return out;
}

// Strokes as one list: each ended by (-1, -1), the last by (-1, 0).
inline std::vector<point_type> ink_list(const std::vector<Stroke>& strokes) {
    std::vector<point_type> out;
    for (const Stroke& s : strokes) {
        out.insert(out.end(), s.begin(), s.end());
        out.push_back({-1, -1});
    }
    if (!out.empty()) out.back() = {-1, 0};
    return out;
}

}  // namespace hwrtest

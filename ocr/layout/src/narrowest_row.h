// The waist search shared by the cuts of components that span two rows of text: the row where a component
// holds the least ink, and the median of the letters' edges beside it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

namespace ocr::layout {

// The row of rows from..until with the least ink (`inkInRow(y)`), the nearest to `prefer` among equals; -1
// when the range is empty. `ink` receives its ink.
template <typename InkInRow>
int NarrowestRow(int from, int until, int prefer, InkInRow inkInRow, int* ink) {
    int best = -1;
    for (int y = from; y <= until; ++y) {
        const int n = inkInRow(y);
        if (best < 0 || n < *ink || (n == *ink && std::abs(y - prefer) < std::abs(best - prefer))) {
            best = y;
            *ink = n;
        }
    }
    return best;
}

// The upper median of v (v not empty).
inline int Median(std::vector<int> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

}  // namespace ocr::layout

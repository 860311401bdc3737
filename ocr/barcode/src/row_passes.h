// The row order of the third pass: from the middle between the first two hits outward.
#pragma once

#include <cstdint>

namespace ocr::barcode {

// Visits mid, mid+1, mid-1, mid+2, ... with mid = (a + b) / 2 while the rows stay strictly between a and
// b, until `visit` answers true; false when no visited row did (or mid does not lie between them).
template <class Visit>
bool VisitMiddleOut(std::int32_t a, std::int32_t b, Visit&& visit) {
    const std::int32_t mid = (a + b) / 2;
    if (mid <= a || mid >= b) return false;
    std::int32_t row = mid;
    for (std::int32_t step = 1; row > a && row < b; ++step) {
        if (visit(row)) return true;
        row += (step % 2 == 1) ? step : -step;
    }
    return false;
}

}  // namespace ocr::barcode

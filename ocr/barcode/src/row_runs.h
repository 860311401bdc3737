// What the driver reads of one image row: its dark/light transitions and its bar and space widths.
#pragma once

#include <cstdint>

#include "row_image.h"

namespace ocr {

inline constexpr int kBarcodeMaxRuns = 420;

// Changes between dark and light from the first dark pixel on, 0 to 420; 0 for a depth other than 1 or 8.
std::int32_t BarcodeRowTransitions(const barcode::RowImage& image, std::int32_t row);
// Bar and space widths of one row, bar first, ending with a bar, at most 420 (`runs` zeroed by the caller).
void BarcodeRowRuns(const barcode::RowImage& image, std::uint32_t* runs, std::int32_t* count,
                    std::int32_t row);

}  // namespace ocr

// How many rows a bar covers from each of its pixels, followed up and down the image one column aside where
// it slants: the trace of one bar, and a table of every pixel's made in two sweeps over the rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "row_image.h"

namespace ocr::barcode {

// Rows covered while the bar at column x continues from `row` in direction `dy` (1 down the rows, -1 up),
// moving to the same column where it is dark, else to the right neighbour, else to the left one, and
// stopping where none is dark.
std::uint32_t TraceBar(const RowImage& image, std::int32_t x, std::int32_t row, int dy);

// The bar heights (rows covered up and down, plus the pixel's own row) of the dark pixels of an image, made
// at the first height asked: a trace from (x, y) covers one row more than the trace from the pixel it moves
// to in the next row, so the rows covered upward come from the row above in one sweep down the image, the
// rows covered downward from the row below in one sweep up, sixteen pixels at a step. Images of up to
// 65,534 rows, whose heights fit 16 bits; otherwise (or without memory) the traces are followed one by one.
// The results are those of TraceBar.
class BarHeights {
  public:
    explicit BarHeights(const RowImage& image) : image_(image) {}

    // The heights of the bars at the dark columns left[0..count) of row y.
    void Heights(const std::int32_t* left, int count, std::int32_t y, std::uint32_t* height);
    // Whether the heights come from the table (made at the first height asked).
    bool tabled() const { return table_ != nullptr; }

  private:
    void Make();

    const RowImage& image_;
    bool tried_ = false;
    std::size_t pitch_ = 0;  // counts a row of the table
    std::unique_ptr<std::uint16_t[]> table_;
};

}  // namespace ocr::barcode

// Steps of page binarisation that other code may use but the page path does not: the search for printed
// rule rows near the top and bottom of a gray page, and a single-threshold alternative to the region
// thresholds (Otsu's threshold over the gray values under an edge map's ink).
#pragma once

#include <cstdint>

#include "ocrcore/ocr_image.h"

namespace ocr {

// Marks (0) the interior pixels of rows firstRow .. lastRow - 1 whose Sobel gradient gx^2 + gy^2 exceeds
// 60^2 and leaves every other pixel of those rows 255; `marks` has the gray image's size and stride.
// rowCounts[y] receives the number of marked pixels of each row y of the range. Rows are as stored.
void SobelEdgeMap(const std::uint8_t* gray, int width, int height, int stride, int firstRow, int lastRow,
                  std::uint8_t* marks, std::int32_t* rowCounts);

struct RuleRows {
    int lower;  // the rule row of the lower band, height - 1 when there is none
    int upper;  // the rule row of the upper band, 0 when there is none
};

// The rows of the two bands (rows 5 .. height / 8 - 1 and 75 height / 100 .. 9 height / 10 - 1) that hold
// the most edge marks, when they hold more than 45 % (upper) or 75 % (lower) of the width. `marks` is
// height * stride bytes and `rowCounts` height values of scratch.
RuleRows FindRuleRows(const std::uint8_t* gray, int width, int height, int stride, std::uint8_t* marks,
                      std::int32_t* rowCounts);

// Otsu's threshold of a 256-bin histogram: the level with the largest between-class variance
// (N S_t - S N_t)^2 / (N_t (N - N_t)), compared at five decimal places with ties keeping the lower level,
// moved to the middle of the gap up to the next non-empty level. 0 for an empty histogram.
int OtsuThresholdMid(const std::uint32_t* histogram);

// Keeps as ink (0) only the edge-map ink whose gray value is at or below Otsu's threshold of the gray
// values under that ink in the statistics region of EdgeStatistics; the two outermost rows and columns
// become background (255). Returns the threshold.
int BinarizeByOtsu(const std::uint8_t* gray, std::uint8_t* edgeMap, int width, int height, int stride);

// Reverses the rows of an engine image in place through a buffer of one row; -1 without a buffer or
// an image, else 0.
int FlipRowsInPlace(OcrImage* image, std::uint8_t* rowBuffer);

}  // namespace ocr

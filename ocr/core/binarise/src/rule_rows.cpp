// Printed rule rows of a gray page: rows of strong vertical contrast that run across most of the width,
// searched near the top and near the bottom of the page.
#include <algorithm>
#include <cstddef>

#include "ocrcore/binarize_offered.h"

namespace ocr {

namespace {

constexpr int kSobelThreshold = 60;     // gradient magnitude above which a pixel is an edge, gray levels
constexpr int kUpperFirstRow = 5;       // the upper band starts at this row
constexpr int kUpperMinimumRows = 6;    // an upper band shorter than this (height / 8) is not searched
constexpr int kUpperWidthPercent = 45;  // a rule row of the upper band holds more than this share of marks
constexpr int kLowerWidthPercent = 75;  // the same in the lower band
constexpr int kLowerBandStartPercent = 75;  // the lower band: from 75 % of the height ...
constexpr int kLowerBandEndPercent = 90;    // ... to 90 %

// The first row of [first, last) with the most marks among rows with more than `least` marks, or -1.
int BestRow(const std::int32_t* rowCounts, int first, int last, long long least) {
    int best = -1;
    for (int y = first; y < last; ++y)
        if (rowCounts[y] > least && (best < 0 || rowCounts[y] > rowCounts[best])) best = y;
    return best;
}

}  // namespace

void SobelEdgeMap(const std::uint8_t* gray, int width, int height, int stride, int firstRow, int lastRow,
                  std::uint8_t* marks, std::int32_t* rowCounts) {
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, height);
    auto at = [&](int x, int y) {
        return static_cast<int>(gray[static_cast<std::ptrdiff_t>(y) * stride + x]);
    };
    for (int y = firstRow; y < lastRow; ++y) {
        std::uint8_t* row = marks + static_cast<std::ptrdiff_t>(y) * stride;
        std::fill(row, row + width, std::uint8_t{255});
        rowCounts[y] = 0;
        if (y < 1 || y > height - 2) continue;
        for (int x = 1; x + 1 < width; ++x) {
            const int gx = (at(x + 1, y - 1) + 2 * at(x + 1, y) + at(x + 1, y + 1)) -
                           (at(x - 1, y - 1) + 2 * at(x - 1, y) + at(x - 1, y + 1));
            const int gy = (at(x - 1, y + 1) + 2 * at(x, y + 1) + at(x + 1, y + 1)) -
                           (at(x - 1, y - 1) + 2 * at(x, y - 1) + at(x + 1, y - 1));
            if (gx * gx + gy * gy > kSobelThreshold * kSobelThreshold) {
                row[x] = 0;
                ++rowCounts[y];
            }
        }
    }
}

RuleRows FindRuleRows(const std::uint8_t* gray, int width, int height, int stride, std::uint8_t* marks,
                      std::int32_t* rowCounts) {
    RuleRows rows{height - 1, 0};
    const int lowerFirst = kLowerBandStartPercent * height / 100;
    const int lowerLast = kLowerBandEndPercent * height / 100;
    SobelEdgeMap(gray, width, height, stride, lowerFirst, lowerLast, marks, rowCounts);
    const int lower = BestRow(rowCounts, lowerFirst, lowerLast, kLowerWidthPercent * width / 100);
    if (lower >= 0) rows.lower = lower;
    const int upperLast = height / 8;
    if (upperLast < kUpperMinimumRows) return rows;
    SobelEdgeMap(gray, width, height, stride, kUpperFirstRow, upperLast, marks, rowCounts);
    const int upper = BestRow(rowCounts, kUpperFirstRow, upperLast, kUpperWidthPercent * width / 100);
    if (upper >= 0) rows.upper = upper;
    return rows;
}

}  // namespace ocr

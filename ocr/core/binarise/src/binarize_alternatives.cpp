// Alternatives to the region thresholds of page binarisation: one Otsu threshold for the whole edge map,
// and the in-place reversal of an engine image's rows.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "ocrcore/binarize_offered.h"

namespace ocr {

namespace {

constexpr double kScoreScale = 1e5;  // between-class variances are compared at five decimal places
constexpr int kOtsuBorder = 2;       // rows and columns on each side that become background
constexpr std::uint8_t kEdgeInk = 0, kEdgeBackground = 255;

}  // namespace

int OtsuThresholdMid(const std::uint32_t* histogram) {
    double n = 0, s = 0;
    for (int v = 0; v < 256; ++v) {
        n += histogram[v];
        s += static_cast<double>(histogram[v]) * v;
    }
    if (n == 0) return 0;
    int best = -1;
    double bestScore = -1, nt = 0, st = 0;
    for (int t = 0; t < 256; ++t) {
        nt += histogram[t];
        st += static_cast<double>(histogram[t]) * t;
        if (nt == 0 || nt == n) continue;
        const double d = n * st - s * nt;
        const double score = std::floor(d * d / (nt * (n - nt)) * kScoreScale + 0.5);
        if (score > bestScore) {
            bestScore = score;
            best = t;
        }
    }
    if (best < 0) {  // one level only
        for (int v = 0; v < 256; ++v)
            if (histogram[v] != 0) return v;
    }
    int next = best + 1;
    while (next < 256 && histogram[next] == 0)
        ++next;
    return next < 256 ? (best + next) / 2 : best;
}

int BinarizeByOtsu(const std::uint8_t* gray, std::uint8_t* edgeMap, int width, int height, int stride) {
    // The statistics region of EdgeStatistics.
    const int top = std::max(1, height < 808 ? height / 8 : 100);
    const int bottom = std::min(height - 1, std::max(height - 100, height - height / 8));
    const int left = width / 3, right = width - width / 3;
    std::uint32_t histogram[256] = {};
    for (int y = top; y <= bottom && y < height; ++y)
        for (int x = left; x <= right && x < width; ++x) {
            const std::ptrdiff_t i = static_cast<std::ptrdiff_t>(y) * stride + x;
            if (edgeMap[i] == kEdgeInk) ++histogram[gray[i]];
        }
    const int threshold = OtsuThresholdMid(histogram);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::ptrdiff_t i = static_cast<std::ptrdiff_t>(y) * stride + x;
            const bool border =
                x < kOtsuBorder || y < kOtsuBorder || x >= width - kOtsuBorder || y >= height - kOtsuBorder;
            const bool ink = !border && edgeMap[i] == kEdgeInk && gray[i] <= threshold;
            edgeMap[i] = ink ? kEdgeInk : kEdgeBackground;
        }
    return threshold;
}

int FlipRowsInPlace(OcrImage* image, std::uint8_t* rowBuffer) {
    if (rowBuffer == nullptr || image == nullptr || image->header == nullptr || image->bits == nullptr)
        return -1;
    const int rows = std::abs(image->header->biHeight);
    const auto stride =
        static_cast<std::size_t>(DibStride(image->header->biWidth, image->header->biBitCount));
    for (int a = 0, b = rows - 1; a < b; ++a, --b) {
        std::uint8_t* rowA = image->bits + static_cast<std::size_t>(a) * stride;
        std::uint8_t* rowB = image->bits + static_cast<std::size_t>(b) * stride;
        std::memcpy(rowBuffer, rowA, stride);
        std::memcpy(rowA, rowB, stride);
        std::memcpy(rowB, rowBuffer, stride);
    }
    return 0;
}

}  // namespace ocr

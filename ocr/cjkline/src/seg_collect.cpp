// The primitive segments of a CJK line: their sizes, gaps and shape flags, and the size statistics that
// the greedy groupings take as typical sizes.
#include <cstdlib>

#include "ocrcjkline/seg_lattice.h"

namespace ocr {

namespace {

// What the size statistics measure (their mode).
constexpr int kStatWidths = 0, kStatHeights = 1, kStatGaps = 2;
// Pixels of the page image.
constexpr int kSmallSizePx = 10;         // widths and heights of at most this are left out of their statistic
constexpr float kWideGapPx = 25.0f;      // a second gap size this wide in a line of kTallLinePx ...
constexpr float kTallLinePx = 50.0f;     // ... and kFewSegmentsWideGap segments or fewer becomes the main one
constexpr float kWideMainGapPx = 30.0f;  // a main gap above this in a short line takes the second width
// Counts of segments.
constexpr int kFewSegmentsWideGap = 9;
constexpr int kFewSegmentsWideWidth = 6;
// The lower average is the main size when 15 times it reaches 10 times the upper one (within 1.5 times).
constexpr float kBelowWeight = 15.0f, kAboveWeight = 10.0f;

std::uint16_t CollectAspectClass(int w, int h) {
    if (h >= 4 * w) return SEG_SHAPE_TALL4;
    if (2 * h >= 5 * w) return SEG_SHAPE_TALL25;
    if (2 * h >= 3 * w) return SEG_SHAPE_TALL15;
    if (w >= 4 * h) return SEG_SHAPE_WIDE4;
    if (2 * w >= 5 * h) return SEG_SHAPE_WIDE25;
    if (2 * w >= 3 * h) return SEG_SHAPE_WIDE15;
    return 0;
}

// The three position bits of box b against neighbour a, shifted by `shift` (0 for A, 4 for B).
std::uint16_t PositionBits(PackedRect b, PackedRect a, int shift) {
    const int ah = BoxHeight(a);
    std::uint16_t bits = 0;
    if (b.bottom > a.top - ah / 3)
        bits |= SEG_SHAPE_HIGH_A;
    else if (b.top < a.bottom + ah / 3)
        bits |= SEG_SHAPE_LOW_A;
    if (b.bottom > a.bottom + ah / 4 && b.top < a.top - ah / 4) bits |= SEG_SHAPE_MIDDLE_A;
    return static_cast<std::uint16_t>(bits << shift);
}

}  // namespace

std::uint16_t SegShapeOf(const PackedRect* boxes, int count, int i, std::uint32_t orientation) {
    const PackedRect b = boxes[i];
    std::uint16_t shape = CollectAspectClass(BoxWidth(b), BoxHeight(b));
    // Neighbour A is the previous segment, B the next; a vertical line exchanges them.
    const int a = orientation == 1 ? i + 1 : i - 1;
    const int nb = orientation == 1 ? i - 1 : i + 1;
    if (a >= 0 && a < count) shape |= PositionBits(b, boxes[a], 0);
    if (nb >= 0 && nb < count) shape |= PositionBits(b, boxes[nb], 4);
    return shape;
}

void SegSizeStats(const std::int16_t* values, const std::uint16_t* shapes, int count, float* mainOut,
                  float* secondOut, int mode) {
    *mainOut = 0.0f;
    *secondOut = 0.0f;
    if (count <= 0) return;
    const std::uint16_t mask = mode == kStatWidths ? 3 : mode == kStatHeights ? 0x70 : 0;
    const int smallLimit = mode == kStatGaps ? 0 : kSmallSizePx;
    long total = 0;
    for (int i = 0; i < count; ++i)
        total += values[i];
    const long mean = total / count;
    const long largeLimit = 3 * mean;
    int small = 0, large = 0, masked = 0;
    long smallTotal = 0, largeTotal = 0, maskedTotal = 0;
    for (int i = 0; i < count; ++i) {
        const int v = values[i];
        if (v <= smallLimit) {
            ++small, smallTotal += v;
        } else if (v >= largeLimit) {
            ++large, largeTotal += v;
        } else if ((shapes[i] & mask) != 0) {
            ++masked, maskedTotal += v;
        }
    }
    const int rest = count - large - masked - small;
    const float average = rest > 0 ? static_cast<float>(total - smallTotal - largeTotal - maskedTotal) / rest
                                   : static_cast<float>(total) / count;
    const int t = static_cast<int>(average);
    long aboveCount = 0, aboveTotal = 0, belowCount = 0, belowTotal = 0;
    for (int i = 0; i < count; ++i) {
        if ((shapes[i] & mask) != 0) continue;
        if (values[i] > t)
            ++aboveCount, aboveTotal += values[i];
        else
            ++belowCount, belowTotal += values[i];
    }
    if (small > 0) belowCount -= small, belowTotal -= smallTotal;
    if (large > 0) aboveCount -= large, aboveTotal -= largeTotal;
    const float belowAverage = belowCount > 0 ? static_cast<float>(belowTotal) / belowCount : 0.0f;
    const float aboveAverage = aboveCount > 0 ? static_cast<float>(aboveTotal) / aboveCount : 0.0f;
    const float x = aboveAverage != 0.0f ? aboveAverage : belowAverage;
    if (kBelowWeight * belowAverage >= kAboveWeight * x) {
        *mainOut = average;
    } else if (aboveCount > belowCount) {
        *mainOut = x;
    } else {
        *mainOut = belowAverage;
        *secondOut = x;
    }
}

std::int16_t SegCollectPrimitives(const OcrNode* line, std::uint32_t orientation, SegSize* sizes,
                                  std::int16_t* gaps, std::uint16_t* shapes, SegSizeStat* widthStat,
                                  SegSizeStat* heightStat, SegSizeStat* gapStat) {
    PackedRect boxes[kSegMaxSegments];
    int n = 0;
    bool tooMany = false;
    for (const OcrNode* c = line != nullptr ? line->firstChild : nullptr; c != nullptr; c = c->next) {
        if (n == kSegMaxSegments) {
            tooMany = true;
            break;
        }
        boxes[n++] = c->box;
    }
    for (int i = 0; i < n; ++i) {
        sizes[i] = {BoxWidth(boxes[i]), BoxHeight(boxes[i])};
        if (i + 1 < n) gaps[i] = static_cast<std::int16_t>(boxes[i + 1].left - boxes[i].right - 1);
        shapes[i] = SegShapeOf(boxes, n, i, orientation);
    }
    if (tooMany || n == kSegMaxSegments) return kSegMaxSegments;
    std::int16_t widths[kSegMaxSegments], heights[kSegMaxSegments];
    for (int i = 0; i < n; ++i) {
        widths[i] = static_cast<std::int16_t>(sizes[i].width);
        heights[i] = static_cast<std::int16_t>(sizes[i].height);
    }
    SegSizeStats(heights, shapes, n, &heightStat->main, &heightStat->second, kStatHeights);
    SegSizeStats(widths, shapes, n, &widthStat->main, &widthStat->second, kStatWidths);
    SegSizeStats(gaps, shapes, n - 1, &gapStat->main, &gapStat->second, kStatGaps);
    if (gapStat->second >= kWideGapPx && heightStat->main >= kTallLinePx && n <= kFewSegmentsWideGap)
        *gapStat = {gapStat->second, 0.0f};
    if (n <= kFewSegmentsWideWidth && gapStat->main > kWideMainGapPx && widthStat->second > widthStat->main &&
        heightStat->second == 0.0f)
        *widthStat = {widthStat->second, 0.0f};
    return static_cast<std::int16_t>(n);
}

}  // namespace ocr

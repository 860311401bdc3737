// Character-height estimates, line centres, line shape records and the slant test of the grouping.
#include <cmath>
#include <vector>

#include "grouping_util.h"
#include "ocrcore/char_classes.h"

namespace ocr {

using namespace groupingutil;

namespace groupingutil {
int PeakFrom(const std::uint16_t* bins, int start, int largest) {
    if (largest < start) return 1;
    return start + HistogramPeakWindow(bins + start, static_cast<std::uint16_t>(largest - start + 1), 5) + 1;
}
}  // namespace groupingutil

int CGroupingGlimmet::BoxDistance(const OcrNode* a, const OcrNode* b) {
    return 5 * std::abs(Cy(a) - Cy(b)) + std::abs(Cx(a) - Cx(b)) + std::abs(Hgt(a) - Hgt(b));
}

std::uint16_t CGroupingGlimmet::EstimateCharHeight(const OcrNode* line) const {
    HeightHistogram hist;
    for (const OcrNode* c = line != nullptr ? line->firstChild : nullptr; c != nullptr; c = c->next)
        if (Wid(c) < 2 * Hgt(c) && Hgt(c) < 3 * Wid(c)) hist.Add(Hgt(c));
    if (hist.Empty()) return 1;
    return static_cast<std::uint16_t>(PeakFrom(hist.bins, hist.smallest, hist.largest));
}

namespace {
// The mean height of the Thai estimate: characters less than twice as wide as high, not both sides <= 10.
int ThaiMeanHeight(const OcrNode* line, int leftMargin, int rightMargin) {
    long sum = 0, n = 0;
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        if (c->box.right <= leftMargin || c->box.left >= rightMargin) continue;
        if (Wid(c) < 2 * Hgt(c) && !(Wid(c) <= 10 && Hgt(c) <= 10)) sum += Hgt(c), ++n;
    }
    return n > 0 ? static_cast<int>(sum / n) : 10;
}
}  // namespace

std::uint16_t CGroupingGlimmet::EstimateLineCharHeightThai(const OcrNode* line) const {
    if (line == nullptr) return 1;
    const int mean = ThaiMeanHeight(line, -32768, 32767);
    HeightHistogram hist;
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next)
        if (Wid(c) < 2 * Hgt(c) && 2 * Hgt(c) > mean && Hgt(c) < 3 * mean) hist.Add(Hgt(c));
    if (hist.Empty()) return static_cast<std::uint16_t>(Hgt(line));
    return static_cast<std::uint16_t>(PeakFrom(hist.bins, hist.smallest, hist.largest));
}

std::uint16_t CGroupingGlimmet::EstimateFirstLineCharHeight(const OcrNodeList* list) const {
    const OcrNode* line = FirstLine(list);
    if (line == nullptr) return 1;
    HeightHistogram hist;
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next)
        if (Wid(c) < 2 * Hgt(c)) hist.Add(Hgt(c));
    if (hist.Empty()) return static_cast<std::uint16_t>(Hgt(line));
    int start = hist.smallest, sum = 0;
    for (int h = hist.largest; h >= hist.smallest; --h) {
        sum += hist.bins[h];
        if (sum >= 11) {
            start = h;
            break;
        }
    }
    return static_cast<std::uint16_t>(PeakFrom(hist.bins, start, hist.largest));
}

std::uint16_t CGroupingGlimmet::EstimateFirstLineCharHeightThai(const OcrNodeList* list) const {
    const OcrNode* line = FirstLine(list);
    if (line == nullptr) return 1;
    const int w = static_cast<int>(width_), d = w / 20;
    const int leftMargin = w >= 620 ? 30 : d, rightMargin = w - d;
    const int mean = ThaiMeanHeight(line, leftMargin, rightMargin);
    HeightHistogram hist;
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        if (c->box.right <= leftMargin || c->box.left >= rightMargin) continue;
        if (Wid(c) < 2 * Hgt(c) && 2 * Hgt(c) > mean && Hgt(c) < 3 * mean) hist.Add(Hgt(c));
    }
    if (hist.Empty()) return static_cast<std::uint16_t>(Hgt(line));
    int start = hist.smallest, sum = 0;
    for (int h = hist.largest; h >= hist.smallest; --h) {
        sum += hist.bins[h];
        if (10 * sum > 5 * hist.total) {
            start = h;
            break;
        }
    }
    return static_cast<std::uint16_t>(PeakFrom(hist.bins, start, hist.largest));
}

void CGroupingGlimmet::LineCentreAndHeight(const OcrNode* line, int* centre, int* height, int* count) const {
    std::vector<int> heights;
    long sum = 0;
    for (const OcrNode* c = line != nullptr ? line->firstChild : nullptr; c != nullptr; c = c->next) {
        sum += Cy(c);
        heights.push_back(Hgt(c));
    }
    const int n = static_cast<int>(heights.size());
    if (centre != nullptr) *centre = n > 0 ? static_cast<int>(sum / n) : 0;
    if (count != nullptr) *count = n;
    if (height == nullptr) return;
    if (IsLanguage(kLangThai)) {
        *height = EstimateLineCharHeightThai(line);
    } else if (n == 0) {
        *height = 0;
    } else {
        std::stable_sort(heights.begin(), heights.end(), [](int a, int b) { return a > b; });
        *height = heights[static_cast<std::size_t>(n / 4)];
    }
}

// A line's shape record, what the line selection weighs lines by: [0] the characters measured (at most
// 300); [3] the peak height of the plain characters (neither wide nor tall); from 10 characters on, [1] and
// [2] the plain characters starting left and right of the line's middle, [5] and [6] their peak heights
// ([3] on shorter lines) and [11] and [12] the short ones among them; [4] the taller of the tallest plain
// left character and [6]; [7] the largest of [3], [5] and [6]; [8] the characters touching the image's top
// or bottom row, [9] and [10] those of them left and right of the middle; [13] and [14] the mean centre row
// of the characters in the line's first and last thirds, outliers left out.
void CGroupingGlimmet::MeasureLine(const OcrNode* line, LineShape* shape) const {
    if (shape == nullptr) return;
    shape->fill(0);
    if (line == nullptr) return;
    if (line->firstChild == nullptr) {
        for (int i = 3; i <= 7; ++i)
            (*shape)[i] = 1;
        return;
    }
    const int lineWidth = Wid(line), third = lineWidth / 3;
    const int leftThirdEnd = line->box.left + third, middle = line->box.left + lineWidth / 2;
    const int rightThirdStart = line->box.right - third;
    const int imageHeight = static_cast<int>(height_);
    // Each character's height and what it is: 0x01 touches the image's top or bottom row, 0x02 short, 0x04
    // wide, 0x08 tall, 0x10 narrow; where it starts: 0x100 in the first third, 0x200 left of the middle,
    // 0x400 right of it, 0x800 in the last third. The first and last thirds' centre rows are summed as well.
    std::uint16_t heights[300], flags[300];
    int measured = 0;
    long leftSum = 0, leftN = 0, rightSum = 0, rightN = 0;
    for (const OcrNode* c = line->firstChild; c != nullptr && measured < 300; c = c->next) {
        const int h = Hgt(c), w = Wid(c);
        std::uint16_t f = 0;
        if (c->box.bottom == 0 || c->box.top == imageHeight - 1) f |= 0x01;
        if (h < 15) f |= 0x02;
        if (w > 2 * h) f |= 0x04;
        if (h * 10 > w * 25) f |= 0x08;
        if (w < 15) f |= 0x10;
        if (c->box.left < leftThirdEnd) f |= 0x100;
        if (c->box.left < middle) f |= 0x200;
        if (c->box.left > middle) f |= 0x400;
        if (c->box.left > rightThirdStart) f |= 0x800;
        heights[measured] = static_cast<std::uint16_t>(h);
        flags[measured] = f;
        ++measured;
        if (c->box.left < leftThirdEnd) {
            leftSum += Cy(c), ++leftN;
        } else if (c->box.right > rightThirdStart) {
            rightSum += Cy(c), ++rightN;
        }
    }
    // The thirds' centre rows again without the characters more than twice the mean deviation off.
    const double leftMean = leftN > 0 ? static_cast<double>(leftSum) / leftN : 0;
    const double rightMean = rightN > 0 ? static_cast<double>(rightSum) / rightN : 0;
    double leftDev = 0, rightDev = 0;
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        if (c->box.left < leftThirdEnd) {
            leftDev += std::fabs(Cy(c) - leftMean);
        } else if (c->box.right > rightThirdStart) {
            rightDev += std::fabs(Cy(c) - rightMean);
        }
    }
    if (leftN > 0) leftDev /= leftN;
    if (rightN > 0) rightDev /= rightN;
    long refinedLeft = 0, refinedLeftN = 0, refinedRight = 0, refinedRightN = 0;
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        const int cy = Cy(c);
        if (c->box.left < leftThirdEnd && std::fabs(cy - leftMean) <= 2 * leftDev) {
            refinedLeft += cy, ++refinedLeftN;
        } else if (c->box.right > rightThirdStart && std::fabs(cy - rightMean) <= 2 * rightDev) {
            refinedRight += cy, ++refinedRightN;
        }
    }
    (*shape)[13] = static_cast<std::uint16_t>(refinedLeftN > 0 ? refinedLeft / refinedLeftN : 0);
    (*shape)[14] = static_cast<std::uint16_t>(refinedRightN > 0 ? refinedRight / refinedRightN : 0);

    // Height peaks of the plain characters, of the whole line and (from 10 characters on) of each half, and
    // the counts of the halves' plain, short and edge-touching characters.
    HeightHistogram all, left, right;
    int tallestLeft = 0;
    for (int i = 0; i < measured; ++i) {
        const bool plain = (flags[i] & 0x0C) == 0;
        const int h = std::min<int>(heights[i], 299);
        if (plain) {
            all.Add(h);
            if (measured >= 10 && (flags[i] & 0x200) != 0) {
                left.Add(h);
                ++(*shape)[1];
                if ((flags[i] & 0x02) != 0) ++(*shape)[11];
                tallestLeft = std::max(tallestLeft, static_cast<int>(heights[i]));
            }
            if (measured >= 10 && (flags[i] & 0x400) != 0) {
                right.Add(h);
                ++(*shape)[2];
                if ((flags[i] & 0x02) != 0) ++(*shape)[12];
            }
        }
        if ((flags[i] & 0x01) != 0) {
            ++(*shape)[8];
            if ((flags[i] & 0x200) != 0) ++(*shape)[9];
            if ((flags[i] & 0x400) != 0) ++(*shape)[10];
        }
    }
    (*shape)[0] = static_cast<std::uint16_t>(measured);
    auto peak = [](const HeightHistogram& h) {
        return static_cast<std::uint16_t>(h.Empty() ? 1 : PeakFrom(h.bins, h.smallest, h.largest));
    };
    (*shape)[3] = peak(all);
    if (measured < 10) {
        (*shape)[5] = (*shape)[6] = (*shape)[3];
    } else {
        (*shape)[5] = peak(left);
        (*shape)[6] = peak(right);
        // A right half of one character taller than three quarters of the image is a stray mark, not the
        // line's size.
        if (right.total == 1 && 4 * (*shape)[6] > 3 * imageHeight && left.total > 3 &&
            2 * (*shape)[5] < imageHeight)
            (*shape)[6] = 1;
    }
    (*shape)[4] = static_cast<std::uint16_t>(std::max<int>(tallestLeft, (*shape)[6]));
    (*shape)[7] = std::max({(*shape)[3], (*shape)[5], (*shape)[6]});
}

// A line is slanted when the mean centre row of its first tenth of characters lies at least half its peak
// height above that of its last tenth (plain lines of 21 pixels and more with few short characters, and not
// over twice as wide as `other`); `tailMean` then takes the last tenth's row.
bool CGroupingGlimmet::IsLineSlanted(const OcrNode* line, const OcrNode* other, int* tailMean,
                                     LineShape shape) const {
    if (line == nullptr || other == nullptr) return false;
    if (shape[3] < 21 || shape[11] + shape[12] > 5 || ((Wid(line) & ~1) / 2) > Wid(other)) return false;
    const int k = shape[0] < 11 ? 1 : shape[0] / 10;
    float head = 0, tail = 0;
    int headN = 0, tailN = 0, i = 0;
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next, ++i) {
        if (i < k) head += Cy(c), ++headN;
        if (i >= shape[0] - k) tail += Cy(c), ++tailN;
    }
    if (headN == 0 || tailN == 0) return false;
    head /= headN;
    tail /= tailN;
    if (head - tail >= static_cast<float>(shape[3] / 2)) {
        if (tailMean != nullptr) *tailMean = static_cast<int>(tail);
        return true;
    }
    return false;
}

}  // namespace ocr

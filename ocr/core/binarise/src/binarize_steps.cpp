// The image steps of page binarisation: mean filter, edge and ink statistics, the gradient edge map, the
// 2x enlargement, Otsu's threshold and the packing into 1-bit rows.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ocrcore/binarize.h"

namespace ocr {

int BoxMeanFilter(std::uint8_t* image, int width, int height, int stride, int k, std::uint8_t* /*scratch*/) {
    if (image == nullptr || k < 3 || k > 200 || width < k || height < k) return 0;
    const int r = k / 2;
    const int area = k * k;
    // Column sums over the k rows around the current one, from a ring of the original rows: output rows
    // are written only after every row that reads them has been summed.
    std::vector<std::uint8_t> ring(static_cast<std::size_t>(k + 1) * width);
    std::vector<int> columns(width, 0);
    auto original = [&](int y) { return ring.data() + static_cast<std::size_t>(y % (k + 1)) * width; };
    for (int y = 0; y < k; ++y) {
        std::memcpy(original(y), image + static_cast<std::ptrdiff_t>(y) * stride, width);
        for (int x = 0; x < width; ++x)
            columns[x] += original(y)[x];
    }
    for (int y = r; y + r < height; ++y) {
        std::uint8_t* out = image + static_cast<std::ptrdiff_t>(y) * stride;
        int sum = 0;
        for (int x = 0; x < k; ++x)
            sum += columns[x];
        for (int x = r; x + r < width; ++x) {
            out[x] = static_cast<std::uint8_t>(sum / area);
            if (x + r + 1 < width) sum += columns[x + r + 1] - columns[x - r];
        }
        const int next = y + r + 1;
        if (next < height) {
            std::memcpy(original(next), image + static_cast<std::ptrdiff_t>(next) * stride, width);
            const std::uint8_t* leaving = original(y - r);
            for (int x = 0; x < width; ++x)
                columns[x] += original(next)[x] - leaving[x];
        }
    }
    return 1;
}

void EdgeStatistics(const std::uint8_t* gray, const std::uint8_t* smooth, int width, int height, int stride,
                    int threshold, BinarizeStats* stats, int top, int bottom, std::uint8_t* /*scratch*/) {
    int rowTop = std::max(1, height < 808 ? height / 8 : 100);
    int rowBottom = std::min(height - 1, std::max(height - 100, height - height / 8));
    if (top >= 0) rowTop = std::max(height / 8, top);
    if (bottom >= 0) rowBottom = std::min(height - height / 8, bottom);
    const int left = width / 3;
    const int right = width - width / 3;
    auto edge = [&](int x, int y) {
        if (x < 0 || x >= width || y < 0 || y >= height) return false;
        const std::ptrdiff_t i = static_cast<std::ptrdiff_t>(y) * stride + x;
        return std::abs(gray[i] - smooth[i]) >= threshold;
    };
    long long count = 0, sum = 0, starts = 0;
    std::vector<long long> histogram(256, 0);
    for (int y = rowTop; y <= rowBottom && y < height; ++y) {
        for (int x = left; x <= right && x < width; ++x) {
            const std::ptrdiff_t i = static_cast<std::ptrdiff_t>(y) * stride + x;
            const int d = std::abs(gray[i] - smooth[i]);
            if (d < threshold) continue;
            ++count;
            sum += d;
            ++histogram[smooth[i]];
            if (!edge(x - 1, y) && !edge(x, y - 1) && !edge(x - 1, y - 1) && !edge(x + 1, y - 1)) ++starts;
        }
    }
    long long valueSum = 0;
    for (int v = 0; v < 256; ++v)
        valueSum += histogram[v] * v;
    const long long m = valueSum / (count + 1);
    long long lowSum = 0, lowCount = 0;
    for (int v = 0; v <= m && v < 256; ++v) {
        lowSum += histogram[v] * v;
        lowCount += histogram[v];
    }
    const long long lowMean = lowSum / (lowCount + 1);
    const long long highMean = (valueSum - lowSum) / (count + 1 - lowCount);
    stats->contrast = static_cast<std::int32_t>(highMean - lowMean);
    stats->meanEdge = static_cast<std::int32_t>(sum / (count + 1));
    stats->edgeStarts = static_cast<std::int32_t>(starts);
    stats->edgePixels = static_cast<std::int32_t>(count);
    stats->pixelsPerStart = static_cast<std::int32_t>(count / (starts + 1));
}

void GradientBinarize(std::uint8_t* image, int width, int height, int stride, int threshold, int /*top*/,
                      int /*bottom*/, std::uint8_t* /*scratch*/) {
    if (image == nullptr || width <= 0 || height <= 0) return;
    // g of an interior row reads the rows next to it unchanged: a ring of three rows of g is computed a row
    // ahead of the row written, and the two first before the top rows are blanked, so the result equals
    // the computation on the unchanged image.
    std::vector<int> ring(static_cast<std::size_t>(3) * width, 0);
    auto gRow = [&](int y) { return ring.data() + static_cast<std::size_t>(y % 3) * width; };
    auto computeRow = [&](int y) {
        if (y < 1 || y + 1 >= height) return;
        const std::uint8_t* row = image + static_cast<std::ptrdiff_t>(y) * stride;
        const std::uint8_t* up = row - stride;
        const std::uint8_t* down = row + stride;
        int* out = gRow(y);
        for (int x = 1; x + 1 < width; ++x)
            out[x] = std::abs(row[x + 1] - row[x - 1]) + std::abs(down[x] - up[x]);
    };
    computeRow(1);
    computeRow(2);
    // Three-row column sums, then a running sum along the row.
    std::vector<int> column(width, 0);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = image + static_cast<std::ptrdiff_t>(y) * stride;
        if (y < 2 || y + 2 >= height) {
            std::memset(out, 255, width);
            continue;
        }
        computeRow(y + 1);
        const int* above = gRow(y - 1);
        const int* here = gRow(y);
        const int* below = gRow(y + 1);
        for (int x = 0; x < width; ++x)
            column[x] = above[x] + here[x] + below[x];
        for (int x = 0; x < width; ++x) {
            if (x < 2 || x + 2 >= width) {
                out[x] = 255;
                continue;
            }
            const int sum = column[x - 1] + column[x] + column[x + 1];
            out[x] = sum >= threshold ? 0 : 255;
        }
    }
}

void InkStatistics(const std::uint8_t* edgeMap, int width, int height, int stride, BinarizeStats* stats,
                   int /*top*/, int /*bottom*/) {
    const int rowTop = height <= 807 ? height / 8 : 100;
    const int rowBottom = std::min(height - 1, std::max(height - 100, height - height / 8));
    auto background = [&](int x, int y) {
        if (x < 0 || x >= width || y < 0 || y >= height) return true;
        return edgeMap[static_cast<std::ptrdiff_t>(y) * stride + x] == 255;
    };
    long long ink = 0, starts = 0;
    for (int y = rowTop; y <= rowBottom; ++y) {
        for (int x = 0; x <= width - 5; ++x) {
            if (edgeMap[static_cast<std::ptrdiff_t>(y) * stride + x] != 0) continue;
            ++ink;
            if (background(x - 1, y) && background(x, y - 1) && background(x - 1, y - 1) &&
                background(x + 1, y - 1)) {
                ++starts;
            }
        }
    }
    const long long rows = std::max(0, rowBottom - rowTop + 1);
    const long long area = static_cast<long long>(std::max(width - 4, 0)) * rows;
    stats->inkStarts = static_cast<std::int32_t>(starts);
    stats->inkPercent = area > 0 ? static_cast<std::int32_t>(ink * 100 / area) : 0;
}

void PackToOneBit(const std::uint8_t* work, std::uint8_t* outBits, int width, int height, int inkLevel) {
    const std::ptrdiff_t inStride = DibStride(width, 8);
    const std::ptrdiff_t outStride = DibStride(width, 1);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = work + y * inStride;
        std::uint8_t* out = outBits + y * outStride;
        for (int x = 0; x < width; ++x) {
            if (in[x] <= inkLevel) out[x >> 3] = static_cast<std::uint8_t>(out[x >> 3] & ~(0x80 >> (x & 7)));
        }
    }
}

namespace {

inline int FourTap(int a, int b, int c, int d) {
    return std::clamp((8 - a - d + 9 * (b + c)) >> 4, 0, 255);
}

}  // namespace

int Interpolate4Tap(int a, int b, int c, int d) {
    return FourTap(a, b, c, d);
}

void Interpolate2x(const std::uint8_t* source, int width, int height, int sourceStride,
                   std::uint8_t* destination, int destinationStride) {
    auto s = [&](int x, int y) {
        return static_cast<int>(source[static_cast<std::ptrdiff_t>(y) * sourceStride + x]);
    };
    // The pixels between a row's columns, kept for the four rows an odd row reads: each is made once
    // rather than once for every output row that needs it.
    const int columns = std::max(width, 0);
    std::vector<std::uint8_t> along(4 * static_cast<std::size_t>(columns));
    int alongMade = 0;  // rows below this have their pixels in `along`, row r at r % 4
    auto alongRow = [&](int y) { return along.data() + static_cast<std::size_t>(y % 4) * columns; };
    auto makeAlong = [&](int upTo) {
        for (; alongMade <= upTo; ++alongMade) {
            std::uint8_t* row = alongRow(alongMade);
            for (int x = 1; x + 2 < width; ++x)
                row[x] = static_cast<std::uint8_t>(
                    FourTap(s(x - 1, alongMade), s(x, alongMade), s(x + 1, alongMade), s(x + 2, alongMade)));
        }
    };
    for (int y = 0; y < height; ++y) {
        std::uint8_t* even = destination + static_cast<std::ptrdiff_t>(2 * y) * destinationStride;
        std::uint8_t* odd = even + destinationStride;
        const bool rowEdge = y < 1 || y + 2 >= height;
        if (!rowEdge) makeAlong(y + 2);
        const std::uint8_t* up = rowEdge ? nullptr : alongRow(y - 1);
        const std::uint8_t* mid = rowEdge ? nullptr : alongRow(y);
        const std::uint8_t* down = rowEdge ? nullptr : alongRow(y + 1);
        const std::uint8_t* below = rowEdge ? nullptr : alongRow(y + 2);
        for (int x = 0; x < width; ++x) {
            const int here = s(x, y);
            if (rowEdge || x < 1 || x + 2 >= width) {
                even[2 * x] = even[2 * x + 1] = odd[2 * x] = odd[2 * x + 1] = static_cast<std::uint8_t>(here);
                continue;
            }
            even[2 * x] = static_cast<std::uint8_t>(here);
            even[2 * x + 1] = mid[x];
            odd[2 * x] = static_cast<std::uint8_t>(FourTap(s(x, y - 1), here, s(x, y + 1), s(x, y + 2)));
            odd[2 * x + 1] = static_cast<std::uint8_t>(FourTap(up[x], mid[x], down[x], below[x]));
        }
    }
}

int OtsuThreshold(const std::uint32_t* histogram, int count, int* mu0, int* mu1, int* m0, int* m1) {
    long long total = 0, totalSum = 0;
    for (int v = 0; v < count; ++v) {
        total += histogram[v];
        totalSum += static_cast<long long>(histogram[v]) * v;
    }
    int best = 127;
    if (total == 0) {
        *mu0 = *mu1 = *m0 = *m1 = best;
        return best;
    }
    long long bestScore = -1;
    long long c1 = 0, s1 = 0;
    for (int v = 0; v < count; ++v) {
        c1 += histogram[v];
        s1 += static_cast<long long>(histogram[v]) * v;
        if (histogram[v] == 0) continue;
        const long long c2 = total - c1;
        const long long a1 = c1 > 0 ? s1 / c1 : 0;
        const long long a2 = c2 > 0 ? (totalSum - s1) / c2 : 0;
        const long long score = c1 * a1 * a1 + c2 * a2 * a2;
        if (score > bestScore) {
            bestScore = score;
            best = v;
        }
    }
    long long lowCount = 0, lowSum = 0;
    for (int v = 0; v <= best; ++v) {
        lowCount += histogram[v];
        lowSum += static_cast<long long>(histogram[v]) * v;
    }
    const long long highCount = total - lowCount;
    *mu0 = lowCount > 0 && highCount > 0 ? static_cast<int>(lowSum / lowCount) : best;
    *mu1 = lowCount > 0 && highCount > 0 ? static_cast<int>((totalSum - lowSum) / highCount) : best;
    auto meanIn = [&](int from, int to) {  // levels in (from, to]
        long long n = 0, sum = 0;
        for (int v = std::max(from + 1, 0); v <= to && v < count; ++v) {
            n += histogram[v];
            sum += static_cast<long long>(histogram[v]) * v;
        }
        return n > 0 ? static_cast<int>(sum / n) : best;
    };
    *m0 = meanIn(*mu0, best);
    *m1 = meanIn(best, *mu1);
    return best;
}

}  // namespace ocr

// Page binarisation: the entry, the size query, the gray image of the clip and the size-class driven
// sequence of steps that turns it into black text on white.
#include "ocrcore/binarize.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "binarize_internal.h"
#include "ocrcore/engine_entry.h"
#include "ocrcore/gray_convert.h"

namespace ocr {

namespace {

constexpr std::int64_t kGrayPrefix = 1064;  // header and 256-entry palette of an 8-bit image

// Ink percentage of the edge map (percent of the statistics rows) up to which a large clip with few ink
// starts is small type rather than a dark or noisy page. Small type (12 pt at 150 dpi, a page cropped to
// its text) covers 42-63 % because the edge regions of 2-pixel strokes merge; noise that floods the edge
// map covers 84 % and more. The limit is the small clips' own: they take the stronger smoothing from 71 %.
constexpr int kSmallTypeInkPercentMax = 70;

struct Clip {
    int left, top, right, bottom;  // rows from the top, inclusive
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// Orders and clamps the clip; false when it lies wholly outside the image.
bool NormaliseClip(BinarizePoint leftTop, BinarizePoint rightBottom, int width, int height, Clip* clip) {
    Clip c{leftTop.x, leftTop.y, rightBottom.x, rightBottom.y};
    if (c.left > c.right) std::swap(c.left, c.right);
    if (c.top > c.bottom) std::swap(c.top, c.bottom);
    if (c.right < 0 || c.left > width - 1 || c.bottom < 0 || c.top > height - 1) return false;
    c.left = std::max(c.left, 0);
    c.right = std::min(c.right, width - 1);
    c.top = std::max(c.top, 0);
    c.bottom = std::min(c.bottom, height - 1);
    *clip = c;
    return true;
}

std::int64_t WorkSize(int w, int h, bool interpolate) {
    const std::int64_t s = DibStride(w, 8);
    const std::int64_t g = s * h;
    const std::int64_t base = interpolate ? 9 * g + 2 * kGrayPrefix : 2 * g + kGrayPrefix;
    const std::int64_t workHeight = interpolate ? 2LL * h : h;
    const std::int64_t workStride = interpolate ? DibStride(2LL * w, 8) : s;
    std::int64_t scratch = std::max(8 * workHeight, 32 * workStride + 50208);
    if (interpolate) scratch = std::max(scratch, static_cast<std::int64_t>(h) * (w + 2));
    return base + scratch;
}

// Writes the 1-bit output header and palette and points the record at its rows.
void SetUpOutput(OcrImage* output, int width, int height, std::int32_t xRes, std::int32_t yRes) {
    const std::int64_t stride = DibStride(width, 1);
    *output->header = foundation::tagBITMAPINFOHEADER{
        40, width, height, 1, 1, 0, static_cast<std::uint32_t>(stride * height), xRes, yRes, 2, 0};
    auto* block = reinterpret_cast<std::uint8_t*>(output->header);
    output->palette = reinterpret_cast<foundation::tagRGBQUAD*>(block + 40);
    output->palette[0] = foundation::tagRGBQUAD{0, 0, 0, 0};
    output->palette[1] = foundation::tagRGBQUAD{255, 255, 255, 0};
    output->bits = block + 48;
}

// The 8-bit gray image of a clip into `block` (header, ramp, rows); false for depths without a conversion.
int GrayOfClip(const OcrImage& image, const Clip& clip, std::uint8_t* block) {
    const foundation::tagBITMAPINFOHEADER& h = *image.header;
    const int w = clip.Width(), rows = clip.Height();
    OcrImage gray;
    gray.header = reinterpret_cast<foundation::tagBITMAPINFOHEADER*>(block);
    const PackedRect box{
        static_cast<std::int16_t>(clip.left), static_cast<std::int16_t>(h.biHeight - 1 - clip.top),
        static_cast<std::int16_t>(clip.right), static_cast<std::int16_t>(h.biHeight - 1 - clip.bottom)};
    switch (h.biBitCount) {
        case 8: {
            if (OcrImageInit(&gray, w, rows, 8, h.biXPelsPerMeter, h.biYPelsPerMeter, 0) != 1) return -1;
            const std::int64_t sourceStride = DibStride(h.biWidth, 8);
            const std::int64_t stride = DibStride(w, 8);
            for (int i = 0; i < rows; ++i) {
                std::memcpy(gray.bits + i * stride, image.bits + (box.bottom + i) * sourceStride + clip.left,
                            static_cast<std::size_t>(w));
            }
            return 0;
        }
        case 16:
        case 24:
        case 32:
            return OcrImageCropToGray(&image, &gray, box, 0) == 1 ? 0 : -1;
        default:
            return -2;
    }
}

std::int32_t CopyOneBitClip(const OcrImage& image, const Clip& clip, OcrImage* output) {
    const foundation::tagBITMAPINFOHEADER& h = *image.header;
    SetUpOutput(output, clip.Width(), clip.Height(), h.biXPelsPerMeter, h.biYPelsPerMeter);
    const std::int64_t sourceStride = DibStride(h.biWidth, 1);
    const std::int64_t stride = DibStride(clip.Width(), 1);
    std::memset(output->bits, 0xFF, static_cast<std::size_t>(stride * clip.Height()));
    const int firstRow = h.biHeight - 1 - clip.bottom;
    for (int i = 0; i < clip.Height(); ++i) {
        CopyBitsShifted(image.bits + (firstRow + i) * sourceStride, static_cast<std::size_t>(sourceStride),
                        clip.left, clip.Width(), output->bits + i * stride);
    }
    return 0;
}

struct Gray {
    std::uint8_t* pixels;
    int width, height, stride;
    std::int32_t xRes, yRes;
};

void Smooth(const Gray& g, std::uint8_t* image, int k) {
    BoxMeanFilter(image, g.width, g.height, g.stride, k, nullptr);
}

std::int32_t BinarizeGray(const Gray& g, OcrImage* output, std::uint8_t* work, int mode) {
    if (OcrTakeCancel() != 0) return -6;
    std::uint8_t* I = g.pixels;
    const int W = g.width, H = g.height, S = g.stride;
    const std::size_t bytes = static_cast<std::size_t>(S) * H;
    std::memcpy(work, I, bytes);
    if (BoxMeanFilter(work, W, H, S, 5, nullptr) == 0) return -2;
    BinarizeStats stats{};
    EdgeStatistics(I, work, W, H, S, 10, &stats, -1, -1, nullptr);
    GradientBinarize(work, W, H, S, stats.contrast, -1, -1, nullptr);
    InkStatistics(work, W, H, S, &stats, -1, -1);
    int C = stats.contrast;
    int E = stats.meanEdge;
    const long long A = static_cast<long long>(W) * H;
    const binarise::PassImages passes{I, work, W, H, S};

    if (mode == 0) {
        binarise::FillSmallHoles(passes, 0);
        binarise::ThresholdComponents(passes);
        const int T = binarise::EstimateTextHeight(passes, 0);
        int threshold;
        if (std::max(W, H) / T > 34) {
            threshold = E * 12 / 10;
        } else if ((stats.inkStarts > A / 550 && C > 60) || stats.inkPercent >= 71) {
            Smooth(g, I, 5);
            threshold = E;
        } else {
            Smooth(g, I, 3);
            threshold = E * 11 / 10;
        }
        binarise::FilterComponents(passes, threshold, T, 0);
    } else {
        const long long inkStarts = stats.inkStarts;
        if (mode == 1) {
            // The heavy smoothing of a dark page blurs the strokes of small type away: an ink percentage
            // over 60 counts only when the ink starts are not sparse or the ink floods the page.
            const bool smallType = inkStarts < A / 300 && stats.inkPercent <= kSmallTypeInkPercentMax;
            const bool inkHeavy = stats.inkPercent > 60 && !smallType;
            if (inkHeavy || inkStarts > A / 120 || (inkStarts > A / 200 && C >= 51)) {
                Smooth(g, I, 5);
                std::memcpy(work, I, bytes);
                Smooth(g, work, 7);
                BinarizeStats again{};
                EdgeStatistics(I, work, W, H, S, 10, &again, -1, -1, nullptr);
                C = again.contrast;
                E = again.meanEdge;
                GradientBinarize(work, W, H, S, C, -1, -1, nullptr);
                Smooth(g, I, 5);
            } else if (inkStarts < A / 300) {
                Smooth(g, I, stats.pixelsPerStart <= 4 && C >= 91 ? 5 : 3);
            } else {
                const int P = stats.pixelsPerStart;
                if ((P <= 6 && C <= 39) || (P >= 7 && C <= 59)) {
                    Smooth(g, I, 3);
                } else if (C > 84) {
                    std::memcpy(work, I, bytes);
                    Smooth(g, I, 5);
                    Smooth(g, work, 7);
                    GradientBinarize(work, W, H, S, C, -1, -1, nullptr);
                } else {
                    Smooth(g, I, 5);
                }
            }
        } else if (inkStarts < A / 600) {
            Smooth(g, I, 3);
        } else if (inkStarts < A / 300) {
            Smooth(g, I, 5);
        } else {
            std::memcpy(work, I, bytes);
            Smooth(g, I, 5);
            Smooth(g, work, 7);
            GradientBinarize(work, W, H, S, C, -1, -1, nullptr);
            if (inkStarts >= A / 200) Smooth(g, I, 5);
        }
        binarise::JoinBorderComponents(passes);
        binarise::FillSmallHoles(passes, mode);
        const int M = binarise::ThresholdComponents(passes);
        const int T = binarise::EstimateTextHeight(passes, mode);
        const int t0 = M >= 24 ? M / 4 : 5;
        const int lo = std::min(t0, E), hi = std::max(t0, E);
        int threshold;
        if (mode == 1) {
            threshold = T <= 39 ? lo : T <= 59 ? (t0 + E) / 2 : hi;
        } else {
            threshold = inkStarts >= A / 200 ? (hi + 3 * lo) / 4 : (hi + 2 * lo) / 3;
        }
        binarise::FilterComponents(passes, threshold, T, mode);
    }

    if (output == nullptr || output->header == nullptr) return -2;
    SetUpOutput(output, W, H, g.xRes, g.yRes);
    std::memset(output->bits, 0xFF, static_cast<std::size_t>(DibStride(W, 1) * H));
    PackToOneBit(work, output->bits, W, H, 0);
    return 0;
}

}  // namespace

std::int64_t BinarizeWorkSize(BinarizePoint leftTop, BinarizePoint rightBottom, int interpolate) {
    const int w = std::abs(rightBottom.x - leftTop.x) + 1;
    const int h = std::abs(rightBottom.y - leftTop.y) + 1;
    return WorkSize(w, h, interpolate != 0);
}

std::int32_t BinarizeImage(const OcrImage* image, OcrImage* output, std::uint8_t* work, BinarizePoint leftTop,
                           BinarizePoint rightBottom, int interpolate) {
    if (OcrTakeCancel() != 0) return -6;
    if (image == nullptr || image->header == nullptr || image->bits == nullptr) return -2;
    const foundation::tagBITMAPINFOHEADER& h = *image->header;
    // Boxes inside the engine are 16-bit: larger pictures cannot be addressed.
    if (h.biWidth <= 0 || h.biHeight <= 0 || h.biWidth > 32767 || h.biHeight > 32767) return -2;
    Clip clip;
    if (!NormaliseClip(leftTop, rightBottom, h.biWidth, h.biHeight, &clip)) return -2;
    const bool interp = interpolate != 0;
    if (work == nullptr) {
        const std::int64_t size = WorkSize(clip.Width(), clip.Height(), interp);
        return size > std::numeric_limits<std::int32_t>::max() ? -1 : static_cast<std::int32_t>(size);
    }
    if (output == nullptr || output->header == nullptr) return -2;
    if (h.biBitCount == 1) return CopyOneBitClip(*image, clip, output);

    const int w = clip.Width(), rows = clip.Height();
    const std::int64_t G = DibStride(w, 8) * rows;
    std::memset(work, 0, static_cast<std::size_t>((interp ? 4 * G : G) + kGrayPrefix));
    const long long pixels = static_cast<long long>(w) * rows;
    int mode = pixels <= 300000 ? 0 : 1;
    if (mode == 1 && interp && std::min(h.biWidth, h.biHeight) > 1900) mode = 2;

    Gray gray{};
    if (!interp) {
        const int status = GrayOfClip(*image, clip, work);
        if (status != 0) return status;
        gray = Gray{work + kGrayPrefix, w, rows, static_cast<int>(DibStride(w, 8)), h.biXPelsPerMeter,
                    h.biYPelsPerMeter};
    } else {
        const int W2 = 2 * w, H2 = 2 * rows;
        const std::int64_t S2 = DibStride(W2, 8);
        // The undoubled gray image goes where the work copy and the scratch later lie.
        std::uint8_t* small = work + kGrayPrefix + S2 * H2;
        if (GrayOfClip(*image, clip, small) != 0) return -1;
        OcrImage doubled;
        doubled.header = reinterpret_cast<foundation::tagBITMAPINFOHEADER*>(work);
        if (OcrImageInit(&doubled, W2, H2, 8, 2 * h.biXPelsPerMeter, 2 * h.biYPelsPerMeter, 0) != 1)
            return -1;
        Interpolate2x(small + kGrayPrefix, w, rows, static_cast<int>(DibStride(w, 8)), doubled.bits,
                      static_cast<int>(S2));
        gray = Gray{doubled.bits, W2, H2, static_cast<int>(S2), 2 * h.biXPelsPerMeter, 2 * h.biYPelsPerMeter};
    }
    std::uint8_t* workCopy = gray.pixels + static_cast<std::ptrdiff_t>(gray.stride) * gray.height;
    return BinarizeGray(gray, output, workCopy, mode);
}

std::int32_t OcrBinarize(int width, int height, int bitsPerPixel, const std::uint8_t* pixels,
                         OcrImage* output, std::uint8_t* work, BinarizePoint leftTop,
                         BinarizePoint rightBottom, int interpolate) {
    if (pixels == nullptr) {
        if (OcrTakeCancel() != 0) return -6;
        return -2;
    }
    const int rows = height < 0 ? -height : height;
    foundation::tagBITMAPINFOHEADER header{40,
                                           width,
                                           rows,
                                           1,
                                           static_cast<std::uint16_t>(bitsPerPixel),
                                           0,
                                           static_cast<std::uint32_t>(DibStride(width, bitsPerPixel) * rows),
                                           0,
                                           0,
                                           0,
                                           0};
    OcrImage image{&header, nullptr, const_cast<std::uint8_t*>(pixels)};
    std::uint8_t* flipped = nullptr;
    if (height < 0 && work != nullptr) {
        // Top-down rows: a bottom-up copy, freed before returning.
        const std::size_t stride = static_cast<std::size_t>(DibStride(width, bitsPerPixel));
        flipped = static_cast<std::uint8_t*>(std::malloc(stride * static_cast<std::size_t>(rows)));
        if (flipped == nullptr) return -1;
        for (int r = 0; r < rows; ++r)
            std::memcpy(flipped + r * stride, pixels + (rows - 1 - r) * stride, stride);
        image.bits = flipped;
    }
    const std::int32_t result = BinarizeImage(&image, output, work, leftTop, rightBottom, interpolate);
    std::free(flipped);
    return result;
}

}  // namespace ocr

// The line-image kernel's binariser: an 8-bit kernel bitmap is rewritten in place as 1 bit with black text.
// The image is classed by its share of dark pixels and its gradient texture, and thresholded by the
// mean-of-means, a restricted Otsu or a sharpen-then-threshold path; mostly dark images are inverted and
// strong edges are added as ink where needed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ocrcore/hd_bitmap.h"

namespace ocr {

class CBinBase {
  public:
    explicit CBinBase(CHDBitmap* bitmap);
    virtual ~CBinBase() = default;

    // Mean-of-means threshold; a cycle between values ends at the smallest value of the cycle.
    static int IsodataThreshold(const std::uint32_t* histogram);
    static int OtsuThresholdBelow(const std::uint32_t* histogram, int first, int limit);
    static int Brightness(int r, int g, int b);
    static int Hue(int r, int g, int b);
    // The histogram of the pixel values sampled every `step` pixels in both directions.
    void ValueHistogram(int step);

  protected:
    void Attach(CHDBitmap* bitmap);
    CHDBitmap* bitmap_ = nullptr;
    int width_ = 0;
    int stride_ = 0;
    foundation::tagRGBQUAD* palette_ = nullptr;
    int height_ = 0;
    int bits_ = 0;
    std::array<std::uint8_t, 256> brightness_{};
    std::array<std::uint16_t, 256> hue_{};
    std::array<std::uint32_t, 256> histogram_{};
};

struct BinarizeRegionRecord {
    BinarizeRegionRecord* next;
    std::int32_t firstColumn;
    std::int32_t lastColumn;
    std::int32_t lastRow;
    std::int32_t firstRow;
    std::uint8_t code;
};

class CBinTextLine : public CBinBase {
  public:
    explicit CBinTextLine(CHDBitmap* bitmap);
    // True when the bitmap was rewritten as 1 bit.
    bool Binarize();

    static BinarizeRegionRecord* NewRegion();
    static void FreeRegions(BinarizeRegionRecord* chain);

    // The steps, over buffers of height x stride bytes (exposed for tests).
    int ThresholdRegion(int threshold, const std::uint8_t* source, std::uint8_t* labels, bool fill) const;
    void SharpenRegion(double factor, const std::uint8_t* source, std::uint8_t* out) const;
    void SobelMagnitude(const std::uint8_t* source, std::uint8_t* out) const;
    void EdgeMask(const std::uint8_t* magnitudes, std::uint8_t* out, int threshold) const;
    int GrayClass() const;
    int EdgeEndCount() const;
    int CountEdgeEnds(const std::uint8_t* edges) const;
    // CountEdgeEnds of the edge map whose edges are the magnitudes at or above `level`.
    int CountEdgeEndsAt(const std::uint8_t* magnitudes, int level) const;
    // How many of bytes[0..size) reach each of the four levels (each below 256), added to counts[0..4).
    static void CountAtLeast(const std::uint8_t* bytes, std::size_t size, const int* levels, long* counts);
    int DarkMean() const;
    int BinarizeRegion(std::uint8_t* copy, std::uint8_t* labels);
    void FinishRegions(BinarizeRegionRecord* regions, std::uint8_t* labels);
    // How many of the width's pixels of each row of `buffer` hold each level.
    std::vector<std::uint32_t> HistogramOf(const std::uint8_t* buffer) const;

  private:
    // HistogramOf the bitmap's own pixels, made once.
    const std::vector<std::uint32_t>& PixelHistogram() const;
    // The Sobel magnitudes of the bitmap's own pixels, made once for the edge count and the edge overlay
    // (height x stride bytes, every one written by SobelMagnitude, so the buffer starts unfilled).
    const std::uint8_t* SourceMagnitudes() const;
    std::uint8_t* pixels_ = nullptr;
    mutable std::unique_ptr<std::uint8_t[]> sourceMagnitudes_;
    mutable std::vector<std::uint32_t> pixelHistogram_;
    mutable int edgeLevel_ = 0;  // the level of the edge map the last pass of EdgeEndCount made
    std::int16_t edgeThreshold_ = 0;
};

}  // namespace ocr

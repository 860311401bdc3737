// Private to page binarisation: the component passes run by BinarizeGray.
#pragma once

#include <cstdint>

namespace ocr::binarise {

// The passes work on the 8-bit edge map `work` (ink 0, background 255) and read the gray image `gray`;
// both have the same size and stride. Text is ink after the last pass.
struct PassImages {
    const std::uint8_t* gray;
    std::uint8_t* work;
    int width;
    int height;
    int stride;
};

void JoinBorderComponents(const PassImages& images);
void FillSmallHoles(const PassImages& images, int mode);
// The mean ink margin of the text pixels.
int ThresholdComponents(const PassImages& images);
int EstimateTextHeight(const PassImages& images, int mode);
void FilterComponents(const PassImages& images, int threshold, int textHeight, int mode);

}  // namespace ocr::binarise

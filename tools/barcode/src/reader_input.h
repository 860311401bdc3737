// The image the reader receives, made as the engine's barcode entry makes it: a two-colour picture as 1 bit
// with its dark colour as the 0 bit; any other picture turned into 1 bit by the kernel's binarisation; or,
// on request, 8-bit gray unchanged.
#pragma once

#include <cstdint>
#include <vector>

#include "ocrcore/ocr_image.h"
#include "picture.h"

namespace barcodetool {

// A DIB block (header, palette, bottom-up rows) and the engine-image record over it.
struct ReaderImage {
    std::vector<std::uint8_t> block;
    ocr::OcrImage image;
};

enum class InputDepth { Engine, Gray };

ReaderImage MakeReaderImage(const Picture& picture, InputDepth depth);

// Stands in for the line-image kernel's KernelImageToOneBit until the kernel lands: gray pixels are split
// at the mean-of-means threshold, and a picture that comes out mostly dark is inverted so that its ink is
// the 0 bit.
ReaderImage KernelImageToOneBitStandIn(const GrayPicture& gray);

ReaderImage GrayReaderImage(const GrayPicture& gray);
// 1 bit from a per-pixel dark flag (true = 0 bit), top row first.
ReaderImage OneBitReaderImage(int width, int height, const std::vector<bool>& dark);

}  // namespace barcodetool

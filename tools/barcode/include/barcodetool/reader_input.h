// The image the reader receives, made as the engine's barcode entry makes it: a two-colour picture as 1 bit
// with its dark colour as the 0 bit; any other picture turned into 1 bit by the kernel's binarisation; or,
// on request, 8-bit gray unchanged.
#pragma once

#include <cstdint>
#include <vector>

#include "barcodetool/picture.h"
#include "ocrcore/ocr_image.h"

namespace barcodetool {

// A DIB block (header, palette, bottom-up rows) and the engine-image record over it.
struct ReaderImage {
    std::vector<std::uint8_t> block;
    ocr::OcrImage image;
};

enum class InputDepth { Engine, Gray };

ReaderImage MakeReaderImage(const Picture& picture, InputDepth depth);
// The same from the picture and its gray (ToGray of it), made once by the caller.
ReaderImage MakeReaderImage(const Picture& picture, const GrayPicture& gray, InputDepth depth);
// The same from the gray picture and CountColours of the picture it was made from.
ReaderImage MakeReaderImage(const GrayPicture& gray, int colours, InputDepth depth);

// The gray picture made 1 bit by the line-image kernel's binariser (KernelImageToOneBit), its ink the 0 bit;
// an empty image when the kernel refuses it.
ReaderImage KernelOneBitReaderImage(const GrayPicture& gray);

ReaderImage GrayReaderImage(const GrayPicture& gray);
// 1 bit from a per-pixel dark flag (true = 0 bit), top row first.
ReaderImage OneBitReaderImage(int width, int height, const std::vector<bool>& dark);

}  // namespace barcodetool

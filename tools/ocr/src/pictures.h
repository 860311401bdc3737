// Pictures for the ocr tool: PNG, BMP (through the platform's image type, as 32-bit bitmaps the way the
// OCR front hands them over) or JPEG files as engine images, and conversions between depths.
#pragma once

#include <memory>
#include <string>

#include "ocrcore/ocr_image.h"

namespace ocrtool {

// An engine image that owns its block.
struct Picture {
    ocr::OcrImage image;
    Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    Picture(Picture&& other) noexcept : image(other.image) { other.image = ocr::OcrImage{}; }
    Picture& operator=(Picture&& other) noexcept;
    ~Picture();
    int width() const { return image.header->biWidth; }
    int height() const { return image.header->biHeight; }
    int bits() const { return image.header->biBitCount; }
};

// False with `error` set for a file that is no PNG, BMP or JPEG image.
bool LoadPicture(const std::string& path, Picture* picture, std::string* error);
// The picture as the 8-bit gray ConvertPicture makes of LoadPicture's (the same bits), without holding the
// 32-bit bitmap beside it.
bool LoadGrayPicture(const std::string& path, Picture* picture, std::string* error);
// 1: gray below 128 black; 8: gray by the engine's weights; 16: 5-5-5; 24: blue, green, red; 32: red, green,
// blue, alpha. False for another depth or no memory.
bool ConvertPicture(const Picture& source, int bits, Picture* out, std::string* error);
// Whether pixel (x, y), rows from the top, is ink (gray below 128).
bool IsInk(const Picture& picture, int x, int yFromTop);

}  // namespace ocrtool

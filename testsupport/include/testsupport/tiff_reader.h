// TIFF bytes read back for tests, through libtiff (the program that link this header links TIFF::TIFF):
// the picture as an Image, or null when libtiff cannot read it.
#pragma once

#include <tiffio.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/image.h"
#include "testsupport/temp_dir.h"

namespace testsupport {

inline platform::ImagePtr imageFromTIFF(const platform::Bytes& bytes) {
    TempDir dir{"tiff-read"};
    const std::filesystem::path path = dir.path() / "image.tiff";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    TIFFSetWarningHandler(nullptr);
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff) return nullptr;
    std::uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    std::vector<std::uint32_t> raster(static_cast<std::size_t>(width) * height);
    const bool read = width && height &&
                      TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 0);
    TIFFClose(tiff);
    if (!read) return nullptr;
    std::vector<std::uint8_t> rgba(raster.size() * 4);
    for (std::size_t i = 0; i < raster.size(); ++i) {
        rgba[4 * i] = static_cast<std::uint8_t>(TIFFGetR(raster[i]));
        rgba[4 * i + 1] = static_cast<std::uint8_t>(TIFFGetG(raster[i]));
        rgba[4 * i + 2] = static_cast<std::uint8_t>(TIFFGetB(raster[i]));
        rgba[4 * i + 3] = static_cast<std::uint8_t>(TIFFGetA(raster[i]));
    }
    return platform::Image::fromRGBAPixels(static_cast<int>(width), static_cast<int>(height), rgba.data());
}

}  // namespace testsupport

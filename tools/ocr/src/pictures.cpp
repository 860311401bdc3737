// Loading and converting pictures for the ocr tool.
#include "pictures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/ns_image_bitmapptr.h"
#include "ocrcore/gray_convert.h"
#include "ocrcore/jpeg_io.h"
#include "platform/image.h"

namespace ocrtool {

Picture& Picture::operator=(Picture&& other) noexcept {
    if (this != &other) {
        std::free(image.header);
        image = other.image;
        other.image = ocr::OcrImage{};
    }
    return *this;
}

Picture::~Picture() {
    std::free(image.header);
}

namespace {

bool IsJpeg(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8;
}

bool IsPngOrBmp(const std::vector<std::uint8_t>& bytes) {
    return (bytes.size() >= 4 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G') ||
           (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M');
}

// Gray of a pixel by the engine's weights, for every depth the tool holds.
int GrayAt(const ocr::OcrImage& image, int x, int row) {
    const foundation::tagBITMAPINFOHEADER& h = *image.header;
    const std::uint8_t* p = image.bits + row * ocr::DibStride(h.biWidth, h.biBitCount);
    switch (h.biBitCount) {
        case 1:
            return ((p[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
        case 8:
            return p[x];
        case 16: {
            const int v = p[2 * x] | (p[2 * x + 1] << 8);
            return (2 * (v & 31) + 9 * ((v >> 5) & 31) + 5 * ((v >> 10) & 31)) >> 1;
        }
        case 24:
            return (2 * p[3 * x] + 9 * p[3 * x + 1] + 5 * p[3 * x + 2]) >> 4;
        default:
            return (5 * p[4 * x] + 9 * p[4 * x + 1] + 2 * p[4 * x + 2]) >> 4;
    }
}

// Red, green, blue of a pixel of an 8-, 24- or 32-bit image.
void ColourAt(const ocr::OcrImage& image, int x, int row, int rgb[3]) {
    const foundation::tagBITMAPINFOHEADER& h = *image.header;
    const std::uint8_t* p = image.bits + row * ocr::DibStride(h.biWidth, h.biBitCount);
    if (h.biBitCount == 24) {
        rgb[0] = p[3 * x + 2], rgb[1] = p[3 * x + 1], rgb[2] = p[3 * x];
    } else if (h.biBitCount == 32) {
        rgb[0] = p[4 * x], rgb[1] = p[4 * x + 1], rgb[2] = p[4 * x + 2];
    } else {
        rgb[0] = rgb[1] = rgb[2] = GrayAt(image, x, row);
    }
}

}  // namespace

namespace {

// A picture file decoded: a JPEG into `picture`, a PNG or BMP as `decoded`. False with `error` set.
bool Decode(const std::string& path, Picture* picture, platform::ImagePtr* decoded, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    if (IsJpeg(bytes)) {
        ocr::OcrImage image;
        std::string why;
        if (ocr::JpegBytesToImage(&image, bytes.data(), bytes.size(), 1, false, &why) == nullptr) {
            *error = path + " is not a readable JPEG image" + (why.empty() ? "" : ": " + why);
            return false;
        }
        picture->image = image;
        return true;
    }
    platform::NSErrorPtr failure;
    *decoded = platform::Image::fromData(platform::Bytes(bytes.begin(), bytes.end()), &failure);
    if (!*decoded) {
        *error = path + " is not a PNG, BMP or JPEG image";
        // A PNG or BMP file that is refused says why (a chunk or size it claims that the bytes cannot hold).
        if (failure && IsPngOrBmp(bytes))
            *error = path + " is not a readable image: " + failure->localizedDescription();
        return false;
    }
    return true;
}

}  // namespace

bool LoadPicture(const std::string& path, Picture* picture, std::string* error) {
    platform::ImagePtr image;
    if (!Decode(path, picture, &image, error)) return false;
    if (!image) return true;
    foundation::tagBITMAPPTR record;
    if (!foundation::NSImageBITMAPPTR::createBitmapPTR(&record, 32, image.get())) {
        foundation::NSImageBITMAPPTR::releaseBitmapPTR(&record);
        *error = "cannot make a bitmap of " + path;
        return false;
    }
    picture->image = ocr::OcrImage{record.header, record.palette, record.bits};
    return true;
}

bool LoadGrayPicture(const std::string& path, Picture* picture, std::string* error) {
    platform::ImagePtr image;
    if (!Decode(path, picture, &image, error)) return false;
    if (!image) {
        if (picture->bits() <= 8) return true;
        Picture gray;
        if (!ConvertPicture(*picture, 8, &gray, error)) return false;
        *picture = std::move(gray);
        return true;
    }
    const int w = image->pixelsWide(), h = image->pixelsHigh();
    // The rows of the 32-bit bitmap LoadPicture makes (bottom row first, no padding at 4 bytes a pixel),
    // without the bitmap: the decoded image is let go as soon as they are read.
    std::optional<platform::Bytes> rgba = foundation::NSImageBITMAPPTR::rgbaData(*image);
    image.reset();
    if (!rgba || rgba->empty() || w > 32767 || h > 32767) {
        *error = "cannot make a bitmap of " + path;
        return false;
    }
    foundation::tagBITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = w;
    header.biHeight = h;
    header.biPlanes = 1;
    header.biBitCount = 32;
    const ocr::OcrImage source{&header, nullptr, rgba->data()};
    Picture gray;
    const ocr::PackedRect box{0, static_cast<std::int16_t>(h - 1), static_cast<std::int16_t>(w - 1), 0};
    if (!ocr::OcrImageCreate(&gray.image, w, h, 8, ocr::kDefaultDpi, ocr::kDefaultDpi) ||
        ocr::OcrImageCropToGray(&source, &gray.image, box, 0) != 1) {
        *error = "cannot convert the picture to gray";
        return false;
    }
    *picture = std::move(gray);
    return true;
}

bool ConvertPicture(const Picture& source, int bits, Picture* out, std::string* error) {
    if (bits != 1 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        *error = "--bpp takes 1, 8, 16, 24 or 32";
        return false;
    }
    const int w = source.width(), h = source.height();
    Picture result;
    if (!ocr::OcrImageCreate(&result.image, w, h, bits, ocr::kDefaultDpi, ocr::kDefaultDpi)) {
        *error = "no memory for the converted picture";
        return false;
    }
    const std::int64_t stride = ocr::DibStride(w, bits);
    if (bits == 8 && (source.bits() == 24 || source.bits() == 32 || source.bits() == 16)) {
        const ocr::PackedRect box{0, static_cast<std::int16_t>(h - 1), static_cast<std::int16_t>(w - 1), 0};
        if (w > 32767 || h > 32767 || ocr::OcrImageCropToGray(&source.image, &result.image, box, 0) != 1) {
            *error = "cannot convert the picture to gray";
            return false;
        }
    } else {
        for (int r = 0; r < h; ++r) {
            std::uint8_t* row = result.image.bits + r * stride;
            for (int x = 0; x < w; ++x) {
                int rgb[3];
                ColourAt(source.image, x, r, rgb);
                switch (bits) {
                    case 1:
                        if (GrayAt(source.image, x, r) < 128)
                            row[x >> 3] &= static_cast<std::uint8_t>(~(0x80 >> (x & 7)));
                        break;
                    case 8:
                        row[x] = static_cast<std::uint8_t>(GrayAt(source.image, x, r));
                        break;
                    case 16: {
                        const int v = (rgb[2] >> 3) | ((rgb[1] >> 3) << 5) | ((rgb[0] >> 3) << 10);
                        row[2 * x] = static_cast<std::uint8_t>(v & 0xFF);
                        row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
                        break;
                    }
                    case 24:
                        row[3 * x] = static_cast<std::uint8_t>(rgb[2]);
                        row[3 * x + 1] = static_cast<std::uint8_t>(rgb[1]);
                        row[3 * x + 2] = static_cast<std::uint8_t>(rgb[0]);
                        break;
                    default:
                        row[4 * x] = static_cast<std::uint8_t>(rgb[0]);
                        row[4 * x + 1] = static_cast<std::uint8_t>(rgb[1]);
                        row[4 * x + 2] = static_cast<std::uint8_t>(rgb[2]);
                        row[4 * x + 3] = 255;
                        break;
                }
            }
        }
    }
    *out = std::move(result);
    return true;
}

bool IsInk(const Picture& picture, int x, int yFromTop) {
    return GrayAt(picture.image, x, picture.height() - 1 - yFromTop) < 128;
}

}  // namespace ocrtool

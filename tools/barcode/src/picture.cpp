// Reading pictures and writing gray PNG files.
#include "picture.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "foundation/ns_image_bitmapptr.h"
#include "platform/image.h"

namespace barcodetool {

namespace {

// The next header number of a Netpbm file, skipping white space and comments.
bool HeaderNumber(const std::string& s, size_t* pos, long* value) {
    for (;;) {
        while (*pos < s.size() && std::isspace(static_cast<unsigned char>(s[*pos])))
            ++*pos;
        if (*pos < s.size() && s[*pos] == '#') {
            while (*pos < s.size() && s[*pos] != '\n')
                ++*pos;
            continue;
        }
        break;
    }
    const size_t start = *pos;
    long v = 0;
    while (*pos < s.size() && std::isdigit(static_cast<unsigned char>(s[*pos])) && *pos - start < 9)
        v = v * 10 + (s[(*pos)++] - '0');
    if (*pos == start) return false;
    *value = v;
    return true;
}

}  // namespace

std::optional<Picture> ParseNetpbm(const std::string& s, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<Picture> {
        *error = why;
        return std::nullopt;
    };
    if (s.size() < 2 || s[0] != 'P' || (s[1] != '1' && s[1] != '2' && s[1] != '4' && s[1] != '5'))
        return fail("not a PBM or PGM image");
    const bool bitmap = s[1] == '1' || s[1] == '4';
    const bool plain = s[1] == '1' || s[1] == '2';
    size_t pos = 2;
    long width = 0, height = 0, maxval = 1;
    if (!HeaderNumber(s, &pos, &width) || !HeaderNumber(s, &pos, &height) ||
        (!bitmap && !HeaderNumber(s, &pos, &maxval)))
        return fail("bad PBM/PGM header");
    if (width < 1 || height < 1 || width > 65535 || height > 65535 || maxval < 1 || maxval > 255)
        return fail("unsupported PBM/PGM size or depth");
    if (!plain) ++pos;  // the single white-space byte before the raster
    Picture p;
    p.width = static_cast<int>(width);
    p.height = static_cast<int>(height);
    p.rgb.resize(static_cast<size_t>(width) * height * 3);
    auto put = [&](size_t i, int gray) {
        const auto g = static_cast<std::uint8_t>(gray);
        p.rgb[3 * i] = p.rgb[3 * i + 1] = p.rgb[3 * i + 2] = g;
    };
    const size_t pixels = static_cast<size_t>(width) * height;
    if (plain) {
        for (size_t i = 0; i < pixels; ++i) {
            long v = 0;
            if (bitmap) {
                while (pos < s.size() &&
                       (std::isspace(static_cast<unsigned char>(s[pos])) || s[pos] == '#')) {
                    if (s[pos] == '#')
                        while (pos < s.size() && s[pos] != '\n')
                            ++pos;
                    else
                        ++pos;
                }
                if (pos >= s.size() || (s[pos] != '0' && s[pos] != '1')) return fail("PBM raster too short");
                v = s[pos++] - '0';
                put(i, v ? 0 : 255);
            } else {
                if (!HeaderNumber(s, &pos, &v)) return fail("PGM raster too short");
                put(i, static_cast<int>(std::min(v, maxval) * 255 / maxval));
            }
        }
        return p;
    }
    if (bitmap) {
        const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
        if (s.size() - pos < rowBytes * static_cast<size_t>(height)) return fail("PBM raster too short");
        for (long y = 0; y < height; ++y)
            for (long x = 0; x < width; ++x) {
                const auto byte =
                    static_cast<unsigned char>(s[pos + static_cast<size_t>(y) * rowBytes + x / 8]);
                put(static_cast<size_t>(y * width + x), (byte >> (7 - x % 8)) & 1 ? 0 : 255);
            }
        return p;
    }
    if (s.size() - pos < pixels) return fail("PGM raster too short");
    for (size_t i = 0; i < pixels; ++i)
        put(i, static_cast<unsigned char>(s[pos + i]) * 255 / static_cast<int>(maxval));
    return p;
}

std::optional<Picture> LoadPicture(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot open the file";
        return std::nullopt;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6')
        return ParseNetpbm(bytes, error);
    platform::NSErrorPtr err;
    auto image = platform::Image::fromData(platform::Bytes(bytes.begin(), bytes.end()), &err);
    if (!image) {
        *error = "not a PNG, BMP, PBM or PGM image";
        return std::nullopt;
    }
    // The front's own conversion: a 32-bit bitmap, red, green, blue and a fourth byte, bottom row first.
    foundation::tagBITMAPPTR record;
    if (!foundation::NSImageBITMAPPTR::createBitmapPTR(&record, 32, image.get())) {
        foundation::NSImageBITMAPPTR::releaseBitmapPTR(&record);
        *error = "cannot convert the image";
        return std::nullopt;
    }
    Picture p;
    p.width = record.header->biWidth;
    p.height = record.header->biHeight;
    p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
    const size_t stride = static_cast<size_t>(p.width) * 4;
    for (int y = 0; y < p.height; ++y) {
        const std::uint8_t* row = record.bits + stride * static_cast<size_t>(p.height - 1 - y);
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < 3; ++c)
                p.rgb[3 * (static_cast<size_t>(y) * p.width + x) + c] = row[4 * x + c];
    }
    foundation::NSImageBITMAPPTR::releaseBitmapPTR(&record);
    return p;
}

GrayPicture ToGray(const Picture& picture) {
    GrayPicture g;
    g.width = picture.width;
    g.height = picture.height;
    g.gray.resize(static_cast<size_t>(g.width) * g.height);
    for (size_t i = 0; i < g.gray.size(); ++i) {
        const std::uint8_t* p = picture.rgb.data() + 3 * i;
        g.gray[i] = static_cast<std::uint8_t>(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2] + 0.5);
    }
    return g;
}

namespace {

// libpng reports failures by longjmp, so nothing here needs a destructor.
bool EncodeGray(FILE* file, const GrayPicture& picture) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height),
                 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, picture.gray.data() + static_cast<size_t>(y) * static_cast<size_t>(picture.width));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WriteGrayPng(const GrayPicture& picture, const std::string& path, std::string* error) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        *error = "cannot write " + path;
        return false;
    }
    const bool encoded = EncodeGray(file, picture);
    if (std::fclose(file) != 0 || !encoded) {
        *error = "cannot encode " + path;
        return false;
    }
    return true;
}

}  // namespace barcodetool

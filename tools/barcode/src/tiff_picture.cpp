// TIFF pictures through libtiff, read from memory: the first image of the file, any layout libtiff can turn
// into RGBA, laid on white where it is transparent.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "barcodetool/picture.h"

namespace barcodetool {

namespace {

struct Memory {
    const std::string* bytes;
    toff_t at;
};

tmsize_t ReadMemory(thandle_t h, void* buffer, tmsize_t size) {
    auto* m = static_cast<Memory*>(h);
    const toff_t total = m->bytes->size();
    if (size <= 0 || m->at >= total) return 0;
    const toff_t n = std::min<toff_t>(static_cast<toff_t>(size), total - m->at);
    std::memcpy(buffer, m->bytes->data() + m->at, static_cast<size_t>(n));
    m->at += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t WriteNothing(thandle_t, void*, tmsize_t) {
    return 0;
}

toff_t SeekMemory(thandle_t h, toff_t offset, int whence) {
    auto* m = static_cast<Memory*>(h);
    const toff_t base = whence == SEEK_CUR ? m->at : whence == SEEK_END ? m->bytes->size() : 0;
    m->at = base + offset;
    return m->at;
}

int CloseMemory(thandle_t) {
    return 0;
}

toff_t SizeOfMemory(thandle_t h) {
    return static_cast<Memory*>(h)->bytes->size();
}

int MapNothing(thandle_t, void**, toff_t*) {
    return 0;
}

void UnmapNothing(thandle_t, void*, toff_t) {}

// libtiff's first message becomes the reason of the failure instead of going to standard error.
int KeepReason(TIFF*, void* reason, const char*, const char* format, va_list args) {
    auto* text = static_cast<std::string*>(reason);
    if (text->empty()) {
        char line[256];
        std::vsnprintf(line, sizeof line, format, args);
        *text = line;
    }
    return 1;
}

int DropWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// Why the strips (or tiles) cannot hold the image, or empty: each must lie inside the file, and without
// compression they must hold every byte of the raw image, so that a header claiming a large image over a few
// bytes is refused before its pixels are allocated.
std::string StripFault(TIFF* tiff, std::uint64_t fileBytes, std::uint32_t height) {
    const bool tiled = TIFFIsTiled(tiff) != 0;
    const std::uint32_t count = tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    if (count == 0) return "the TIFF image has no strips";
    std::uint64_t held = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t at = TIFFGetStrileOffset(tiff, i), bytes = TIFFGetStrileByteCount(tiff, i);
        if (at > fileBytes || bytes > fileBytes - at)
            return "strip " + std::to_string(i) + " would end at byte " + std::to_string(at + bytes) +
                   ", past the end of the file's " + std::to_string(fileBytes);
        held += bytes;
    }
    std::uint16_t compression = COMPRESSION_NONE, planes = PLANARCONFIG_CONTIG, channels = 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planes);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &channels);
    if (compression != COMPRESSION_NONE) return "";
    const std::uint64_t raw = tiled ? static_cast<std::uint64_t>(TIFFTileSize64(tiff)) * count
                                    : static_cast<std::uint64_t>(TIFFScanlineSize64(tiff)) * height *
                                          (planes == PLANARCONFIG_SEPARATE ? channels : 1u);
    if (held < raw)
        return "the strips hold " + std::to_string(held) + " bytes, too few for the " + std::to_string(raw) +
               " bytes of the image";
    return "";
}

}  // namespace

std::optional<Picture> DecodeTiff(const std::string& bytes, std::string* error) {
    Memory memory{&bytes, 0};
    std::string reason;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, KeepReason, &reason);
    TIFFOpenOptionsSetWarningHandlerExtR(options, DropWarning, nullptr);
    TIFF* tiff = TIFFClientOpenExt("picture", "rm", &memory, ReadMemory, WriteNothing, SeekMemory,
                                   CloseMemory, SizeOfMemory, MapNothing, UnmapNothing, options);
    TIFFOpenOptionsFree(options);
    auto fail = [&](const char* what) -> std::optional<Picture> {
        if (tiff) TIFFClose(tiff);
        *error = std::string(what) + (reason.empty() ? "" : ": " + reason);
        return std::nullopt;
    };
    if (!tiff) return fail("not a readable TIFF image");
    std::uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    if (width < 1 || height < 1 || width > 65535 || height > 65535 ||
        static_cast<std::uint64_t>(width) * height > kMaxPicturePixels)
        return fail("the TIFF image's size is not one the reader takes");
    if (const std::string fault = StripFault(tiff, bytes.size(), height); !fault.empty()) {
        reason = fault;
        return fail("not a readable TIFF image");
    }
    std::vector<std::uint32_t> rgba(static_cast<size_t>(width) * height);
    if (!TIFFReadRGBAImageOriented(tiff, width, height, rgba.data(), ORIENTATION_TOPLEFT, 0))
        return fail("not a readable TIFF image");
    TIFFClose(tiff);
    Picture p;
    p.width = static_cast<int>(width);
    p.height = static_cast<int>(height);
    p.rgb.resize(rgba.size() * 3);
    for (size_t i = 0; i < rgba.size(); ++i) {
        const std::uint32_t v = rgba[i];
        const int alpha = static_cast<int>(TIFFGetA(v));
        const int channel[3] = {static_cast<int>(TIFFGetR(v)), static_cast<int>(TIFFGetG(v)),
                                static_cast<int>(TIFFGetB(v))};
        for (int c = 0; c < 3; ++c)  // libtiff gives the channels premultiplied by alpha
            p.rgb[3 * i + static_cast<size_t>(c)] =
                static_cast<std::uint8_t>(std::min(255, channel[c] + 255 - alpha));
    }
    return p;
}

}  // namespace barcodetool

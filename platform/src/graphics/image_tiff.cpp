// Images as TIFF, through libtiff writing into memory: 8-bit RGB (RGBA with unassociated alpha when the
// image has an alpha channel), one strip of rows after another, Deflate-compressed.
#include <tiffio.h>

#include <algorithm>
#include <cstring>

#include "platform/image.h"

namespace platform {

namespace {

// Rows a strip holds.
constexpr std::uint32_t kRowsPerStrip = 64;

// The bytes libtiff writes (and reads back while it writes its directory), in memory.
struct MemoryFile {
    Bytes data;
    toff_t position = 0;
};

tmsize_t readMemory(thandle_t h, void* buffer, tmsize_t size) {
    auto* f = static_cast<MemoryFile*>(h);
    if (f->position >= f->data.size()) return 0;
    const auto n = std::min<toff_t>(static_cast<toff_t>(size), f->data.size() - f->position);
    std::memcpy(buffer, f->data.data() + f->position, n);
    f->position += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t writeMemory(thandle_t h, void* buffer, tmsize_t size) {
    auto* f = static_cast<MemoryFile*>(h);
    const toff_t end = f->position + static_cast<toff_t>(size);
    if (end > f->data.size()) f->data.resize(end);
    std::memcpy(f->data.data() + f->position, buffer, static_cast<std::size_t>(size));
    f->position = end;
    return size;
}

toff_t seekMemory(thandle_t h, toff_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(h);
    const toff_t base = whence == SEEK_CUR ? f->position : whence == SEEK_END ? f->data.size() : 0;
    f->position = base + offset;
    return f->position;
}

int closeMemory(thandle_t) {
    return 0;
}

toff_t sizeOfMemory(thandle_t h) {
    return static_cast<MemoryFile*>(h)->data.size();
}

int mapNothing(thandle_t, void**, toff_t*) {
    return 0;
}

void unmapNothing(thandle_t, void*, toff_t) {}

}  // namespace

Bytes Image::tiffData() const {
    const int width = pixelsWide(), height = pixelsHigh();
    if (width == 0 || height == 0) return {};
    MemoryFile file;
    TIFF* tiff = TIFFClientOpen("image", "w", &file, readMemory, writeMemory, seekMemory, closeMemory,
                                sizeOfMemory, mapNothing, unmapNothing);
    if (!tiff) return {};
    const bool alpha = hasAlpha();
    const std::uint16_t channels = alpha ? 4 : 3;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, channels);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kRowsPerStrip);
    if (alpha) {
        const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * channels);
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        for (int x = 0; x < width; ++x) {
            const Pixel p = pixelAt(x, y);
            std::uint8_t* out = row.data() + static_cast<std::size_t>(x) * channels;
            out[0] = p.red;
            out[1] = p.green;
            out[2] = p.blue;
            if (alpha) out[3] = p.alpha;
        }
        ok = TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) == 1;
    }
    TIFFClose(tiff);
    if (!ok) return {};
    return std::move(file.data);
}

}  // namespace platform

// NSImage: construction from pixels and files, pixel reads and PNG output.
#include "foundation/ns_image.h"

#include <fstream>
#include <sstream>

#include "bmp_reader.h"

namespace {

// Wraps a Cairo image surface as an immutable-size picture that can be made from a size, raw
// pixels, encoded bytes or a file. A file is read into bytes, the bytes are recognised as PNG or
// BMP by their first characters, and the decoded surface goes through withSurface, which takes
// ownership and admits two 32-bit formats. Pixels are held with colour premultiplied by alpha, so
// imageWithRGBAPixels multiplies on the way in and pixelAt divides on the way out.
struct ReadCursor {
    const platform::Bytes* data;
    size_t at;
};

cairo_status_t readFromBytes(void* closure, unsigned char* out, unsigned int length) {
    auto* c = static_cast<ReadCursor*>(closure);
    // The request is met in full or refused: with 10 bytes and at = 8, asking for 4 fails because
    // 2 remain. As at never passes the size, the subtraction cannot wrap.
    if (c->data->size() - c->at < length) return CAIRO_STATUS_READ_ERROR;
    std::copy(c->data->begin() + static_cast<std::ptrdiff_t>(c->at),
              c->data->begin() + static_cast<std::ptrdiff_t>(c->at + length), out);
    c->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// Cairo delivers the PNG in several pieces, so each piece is added at the end of what has arrived.
cairo_status_t appendToBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<platform::Bytes*>(closure)->insert(static_cast<platform::Bytes*>(closure)->end(), data,
                                                   data + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// Takes over the caller's reference in every case. A rejected surface is destroyed here, so the
// caller must not touch it after the call.
NSImage::Ptr NSImage::withSurface(cairo_surface_t* surface) {
    if (!surface) return nullptr;
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32 &&
         cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24)) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // Finishes pending drawing, so that pixelAt can read the memory directly.
    cairo_surface_flush(surface);
    return Ptr(new NSImage(surface));
}

NSImage::~NSImage() {
    cairo_surface_destroy(surface_);
}

NSImage::Ptr NSImage::imageWithSize(int width, int height, bool alpha) {
    if (width <= 0 || height <= 0) return nullptr;
    // A size Cairo cannot handle gives a surface in an error state, which withSurface turns into
    // null.
    return withSurface(
        cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height));
}

NSImage::Ptr NSImage::imageWithRGBAPixels(int width, int height, const std::uint8_t* rgba) {
    if (!rgba || width <= 0 || height <= 0) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < height; ++y) {
        // The stride counts bytes and may exceed width * 4, so the row address is computed before
        // the cast to 32-bit pixels.
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = rgba + (static_cast<size_t>(y) * width + x) * 4;
            const unsigned a = p[3];
            // Premultiplies with rounding: c = 200 and a = 128 give (25600 + 127) / 255 = 100.
            auto pre = [a](unsigned c) { return (c * a + 127) / 255; };
            // Packs a native-endian word with alpha on top, so opaque red is 0xFFFF0000.
            row[x] = a << 24 | pre(p[0]) << 16 | pre(p[1]) << 8 | pre(p[2]);
        }
    }
    // Cairo must be told that the memory was changed behind its back, or it may use stale
    // contents.
    cairo_surface_mark_dirty(s);
    return withSurface(s);
}

NSImage::Ptr NSImage::imageWithData(const platform::Bytes& data) {
    static const unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (data.size() >= 8 && std::equal(kPngSignature, kPngSignature + 8, data.begin())) {
        // The cursor can live on the stack because Cairo reads the whole stream before the call
        // returns.
        ReadCursor cursor{&data, 0};
        return withSurface(cairo_image_surface_create_from_png_stream(readFromBytes, &cursor));
    }
    if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M')
        return withSurface(bmp::decode(data.data(), data.size()));
    return nullptr;
}

NSImage::Ptr NSImage::imageWithContentsOfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    // An empty file gives no bytes, matches neither signature and so ends as null.
    return imageWithData(platform::Bytes(text.begin(), text.end()));
}

int NSImage::width() const {
    return cairo_image_surface_get_width(surface_);
}
int NSImage::height() const {
    return cairo_image_surface_get_height(surface_);
}
bool NSImage::hasAlpha() const {
    return cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_ARGB32;
}

RGBAPixel NSImage::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return {};
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const std::uint32_t v = reinterpret_cast<const std::uint32_t*>(
        data + static_cast<size_t>(y) * cairo_image_surface_get_stride(surface_))[x];
    // The top byte of an RGB24 pixel is undefined, so such images report full opacity instead.
    const unsigned a = hasAlpha() ? v >> 24 : 255;
    // Undoes the premultiplying, with 0 for a fully transparent pixel to avoid dividing by zero.
    // Rounding can lose a step: 200 stored as 100 at alpha 128 comes back as (25500 + 64) / 128 =
    // 199.
    auto straight = [a](unsigned c) { return static_cast<std::uint8_t>(a ? (c * 255 + a / 2) / a : 0); };
    return {straight((v >> 16) & 0xFF), straight((v >> 8) & 0xFF), straight(v & 0xFF),
            static_cast<std::uint8_t>(a)};
}

std::optional<platform::Bytes> NSImage::pngData() const {
    platform::Bytes out;
    if (cairo_surface_write_to_png_stream(surface_, appendToBytes, &out) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    return out;
}

bool NSImage::writePNG(const std::string& path) const {
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

std::string NSImage::description() const {
    return "<NSImage " + std::to_string(width()) + "x" + std::to_string(height()) +
           (hasAlpha() ? " RGBA>" : " RGB>");
}

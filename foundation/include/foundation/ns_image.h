// NSImage: the system's immutable bitmap image, shared by pointer. The pixels live in a Cairo image
// surface: CAIRO_FORMAT_ARGB32 (premultiplied alpha, one native-endian 32-bit word per pixel) for images
// with transparency, CAIRO_FORMAT_RGB24 (the top byte unused) for opaque ones. One point is one pixel, and
// rows run from the top of the image down. Draw on a copy with Cairo to make a new image; never write
// into the surface of an image that others may hold.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/value.h"

// A colour with components from 0 to 1, alpha not premultiplied.
struct RGBAColor {
    double red = 0, green = 0, blue = 0, alpha = 1;
};

// One pixel as bytes, alpha not premultiplied.
struct RGBAPixel {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const RGBAPixel&) const = default;
};

class NSImage : public platform::Object {
  public:
    using Ptr = std::shared_ptr<const NSImage>;

    // Takes over one reference to an image surface; null when it is not a usable ARGB32 or RGB24 surface.
    static Ptr withSurface(cairo_surface_t* surface);
    // A transparent (or, without alpha, black) image.
    static Ptr imageWithSize(int width, int height, bool alpha = true);
    // From width * height pixels of 4 bytes (red, green, blue, alpha not premultiplied), top row first.
    static Ptr imageWithRGBAPixels(int width, int height, const std::uint8_t* rgba);
    // PNG or BMP file contents; null for anything else or damaged data.
    static Ptr imageWithData(const platform::Bytes& data);
    static Ptr imageWithContentsOfFile(const std::string& path);

    ~NSImage() override;
    NSImage(const NSImage&) = delete;
    NSImage& operator=(const NSImage&) = delete;

    int width() const;
    int height() const;
    bool hasAlpha() const;
    // The surface, owned by the image.
    cairo_surface_t* surface() const { return surface_; }

    // The pixel at (x, y) from the top left; a transparent black pixel outside the image.
    RGBAPixel pixelAt(int x, int y) const;
    std::optional<platform::Bytes> pngData() const;
    bool writePNG(const std::string& path) const;

    std::string description() const override;

  private:
    explicit NSImage(cairo_surface_t* s) : surface_(s) {}
    cairo_surface_t* surface_;
};

// Image: a bitmap of 8-bit RGBA pixels with a size in points, the window model's picture type. Images are
// shared by pointer: a view shows the image object it was given, so drawing into that image and marking the
// view for display shows the new content.
//
// Drawing into an image (drawInto) uses the image's own coordinates: origin at the lower-left corner, y up,
// in points. pixelAt reads the stored pixels, whose row 0 is the top row (as in a PNG file). One thread at a
// time draws into or reads an image.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/color.h"
#include "platform/geometry.h"
#include "platform/ns_error.h"
#include "platform/value.h"

namespace platform {

class GraphicsContext;
class Image;
using ImagePtr = std::shared_ptr<Image>;

struct Pixel {
    std::uint8_t red = 0, green = 0, blue = 0, alpha = 0;  // not premultiplied
    bool operator==(const Pixel&) const = default;
};

class Image {
  public:
    // A transparent image of the given size, one pixel per point (sizes are rounded up to whole pixels).
    static ImagePtr make(Size size);
    static ImagePtr make(Size size, Color fill);
    // Decodes PNG bytes; null with `error` set when they are not a PNG image.
    static ImagePtr fromPNGData(const Bytes& data, NSErrorPtr* error = nullptr);
    static ImagePtr fromPNGFile(const std::string& path, NSErrorPtr* error = nullptr);
    // The PNG image `name` from the resource directory ("name" or "name.png"); null when there is none or
    // the name holds a "/".
    static ImagePtr named(const std::string& name);

    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // The size in points. setSize changes only how large the image is drawn, never its pixels.
    Size size() const { return size_; }
    void setSize(Size size) { size_ = size; }
    int pixelsWide() const;
    int pixelsHigh() const;

    Pixel pixelAt(int x, int y) const;  // y counts rows from the top; out of range gives a clear pixel
    // Runs `draw` with a context over the image (origin lower left, y up, in points).
    void drawInto(const std::function<void(GraphicsContext&)>& draw);
    // Every pixel set to `color` (Color::clear() empties the image).
    void fill(Color color);
    ImagePtr copy() const;

    Bytes pngData() const;
    bool writePNG(const std::string& path, NSErrorPtr* error = nullptr) const;

    struct Impl;
    Impl* impl() const { return impl_.get(); }

  private:
    explicit Image(std::unique_ptr<Impl> impl, Size size);
    std::unique_ptr<Impl> impl_;
    Size size_;
};

}  // namespace platform

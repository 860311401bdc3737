// Image: a bitmap of 8-bit RGBA pixels with a size in points, the picture type of the window model and of
// the image extensions. Images are shared by pointer: a view shows the image object it was given, so
// drawing into that image and marking the view for display shows the new content.
//
// Drawing into an image (drawInto) uses the image's own coordinates: origin at the lower-left corner, y up,
// in points. pixelAt reads the stored pixels, whose row 0 is the top row (as in a PNG file). One thread at a
// time draws into or reads an image. Code that draws with Cairo itself reaches the pixels through
// platform/image_cairo.h.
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

class Image : public Object {
  public:
    // A transparent image of the given size, one pixel per point (sizes are rounded up to whole pixels).
    static ImagePtr make(Size size);
    static ImagePtr make(Size size, Color fill);
    // From width * height pixels of 4 bytes (red, green, blue, alpha not premultiplied), top row first, one
    // pixel per point; null when a side is not positive or there are no pixels.
    static ImagePtr fromRGBAPixels(int width, int height, const std::uint8_t* rgba);
    // Decodes PNG or BMP bytes (uncompressed BMP, 1 to 32 bits a pixel), told apart by their signature; one
    // pixel per point. Null with `error` set for anything else, or for a file that does not hold what its
    // header promises.
    static ImagePtr fromData(const Bytes& data, NSErrorPtr* error = nullptr);
    static ImagePtr fromFile(const std::string& path, NSErrorPtr* error = nullptr);
    // PNG bytes only; null with `error` set when they are not a PNG image.
    static ImagePtr fromPNGData(const Bytes& data, NSErrorPtr* error = nullptr);
    static ImagePtr fromPNGFile(const std::string& path, NSErrorPtr* error = nullptr);
    // The image `name` from the resource directory ("name.type", or "name" for "name.png"), PNG or BMP;
    // null when there is none or the name holds a "/".
    static ImagePtr named(const std::string& name);

    ~Image() override;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // The size in points. setSize changes only how large the image is drawn, never its pixels.
    Size size() const { return size_; }
    void setSize(Size size) { size_ = size; }
    int pixelsWide() const;
    int pixelsHigh() const;
    // Whether the image was made with an alpha channel: false for one decoded from a BMP file or an opaque
    // PNG, or made from a Cairo surface without alpha. Drawing into an image leaves this as it is; the image
    // extensions draw the images they derive from an opaque one without alpha too.
    bool hasAlpha() const;

    Pixel pixelAt(int x, int y) const;  // y counts rows from the top; out of range gives a clear pixel
    // Runs `draw` with a context over the image (origin lower left, y up, in points).
    void drawInto(const std::function<void(GraphicsContext&)>& draw);
    // Every pixel set to `color` (Color::clear() empties the image).
    void fill(Color color);
    ImagePtr copy() const;

    // PNG, with an alpha channel when some pixel is not opaque; empty for an image without pixels.
    Bytes pngData() const;
    // TIFF (8-bit RGB, with an unassociated alpha channel when the image has one, Deflate-compressed);
    // empty for an image without pixels.
    Bytes tiffData() const;
    bool writePNG(const std::string& path, NSErrorPtr* error = nullptr) const;

    // "<Image WxH RGBA>" (pixels; "RGB" without alpha).
    std::string description() const override;

    struct Impl;
    Impl* impl() const { return impl_.get(); }

  private:
    explicit Image(std::unique_ptr<Impl> impl, Size size);
    std::unique_ptr<Impl> impl_;
    Size size_;
};

}  // namespace platform

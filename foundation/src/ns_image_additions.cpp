// NSImage(Additions) drawn with Cairo into new surfaces, which become platform images.
#include "foundation/ns_image_additions.h"

#include <algorithm>
#include <cmath>

#include "foundation/ns_image_bitmapptr.h"
#include "platform/bundle.h"
#include "platform/image_cairo.h"

namespace foundation {

using platform::cairoSurfaceOf;
using platform::Image;
using platform::ImagePtr;
using platform::Rect;
using platform::Size;

namespace {

// Makes new images from existing ones by cropping, turning, scaling, stretching, recolouring and
// reflecting. The usual path is to get a blank context from newBitmapContextWithSize, paint into
// it, often through drawPart, and finish here, where an extra surface reference is passed on
// because the context drops its own when it goes. Several of the public methods only choose
// arguments for a more general one, as the scaling call does for the rotation. Brightness takes
// another route and edits the bytes of a 24-bit bitmap block. A null image gives a null result,
// and some calls return the same image when nothing has to change.
ImagePtr imageOfContext(BitmapContext& cr) {
    cairo_surface_t* s = cairo_get_target(cr.get());
    cairo_surface_flush(s);
    return platform::imageWithCairoSurface(cairo_surface_reference(s));
}

// Draws the part `src` of the image stretched onto `dst`. The part is taken as a sub-surface whose edges
// repeat outward, so filtering never mixes in pixels from beside the part.
void drawPart(cairo_t* cr, const Image& image, Rect src, Rect dst) {
    // An empty part is skipped, which also keeps the scale below from dividing by zero. The
    // cap-based methods rely on this when a cap is 0.
    if (src.isEmpty() || dst.isEmpty()) return;
    cairo_surface_t* part = cairo_surface_create_for_rectangle(cairoSurfaceOf(image), src.minX(), src.minY(),
                                                               src.width(), src.height());
    cairo_save(cr);
    cairo_rectangle(cr, dst.minX(), dst.minY(), dst.width(), dst.height());
    // The clip is set before the transform, so it is in the caller's coordinates. It stops the
    // padded source from painting beyond dst.
    cairo_clip(cr);
    cairo_translate(cr, dst.minX(), dst.minY());
    // Maps the part's size to the target's: a part 10 wide drawn 30 wide is scaled by 3.
    cairo_scale(cr, dst.width() / src.width(), dst.height() / src.height());
    cairo_set_source_surface(cr, part, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    // SOURCE replaces the target pixels, alpha included, instead of blending over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(part);
}

}  // namespace

cairo_surface_t* NSImageAdditions::CGImage(const Image& image) {
    return cairoSurfaceOf(image);
}

// Returns four bytes a pixel without row padding, so 3 by 2 pixels take 24 bytes. Colours are
// copied as the surface stores them, which for ARGB32 means premultiplied by alpha.
std::optional<platform::Bytes> NSImageAdditions::dataOfRGBA(const Image& image) {
    const int w = image.pixelsWide(), h = image.pixelsHigh();
    if (w <= 0 || h <= 0) return std::nullopt;
    // Drawing still pending must reach the memory before it is read directly.
    cairo_surface_flush(cairoSurfaceOf(image));
    const unsigned char* data = cairo_image_surface_get_data(cairoSurfaceOf(image));
    if (!data) return std::nullopt;
    const int stride = cairo_image_surface_get_stride(cairoSurfaceOf(image));
    const bool alpha = image.hasAlpha();
    platform::Bytes out(static_cast<size_t>(w) * h * 4);
    for (int r = 0; r < h; ++r) {
        // Buffer row r is the image's row h - 1 - r: bottom row first.
        const auto* src =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(h - 1 - r) * stride);
        std::uint8_t* dst = out.data() + static_cast<size_t>(r) * w * 4;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = src[x];
            dst[4 * x] = (v >> 16) & 0xFF;
            dst[4 * x + 1] = (v >> 8) & 0xFF;
            dst[4 * x + 2] = v & 0xFF;
            // Without alpha the top byte of a pixel is undefined, so 0xFF is written in its place.
            dst[4 * x + 3] = alpha ? v >> 24 : 0xFF;
        }
    }
    return out;
}

BitmapContext NSImageAdditions::newBitmapContextWithSize(const Image& image, Size size) {
    BitmapContext none(nullptr, cairo_destroy);
    // Written as a negated condition so that a NaN size is refused too, since its comparisons are
    // false. The limits also keep the casts to int in range. Fractions are cut off: 100.9 becomes
    // 100.
    if (!(size.width >= 1 && size.height >= 1 && size.width <= 32767 && size.height <= 32767)) return none;
    cairo_surface_t* s =
        cairo_image_surface_create(image.hasAlpha() ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
                                   static_cast<int>(size.width), static_cast<int>(size.height));
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return none;
    }
    BitmapContext cr(cairo_create(s), cairo_destroy);
    // The context holds its own reference, so the surface now lives exactly as long as the context
    // and those who reference it later.
    cairo_surface_destroy(s);
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return none;
    return cr;
}

ImagePtr NSImageAdditions::imageInRect(const ImagePtr& image, Rect rect) {
    if (!image) return nullptr;
    // The rectangle grows outward to whole pixels and is then cut to the image: x from 1.2 to 3.5
    // becomes 1 to 4, a result 3 pixels wide.
    const double x0 = std::max(0.0, std::floor(rect.minX())), y0 = std::max(0.0, std::floor(rect.minY()));
    const double x1 = std::min<double>(image->pixelsWide(), std::ceil(rect.maxX()));
    const double y1 = std::min<double>(image->pixelsHigh(), std::ceil(rect.maxY()));
    // A rectangle that misses the image leaves nothing to draw and gives null.
    if (!(x1 > x0 && y1 > y0)) return nullptr;
    BitmapContext cr = newBitmapContextWithSize(*image, {x1 - x0, y1 - y0});
    if (!cr) return nullptr;
    // The negative offset moves the pixel at (x0, y0) to the origin of the new context.
    cairo_set_source_surface(cr.get(), cairoSurfaceOf(*image), -x0, -y0);
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
    return imageOfContext(cr);
}

ImagePtr NSImageAdditions::imageCroppedByRect(const ImagePtr& image, Rect rect) {
    // With angle 0 and length 0 the inner call computes the image's own size and returns it
    // unchanged, so the crop works on the original pixels.
    return imageInRect(imageRotatedByDegrees(image, 0, 0), rect);
}

// Fits the image into box with its proportions kept, after swapping the sides for a quarter turn.
// For example 400 by 200 at 90 degrees in a box of 100 by 100 becomes 200 by 400, then 50 by 100.
Size NSImageAdditions::sizeRotatedByDegrees(const Image& image, double degrees, Size box) {
    double w = image.pixelsWide(), h = image.pixelsHigh();
    // An all-zero box means a square on the longer side, which keeps the image at its own scale.
    if (box.width == 0 && box.height == 0) box = {std::max(w, h), std::max(w, h)};
    if (std::fabs(degrees) == 90 || std::fabs(degrees) == 270) std::swap(w, h);
    // Guards the divisions below. The empty size returned is later refused by
    // newBitmapContextWithSize.
    if (w <= 0 || h <= 0 || box.height <= 0) return {};
    // A shape wider than the box is limited by the box's width, any other by its height.
    Size size = w / h > box.width / box.height ? Size{box.width, h * box.width / w}
                                               : Size{w * box.height / h, box.height};
    return {std::floor(size.width), std::floor(size.height)};
}

Size NSImageAdditions::sizeRotatedByDegrees(const Image& image, double degrees, double maxLength) {
    return sizeRotatedByDegrees(image, degrees, Size{maxLength, maxLength});
}

ImagePtr NSImageAdditions::imageRotatedByDegrees(const ImagePtr& image, double degrees, double maxLength) {
    if (!image) return nullptr;
    const Size size = sizeRotatedByDegrees(*image, degrees, maxLength);
    if (size.width == image->pixelsWide() && size.height == image->pixelsHigh() &&
        static_cast<long long>(degrees) % 360 == 0)
        return image;
    BitmapContext cr = newBitmapContextWithSize(*image, size);
    if (!cr) return nullptr;
    const bool swapped = std::fabs(degrees) == 90 || std::fabs(degrees) == 270;
    // The image is drawn at the size that, once turned, fills the new size.
    const double drawW = swapped ? size.height : size.width;
    // For a result of 50 by 100 after a quarter turn, the image is drawn 100 by 50.
    const double drawH = swapped ? size.width : size.height;
    cairo_t* c = cr.get();
    // The origin moves to the centre first, so the turn is about the centre and the target
    // rectangle starts at minus half its size.
    cairo_translate(c, size.width / 2, size.height / 2);
    cairo_rotate(c, -degrees * M_PI / 180);  // y grows downwards: a negative angle turns counter-clockwise
    drawPart(c, *image, {0, 0, double(image->pixelsWide()), double(image->pixelsHigh())},
             {-drawW / 2, -drawH / 2, drawW, drawH});
    return imageOfContext(cr);
}

ImagePtr NSImageAdditions::imageRotatedByDegrees(const ImagePtr& image, double degrees) {
    // Length 0 keeps the scale, so 300 by 200 turned by 90 becomes 200 by 300.
    return imageRotatedByDegrees(image, degrees, 0);
}

ImagePtr NSImageAdditions::imageRotatedByRadians(const ImagePtr& image, double radians) {
    // The sides are swapped only if the conversion yields exactly 90 or 270, of either sign.
    return imageRotatedByDegrees(image, radians * 180 / M_PI, 0);
}

ImagePtr NSImageAdditions::imageScalingMaxLength(const ImagePtr& image, double maxLength) {
    // The length is a box to fill and not just an upper limit, so 50 by 25 with 100 grows to 100
    // by 50.
    return imageRotatedByDegrees(image, 0, maxLength);
}

ImagePtr NSImageAdditions::imageByAdjustOrientationWithMaxLength(const ImagePtr& image, double maxLength) {
    if (!image) return nullptr;
    double w = image->pixelsWide(), h = image->pixelsHigh();
    if (maxLength > 0) {
        // Here the longer side is only ever reduced: 800 by 600 with 400 becomes 400 by 300, while
        // a smaller image keeps its size.
        if (w > h && w > maxLength) {
            h = std::trunc(h * maxLength / w);
            w = maxLength;
        } else if (h >= w && h > maxLength) {
            w = std::trunc(w * maxLength / h);
            h = maxLength;
        }
    }
    BitmapContext cr = newBitmapContextWithSize(*image, {w, h});
    // Falls back to the original and not to null. This happens when a thin image shrinks to
    // nothing: 1000 by 1 with 100 gives a height of 0.
    if (!cr) return image;
    drawPart(cr.get(), *image, {0, 0, double(image->pixelsWide()), double(image->pixelsHigh())},
             {0, 0, std::trunc(w), std::trunc(h)});
    return imageOfContext(cr);
}

ImagePtr NSImageAdditions::imageHorzExpandedWithLeftCap(const ImagePtr& image, double leftCap,
                                                        double rightCap, double newWidth) {
    if (!image) return nullptr;
    const double w = image->pixelsWide(), h = image->pixelsHigh();
    BitmapContext cr = newBitmapContextWithSize(*image, {newWidth, h});
    if (!cr) return nullptr;
    drawPart(cr.get(), *image, {0, 0, leftCap, h}, {0, 0, leftCap, h});
    // Only the middle changes width: with an image 30 wide, caps of 10 and a new width of 100, 10
    // columns are stretched over 80.
    drawPart(cr.get(), *image, {leftCap, 0, w - leftCap - rightCap, h},
             {leftCap, 0, newWidth - leftCap - rightCap, h});
    drawPart(cr.get(), *image, {w - rightCap, 0, rightCap, h}, {newWidth - rightCap, 0, rightCap, h});
    return imageOfContext(cr);
}

ImagePtr NSImageAdditions::imageExpandedWithFixedCornerCap(const ImagePtr& image, double cap, Size newSize) {
    if (!image) return nullptr;
    const double w = image->pixelsWide(), h = image->pixelsHigh();
    BitmapContext cr = newBitmapContextWithSize(*image, newSize);
    if (!cr) return nullptr;
    // Truncated the same way as the context's size, so the right and bottom caps end exactly at
    // its edges.
    const double W = std::trunc(newSize.width), H = std::trunc(newSize.height);
    // Each axis splits into cap, middle and cap. With cap 5, going from 20 by 20 to 100 by 50
    // keeps the corners and stretches the 10 by 10 centre to 90 by 40.
    const double srcX[] = {0, cap, w - cap}, srcW[] = {cap, w - 2 * cap, cap};
    const double srcY[] = {0, cap, h - cap}, srcH[] = {cap, h - 2 * cap, cap};
    const double dstX[] = {0, cap, W - cap}, dstW[] = {cap, W - 2 * cap, cap};
    const double dstY[] = {0, cap, H - cap}, dstH[] = {cap, H - 2 * cap, cap};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            drawPart(cr.get(), *image, {srcX[col], srcY[row], srcW[col], srcH[row]},
                     {dstX[col], dstY[row], dstW[col], dstH[row]});
    return imageOfContext(cr);
}

ImagePtr NSImageAdditions::imageAdjustWithBrightness(const ImagePtr& image, int b, int c) {
    if (!image) return nullptr;
    std::uint8_t table[256];
    for (int i = 0; i < 256; ++i) {
        // b shifts the level and c sets the contrast around the middle. With b = 0, c = -100 turns
        // every level into 128, while c = 100 sends 127 to 0 and 128 to 255.
        long long v = c <= 0 ? (static_cast<long long>(i + b) * (256LL * c + 25600) - 32640LL * c) / 25500
                             : (25500LL * (i + b) - 32385LL * c) / (25500LL - 254LL * c);
        // Results can leave the byte range: level 255 with b = 0 and c = 0 gives 256 and is cut to
        // 255.
        table[i] = static_cast<std::uint8_t>(std::clamp<long long>(v, 0, 255));
    }
    tagBITMAPPTR record;
    ImagePtr out;
    if (NSImageBITMAPPTR::createBitmapPTR(&record, image.get())) {
        const std::int64_t rowBytes = NSImageBITMAPPTR::bytesPerRowWithWidth(image->pixelsWide(), 24);
        for (int r = 0; r < image->pixelsHigh(); ++r) {
            std::uint8_t* row = record.bits + r * rowBytes;
            // One table serves all three colours, so their order in the row does not matter. The
            // loop stops before the row padding.
            for (int k = 0; k < image->pixelsWide() * 3; ++k)
                row[k] = table[row[k]];
        }
        out = NSImageBITMAPPTR::imageWithBitmapPTR(&record);
    }
    // The image was made from a copy of the block's bytes, so the block can go now.
    NSImageBITMAPPTR::releaseBitmapPTR(&record);
    return out;
}

ImagePtr NSImageAdditions::imageReflectionByFraction(const ImagePtr& image, double fraction) {
    if (!image) return nullptr;
    // A fraction of 0.5 on an image 100 high gives a strip of 50 rows. Less than one whole row
    // gives null.
    const double w = image->pixelsWide(), h = std::trunc(image->pixelsHigh() * fraction);
    if (h < 1) return nullptr;
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h));
    BitmapContext cr(cairo_create(s), cairo_destroy);
    cairo_surface_destroy(s);
    // cairo_create on a failed surface returns a context in an error state, so this one check
    // covers both.
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_t* c = cr.get();
    // The strip shows the image's bottom part upside down, most opaque next to the image.
    cairo_save(c);
    // Together with the flip this sends image row y to height - y, so the bottom edge lands at the
    // top of the strip.
    cairo_translate(c, 0, image->pixelsHigh());
    cairo_scale(c, 1, -1);
    cairo_set_source_surface(c, cairoSurfaceOf(*image), 0, 0);
    // The gradient is in the flipped image coordinates: it is opaque at the image's bottom edge
    // and fully clear h rows above it.
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, image->pixelsHigh(), 0, image->pixelsHigh() - h);
    cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
    cairo_mask(c, fade);
    cairo_pattern_destroy(fade);
    cairo_restore(c);
    return imageOfContext(cr);
}

ImagePtr NSImageAdditions::imageWithColor(platform::Color color) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    BitmapContext cr(cairo_create(s), cairo_destroy);
    cairo_surface_destroy(s);
    cairo_set_source_rgba(cr.get(), color.red, color.green, color.blue, color.alpha);
    // SOURCE stores the colour with its own alpha in the pixel.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
    return imageOfContext(cr);
}

ImagePtr NSImageAdditions::imageWithColor(platform::Color color, Size size) {
    // With cap 0 the eight outer cells are empty, and the single pixel fills the rest. Edge
    // padding in drawPart keeps the colour flat.
    return imageExpandedWithFixedCornerCap(imageWithColor(color), 0, size);
}

ImagePtr NSImageAdditions::imageWithName(const std::string& name) {
    const auto dots = std::count(name.begin(), name.end(), '.');
    // A name may hold one dot at most: "icon" looks for icon.png, "icon.bmp" for that type, and
    // "a.b.png" gives null.
    if (name.empty() || dots > 1) return nullptr;
    std::string base = name, type = "png";
    if (dots == 1) {
        base = name.substr(0, name.find('.'));
        type = name.substr(name.find('.') + 1);
    }
    const std::string path = platform::pathForResource(base, type);
    return path.empty() ? nullptr : Image::fromFile(path);
}

}  // namespace foundation

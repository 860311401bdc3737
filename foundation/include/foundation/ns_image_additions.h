// NSImage(Additions) over platform::Image: RGBA pixel buffers, cropping, rotating and scaling, stretching by
// caps, brightness and contrast, reflections, single-colour and resource images. These work in pixels:
// coordinates are pixels from the top left (the rows of Image::pixelAt), sizes are pixel counts whatever
// the image's size in points, and the images they make have one pixel per point. An image derived from
// one without alpha (Image::hasAlpha) is drawn without alpha too: what the drawing leaves uncovered is
// opaque black. The images passed in are only read.
#pragma once

#include <cairo.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/geometry.h"
#include "platform/image.h"
#include "platform/value.h"

namespace foundation {

struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

using BitmapContext = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

struct NSImageAdditions {
    using ImagePtr = platform::ImagePtr;

    // The image's surface (owned by the image): platform::cairoSurfaceOf.
    static cairo_surface_t* CGImage(const platform::Image& image);
    // Red, green, blue, alpha bytes (premultiplied), 4 * width bytes a row, the image's bottom row first.
    static std::optional<platform::Bytes> dataOfRGBA(const platform::Image& image);
    // A new drawing context of that size (truncated), with alpha when the image has alpha; null when none
    // can be made.
    static BitmapContext newBitmapContextWithSize(const platform::Image& image, platform::Size size);

    // The part of the image inside the rectangle (origin at its top-left corner; widened to whole pixels,
    // cut to the image); null when empty.
    static ImagePtr imageInRect(const ImagePtr& image, platform::Rect rect);
    static ImagePtr imageCroppedByRect(const ImagePtr& image, platform::Rect rect);

    // The size of the image turned by the angle (width and height swapped at 90 and 270 degrees) and fitted
    // into the box, floored; a (0, 0) box is the square of the image's longer side.
    static platform::Size sizeRotatedByDegrees(const platform::Image& image, double degrees,
                                               platform::Size box);
    static platform::Size sizeRotatedByDegrees(const platform::Image& image, double degrees,
                                               double maxLength);
    // The image turned counter-clockwise about its centre and scaled to sizeRotatedByDegrees; the image
    // itself when neither changes anything.
    static ImagePtr imageRotatedByDegrees(const ImagePtr& image, double degrees, double maxLength);
    static ImagePtr imageRotatedByDegrees(const ImagePtr& image, double degrees);
    static ImagePtr imageRotatedByRadians(const ImagePtr& image, double radians);
    static ImagePtr imageScalingMaxLength(const ImagePtr& image, double maxLength);
    // Redrawn with its longer side at most maxLength (0: the same size).
    static ImagePtr imageByAdjustOrientationWithMaxLength(const ImagePtr& image, double maxLength);

    // Three-part horizontal stretch: the caps keep their width, the middle fills the rest.
    static ImagePtr imageHorzExpandedWithLeftCap(const ImagePtr& image, double leftCap, double rightCap,
                                                 double newWidth);
    // Nine-part stretch with the same cap on all sides.
    static ImagePtr imageExpandedWithFixedCornerCap(const ImagePtr& image, double cap,
                                                    platform::Size newSize);
    // Brightness and contrast (each meant for -100..100) through a 256-entry table on every colour byte.
    static ImagePtr imageAdjustWithBrightness(const ImagePtr& image, int brightness, int contrast);
    // The image mirrored vertically and fading out, fraction times its height.
    static ImagePtr imageReflectionByFraction(const ImagePtr& image, double fraction);

    static ImagePtr imageWithColor(platform::Color color);
    static ImagePtr imageWithColor(platform::Color color, platform::Size size);
    // A PNG or BMP resource: "name.type", or "name" for "name.png"; null for a name with two dots or more.
    static ImagePtr imageWithName(const std::string& name);
};

// NSImage(PropertyDictionary): stretch insets from the property list "<name>.plist" among the resources, with
// the keys "CapInsetsTop", "CapInsetsLeft", "CapInsetsBottom" and "CapInsetsRight"; all 0 unless all four
// are there.
struct NSImagePropertyDictionary {
    static EdgeInsets capInsetsForImageName(const std::string& name);
};

}  // namespace foundation

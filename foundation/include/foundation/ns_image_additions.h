// NSImage(Additions): RGBA pixel buffers, cropping, rotating and scaling, stretching by caps, brightness and
// contrast, reflections, single-colour and resource images. Coordinates are pixels from the top left.
#pragma once

#include <cairo.h>

#include <memory>
#include <optional>
#include <string>

#include "foundation/ns_image.h"
#include "platform/value.h"

struct ImageSize {
    double width = 0, height = 0;
    bool operator==(const ImageSize&) const = default;
};

struct ImageRect {
    double x = 0, y = 0, width = 0, height = 0;
};

struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

using BitmapContext = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

struct NSImageAdditions {
    // The image's surface (owned by the image).
    static cairo_surface_t* CGImage(const NSImage& image);
    // Red, green, blue, alpha bytes (premultiplied), 4 * width bytes a row, the image's bottom row first.
    static std::optional<platform::Bytes> dataOfRGBA(const NSImage& image);
    // A new drawing context of that size (truncated), with alpha when the image has alpha; null when none
    // can be made.
    static BitmapContext newBitmapContextWithSize(const NSImage& image, ImageSize size);

    // The part of the image inside the rectangle (widened to whole pixels, cut to the image); null when
    // empty.
    static NSImage::Ptr imageInRect(const NSImage::Ptr& image, ImageRect rect);
    static NSImage::Ptr imageCroppedByRect(const NSImage::Ptr& image, ImageRect rect);

    // The size of the image turned by the angle (width and height swapped at 90 and 270 degrees) and fitted
    // into the box, floored; a (0, 0) box is the square of the image's longer side.
    static ImageSize sizeRotatedByDegrees(const NSImage& image, double degrees, ImageSize box);
    static ImageSize sizeRotatedByDegrees(const NSImage& image, double degrees, double maxLength);
    // The image turned counter-clockwise about its centre and scaled to sizeRotatedByDegrees; the image
    // itself when neither changes anything.
    static NSImage::Ptr imageRotatedByDegrees(const NSImage::Ptr& image, double degrees, double maxLength);
    static NSImage::Ptr imageRotatedByDegrees(const NSImage::Ptr& image, double degrees);
    static NSImage::Ptr imageRotatedByRadians(const NSImage::Ptr& image, double radians);
    static NSImage::Ptr imageScalingMaxLength(const NSImage::Ptr& image, double maxLength);
    // Redrawn with its longer side at most maxLength (0: the same size).
    static NSImage::Ptr imageByAdjustOrientationWithMaxLength(const NSImage::Ptr& image, double maxLength);

    // Three-part horizontal stretch: the caps keep their width, the middle fills the rest.
    static NSImage::Ptr imageHorzExpandedWithLeftCap(const NSImage::Ptr& image, double leftCap,
                                                     double rightCap, double newWidth);
    // Nine-part stretch with the same cap on all sides.
    static NSImage::Ptr imageExpandedWithFixedCornerCap(const NSImage::Ptr& image, double cap,
                                                        ImageSize newSize);
    // Brightness and contrast (each meant for -100..100) through a 256-entry table on every colour byte.
    static NSImage::Ptr imageAdjustWithBrightness(const NSImage::Ptr& image, int brightness, int contrast);
    // The image mirrored vertically and fading out, fraction times its height.
    static NSImage::Ptr imageReflectionByFraction(const NSImage::Ptr& image, double fraction);

    static NSImage::Ptr imageWithColor(RGBAColor color);
    static NSImage::Ptr imageWithColor(RGBAColor color, ImageSize size);
    // A PNG or BMP resource: "name.type", or "name" for "name.png"; null for a name with two dots or more.
    static NSImage::Ptr imageWithName(const std::string& name);
};

// NSImage(PropertyDictionary): stretch insets from the property list "<name>.plist" among the resources, with
// the keys "CapInsetsTop", "CapInsetsLeft", "CapInsetsBottom" and "CapInsetsRight"; all 0 unless all four
// are there.
struct NSImagePropertyDictionary {
    static EdgeInsets capInsetsForImageName(const std::string& name);
};

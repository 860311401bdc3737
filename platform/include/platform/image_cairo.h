// Cairo access to an Image, for code that draws with Cairo itself (the image extensions: cropping, turning,
// stretching, bitmaps). Everything else draws through Image::drawInto and GraphicsContext.
#pragma once

#include <cairo.h>

#include "platform/image.h"

namespace platform {

// The image's surface: CAIRO_FORMAT_ARGB32 (premultiplied alpha, one native-endian 32-bit word a pixel),
// pixelsWide() x pixelsHigh(), row 0 at the top, in pixels whatever the size in points. Owned by the image
// and valid while it lives. Flush it before reading its data; after writing into the data directly, mark it
// dirty.
cairo_surface_t* cairoSurfaceOf(const Image& image);

// An image of an image surface's pixels, one pixel per point; takes over one reference to the surface. A
// surface of another format is copied into ARGB32, and one without alpha (RGB24, for example) makes an
// image whose hasAlpha() is false. Null, the reference released, for a null surface, one in error, or one
// that is not an image surface.
ImagePtr imageWithCairoSurface(cairo_surface_t* surface);

}  // namespace platform

// A window's picture as the test's X server holds it (Xlib; the including test links X11 and
// platform_graphics), and its count of dark pixels, for tests that look at what a window shows.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <vector>

#include "platform/image.h"

namespace testsupport {

// The pixels of an image the server gave, which this takes over.
inline platform::ImagePtr pictureOf(XImage* image, int width, int height) {
    if (!image) return nullptr;
    std::vector<std::uint8_t> rgba;
    rgba.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned long p = XGetPixel(image, x, y);
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>((p >> 16) & 0xff),
                                     static_cast<std::uint8_t>((p >> 8) & 0xff),
                                     static_cast<std::uint8_t>(p & 0xff), 255});
        }
    XDestroyImage(image);
    return platform::Image::fromRGBAPixels(width, height, rgba.data());
}

// Null when the window has gone.
inline platform::ImagePtr windowPicture(Display* dpy, ::Window window) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, window, &a)) return nullptr;
    return pictureOf(XGetImage(dpy, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap), a.width, a.height);
}

// What the screen shows in a rectangle of the root window: windows over windows as the person sees them,
// see-through windows as the server draws them (without a compositor, alpha is not blended).
inline platform::ImagePtr screenPicture(Display* dpy, int x, int y, int width, int height) {
    return pictureOf(XGetImage(dpy, DefaultRootWindow(dpy), x, y, static_cast<unsigned>(width),
                               static_cast<unsigned>(height), AllPlanes, ZPixmap),
                     width, height);
}

// Pixels of the rectangle (top-left origin) darker than a mid grey.
inline int darkPixels(const platform::Image& image, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            platform::Pixel p = image.pixelAt(x, y);
            n += (p.red + p.green + p.blue) < 3 * 100;
        }
    return n;
}

}  // namespace testsupport

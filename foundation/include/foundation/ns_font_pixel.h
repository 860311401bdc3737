// NSFont(Pixel): the system font sized in pixels, as a platform::Font (a family and a point size, as Pango
// and fontconfig take it); "sans-serif" is the desktop's user-interface family.
#pragma once

#include "platform/graphics_context.h"

namespace foundation {

struct NSFontPixel {
    static constexpr const char* kSystemFontFamily = "sans-serif";
    // The system font whose point size is pixels / 0.523.
    static platform::Font systemFontOfPixel(double pixels) { return {kSystemFontFamily, pixels / 0.523}; }
};

}  // namespace foundation

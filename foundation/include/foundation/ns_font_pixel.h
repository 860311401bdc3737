// NSFont(Pixel): the system font sized in pixels. A font here is a family and a point size, as Pango and
// fontconfig take it; "sans-serif" is the desktop's user-interface family.
#pragma once

#include <string>

struct FontSpec {
    std::string family;
    double pointSize = 0;
};

struct NSFontPixel {
    static constexpr const char* kSystemFontFamily = "sans-serif";
    // The system font whose point size is pixels / 0.523.
    static FontSpec systemFontOfPixel(double pixels) { return {kSystemFontFamily, pixels / 0.523}; }
};

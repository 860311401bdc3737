// Color: an RGB colour with alpha, each component in 0..1 (not premultiplied).
#pragma once

namespace platform {

struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    static Color rgb(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color white() { return {1, 1, 1, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }
    // The default background of a window.
    static Color windowBackground() { return {0.93, 0.93, 0.93, 1}; }
    bool operator==(const Color&) const = default;
};

}  // namespace platform

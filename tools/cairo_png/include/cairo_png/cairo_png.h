// What the image generators share: a colour, and one PNG drawn with Cairo (round line caps and joins on a
// clear ARGB surface) and written into a folder, with a message on standard error when it cannot be.
#pragma once

#include <cairo.h>

#include <cstdio>
#include <functional>
#include <string>

namespace cairo_png {

struct Rgb {
    double r, g, b;
};

inline void colour(cairo_t* cr, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

// Draws `width` x `height` pixels with `paint` and writes them to `dir`/`name`.png; `program` names the
// writer in the message.
inline bool writePng(const char* program, const std::string& dir, const std::string& name, int width,
                     int height, const std::function<void(cairo_t*)>& paint) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    paint(cr);
    cairo_destroy(cr);
    std::string path = dir + "/" + name + ".png";
    bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok) std::fprintf(stderr, "%s: cannot write %s\n", program, path.c_str());
    return ok;
}

}  // namespace cairo_png

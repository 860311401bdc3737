// Private: the Cairo objects behind Image and GraphicsContext, for the files of the window model.
#pragma once

#include <cairo.h>

#include "platform/graphics_context.h"
#include "platform/image.h"

namespace platform {

struct Image::Impl {
    cairo_surface_t* surface = nullptr;  // ARGB32, premultiplied, row 0 at the top
    ~Impl() {
        if (surface) cairo_surface_destroy(surface);
    }
};

struct GraphicsContext::Impl {
    cairo_t* cr = nullptr;
};

inline cairo_t* cairoOf(GraphicsContext& g) {
    return g.impl()->cr;
}
inline cairo_surface_t* surfaceOf(const Image& image) {
    return image.impl()->surface;
}

// Runs `draw` with a context over a cairo context that the caller owns.
template <class F>
void withContext(cairo_t* cr, F&& draw) {
    GraphicsContext::Impl impl{cr};
    GraphicsContext g(&impl);
    draw(g);
}

}  // namespace platform

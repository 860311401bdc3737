// Private: the Cairo objects behind Image and GraphicsContext, for the files of the window model.
#pragma once

#include <cairo.h>

#include "platform/graphics_context.h"
#include "platform/image.h"

namespace platform {

struct Image::Impl {
    cairo_surface_t* surface = nullptr;  // ARGB32, premultiplied, row 0 at the top
    bool hasAlpha = true;
    ~Impl() {
        if (surface) cairo_surface_destroy(surface);
    }
    // An image over these pixels (the constructor is private to Image and its members).
    static ImagePtr wrap(std::unique_ptr<Impl> impl, Size size) {
        return ImagePtr(new Image(std::move(impl), size));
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

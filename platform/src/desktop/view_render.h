// Private: drawing a view tree through Cairo.
#pragma once

#include <cairo.h>

#include "platform/view.h"
#include "platform/window.h"

namespace platform {

// Draws `view` and its subviews; the context's user space is that of the view's superview.
void renderViewTree(View& view, cairo_t* cr);
// Draws the window's picture (background, pattern, views) with the context's user space at its top-left
// corner, y down.
void renderWindow(const Window& window, cairo_t* cr);

}  // namespace platform

// Private: drawing a view tree through Cairo.
#pragma once

#include <cairo.h>

#include "platform/view.h"

namespace platform {

// Draws `view` and its subviews; the context's user space is that of the view's superview.
void renderViewTree(View& view, cairo_t* cr);

}  // namespace platform

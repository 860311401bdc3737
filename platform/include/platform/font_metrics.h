// The vertical metrics of a font as text layout uses them, in points.
#pragma once

#include "platform/graphics_context.h"

namespace platform {

struct FontMetrics {
    double ascender = 0;   // above the baseline
    double descender = 0;  // below it, negative
};

// Metrics of the installed font that draws `font` (the desktop substitutes a family it lacks).
FontMetrics fontMetricsOf(const Font& font);

}  // namespace platform

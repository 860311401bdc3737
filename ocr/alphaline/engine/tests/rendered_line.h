// Lines drawn by the page renderer for tests, as 1-bit line images (rows bottom-up, ink 0).
#pragma once

#include <algorithm>
#include <string>

#include "line_image.h"
#include "page_render.h"

namespace alphaline {

// DejaVu Sans at 24 pt, 96 dpi unless told otherwise: the print the stand-in tables were drawn from.
inline bool render(const std::string& text, ocrrender::RenderedPage* page, const char* family = "DejaVu Sans",
                   int points = 24) {
    ocrrender::RenderOptions options;
    options.text = text;
    options.family = family;
    options.sizePoints = points;
    options.dpi = 96;
    std::string error;
    return ocrrender::RenderPage(options, page, &error);
}

inline LineImage lineOf(const ocrrender::RenderedPage& page) {
    LineImage image(page.width, page.height);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (page.gray[static_cast<std::size_t>(y) * page.width + x] < 128)
                image.set(x, page.height - 1 - y);
    return image;
}

// The rendered page cut to its ink: a glyph's own image.
inline LineImage inkOf(const ocrrender::RenderedPage& page) {
    const LineImage whole = lineOf(page);
    int x0 = page.width, x1 = -1, y0 = page.height, y1 = -1;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (whole.ink(x, y)) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    LineImage cut(std::max(0, x1 - x0 + 1), std::max(0, y1 - y0 + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (whole.ink(x, y)) cut.set(x - x0, y - y0);
    return cut;
}

}  // namespace alphaline

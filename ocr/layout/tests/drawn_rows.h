// Rows of text drawn as a page at a given face, size and resolution, with the drawn boxes of its lines, for
// the line-finding tests that compare the lines found with the lines drawn.
#pragma once

#include <string>
#include <vector>

#include "page_render.h"

namespace ocr::testing {

struct DrawnRows {
    ocrrender::RenderedPage page;
    std::vector<ocrrender::BoxRow> rows;  // the drawn lines' boxes (level 4), rows from the top
};

// Draws the rows one a line; false, with the renderer's error, when the page cannot be drawn.
inline bool DrawRows(const std::vector<const char*>& text, const char* family, int points, int dpi,
                     DrawnRows* out, std::string* error) {
    ocrrender::RenderOptions options;
    for (const char* row : text)
        options.text += std::string(row) + "\n";
    options.family = family;
    options.sizePoints = points;
    options.dpi = dpi;
    if (!ocrrender::RenderPage(options, &out->page, error)) return false;
    out->rows.clear();
    for (const ocrrender::BoxRow& b : out->page.boxes)
        if (b.level == 4) out->rows.push_back(b);
    return true;
}

}  // namespace ocr::testing

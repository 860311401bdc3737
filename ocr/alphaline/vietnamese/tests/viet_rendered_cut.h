// A line drawn by the page renderer and cut into glyphs by the Vietnamese cut: the glyphs of real print for
// the cutting and mark-rule tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "alphaline/components.h"
#include "alphaline_vietnamese/viet_line_cutting.h"
#include "rendered_line.h"

namespace alphaline::vietnamese {

// `text` in `face` at `points` and `dpi`, cut into glyphs: `ok` is false when the renderer or the cut
// fails, and the glyphs are the children of `LineGroup(&pool)`. `ink` counts the line's ink before the cut.
struct RenderedCut {
    RenderedCut(const std::string& text, const char* face, int points, int dpi) {
        ocrrender::RenderOptions options;
        options.text = text;
        options.family = face;
        options.sizePoints = points;
        options.dpi = dpi;
        std::string error;
        if (!ocrrender::RenderPage(options, &page, &error)) return;
        line = lineOf(page);
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x)
                ink += line.ink(x, y);
        if (!InitComponentPool(&pool, 100, 50)) return;
        pooled = true;
        labels.assign(static_cast<std::size_t>(page.width) * page.height, 0);
        ok = CutLineIntoGlyphs(line.image(), &pool, labels.data());
    }
    ~RenderedCut() {
        if (pooled) FreeComponentPool(&pool);
    }
    RenderedCut(const RenderedCut&) = delete;
    RenderedCut& operator=(const RenderedCut&) = delete;

    ocrrender::RenderedPage page;
    LineImage line{0, 0};
    long ink = 0;
    ComponentPool pool{};
    std::vector<std::uint16_t> labels;
    bool pooled = false;
    bool ok = false;
};

}  // namespace alphaline::vietnamese

// A line drawn by the page renderer at 24 pt and 96 dpi (32 px), as the 1-bit image the alphabetic builds
// take; an empty image (null header) when the family is not installed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/bitmap_ptr.h"
#include "ocrcore/ocr_image.h"
#include "page_render.h"

namespace alphaline_bench {

struct Line {
    foundation::tagBITMAPINFOHEADER header{};
    std::vector<std::uint8_t> rows;
    ocr::OcrImage image{};
};

inline Line renderLine(const std::string& text, const char* family = "DejaVu Sans",
                       ocrrender::Layout layout = ocrrender::Layout::Lines) {
    ocrrender::RenderOptions options;
    options.text = text;
    options.family = family;
    options.sizePoints = 24;
    options.dpi = 96;
    options.layout = layout;
    ocrrender::RenderedPage page;
    std::string error;
    Line line;
    if (!ocrrender::RenderPage(options, &page, &error)) return line;
    const int stride = (page.width + 31) / 32 * 4;
    line.header.biSize = 40;
    line.header.biWidth = page.width;
    line.header.biHeight = page.height;
    line.header.biBitCount = 1;
    line.rows.assign(static_cast<std::size_t>(stride) * page.height, 0xFF);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (page.gray[static_cast<std::size_t>(y) * page.width + x] < 128)
                line.rows[static_cast<std::size_t>(page.height - 1 - y) * stride + x / 8] &=
                    ~(0x80 >> (x % 8));
    line.image.header = &line.header;
    line.image.bits = line.rows.data();
    return line;
}

}  // namespace alphaline_bench

// Reading a rendered page through the real engine: the text it gives back, line by line, with the box of
// every character, and the share of edits from that text to the truth.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ocrcore/page_recog.h"
#include "page_render.h"
#include "testsupport/edit_distance.h"

namespace engine_reading {

inline constexpr std::uint32_t kEnglish = 0x1005;

struct Box {
    int left, top, right, bottom;  // inclusive, rows from the top
};

inline bool Meet(const Box& a, const Box& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

struct Reading {
    int status = 0;
    std::string text;  // lines by newlines
    std::vector<Box> characters;
};

inline Reading ReadPage(const ocrrender::RenderedPage& page, std::uint32_t mode = kEnglish) {
    // 8-bit rows padded to four bytes, top row first.
    const int stride = (page.width + 3) & ~3;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride) * page.height, 255);
    for (int y = 0; y < page.height; ++y)
        std::copy_n(page.gray.begin() + static_cast<std::ptrdiff_t>(y) * page.width, page.width,
                    rows.begin() + static_cast<std::ptrdiff_t>(y) * stride);
    std::vector<std::uint16_t> out(1 << 20, 0);
    Reading r;
    r.status = ocr::OcrRecogPageFromPixels(rows.data(), page.width, -page.height, 8, mode, out.data(),
                                           static_cast<std::uint32_t>(out.size()), nullptr, nullptr);
    std::size_t at = 1;
    for (int b = 0; b < out[0]; ++b) {
        const int lines = out[at + 4];
        at += 5;
        for (int l = 0; l < lines; ++l) {
            const int chars = out[at + 4];
            at += 5;
            for (int c = 0; c < chars; ++c, at += 5) {
                r.characters.push_back(Box{out[at], out[at + 1], out[at + 2], out[at + 3]});
                r.text += static_cast<char>(out[at + 4] < 0x80 ? out[at + 4] : '?');
            }
            r.text += '\n';
        }
    }
    return r;
}

// Edits from `read` to `truth` over the truth's length, spaces and line breaks left out of both.
inline double ErrorRate(const std::string& read, const std::string& truth) {
    return testsupport::ErrorRate(read, truth, " \n");
}

}  // namespace engine_reading

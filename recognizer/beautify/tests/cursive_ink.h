// Test ink for the beautification: words in the Hershey cursive font laid out with chosen size, gaps
// and tilt, and the few hand-made strokes (commas, dots) that the font does not write as a pen would.
#pragma once

#include <gtest/gtest.h>
#include <hwrdata/hershey.h>
#include <hwrkernel/hwr_types.h>

#include <cmath>
#include <string>
#include <vector>

#include "word_fixture.h"

namespace beautifytest {

using Stroke = std::vector<point_type>;
using Strokes = std::vector<Stroke>;

// The cursive font, read once; glyph k is the character 32 + k.
inline const std::vector<hwrdata::HersheyGlyph>& cursive_font() {
    static const std::vector<hwrdata::HersheyGlyph> font = [] {
        std::string error;
        auto f = hwrdata::loadHersheyFont(hwrdata::defaultHersheyDirectory(), "cursive", &error);
        EXPECT_TRUE(f.has_value()) << error;
        return f ? *f : std::vector<hwrdata::HersheyGlyph>{};
    }();
    return font;
}

// A point every `step` units along each path segment, as a pen reports it.
inline Stroke dense(const Stroke& corners, int step = 3) {
    return hwrtest::pen_stroke(corners, step);
}

struct WordLayout {
    double scale = 4.0;  // page units per font unit (the font's x-height is about 9 units)
    double tilt = 0.0;   // degrees, positive turning the word's right end down on the page
    int letterGap = 0;   // page units left between the glyphs, whose joins otherwise touch
};

// Writes `text` starting with its baseline's left end at (x, baseline); returns the x after the word.
// Every pen-down run of a glyph is one stroke.
inline int write_word(Strokes& out, const std::string& text, int x, int baseline,
                      const WordLayout& layout = {}) {
    const auto& font = cursive_font();
    const double r = layout.tilt * 3.14159265358979 / 180.0, c = std::cos(r), s = std::sin(r);
    double cursor = 0;
    for (char ch : text) {
        const size_t k = static_cast<size_t>(static_cast<unsigned char>(ch) - 32);
        if (k >= font.size()) continue;
        const hwrdata::HersheyGlyph& g = font[k];
        for (const hwrdata::Stroke& path : g.paths) {
            Stroke corners;
            for (const hwrdata::Point& p : path) {
                // Font y 0 is the glyph's centre line; its baseline lies 9 units lower.
                const double dx = (cursor + p.x - g.left) * layout.scale, dy = (p.y - 9) * layout.scale;
                corners.push_back({static_cast<int16_t>(std::lround(x + c * dx - s * dy)),
                                   static_cast<int16_t>(std::lround(baseline + s * dx + c * dy))});
            }
            if (!corners.empty()) out.push_back(dense(corners));
        }
        cursor += g.right - g.left + layout.letterGap / layout.scale;
    }
    return x + static_cast<int>(std::lround(cursor * layout.scale)) - layout.letterGap;
}

// A comma as a quick pen tick: a short straight stroke down and to the left at about 50 degrees,
// starting just above the baseline.
inline Stroke comma_at(int x, int baseline, int size = 24) {
    return dense({{static_cast<int16_t>(x + 2 * size / 3), static_cast<int16_t>(baseline - size / 6)},
                  {static_cast<int16_t>(x), static_cast<int16_t>(baseline + 2 * size / 3)}},
                 2);
}

// Strokes as one list: each ended by (-1, -1), the last by (-1, 0).
inline Stroke ink_list(const Strokes& strokes) {
    return hwrtest::ink_list(strokes);
}

}  // namespace beautifytest

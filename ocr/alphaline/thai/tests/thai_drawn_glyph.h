// Glyphs for the Thai shape tests: a component drawn by rows of '#', or one cut from a text the page
// renderer draws, and the pieces of its whole glyph labelled as the shape rules label them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "alphaline_thai/thai_glyph_measures.h"
#include "page_render.h"
#include "platform/utf8.h"
#include "rendered_line.h"

namespace alphaline::thai {

// A component whose glyph is drawn by rows, top row first, '#' ink.
struct Drawn {
    ComponentRecord record{};
    std::vector<std::uint8_t> bitmap;
    Drawn() = default;
    explicit Drawn(const std::vector<std::string>& rows) {
        const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
        std::vector<bool> ink(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ink[static_cast<std::size_t>(y) * w + x] = rows[y][x] == '#';
        set(w, h, ink);
    }
    // `ink` holds w x h pixels, top row first.
    void set(int w, int h, const std::vector<bool>& ink) {
        bitmap.assign(static_cast<std::size_t>(w) * h, 255);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (ink[static_cast<std::size_t>(y) * w + x])
                    bitmap[static_cast<std::size_t>(h - 1 - y) * w + x] = 0;
        record = ComponentRecord{};
        record.kind = kComponentKind;
        record.xMin = 0;
        record.xMax = static_cast<std::int16_t>(w - 1);
        record.yMin = 0;
        record.yMax = static_cast<std::int16_t>(h - 1);
        record.bitmap = bitmap.data();
    }
    bool empty() const { return bitmap.empty(); }
};

// UTF-8 of Thai text, a code unit at a time (the Thai block has no surrogate pairs).
inline std::string utf8(const std::u16string& text) {
    std::string s;
    for (char16_t code : text)
        platform::appendUtf8(s, code);
    return s;
}
inline std::string utf8(std::uint16_t code) {
    return utf8(std::u16string(1, static_cast<char16_t>(code)));
}

// The ink of `text` in `family` at `points` (96 dpi), cropped to its box; empty when the font is missing
// or nothing is drawn.
inline Drawn renderGlyph(const std::string& text, const char* family, int points) {
    ocrrender::RenderedPage page;
    Drawn out;
    if (!render(text, &page, family, points)) return out;
    int x0 = page.width, y0 = page.height, x1 = -1, y1 = -1;
    auto dark = [&](int x, int y) { return page.gray[static_cast<std::size_t>(y) * page.width + x] < 128; };
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (dark(x, y)) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 < 0) return out;
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    std::vector<bool> ink(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ink[static_cast<std::size_t>(y) * w + x] = dark(x0 + x, y0 + y);
    out.set(w, h, ink);
    return out;
}

// The pieces of a whole glyph; the labelled buffer stays for the probes.
struct Labelled {
    std::uint16_t* buffer = nullptr;
    GlyphPiece* pieces = nullptr;
    int count = 0;
    explicit Labelled(const Drawn& d) {
        buffer = CopyComponentBitmap(&d.record, 0, 0, d.record.width() - 1, d.record.yMax, false);
        count = LabelGlyphPieces(buffer, d.record.width(), d.record.yMax + 1, &pieces);
    }
    ~Labelled() {
        FreeGlyphPieces(pieces);
        std::free(buffer);
    }
    Labelled(const Labelled&) = delete;
    Labelled& operator=(const Labelled&) = delete;
    // The piece with the most pixels.
    const GlyphPiece* largest() const {
        const GlyphPiece* best = pieces;
        for (const GlyphPiece* p = pieces; p; p = p->next)
            if (p->pixels > best->pixels) best = p;
        return best;
    }
    // The topmost piece that is not the largest.
    const GlyphPiece* topmostOther() const {
        const GlyphPiece *big = largest(), *best = nullptr;
        for (const GlyphPiece* p = pieces; p; p = p->next)
            if (p != big && (!best || p->top < best->top)) best = p;
        return best;
    }
};

// The glyph with its topmost piece moved down until it touches the ink below it (a mark pressed onto the
// one under it, as poor print fuses them), cropped to its new top row; `d` itself when nothing lies below.
inline Drawn fuseTopPiece(const Drawn& d) {
    if (d.empty()) return d;
    Labelled l(d);
    const int w = d.record.width(), h = d.record.height();
    const GlyphPiece* top = nullptr;
    for (const GlyphPiece* p = l.pieces; p; p = p->next)
        if (!top || p->top < top->top) top = p;
    auto at = [&](int x, int y) { return l.buffer[static_cast<std::size_t>(y) * w + x]; };
    auto touchesRest = [&](int k) {
        for (int y = top->top; y <= top->bottom && y + k < h; ++y)
            for (int x = top->left; x <= top->right; ++x) {
                if (at(x, y) != top->label) continue;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int yy = y + k + dy, xx = x + dx;
                        if (yy >= 0 && yy < h && xx >= 0 && xx < w && at(xx, yy) && at(xx, yy) != top->label)
                            return true;
                    }
            }
        return false;
    };
    int k = 1;
    while (k < h && !touchesRest(k))
        ++k;
    if (k >= h) return d;
    const int first = top->top + k;
    std::vector<bool> ink(static_cast<std::size_t>(w) * (h - first));
    for (int y = first; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ink[static_cast<std::size_t>(y - first) * w + x] = at(x, y) && at(x, y) != top->label;
    for (int y = top->top; y <= top->bottom && y + k < h; ++y)
        for (int x = top->left; x <= top->right; ++x)
            if (at(x, y) == top->label) ink[static_cast<std::size_t>(y + k - first) * w + x] = true;
    Drawn out;
    out.set(w, h - first, ink);
    return out;
}

}  // namespace alphaline::thai

// Single characters drawn by FreeType in one family's face at a pixel size, for classifier training and
// measurement: the gray bitmap of the glyph alone, its ink box found by the caller.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ocrrender {

struct GrayGlyph {
    int width = 0, height = 0;
    std::vector<std::uint8_t> gray;  // width * height, top row first, 255 white
};

// One face of a family, opened once; not shared between threads (open one a thread).
class GlyphFace {
  public:
    GlyphFace();
    ~GlyphFace();
    GlyphFace(const GlyphFace&) = delete;
    GlyphFace& operator=(const GlyphFace&) = delete;

    // False with `error` set when fontconfig has no exact match for the family or its file cannot be read.
    bool Open(const std::string& family, std::string* error);
    // Whether the face has a glyph of its own for the code point.
    bool Covers(std::uint32_t codePoint) const;
    // The code point's glyph at the pixel size (the em), with `margin` white pixels around its bitmap;
    // false when the face lacks it or it draws nothing.
    bool Draw(std::uint32_t codePoint, int pixels, int margin, GrayGlyph* glyph) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ocrrender

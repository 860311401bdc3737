// Test pages for the OCR engine: text in a font family laid out in lines, two columns under a heading,
// vertical columns or right-to-left lines, optionally turned, with the box of every block, line, word and
// glyph.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ocrrender {

enum class Layout { Lines, Columns, Vertical, Rtl, RtlColumns };

struct RenderOptions {
    std::string text;  // a blank line ends a block
    std::string family;
    double sizePoints = 12;
    int dpi = 300;
    Layout layout = Layout::Lines;
    double angleDegrees = 0;   // counter-clockwise
    double gutterEm = 3;       // the blank between the two columns of the columns layout
    double spacingPixels = 0;  // extra advance between the glyphs of a word; negative makes them touch
    // The family's bold and italic (or oblique) faces; a family without the face asked for is an error.
    bool bold = false;
    bool italic = false;
};

// One row of the box table, numbered as tesseract numbers its TSV: level 1 page, 2 block, 3 paragraph (one a
// block), 4 line, 5 word, 6 glyph.
struct BoxRow {
    int level = 0;
    int page = 1, block = 0, paragraph = 0, line = 0, word = 0;
    int left = 0, top = 0, width = 0, height = 0;
    std::string text;
};

struct RenderedPage {
    int width = 0;
    int height = 0;
    int dpi = 300;
    std::vector<std::uint8_t> gray;  // width * height, top row first, 255 white
    std::vector<BoxRow> boxes;
};

// False with `error` set when the family has no exact match, a font cannot be loaded, or the text is empty.
bool RenderPage(const RenderOptions& options, RenderedPage* page, std::string* error);
bool ParseLayout(const std::string& name, Layout* layout);

// The file and face index of a family's face as fontconfig matches it exactly; false with `error` set
// otherwise.
bool FindFontFile(const std::string& family, bool bold, bool italic, std::string* file, int* index,
                  std::string* error);

// Which of the code points asked about a family's face draws with a glyph of its own; false with `error`
// set when the face is not installed (as RenderPage would refuse it).
bool FaceCovers(const std::string& family, bool bold, bool italic, const std::vector<std::uint32_t>& asked,
                std::vector<bool>* covered, std::string* error);

// P.png (8-bit gray with the page's resolution) and P.tsv.
bool WritePagePng(const std::string& path, const RenderedPage& page, std::string* error);
bool WritePageTsv(const std::string& path, const RenderedPage& page, std::string* error);

}  // namespace ocrrender

// Laying out and rendering a test page: fontconfig finds the family's file, HarfBuzz shapes every word,
// the layout places the words, and FreeType renders each glyph (turned when the page is) onto the gray
// page while the box of the pixels it darkens is recorded.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

#include "page_render.h"

namespace ocrrender {

namespace {

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The family's face as fontconfig matches it; an inexact match (fontconfig's fallback to another family,
// or the regular face in place of a bold or italic one) is an error. `use` sees the match while the font
// list's lock is held.
template <typename Use>
bool MatchFace(const std::string& family, bool bold, bool italic, std::string* error, Use use) {
    // The font list is read once a process: callers that draw many pages would otherwise spend most of
    // their time loading it again.
    static std::mutex lock;
    static FcConfig* config = FcInitLoadConfigAndFonts();
    std::lock_guard<std::mutex> hold(lock);
    if (config == nullptr) {
        *error = "fontconfig cannot be initialised";
        return false;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (bold) FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    if (italic) FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ITALIC);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    bool found = false;
    if (match != nullptr) {
        FcChar8* name = nullptr;
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
            if (Lower(reinterpret_cast<const char*>(name)) == Lower(family)) found = true;
        }
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        if ((bold && weight < FC_WEIGHT_DEMIBOLD) || (italic && slant == FC_SLANT_ROMAN)) found = false;
        if (found) found = use(match);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    if (!found)
        *error = "no installed font family matches \"" + family + "\"" + (bold ? " bold" : "") +
                 (italic ? " italic" : "") + " exactly";
    return found;
}

struct Font {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_font_t* shaper = nullptr;
    ~Font() {
        if (shaper != nullptr) hb_font_destroy(shaper);
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }
};

struct ShapedGlyph {
    unsigned id;
    double advance, xOffset, yOffset;  // pixels at the base size
    unsigned cluster;                  // byte offset in the word
};

struct Word {
    std::string text;
    std::vector<ShapedGlyph> glyphs;
    double width = 0;
};

struct Line {
    std::vector<Word> words;
    double width = 0;
};

struct Block {
    std::vector<Line> lines;
};

// A glyph placed on the unturned page: its pen position, size factor and the word it belongs to.
struct Placed {
    unsigned id;
    double x, y;
    double factor;
    int block, line, word;
    unsigned cluster;
};

struct PlacedWord {
    int block, line, word;
    std::string text;
};

Word Shape(hb_font_t* font, const std::string& text, bool rtl) {
    Word word;
    word.text = text;
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, text.c_str(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
    hb_buffer_guess_segment_properties(buffer);
    hb_buffer_set_direction(buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_shape(font, buffer, nullptr, 0);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &n);
    for (unsigned i = 0; i < n; ++i) {
        word.glyphs.push_back(ShapedGlyph{info[i].codepoint, pos[i].x_advance / 64.0, pos[i].x_offset / 64.0,
                                          pos[i].y_offset / 64.0, info[i].cluster});
        word.width += pos[i].x_advance / 64.0;
    }
    hb_buffer_destroy(buffer);
    return word;
}

// Widens (or narrows) the advance between a word's glyphs by `spacing` pixels.
void Space(Word* word, double spacing) {
    if (spacing == 0 || word->glyphs.size() < 2) return;
    for (std::size_t i = 0; i + 1 < word->glyphs.size(); ++i)
        word->glyphs[i].advance += spacing;
    word->width += spacing * static_cast<double>(word->glyphs.size() - 1);
}

std::vector<Block> ParseBlocks(const std::string& text, hb_font_t* font, bool rtl, double spacing) {
    std::vector<Block> blocks;
    std::istringstream in(text);
    std::string raw;
    Block current;
    const double space = Shape(font, " ", false).width;
    auto flush = [&] {
        if (!current.lines.empty()) blocks.push_back(current);
        current = Block{};
    };
    while (std::getline(in, raw)) {
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (raw.find_first_not_of(" \t") == std::string::npos) {
            flush();
            continue;
        }
        Line line;
        std::istringstream words(raw);
        std::string w;
        while (words >> w) {
            line.words.push_back(Shape(font, w, rtl));
            Space(&line.words.back(), spacing);
            line.width += line.words.back().width + (line.words.size() > 1 ? space : 0);
        }
        current.lines.push_back(line);
    }
    flush();
    return blocks;
}

struct Metrics {
    double ascender, descender, lineAdvance, em, space;
};

void PlaceLine(const Line& line, double x, double baseline, double factor, double space, int b, int l,
               std::vector<Placed>* glyphs, std::vector<PlacedWord>* words, bool rightToLeft) {
    for (std::size_t w = 0; w < line.words.size(); ++w) {
        const Word& word = line.words[w];
        double pen = rightToLeft ? x - word.width * factor : x;
        words->push_back(PlacedWord{b, l, static_cast<int>(w), word.text});
        for (const ShapedGlyph& g : word.glyphs) {
            glyphs->push_back(Placed{g.id, pen + g.xOffset * factor, baseline - g.yOffset * factor, factor, b,
                                     l, static_cast<int>(w), g.cluster});
            pen += g.advance * factor;
        }
        x = rightToLeft ? x - (word.width + space) * factor : x + (word.width + space) * factor;
    }
}

// Places the blocks; answers the unturned content size.
void LayOut(const std::vector<Block>& blocks, Layout layout, const Metrics& m, double margin, double gutterEm,
            std::vector<Placed>* glyphs, std::vector<PlacedWord>* words, double* width, double* height) {
    double right = margin, bottom = margin;
    auto grow = [&](double r, double b) {
        right = std::max(right, r);
        bottom = std::max(bottom, b);
    };
    if (layout == Layout::Lines || layout == Layout::Rtl) {
        double widest = 0;
        for (const Block& block : blocks)
            for (const Line& line : block.lines)
                widest = std::max(widest, line.width);
        double baseline = margin + m.ascender;
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            for (std::size_t l = 0; l < blocks[b].lines.size(); ++l) {
                const double x = layout == Layout::Rtl ? margin + widest : margin;
                PlaceLine(blocks[b].lines[l], x, baseline, 1, m.space, static_cast<int>(b),
                          static_cast<int>(l), glyphs, words, layout == Layout::Rtl);
                grow(margin + widest, baseline + m.descender);
                baseline += m.lineAdvance;
            }
            baseline += m.lineAdvance;
        }
    } else if (layout == Layout::Columns || layout == Layout::RtlColumns) {
        // The heading over both columns, the first column then the second; right to left, the first
        // column stands on the right and every line is set from its right edge.
        const bool rtl = layout == Layout::RtlColumns;
        double widths[2] = {0, 0};
        for (std::size_t b = 1; b < blocks.size(); ++b)
            for (const Line& line : blocks[b].lines)
                widths[b == 1 ? 0 : 1] = std::max(widths[b == 1 ? 0 : 1], line.width);
        double full = widths[0] + gutterEm * m.em + widths[1];
        if (!blocks.empty())
            for (const Line& line : blocks[0].lines)
                full = std::max(full, 2 * line.width);
        double baseline = margin + 2 * m.ascender;
        if (!blocks.empty()) {
            for (std::size_t l = 0; l < blocks[0].lines.size(); ++l) {
                PlaceLine(blocks[0].lines[l], rtl ? margin + full : margin, baseline, 2, m.space, 0,
                          static_cast<int>(l), glyphs, words, rtl);
                grow(rtl ? margin + full : margin + 2 * blocks[0].lines[l].width, baseline + 2 * m.descender);
                baseline += 2 * m.lineAdvance;
            }
            baseline += m.lineAdvance - 2 * m.ascender + m.ascender;
        }
        const double columnStart[2] = {
            rtl ? margin + full : margin,
            rtl ? margin + full - widths[0] - gutterEm * m.em : margin + widths[0] + gutterEm * m.em};
        double columnBaseline[2] = {baseline, baseline};
        for (std::size_t b = 1; b < blocks.size(); ++b) {
            const int column = b == 1 ? 0 : 1;
            for (std::size_t l = 0; l < blocks[b].lines.size(); ++l) {
                PlaceLine(blocks[b].lines[l], columnStart[column], columnBaseline[column], 1, m.space,
                          static_cast<int>(b), static_cast<int>(l), glyphs, words, rtl);
                grow(rtl ? margin + full : columnStart[column] + blocks[b].lines[l].width,
                     columnBaseline[column] + m.descender);
                columnBaseline[column] += m.lineAdvance;
            }
            columnBaseline[column] += m.lineAdvance;
        }
    } else {
        // Vertical: every line is a column read top to bottom, columns run right to left.
        const double pitch = 1.5 * m.em;
        const double cell = 1.1 * m.em;
        int columns = 0;
        std::size_t longest = 0;
        for (const Block& block : blocks) {
            columns += static_cast<int>(block.lines.size()) + 1;
            for (const Line& line : block.lines) {
                std::size_t cells = 0;
                for (const Word& word : line.words)
                    cells += word.glyphs.size() + 1;
                longest = std::max(longest, cells);
            }
        }
        const double contentWidth = columns * pitch;
        int column = 0;
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            for (std::size_t l = 0; l < blocks[b].lines.size(); ++l, ++column) {
                const double centre = margin + contentWidth - (column + 0.5) * pitch;
                int k = 0;
                const Line& line = blocks[b].lines[l];
                for (std::size_t w = 0; w < line.words.size(); ++w) {
                    words->push_back(PlacedWord{static_cast<int>(b), static_cast<int>(l), static_cast<int>(w),
                                                line.words[w].text});
                    for (const ShapedGlyph& g : line.words[w].glyphs) {
                        const double top = margin + k * cell;
                        glyphs->push_back(Placed{g.id, centre - g.advance / 2 + g.xOffset, top + 0.88 * m.em,
                                                 1, static_cast<int>(b), static_cast<int>(l),
                                                 static_cast<int>(w), g.cluster});
                        if (g.advance > 0) ++k;
                    }
                    ++k;
                }
            }
            ++column;
        }
        grow(margin + contentWidth, margin + static_cast<double>(longest) * cell);
    }
    *width = right + margin;
    *height = bottom + margin;
}

struct Rect {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool Empty() const { return right < left; }
    void Add(int x, int y) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    void Add(const Rect& r) {
        if (r.Empty()) return;
        Add(r.left, r.top);
        Add(r.right, r.bottom);
    }
};

BoxRow Row(int level, int b, int p, int l, int w, const Rect& r, const std::string& text) {
    BoxRow row;
    row.level = level;
    row.block = b, row.paragraph = p, row.line = l, row.word = w;
    row.left = r.left, row.top = r.top, row.width = r.right - r.left + 1, row.height = r.bottom - r.top + 1;
    row.text = text;
    return row;
}

// The text of the cluster starting at byte `start` of a word whose clusters are `starts`.
std::string ClusterText(const std::string& word, const std::vector<unsigned>& starts, unsigned start) {
    auto next = std::upper_bound(starts.begin(), starts.end(), start);
    const unsigned end = next == starts.end() ? static_cast<unsigned>(word.size()) : *next;
    return word.substr(start, end - start);
}

}  // namespace

bool FindFontFile(const std::string& family, bool bold, bool italic, std::string* file, int* index,
                  std::string* error) {
    return MatchFace(family, bold, italic, error, [&](FcPattern* match) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) != FcResultMatch) return false;
        *file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
        return true;
    });
}

bool FaceCovers(const std::string& family, bool bold, bool italic, const std::vector<std::uint32_t>& asked,
                std::vector<bool>* covered, std::string* error) {
    covered->assign(asked.size(), false);
    return MatchFace(family, bold, italic, error, [&](FcPattern* match) {
        FcCharSet* set = nullptr;
        if (FcPatternGetCharSet(match, FC_CHARSET, 0, &set) == FcResultMatch)
            for (std::size_t k = 0; k < asked.size(); ++k)
                (*covered)[k] = FcCharSetHasChar(set, asked[k]);
        return true;
    });
}

bool ParseLayout(const std::string& name, Layout* layout) {
    static const std::map<std::string, Layout> kNames = {{"lines", Layout::Lines},
                                                         {"columns", Layout::Columns},
                                                         {"vertical", Layout::Vertical},
                                                         {"rtl", Layout::Rtl},
                                                         {"rtl-columns", Layout::RtlColumns}};
    auto it = kNames.find(name);
    if (it == kNames.end()) return false;
    *layout = it->second;
    return true;
}

bool RenderPage(const RenderOptions& options, RenderedPage* page, std::string* error) {
    if (options.sizePoints <= 0 || options.sizePoints > 500 || options.dpi < 10 || options.dpi > 2400) {
        *error = "size or resolution out of range";
        return false;
    }
    std::string file;
    int index = 0;
    if (!FindFontFile(options.family, options.bold, options.italic, &file, &index, error)) return false;
    Font font;
    if (FT_Init_FreeType(&font.library) != 0 ||
        FT_New_Face(font.library, file.c_str(), index, &font.face) != 0) {
        *error = "cannot load the font file " + file;
        return false;
    }
    const FT_F26Dot6 base = static_cast<FT_F26Dot6>(std::lround(options.sizePoints * 64));
    FT_Set_Char_Size(font.face, 0, base, static_cast<FT_UInt>(options.dpi),
                     static_cast<FT_UInt>(options.dpi));
    font.shaper = hb_ft_font_create_referenced(font.face);
    const bool rtl = options.layout == Layout::Rtl || options.layout == Layout::RtlColumns;
    const std::vector<Block> blocks = ParseBlocks(options.text, font.shaper, rtl, options.spacingPixels);
    if (blocks.empty()) {
        *error = "the text holds no words";
        return false;
    }
    const FT_Size_Metrics& sm = font.face->size->metrics;
    const double em = options.sizePoints * options.dpi / 72.0;
    const Metrics metrics{sm.ascender / 64.0, -sm.descender / 64.0, sm.height / 64.0, em,
                          Shape(font.shaper, " ", false).width};
    const double margin = options.dpi / 4.0;

    std::vector<Placed> glyphs;
    std::vector<PlacedWord> words;
    double width0 = 0, height0 = 0;
    LayOut(blocks, options.layout, metrics, margin, options.gutterEm, &glyphs, &words, &width0, &height0);

    const double angle = options.angleDegrees * M_PI / 180.0;
    const double c = std::cos(angle), s = std::sin(angle);
    page->width = static_cast<int>(std::ceil(std::abs(width0 * c) + std::abs(height0 * s)));
    page->height = static_cast<int>(std::ceil(std::abs(width0 * s) + std::abs(height0 * c)));
    page->dpi = options.dpi;
    page->gray.assign(static_cast<std::size_t>(page->width) * page->height, 255);
    page->boxes.clear();
    const double cx0 = width0 / 2, cy0 = height0 / 2, cx = page->width / 2.0, cy = page->height / 2.0;

    FT_Matrix matrix{
        static_cast<FT_Fixed>(std::lround(c * 65536)), static_cast<FT_Fixed>(std::lround(-s * 65536)),
        static_cast<FT_Fixed>(std::lround(s * 65536)), static_cast<FT_Fixed>(std::lround(c * 65536))};
    std::map<std::tuple<int, int, int, unsigned>, Rect> clusterBoxes;
    double currentFactor = 1;
    for (const Placed& g : glyphs) {
        if (g.factor != currentFactor) {
            FT_Set_Char_Size(font.face, 0,
                             static_cast<FT_F26Dot6>(std::lround(options.sizePoints * g.factor * 64)),
                             static_cast<FT_UInt>(options.dpi), static_cast<FT_UInt>(options.dpi));
            currentFactor = g.factor;
        }
        const double ox = cx + (g.x - cx0) * c + (g.y - cy0) * s;
        const double oy = cy - (g.x - cx0) * s + (g.y - cy0) * c;
        const double fx = std::floor(ox), fy = std::floor(oy);
        FT_Vector delta{static_cast<FT_Pos>(std::lround((ox - fx) * 64)),
                        static_cast<FT_Pos>(std::lround(-(oy - fy) * 64))};
        FT_Set_Transform(font.face, &matrix, &delta);
        if (FT_Load_Glyph(font.face, g.id, FT_LOAD_DEFAULT) != 0 ||
            FT_Render_Glyph(font.face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
            continue;
        }
        const FT_GlyphSlot slot = font.face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        Rect& box = clusterBoxes[{g.block, g.line, g.word, g.cluster}];
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            for (unsigned col = 0; col < bitmap.width; ++col) {
                const int coverage = bitmap.buffer[row * bitmap.pitch + col];
                if (coverage == 0) continue;
                const int x = static_cast<int>(fx) + slot->bitmap_left + static_cast<int>(col);
                const int y = static_cast<int>(fy) - slot->bitmap_top + static_cast<int>(row);
                if (x < 0 || y < 0 || x >= page->width || y >= page->height) continue;
                std::uint8_t& pixel = page->gray[static_cast<std::size_t>(y) * page->width + x];
                pixel = static_cast<std::uint8_t>((pixel * (255 - coverage) + 127) / 255);
                if (coverage > 127) box.Add(x, y);
            }
        }
    }

    // Rows: the page, then each block with its paragraph, lines, words and glyph clusters.
    Rect whole;
    whole.Add(0, 0);
    whole.Add(page->width - 1, page->height - 1);
    page->boxes.push_back(Row(1, 0, 0, 0, 0, whole, ""));
    std::map<std::tuple<int, int, int>, std::vector<unsigned>> starts;
    for (const auto& [key, rect] : clusterBoxes)
        starts[{std::get<0>(key), std::get<1>(key), std::get<2>(key)}].push_back(std::get<3>(key));
    for (auto& [key, list] : starts)
        std::sort(list.begin(), list.end());
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        Rect blockBox;
        std::vector<BoxRow> inner;
        for (std::size_t l = 0; l < blocks[b].lines.size(); ++l) {
            Rect lineBox;
            std::vector<BoxRow> lineRows;
            for (const PlacedWord& word : words) {
                if (word.block != static_cast<int>(b) || word.line != static_cast<int>(l)) continue;
                Rect wordBox;
                std::vector<BoxRow> glyphRows;
                const auto& clusters = starts[{word.block, word.line, word.word}];
                for (unsigned start : clusters) {
                    const Rect& r = clusterBoxes[{word.block, word.line, word.word, start}];
                    if (r.Empty()) continue;
                    wordBox.Add(r);
                    glyphRows.push_back(Row(6, static_cast<int>(b) + 1, 1, static_cast<int>(l) + 1,
                                            word.word + 1, r, ClusterText(word.text, clusters, start)));
                }
                if (wordBox.Empty()) continue;
                lineBox.Add(wordBox);
                lineRows.push_back(Row(5, static_cast<int>(b) + 1, 1, static_cast<int>(l) + 1, word.word + 1,
                                       wordBox, word.text));
                lineRows.insert(lineRows.end(), glyphRows.begin(), glyphRows.end());
            }
            if (lineBox.Empty()) continue;
            blockBox.Add(lineBox);
            inner.push_back(Row(4, static_cast<int>(b) + 1, 1, static_cast<int>(l) + 1, 0, lineBox, ""));
            inner.insert(inner.end(), lineRows.begin(), lineRows.end());
        }
        if (blockBox.Empty()) continue;
        page->boxes.push_back(Row(2, static_cast<int>(b) + 1, 0, 0, 0, blockBox, ""));
        page->boxes.push_back(Row(3, static_cast<int>(b) + 1, 1, 0, 0, blockBox, ""));
        page->boxes.insert(page->boxes.end(), inner.begin(), inner.end());
    }
    return true;
}

}  // namespace ocrrender

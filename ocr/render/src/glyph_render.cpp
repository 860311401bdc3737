// One face opened through fontconfig's exact match and FreeType, drawing one character at a time.
#include "glyph_render.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "page_render.h"

namespace ocrrender {

struct GlyphFace::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Impl() {
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }
};

GlyphFace::GlyphFace() : impl_(std::make_unique<Impl>()) {}
GlyphFace::~GlyphFace() = default;

bool GlyphFace::Open(const std::string& family, std::string* error) {
    std::string file;
    int index = 0;
    if (!FindFontFile(family, false, false, &file, &index, error)) return false;
    impl_ = std::make_unique<Impl>();
    if (FT_Init_FreeType(&impl_->library) != 0 ||
        FT_New_Face(impl_->library, file.c_str(), index, &impl_->face) != 0) {
        *error = "cannot load the font file " + file;
        impl_ = std::make_unique<Impl>();
        return false;
    }
    return true;
}

bool GlyphFace::Covers(std::uint32_t codePoint) const {
    return impl_->face != nullptr && FT_Get_Char_Index(impl_->face, codePoint) != 0;
}

bool GlyphFace::Draw(std::uint32_t codePoint, int pixels, int margin, GrayGlyph* glyph) const {
    FT_Face face = impl_->face;
    if (face == nullptr || pixels < 1 || pixels > 1000 || margin < 0) return false;
    // Glyph index 0 is the font's missing-glyph box.
    const FT_UInt glyphIndex = FT_Get_Char_Index(face, codePoint);
    if (glyphIndex == 0) return false;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) return false;
    FT_Set_Transform(face, nullptr, nullptr);
    if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_DEFAULT) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    const FT_Bitmap& b = face->glyph->bitmap;
    if (b.width == 0 || b.rows == 0 || b.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
    glyph->width = static_cast<int>(b.width) + 2 * margin;
    glyph->height = static_cast<int>(b.rows) + 2 * margin;
    glyph->gray.assign(static_cast<std::size_t>(glyph->width) * glyph->height, 255);
    for (unsigned y = 0; y < b.rows; ++y)
        for (unsigned x = 0; x < b.width; ++x) {
            const std::uint8_t v = b.buffer[static_cast<std::ptrdiff_t>(y) * b.pitch + x];
            glyph->gray[static_cast<std::size_t>(y + margin) * glyph->width + x + margin] =
                static_cast<std::uint8_t>(255 - v);
        }
    return true;
}

}  // namespace ocrrender

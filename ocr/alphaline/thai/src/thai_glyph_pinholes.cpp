// Specks inside a glyph's strokes filled on a copy of the glyph.
#include "alphaline_thai/thai_glyph_pinholes.h"

#include <cstdlib>
#include <cstring>

#include "alphaline_thai/thai_glyph_measures.h"

namespace alphaline::thai {

namespace {

// A speck's side is at most this fraction of the line's character height: read at twice a 300 dpi scan's
// size (as the front reads 12 pt type, 48 rows a character), one light pixel of a blurred scan opens a
// hole of 4-7 pixels inside a stroke (limit 7).
constexpr int kSpeckSideFraction = 18;
constexpr std::uint8_t kBackground = 0xFF;

}  // namespace

int SpeckLimit(int referenceHeight) {
    return referenceHeight < kSpeckSideFraction
               ? 0
               : referenceHeight * referenceHeight / (kSpeckSideFraction * kSpeckSideFraction);
}

int FillGlyphSpecks(std::uint8_t* bitmap, int width, int height, int limit) {
    if (!bitmap || width < 3 || height < 3 || limit < 1) return 0;
    const std::size_t area = static_cast<std::size_t>(width) * height;
    // The background's 8-connected pieces, labelled by the glyph measures' own labelling.
    auto* labels = static_cast<std::uint16_t*>(std::malloc(area * sizeof(std::uint16_t)));
    if (!labels) return -1;
    for (std::size_t i = 0; i < area; ++i)
        labels[i] = bitmap[i] == kBackground ? 1 : 0;
    GlyphPiece* pieces = nullptr;
    const int count = LabelGlyphPieces(labels, width, height, &pieces);
    if (count == 0) {
        // No piece: a glyph without background, or out of memory.
        std::free(labels);
        return std::memchr(bitmap, kBackground, area) ? -1 : 0;
    }
    int filled = 0;
    for (const GlyphPiece* p = pieces; p; p = p->next) {
        const bool enclosed = p->left > 0 && p->top > 0 && p->right < width - 1 && p->bottom < height - 1;
        if (!enclosed || p->pixels > limit) continue;
        for (int y = p->top; y <= p->bottom; ++y)
            for (int x = p->left; x <= p->right; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * width + x;
                if (labels[at] != p->label) continue;
                bitmap[at] = 0;
                ++filled;
            }
    }
    FreeGlyphPieces(pieces);
    std::free(labels);
    return filled;
}

SpeckFilledGlyph::SpeckFilledGlyph(ComponentRecord* component, int referenceHeight) : component_(component) {
    const int limit = SpeckLimit(referenceHeight);
    if (!component->bitmap || limit < 1) return;
    const int width = component->width();
    const int height = (component->yMax >= component->yMin ? component->yMax - component->yMin
                                                           : component->yMin - component->yMax) +
                       1;
    if (width < 3 || height < 3) return;
    const std::size_t area = static_cast<std::size_t>(width) * height;
    auto* copy = static_cast<std::uint8_t*>(std::malloc(area));
    if (!copy) return;
    std::memcpy(copy, component->bitmap, area);
    if (FillGlyphSpecks(copy, width, height, limit) <= 0) {
        std::free(copy);
        return;
    }
    own_ = component->bitmap;
    component->bitmap = copy;
}

SpeckFilledGlyph::~SpeckFilledGlyph() {
    if (!own_) return;
    std::free(component_->bitmap);
    component_->bitmap = own_;
}

}  // namespace alphaline::thai

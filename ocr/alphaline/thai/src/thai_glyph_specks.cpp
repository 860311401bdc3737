// Specks inside a glyph's strokes filled on a copy of the glyph.
#include "alphaline_thai/thai_glyph_specks.h"

#include <cstdlib>
#include <cstring>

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
    auto* seen = static_cast<std::uint8_t*>(std::calloc(area, 1));
    auto* region = static_cast<std::int32_t*>(std::malloc(area * sizeof(std::int32_t)));
    if (!seen || !region) {
        std::free(seen);
        std::free(region);
        return -1;
    }
    int filled = 0;
    for (std::size_t start = 0; start < area; ++start) {
        if (seen[start] || bitmap[start] != kBackground) continue;
        // The region's pixels in the order they are reached; each one's neighbours are taken in turn.
        int count = 0;
        bool open = false;
        region[count++] = static_cast<std::int32_t>(start);
        seen[start] = 1;
        for (int at = 0; at < count; ++at) {
            const int x = region[at] % width, y = region[at] / width;
            if (x == 0 || y == 0 || x == width - 1 || y == height - 1) open = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                    const std::size_t n = static_cast<std::size_t>(ny) * width + nx;
                    if (seen[n] || bitmap[n] != kBackground) continue;
                    seen[n] = 1;
                    region[count++] = static_cast<std::int32_t>(n);
                }
        }
        if (open || count > limit) continue;
        for (int i = 0; i < count; ++i)
            bitmap[region[i]] = 0;
        filled += count;
    }
    std::free(seen);
    std::free(region);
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

// The classifier's view of a glyph: the 64 x 64 grid it is scaled to and the 385-byte feature vector taken
// from the grid and the glyph's own size. Shared with the generator of the classifier tables.
#pragma once

#include <cstdint>

namespace alphaline {

inline constexpr int kGridSize = 64;

// Samples a glyph bitmap (bottom row first, 0 ink) into `grid` (1 ink, top row first). 1, or 0 when out of
// memory.
int NormalizeGlyph64(int width, int height, const std::uint8_t* glyph, std::uint8_t* grid);
void ExtractGlyphFeatures(const std::uint8_t* grid, int width, int height, std::uint8_t* vector);
// DirectionResponse[d][mask].
std::int8_t DirectionResponse(int direction, int mask);

}  // namespace alphaline

// Light specks of a scan inside a glyph's strokes: small enclosed background regions that the shape
// rules would take for a loop or a notch, filled on a copy of the glyph that the rules read.
#pragma once

#include <cstdint>

#include "alphaline/records.h"

namespace alphaline::thai {

// The most pixels an enclosed background region of a glyph holds to count as a speck on a line whose
// character height is `referenceHeight`: the square of a side of that height's eighteenth (0 for a height
// under 18 rows, 4 at 40 rows, 7 at 48).
int SpeckLimit(int referenceHeight);

// Turns into ink (0) every 8-connected region of background pixels (0xFF) of a glyph bitmap of
// width x height bytes that touches no side of the bitmap and holds at most `limit` pixels. The number of
// pixels filled; -1 when out of memory, the bitmap unchanged.
int FillGlyphSpecks(std::uint8_t* bitmap, int width, int height, int limit);

// For as long as it lives, the component's glyph is a copy with its specks filled (`SpeckLimit` of the
// line's character height); the component's own glyph comes back when it ends. Out of memory, or a glyph
// without specks, leaves the glyph as it is.
class SpeckFilledGlyph {
  public:
    SpeckFilledGlyph(ComponentRecord* component, int referenceHeight);
    ~SpeckFilledGlyph();
    SpeckFilledGlyph(const SpeckFilledGlyph&) = delete;
    SpeckFilledGlyph& operator=(const SpeckFilledGlyph&) = delete;

  private:
    ComponentRecord* component_;
    std::uint8_t* own_ = nullptr;  // the component's glyph while the copy stands in for it
};

}  // namespace alphaline::thai

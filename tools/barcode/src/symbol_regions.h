// Where a picture may hold a symbol that rows can read: areas whose rows change often between dark and light
// while their columns stay alike (upright bars), found on a reduced copy of the gray picture. The front
// reads these areas on their own when the whole picture gives nothing, so that print, texture or a second
// object beside a symbol does not hide it from the reader's row scan.
#pragma once

#include <cstdint>
#include <vector>

#include "barcodetool/picture.h"

namespace barcodetool {

struct Region {
    int left = 0, top = 0, width = 0, height = 0;  // in the picture's pixels, top row first
    double strength = 0;                           // the area's summed bar evidence; larger first
};

// At most `most` areas, the strongest first, each widened by a quiet margin on both sides. `barsAnywhere`,
// when given, tells whether the picture holds bars a row may read at all: an area, or cells whose bars lean
// too far for an area but not for a row (or stand as sparse as POSTNET's); in a picture under 3 pixels high
// or wide, which is too small to tell, they may be anywhere.
std::vector<Region> SymbolRegions(const GrayPicture& gray, int most, bool* barsAnywhere = nullptr);

// One row's gradients added to each column's sums, columns 1 to width - 2: across, the difference of the
// pixels left and right of it in `row`; along, of the pixels above (`up`) and below (`down`). 32 columns a
// step with the wider vector units where the processor has them; the sums wrap at 16 bits.
void AddRowGradients(const std::uint8_t* up, const std::uint8_t* row, const std::uint8_t* down,
                     std::uint16_t* across, std::uint16_t* along, int width);

// The part of `gray` inside `region`.
GrayPicture Crop(const GrayPicture& gray, const Region& region);

}  // namespace barcodetool

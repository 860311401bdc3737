// How the front prepares a picture for the engine's reader: the whole picture as the engine's barcode entry
// takes it; then the gray picture with its lighting evened out; then each area of upright bars on its own;
// then, for a narrow picture, the whole at twice its size; and a picture taller than wide turned by a
// quarter; then the picture sharpened along its rows, taken when two sharpenings read alike; last a narrow
// picture at three times its size and the picture darkened, then its levels stretched locally; and last,
// for a picture taller than wide, the areas of upright bars of the turned picture. Each is binarised by the
// kernel's binariser and read; the first text read is the answer. A picture where no bars stand up across
// the rows, upright or leaning, gets none of the attempts after the first but the quarter turn and its
// areas.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "barcode/barcode_decode.h"
#include "barcodetool/picture.h"
#include "barcodetool/reader_input.h"
#include "symbol_regions.h"

namespace barcodetool {

// The brightest (and with `withDarkest` the darkest) level of the blocks of 16 pixels a side (the last ones
// of a row or column cut by the picture's edge) within one block of each block, the blocks around it that lie
// in the picture: bw x bh blocks row by row (`darkest` empty without `withDarkest`).
struct BlockLevels {
    int bw = 0, bh = 0;
    std::vector<int> brightest, darkest;
};
BlockLevels BlockLevelsAround(const GrayPicture& gray, bool withDarkest);

// The gray picture divided by its paper's brightness (the brightest level near each pixel), so that a
// shadow or a lamp's falloff across the symbol leaves bars dark and spaces light everywhere.
GrayPicture EvenLighting(const GrayPicture& gray);

// One row of EvenLighting: each pixel's level `in` over the paper's level, interpolated by `wy` from a row of
// levels above (`top`, each at least 1) to one below, as 255 times in / paper + 0.5 in single precision, held
// to 255 and truncated. Eight pixels a step with the wider vector units where the processor has them: the
// same operations in the same order on each pixel.
void EvenRow(const float* top, const float* bottom, float wy, const std::uint8_t* in, std::uint8_t* out,
             int width);

// The picture plus `amount` times its difference from itself blurred along each row by a Gaussian of
// `sigma` pixels (the row's end pixels repeated beyond it), rounded and held to 0..255: a soft edge steepens.
GrayPicture Sharpened(const GrayPicture& gray, double sigma, double amount);

// The gray picture with each pixel placed between the darkest and the brightest levels near it, 0 to 255.
GrayPicture StretchedLocally(const GrayPicture& gray);

// One row of StretchedLocally: each pixel's level `in` placed between the levels `low` and `high`, each
// interpolated by `wy` from a row of block levels above (`lowTop`, `highTop`) to one below, as 255 times
// (in - low) / max(1, high - low) in single precision, rounded and held to 0..255. Eight pixels a step with
// the wider vector units where the processor has them, four with SSE2: the same operations in the same
// order on each pixel.
void StretchRow(const float* highTop, const float* highBottom, const float* lowTop, const float* lowBottom,
                float wy, const std::uint8_t* in, std::uint8_t* out, int width);

// The picture with its gray levels darkened (the paper's white stays white, the mid-grays move toward ink).
GrayPicture Darkened(const GrayPicture& gray);

// `area` (Crop of `whole` at `region`) with a band of ink beyond each side where the region cuts into the
// picture (not at the picture's own edge): what lies beyond a cut is not known to be paper, so a symbol that
// the cut runs through finds ink where its quiet zone would be and is not read as a shorter symbol, and a bar
// the cut runs through merges with the band.
GrayPicture MarkCutSides(const GrayPicture& area, const Region& region, const GrayPicture& whole);

// Reads a picture as the front prepares it; with `explain`, which image was read and the reader's trace.
std::optional<std::string> ReadPicture(const Picture& picture, InputDepth depth, ocr::BarcodeMode mode,
                                       std::vector<std::string>* explain = nullptr);
// The same of a picture as LoadReadingPicture gives it.
std::optional<std::string> ReadPicture(const ReadingPicture& reading, InputDepth depth, ocr::BarcodeMode mode,
                                       std::vector<std::string>* explain = nullptr);

}  // namespace barcodetool

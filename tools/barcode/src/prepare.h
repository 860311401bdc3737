// How the front prepares a picture for the engine's reader: the whole picture as the engine's barcode entry
// takes it; then the gray picture with its lighting evened out; then each area of upright bars on its own.
// Each is binarised by the kernel's binariser and read; the first text read is the answer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "barcode/barcode_decode.h"
#include "picture.h"
#include "reader_input.h"

namespace barcodetool {

// The gray picture divided by its paper's brightness (the brightest level near each pixel), so that a
// shadow or a lamp's falloff across the symbol leaves bars dark and spaces light everywhere.
GrayPicture EvenLighting(const GrayPicture& gray);

// Reads a picture as the front prepares it; with `explain`, which image was read and the reader's trace.
std::optional<std::string> ReadPicture(const Picture& picture, InputDepth depth, ocr::BarcodeMode mode,
                                       std::vector<std::string>* explain = nullptr);

}  // namespace barcodetool

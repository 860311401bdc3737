// The rows of a PNG's image data, inflated in one step and unfiltered, for the common files: one run of
// image data chunks, not interlaced, followed only by ancillary chunks and the end chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace barcodetool {

// The unfiltered rows of the PNG `bytes` (its header, palette and other chunks before the image data already
// read by libpng), `height` rows of `rowBytes` bytes each (the packed samples without the filter byte),
// written to `rows`. False, with `rows` holding nothing to rely on, wherever libpng's own row reading could
// give other rows or an error: a CRC that does not hold, a zlib stream that is damaged, ends short of the
// rows or leaves data after them, a filter type past Paeth, a critical chunk after the image data other
// than an empty end chunk, or a chunk running past the bytes. The caller reads such a file with libpng.
bool UnfilteredPngRows(const std::string& bytes, std::uint32_t height, std::size_t rowBytes, int pixelBytes,
                       std::uint8_t* rows);

// The Adler-32 sum of `n` bytes that ends a zlib stream (the sum of the bytes plus one in the low half, the
// sum of those sums in the high half, each modulo 65,521), as zlib's adler32 gives it from its start.
std::uint32_t AdlerSum(const unsigned char* bytes, std::size_t n);

}  // namespace barcodetool

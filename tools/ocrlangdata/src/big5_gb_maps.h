// The Big5/GB conversion files of the OCR data directory, from the C library's BIG5-HKSCS and GBK converters.
#pragma once

#include <string>

namespace ocrlangdata {

// Writes DIR/BIG5-GB.DAT and DIR/GB-BIG5.DAT: a 16-byte header (the magic "OCRCPMAP", the 32-bit pair count
// little-endian, 4 zero bytes), then the pairs of 16-bit codes (source, target; lead byte high, little-endian
// units) sorted by source code. A character converts when both code pages hold it. False on a write error.
bool writeBig5GbMaps(const std::string& dir);

}  // namespace ocrlangdata

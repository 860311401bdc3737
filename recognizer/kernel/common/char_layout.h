// Layout attributes of letters and digits, shared by both kernel builds' case checks and the word-ink
// beautification: 64 words, 0..25 for 'A'..'Z', 26..51 for 'a'..'z', 52..61 for '0'..'9', 62..63 zero.
// Bits: 0x1 the two cases look alike, 0x2 body of x-height, 0x4 reaches the upper line, 0x8 reaches below
// the base line, 0x40 narrow letter.
#pragma once

#include <cstdint>

namespace hwr {

extern const uint16_t CharLayoutAttr[64];

// The attribute word of an ASCII letter or digit, 0 for any other code.
uint16_t CharLayout(uint16_t code);

}  // namespace hwr

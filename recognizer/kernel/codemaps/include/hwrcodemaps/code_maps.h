// Character-code maps generated at build time from the Unihan files: traditional <-> simplified pairs and
// the private-use kernel codes that stand for characters beyond U+FFFF. The recogniser kernel's code
// conversion and the recognition-data builder read the same maps.
#pragma once

#include <cstdint>
#include <span>

namespace hwr::codemaps {

struct CodePair {
    uint16_t from;
    uint16_t to;
};

struct PrivateCode {
    uint16_t code;       // kernel code, U+E000 .. U+F7EE
    uint32_t codePoint;  // the character it stands for
};

// (traditional, simplified), sorted by the first; a traditional character without a simplified form maps
// to itself.
std::span<const CodePair> big5_to_gb();
// (simplified, traditional), sorted by the first, then by the second; a key repeats where one simplified
// character has several traditional forms.
std::span<const CodePair> gb_to_big5();
// Private-use kernel codes, sorted by code.
std::span<const PrivateCode> private_by_code();
// The same records sorted by code point.
std::span<const PrivateCode> private_by_code_point();

// The private-use code of a Big5 (HKSCS) code in the user-defined areas; 0 when it has none.
uint16_t big5_private_code(uint16_t big5);

}  // namespace hwr::codemaps

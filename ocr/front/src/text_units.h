// UTF-8 text to the engine's zero-terminated 16-bit units and back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ocrfront {

// Nothing when the text is not valid UTF-8.
std::optional<std::vector<std::uint16_t>> utf8ToUnits(const std::string& text);
// Units up to the first 0 (at most `max`); unpaired surrogates become U+FFFD.
std::string unitsToUtf8(const std::uint16_t* units, int max);
bool isValidUtf8(const std::string& text);

}  // namespace ocrfront

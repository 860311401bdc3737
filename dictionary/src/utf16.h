// UTF-8 and UTF-16 conversions for the text operations that count in UTF-16 units, as the engines' limits
// and ranges do. Malformed UTF-8 bytes become U+FFFD.
#pragma once

#include <string>

namespace dictionary {

std::u16string toUtf16(const std::string& s);
std::string toUtf8(const std::u16string& s);

}  // namespace dictionary

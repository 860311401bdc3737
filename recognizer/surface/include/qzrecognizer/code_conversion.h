// Kernel character codes and strings. Kernel codes are 16-bit: BMP characters as themselves and
// private-use codes for characters beyond U+FFFF, which the kernel's tables map to code points. Strings are
// UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qzrecognizer/kernel_entry_points.h"

namespace recognizer {

// The string of one kernel code.
std::string kernelCodeToString(const KernelEntryPoints& kernel, std::uint16_t code);
// The kernel code of a string's first character; 0 for the empty string. Only a string that is one
// character, or one that begins with a character beyond U+FFFF, goes through the kernel's table.
std::uint16_t stringToKernelCode(const KernelEntryPoints& kernel, const std::string& text);
// One kernel code per character of the string (a surrogate pair is one character).
std::vector<std::uint16_t> stringToKernelCodes(const KernelEntryPoints& kernel, const std::string& text);

std::string utf16ToUtf8(std::u16string_view units);
std::u16string utf8ToUtf16(std::string_view text);

}  // namespace recognizer

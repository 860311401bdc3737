// `ocr textline IMG --lang 28`: one image as one Arabic line.
#pragma once

#include <string>

namespace ocrtool {

inline constexpr int kArabicLanguage = 28;

// Prints the line's text in reading order as the engine's line driver puts it (right to left, numbers and
// Latin words in their own order), then `U+XXXX conf left right top bottom` an entry as the build wrote
// them, left to right; `status 0` for a line the build refuses.
int ArabicTextline(const std::string& path, int charset);

}  // namespace ocrtool

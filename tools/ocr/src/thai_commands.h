// `ocr textline` and `ocr lookup` for the Thai build (language id 32).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ocrtool {

inline constexpr int kThaiLanguage = 32;

// Recognises the image at `path` as one Thai line: the text in UTF-8, then `U+XXXX conf left right top
// bottom` an entry; `status 0` for a line the build refuses.
int ThaiTextline(const std::string& path, int charset);
// `WORD lookup` a word from args[first] on: 0 listed, -1 not listed or a length outside 2..20, -2 no list
// or no words of that length.
int ThaiLookup(const std::vector<std::string>& args, std::size_t first);

}  // namespace ocrtool

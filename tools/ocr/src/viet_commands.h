// `ocr textline`, `ocr lookup` and `ocr glyph --single` for the Vietnamese build (language id 30).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ocrtool {

inline constexpr int kVietLanguage = 30;

// The image at `path` as one Vietnamese line, printed as the Thai build's lines are.
int VietTextline(const std::string& path, int charset);
// `WORD lookup` a word from args[first] on: 0 listed, -1 not listed or a length outside 2..20, -2 no list
// or no words of that length.
int VietLookup(const std::vector<std::string>& args, std::size_t first);
// The picture's ink as one glyph: "count N", each candidate's low code byte as "0xHH", "confidence C".
int VietSingleGlyph(const std::string& path, int charset);

}  // namespace ocrtool

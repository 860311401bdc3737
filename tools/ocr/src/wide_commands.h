// `ocr textline` and `ocr lookup` for the builds whose codes are 16-bit (Thai, Vietnamese): a line read into
// 12-byte entries and printed in UTF-8, and word lookups of UTF-8 words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ocrcore/ocr_image.h"

namespace ocrtool {

struct WideBuild {
    int (*acquire)(int languageWord);
    int (*release)();
    int (*recognize)(std::uint8_t* result, std::uint16_t charset, std::uint16_t subLanguage,
                     ocr::OcrImage image);
    std::int32_t (*lookup)(const std::uint16_t* word);
    int languageId;
    bool (*listMapped)();  // once started
    const char* listName;  // the word list's file in the data directory
};

// The image at `path` as one line with the line driver's sub-language 2: the text in UTF-8, then
// `U+XXXX conf left right top bottom` an entry; `status 0` for a line the build refuses.
int WideTextline(const std::string& path, int charset, const WideBuild& build);
// `WORD lookup` a word from args[first] on, the build started as the language loader starts it; a word
// list that the start could not map is named (missing, empty or damaged) and no word is looked up (1).
int WideLookup(const std::vector<std::string>& args, std::size_t first, const WideBuild& build);

}  // namespace ocrtool

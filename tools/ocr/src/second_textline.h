// `ocr textline` for the second-generation alphabetic builds (ids 6-25) and `ocr glyph --single`.
#pragma once

#include <cstdint>
#include <string>

namespace ocrtool {

// True for the ids the second-generation builds serve: 16 Turkish, 17 Russian, 18-24 Central European,
// 25 Greek.
bool IsSecondGenerationLanguage(int id);
// True for the ids of the Western European build (6 French to 15 Finnish).
bool IsWesternLanguage(int id);
// Recognises the image at `path` as one line with the id's build; prints as the textline command does.
int SecondGenerationTextline(const std::string& path, int id, int charset, std::uint8_t skipped);
// `ocr glyph IMG --lang ID --single`: the whole image as one glyph of the Western European build; prints
// the candidate count, each candidate as U+XXXX and the confidence, or "status 0" when it fails.
int WesternSingleGlyph(const std::string& path, int id, int charset);
// The Unicode character of a code of an 8-bit code page (iconv's name), or 0xFFFD.
std::uint32_t UnicodeOfPageCode(const char* codePage, std::uint8_t code);

}  // namespace ocrtool

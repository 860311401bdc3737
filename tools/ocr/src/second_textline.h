// `ocr textline` for the second-generation alphabetic builds (ids 16-25).
#pragma once

#include <cstdint>
#include <string>

namespace ocrtool {

// True for the ids the second-generation builds serve: 16 Turkish, 17 Russian, 18-24 Central European,
// 25 Greek.
bool IsSecondGenerationLanguage(int id);
// Recognises the image at `path` as one line with the id's build; prints as the textline command does.
int SecondGenerationTextline(const std::string& path, int id, int charset, std::uint8_t skipped);
// The Unicode character of a code of an 8-bit code page (iconv's name), or 0xFFFD.
std::uint32_t UnicodeOfPageCode(const char* codePage, std::uint8_t code);

}  // namespace ocrtool

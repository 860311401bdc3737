// `ocr textline` for the second-generation alphabetic builds (ids 6-25) and `ocr glyph --single`.
#pragma once

#include <cstdint>
#include <string>

#include "ocrcore/ocr_image.h"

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
// A build's single-glyph entry as the glyph command runs it: started with the sub-language, each candidate
// byte of its result printed by `codeText`.
struct SingleGlyphBuild {
    int (*acquire)(int subLanguage);
    int (*release)();
    int (*recognize)(std::uint8_t* result, std::uint16_t charset, std::uint16_t subLanguage,
                     ocr::OcrImage image);
    std::string (*codeText)(std::uint8_t code);
};
// The picture at `path` cut to its ink and read as one glyph: "count N", a line a candidate, "confidence
// C"; "status 0" when the build fails, an error for a picture that cannot be read.
int InkSingleGlyph(const std::string& path, const SingleGlyphBuild& build, int charset, int subLanguage);
// The Unicode character of a code of an 8-bit code page (iconv's name), or 0xFFFD.
std::uint32_t UnicodeOfPageCode(const char* codePage, std::uint8_t code);

}  // namespace ocrtool

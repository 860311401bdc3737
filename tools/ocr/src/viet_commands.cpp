// The Vietnamese build from the command line, started as the language loader starts it.
#include "viet_commands.h"

#include <cstdio>

#include "alphaline_vietnamese/viet_build.h"
#include "second_textline.h"
#include "wide_commands.h"

namespace ocrtool {

namespace {

const WideBuild kVietnamese{&alphaline::vietnamese::AcquireLineRecognizer,
                            &alphaline::vietnamese::ReleaseLineRecognizer,
                            &alphaline::vietnamese::RecognizeTextLine,
                            &alphaline::vietnamese::LookupLexiconWordWide,
                            kVietLanguage,
                            [] { return alphaline::vietnamese::State().words.slot.mapped(); },
                            "dict_vn.dat"};

}  // namespace

int VietTextline(const std::string& path, int charset) {
    return WideTextline(path, charset, kVietnamese);
}

int VietLookup(const std::vector<std::string>& args, std::size_t first) {
    return WideLookup(args, first, kVietnamese);
}

int VietSingleGlyph(const std::string& path, int charset) {
    // The entry writes each candidate's low byte only.
    const SingleGlyphBuild build{&alphaline::vietnamese::AcquireLineRecognizer,
                                 &alphaline::vietnamese::ReleaseLineRecognizer,
                                 &alphaline::vietnamese::RecognizeSingleGlyph, [](std::uint8_t code) {
                                     char row[8];
                                     std::snprintf(row, sizeof row, "0x%02X", code);
                                     return std::string(row);
                                 }};
    return InkSingleGlyph(path, build, charset, 2);
}

}  // namespace ocrtool

// The second-generation builds from the command line: the id's build is started as the language loader
// starts it, the line is recognised with the line driver's sub-language (id - 16 in the Central European
// build, else 2), and the entries are printed in UTF-8 through the build's code page.
#include "second_textline.h"

#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "alphaline_ce/ce_build.h"
#include "alphaline_cyrillic/cyrillic_build.h"
#include "alphaline_greek/greek_build.h"
#include "alphaline_turkish/turkish_build.h"
#include "alphaline_we/we_build.h"
#include "alphaline_we/we_merging.h"
#include "pictures.h"
#include "platform/utf8.h"

namespace ocrtool {

namespace {

struct SecondBuild {
    int (*acquire)(int subLanguage);
    int (*release)();
    int (*recognize)(std::uint8_t*, std::int16_t, std::int16_t, ocr::OcrImage);
    alphaline::LineRecognizerState& (*state)();
    const char* codePage;
};

SecondBuild buildOf(int id) {
    using namespace alphaline;
    if (id == 16)
        return {[](int) { return turkish::AcquireLineRecognizer(); }, &turkish::ReleaseLineRecognizer,
                &turkish::RecognizeTextLine, &turkish::State, "CP1254"};
    if (id == 17)
        return {[](int) { return cyrillic::AcquireLineRecognizer(); }, &cyrillic::ReleaseLineRecognizer,
                &cyrillic::RecognizeTextLine, &cyrillic::State, "CP1251"};
    if (id >= 6 && id <= 15)
        return {[](int s) { return we::AcquireLineRecognizer(static_cast<std::int16_t>(s)); },
                &we::ReleaseLineRecognizer, &we::RecognizeTextLine, &we::State, "CP1252"};
    if (id == 25)
        return {[](int) { return greek::AcquireLineRecognizer(); }, &greek::ReleaseLineRecognizer,
                &greek::RecognizeTextLine, &greek::State, "CP1253"};
    return {[](int s) { return ce::AcquireLineRecognizer(static_cast<std::int16_t>(s)); },
            &ce::ReleaseLineRecognizer, &ce::RecognizeTextLine, &ce::State, "CP1250"};
}

}  // namespace

bool IsSecondGenerationLanguage(int id) {
    return id >= 16 && id <= 25;
}

bool IsWesternLanguage(int id) {
    return id >= 6 && id <= 15;
}

std::uint32_t UnicodeOfPageCode(const char* codePage, std::uint8_t code) {
    iconv_t cd = iconv_open("UTF-32LE", codePage);
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0xFFFD;
    char in[1] = {static_cast<char>(code)};
    unsigned char out[4] = {};
    char* ip = in;
    char* op = reinterpret_cast<char*>(out);
    std::size_t il = 1, ol = sizeof out;
    const std::size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1) || ol != 0) return 0xFFFD;
    return out[0] | out[1] << 8 | out[2] << 16 | static_cast<std::uint32_t>(out[3]) << 24;
}

int SecondGenerationTextline(const std::string& path, int id, int charset, std::uint8_t skipped) {
    Picture picture, line;
    std::string error;
    if (!LoadPicture(path, &picture, &error) || !ConvertPicture(picture, 1, &line, &error)) {
        std::cerr << "error: " << error << "\n";
        return 1;
    }
    const SecondBuild build = buildOf(id);
    // The sub-language the line driver passes: id - 16 (Central European), id - 4 (Western European), else 2.
    const int sub = id >= 18 && id <= 24 ? id - 16 : IsWesternLanguage(id) ? id - 4 : 0;
    std::vector<std::uint8_t> result(2 + 10 * 512, 0);
    build.state().skippedPasses = skipped;
    build.acquire(sub);
    const int status = build.recognize(result.data(), static_cast<std::int16_t>(charset),
                                       static_cast<std::int16_t>(sub ? sub : 2), line.image);
    build.release();
    if (!status) {
        std::cout << "status 0\n";
        return 1;
    }
    auto u16 = [&](std::size_t at) { return static_cast<unsigned>(result[at] | result[at + 1] << 8); };
    std::string text, entries;
    for (unsigned e = 0, count = u16(0); e < count; ++e) {
        const std::size_t at = 2 + 10 * e;
        const std::uint32_t unicode = UnicodeOfPageCode(build.codePage, result[at]);
        platform::appendUtf8(text, unicode);
        char row[96];
        std::snprintf(row, sizeof row, "U+%04X %u %u %u %u %u\n", unicode, result[at + 1], u16(at + 2),
                      u16(at + 4), u16(at + 6), u16(at + 8));
        entries += row;
    }
    std::cout << text << "\n" << entries;
    return 0;
}

int InkSingleGlyph(const std::string& path, const SingleGlyphBuild& build, int charset, int subLanguage) {
    Picture picture, glyph;
    std::string error;
    if (!LoadPicture(path, &picture, &error) || !ConvertPicture(picture, 1, &glyph, &error)) {
        std::cerr << "error: " << error << "\n";
        return 1;
    }
    // The glyph is the picture's ink: the margins around it are cut off first (an image without ink is
    // read whole).
    const ocr::OcrImage& whole = glyph.image;
    const int width = whole.header->biWidth, height = whole.header->biHeight;
    const int stride = (width + 31) / 32 * 4;
    int x0 = width, x1 = -1, y0 = height, y1 = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!((whole.bits[static_cast<std::size_t>(y) * stride + x / 8] >> (7 - x % 8)) & 1)) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    ocr::OcrImage cut;
    const std::int16_t region[4] = {static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y1),
                                    static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y0)};
    const bool inked = x1 >= 0 && alphaline::we::CutImageRegion(region, 0, 0, &cut, whole);
    build.acquire(subLanguage);
    std::uint8_t result[16] = {};
    const int status = build.recognize(result, static_cast<std::uint16_t>(charset),
                                       static_cast<std::uint16_t>(subLanguage), inked ? cut : whole);
    build.release();
    if (inked) std::free(cut.header);
    if (!status) {
        std::cout << "status 0\n";
        return 1;
    }
    std::cout << "count " << unsigned(result[0]) << "\n";
    for (int i = 0; i < result[0]; ++i)
        std::cout << build.codeText(result[1 + i]) << "\n";
    std::cout << "confidence " << unsigned(result[1 + result[0]]) << "\n";
    return 0;
}

int WesternSingleGlyph(const std::string& path, int id, int charset) {
    const SingleGlyphBuild build{
        [](int s) { return alphaline::we::AcquireLineRecognizer(static_cast<std::int16_t>(s)); },
        &alphaline::we::ReleaseLineRecognizer, &alphaline::we::RecognizeSingleGlyph,
        [](std::uint8_t code) {
            char row[16];
            std::snprintf(row, sizeof row, "U+%04X", UnicodeOfPageCode("CP1252", code));
            return std::string(row);
        }};
    return InkSingleGlyph(path, build, charset, id - 4);
}

}  // namespace ocrtool

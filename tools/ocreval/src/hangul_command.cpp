// ocreval hangul: every KS X 1001 Hangul syllable (2,350) drawn alone in one family at one pixel size,
// cropped to its ink, and measured by the Hangul verifier's checks with the syllable's own class on top
// (nothing to promote). A check agrees when it measures the part that the structure table expects. Prints
//
//   CODE CHECK AGREED TOTAL   per structure code and check (first, second, third)
//   CODE all AGREED TOTAL     per structure code: the syllables on which every check that runs agrees
//
// and then the syllables that disagree, one line each: SYLLABLE CODE CHECK part=P expected=E measured=M.
//
//   ocreval hangul --font FAMILY [--size PX]
#include <iconv.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "eval_commands.h"
#include "glyph_render.h"
#include "ocrcjkline/ko_verify.h"

namespace ocreval {

namespace {

constexpr const char* kCheckNames[] = {"", "first", "second", "third"};

// The syllable of Hangul class k as UTF-8 and as a code point, through iconv EUC-KR; false without it.
bool SyllableOf(iconv_t cd, int k, std::string* text, std::uint32_t* codePoint) {
    char in[2] = {static_cast<char>(0xB0 + k / 94), static_cast<char>(0xA1 + k % 94)};
    char out[8] = {};
    char* ip = in;
    char* op = out;
    std::size_t il = 2, ol = sizeof out;
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || op - out != 3) return false;
    const auto* u = reinterpret_cast<const unsigned char*>(out);
    *codePoint = ((u[0] & 0x0Fu) << 12) | ((u[1] & 0x3Fu) << 6) | (u[2] & 0x3Fu);
    text->assign(out, 3);
    return true;
}

struct Tally {
    int agreed = 0, total = 0;
};

}  // namespace

int HangulCommand(const std::vector<std::string>& args) {
    std::map<std::string, std::string> options;
    std::string error;
    if (auto status = ReadOptions("hangul", args, {"--font", "--size"}, &options)) return *status;
    int size = 48;
    if (!options.count("--font")) return UsageError("hangul takes --font FAMILY [--size PX]");
    if (options.count("--size") && (!IntegerOption(options, "--size", &size) || size < 8 || size > 200))
        return UsageError("--size takes 8 to 200 pixels");
    ocrrender::GlyphFace face;
    if (!face.Open(options["--font"], &error)) {
        std::cerr << "ocreval: " << error << "\n";
        return 1;
    }
    const std::vector<std::uint8_t> table = ocr::HangulStructTable();
    iconv_t cd = iconv_open("UTF-8", "EUC-KR");
    if (table.empty() || cd == reinterpret_cast<iconv_t>(-1)) {
        std::cerr << "ocreval: iconv has no EUC-KR\n";
        return 1;
    }
    std::map<int, std::map<int, Tally>> tallies;  // code -> check (0 all) -> tally
    std::vector<std::string> disagreements;
    int drawn = 0, missing = 0;
    for (int k = 0; k < ocr::kHangulClasses; ++k) {
        std::string text;
        std::uint32_t codePoint = 0;
        ocrrender::GrayGlyph gray;
        std::vector<std::uint8_t> bytes;
        int W = 0, H = 0;
        if (!SyllableOf(cd, k, &text, &codePoint) || !face.Covers(codePoint) ||
            !face.Draw(codePoint, size, 2, &gray) ||
            !ocr::HangulBytesFromGray(gray.gray.data(), gray.width, gray.height, &bytes, &W, &H)) {
            ++missing;
            continue;
        }
        ++drawn;
        const ocr::HangulGlyph glyph{static_cast<std::uint16_t>(W), static_cast<std::uint16_t>(H), 300,
                                     bytes.data()};
        std::vector<ocr::HangulCheckTrace> trace;
        if (ocr::HangulVerifyGlyph(glyph, table.data(), k, nullptr, &trace) != 0) {
            std::cerr << "ocreval: no memory for the profiles\n";
            iconv_close(cd);
            return 1;
        }
        const int code = table[6 * static_cast<std::size_t>(k)];
        bool ran[4] = {}, agrees[4] = {false, true, true, true};
        for (const ocr::HangulCheckTrace& t : trace) {
            ran[t.check] = true;
            if (t.measured == t.expected) continue;
            agrees[t.check] = false;
            char line[160];
            std::snprintf(line, sizeof line, "%s %d %s part=%d expected=%d measured=%d", text.c_str(), code,
                          kCheckNames[t.check], t.part, t.expected, t.measured);
            disagreements.emplace_back(line);
        }
        bool all = true;
        for (int check = 1; check <= 3; ++check) {
            if (!ran[check]) continue;
            Tally& tally = tallies[code][check];
            ++tally.total;
            tally.agreed += agrees[check] ? 1 : 0;
            all = all && agrees[check];
        }
        ++tallies[code][0].total;
        tallies[code][0].agreed += all ? 1 : 0;
    }
    iconv_close(cd);
    std::cout << "# " << options["--font"] << " at " << size << " px: " << drawn << " syllables drawn, "
              << missing << " not in the face\n";
    for (const auto& [code, checks] : tallies)
        for (const auto& [check, tally] : checks)
            if (check != 0)
                std::cout << code << " " << kCheckNames[check] << " " << tally.agreed << " " << tally.total
                          << "\n";
    for (const auto& [code, checks] : tallies) {
        const Tally& all = checks.at(0);
        std::cout << code << " all " << all.agreed << " " << all.total << "\n";
    }
    for (const std::string& line : disagreements)
        std::cout << line << "\n";
    return drawn > 0 ? 0 : 1;
}

}  // namespace ocreval

// ocr char IMG --lang 1-4 [--mode HEX] [--second] [--ext] [--hints HEX] [--set CODES]: classifies the ink
// box of the image (trimmed as the engine trims a box) with the classifier of the language: 1 traditional
// and 2 simplified Chinese, 3 Japanese, 4 Korean. The mode word defaults to 0xD0 (CJK classes, letters,
// digits); --set takes code-page codes in hex, lead byte first, separated by commas. Prints a line
// "CHAR DISTANCE" a candidate, then "rejected 0|1", or "status N" when the classifier fails; when it fails
// for want of its data file (-2 with the file missing, empty or damaged) the file is named and the exit
// status is 1.
#include "cjkchar_command.h"

#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "langres/langres_services.h"
#include "ocrcharrec/cjk_classifier.h"
#include "ocrcharrec/cjk_data.h"
#include "ocrcore/bitmap_cut.h"
#include "ocrcore/bitmap_geometry.h"
#include "ocrcore/engine_entry.h"
#include "pictures.h"
#include "usage_error.h"

namespace ocrtool {

namespace {

std::uint16_t ParseHex(const std::string& text, const char* what) {
    std::size_t used = 0;
    unsigned long v = 0;
    try {
        v = std::stoul(text, &used, 16);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || v > 0xFFFF)
        throw UsageError{std::string(what) + " takes a hex number, not \"" + text + "\""};
    return static_cast<std::uint16_t>(v);
}

// What is wrong with the classifier's data file in the data directory: missing, empty or not of its
// layout (the first fault); empty when it holds.
std::string CjkDataFileFault(ocr::CjkDataFile file) {
    const std::string path = std::string(ocr::OcrDataDirectory()) + ocr::CjkLayout(file).name;
    std::ifstream in(path, std::ios::binary);
    if (!in) return "the data file " + path + " is missing";
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    if (bytes.empty()) return "the data file " + path + " is empty";
    const std::string fault = ocr::CjkValidateData(file, bytes.data(), bytes.size());
    if (!fault.empty()) return "the data file " + path + " is damaged or cut short (" + fault + ")";
    return {};
}

}  // namespace

std::string CharText(std::uint16_t code, int language) {
    if (code < 0x80) return std::string(1, static_cast<char>(code));
    static const char* const pages[] = {"BIG5-HKSCS", "GBK", "CP932", "EUC-KR"};
    char in[2];
    std::size_t inLength = 1;
    in[0] = static_cast<char>(code & 0xFF);
    if (code >= 0x100) {
        in[1] = static_cast<char>(code >> 8);
        inLength = 2;
    }
    char buffer[16];
    char* inPtr = in;
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv_t cd = iconv_open("UTF-8", pages[language - 1]);
    bool ok = false;
    if (cd != reinterpret_cast<iconv_t>(-1)) {
        ok = iconv(cd, &inPtr, &inLength, &outPtr, &outLeft) != static_cast<std::size_t>(-1) && inLength == 0;
        iconv_close(cd);
    }
    if (ok && outPtr != buffer) return std::string(buffer, outPtr);
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%04X", code >= 0x100 ? (code & 0xFF) << 8 | code >> 8 : code);
    return hex;
}

bool IsCjkCharCommand(const std::string& command) {
    return command == "char" || command == "glyph";
}

int CjkGlyphCommand(const std::vector<std::string>& args, std::ostream& out) {
    if (args.size() != 4) throw UsageError{takes("glyph NAME WIDTH HEIGHT FILE.bmp")};
    const int width = std::atoi(args[1].c_str()), height = std::atoi(args[2].c_str());
    if (width < 4 || height < 4 || width > 2000 || height > 2000)
        throw UsageError{"a glyph is 4 to 2000 pixels wide and high"};
    int w = 0, h = 0;
    const std::vector<std::uint8_t> ink = ocr::CjkFixtureGlyph(args[0], width, height, &w, &h);
    if (ink.empty()) throw std::runtime_error("no fixture glyph " + args[0]);
    // The glyph with a margin of 4 blank pixels, ink as clear bits.
    constexpr int kMargin = 4;
    ocr::OcrImage image{};
    if (!ocr::OcrImageCreate(&image, w + 2 * kMargin, h + 2 * kMargin, 1, 0, 0))
        throw std::runtime_error("no memory for the glyph");
    const std::int64_t stride = ocr::DibStride(w + 2 * kMargin, 1);
    std::fill(image.bits, image.bits + stride * (h + 2 * kMargin), 0xFF);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!ink[static_cast<std::size_t>(y) * w + x]) continue;
            const int px = x + kMargin, row = h + kMargin - 1 - y;
            image.bits[row * stride + px / 8] &= static_cast<std::uint8_t>(~(0x80 >> (px % 8)));
        }
    const int written = ocr::OcrImageWriteBmp(args[3].c_str(), &image);
    ocr::OcrImageRelease(&image);
    if (written != 0) throw std::runtime_error("cannot write " + args[3]);
    out << args[3] << ' ' << w << ' ' << h << '\n';
    return 0;
}

int CjkCharCommand(const std::string& command, const std::vector<std::string>& args, std::ostream& out) {
    if (command == "glyph") return CjkGlyphCommand(args, out);
    const char* usage = "char IMG --lang 1-4 [--mode HEX] [--second] [--ext] [--hints HEX] [--set CODES]";
    std::string path;
    int language = 0;
    ocr::CharBitmapDesc desc{0xD0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr};
    std::vector<ocr::CharCodeSet> codeSet;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
            return args[++i];
        };
        if (a == "--lang") {
            language = LanguageIdOf(value(), toolcli::ocrLanguageRange(1, 4));
        } else if (a == "--mode") {
            desc.modeWord = ParseHex(value(), "--mode");
        } else if (a == "--hints") {
            desc.hints = static_cast<std::int16_t>(ParseHex(value(), "--hints"));
        } else if (a == "--second") {
            desc.secondBlock = 1;
        } else if (a == "--ext") {
            desc.extension = 1;
        } else if (a == "--set") {
            std::string list = value();
            for (std::size_t at = 0; at <= list.size();) {
                const std::size_t comma = std::min(list.find(',', at), list.size());
                const std::uint16_t code = ParseHex(list.substr(at, comma - at), "--set");
                codeSet.push_back(static_cast<ocr::CharCodeSet>(code >> 8));
                codeSet.push_back(static_cast<ocr::CharCodeSet>(code & 0xFF));
                at = comma + 1;
            }
        } else if (path.empty() && a.rfind("--", 0) != 0) {
            path = a;
        } else {
            throw UsageError{takes(usage)};
        }
    }
    if (path.empty() || language == 0) throw UsageError{takes(usage)};
    desc.charsetWord = language == 2 ? 0x20 : 0x10;
    codeSet.push_back(0);
    codeSet.push_back(0);

    Picture picture, binary;
    std::string error;
    if (!LoadPicture(path, &picture, &error)) throw std::runtime_error(error);
    if (!ConvertPicture(picture, 1, &binary, &error)) throw std::runtime_error(error);
    const int w = binary.width(), h = binary.height();
    ocr::PackedRect box{0, static_cast<std::int16_t>(h - 1), static_cast<std::int16_t>(w - 1), 0};
    ocr::BitmapTrimBox(binary.image, &box);
    if (box.right < box.left || box.top < box.bottom) throw std::runtime_error("the image holds no ink");
    // The box's rows from the top, one byte a pixel.
    const int bw = box.right - box.left + 1, bh = box.top - box.bottom + 1;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(bw) * bh);
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x)
            pixels[static_cast<std::size_t>(y) * bw + x] =
                IsInk(binary, box.left + x, h - 1 - (box.top - y)) ? 1 : 0;
    desc.width = static_cast<std::int16_t>(bw);
    desc.height = static_cast<std::int16_t>(bh);
    desc.pixels = pixels.data();

    langres::OcrInstallLangresServices();
    ocr::CharCandidates candidates{};
    const ocr::CharCodeSet* set = codeSet.size() > 2 ? codeSet.data() : nullptr;
    int status = 0;
    switch (language) {
        case 1:
        case 2:
            status = ocr::CocrRecogChar(&desc, &candidates, set);
            break;
        case 3:
            status = ocr::JocrRecogChar(&desc, &candidates, set);
            break;
        default:
            status = ocr::KocrRecogChar(&desc, &candidates, set);
            break;
    }
    if (status != 0) {
        out << "status " << status << '\n';
        // The classifier's "not loaded" is a failure of the run when its data file is missing or damaged.
        if (status == -2) {
            const ocr::CjkDataFile file = language <= 2 ? ocr::CocrDataFileOf(desc.modeWord, desc.charsetWord)
                                          : language == 3 ? ocr::CJK_JIS
                                                          : ocr::CJK_KSC;
            if (std::string fault = CjkDataFileFault(file); !fault.empty()) throw std::runtime_error(fault);
        }
        return 0;
    }
    for (int i = 0; i < candidates.count; ++i)
        out << CharText(candidates.codes[i], language) << ' ' << candidates.distances[i] << '\n';
    out << "rejected " << (candidates.rejected != 0 ? 1 : 0) << '\n';
    return 0;
}

}  // namespace ocrtool

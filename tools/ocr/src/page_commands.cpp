// The ocr tool's page commands over document analysis and page recognition.
#include "page_commands.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "ocrcore/binarize.h"
#include "ocrcore/page_recog.h"
#include "ocrcore/phrase_entries.h"
#include "ocrcore/phrase_stored.h"
#include "ocrfront/ocr_image_recognition.h"
#include "ocrfront/ocr_languages.h"
#include "ocrlayout/doc_analysis.h"
#include "ocrtool/quiet_stdout.h"
#include "pictures.h"
#include "truth_oracle.h"
#include "usage_error.h"

namespace ocrtool {

namespace {

long ToNumber(const std::string& text, const std::string& what, int base = 10) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, base);
    if (text.empty() || *end != '\0' || errno != 0 || v < -100000000 || v > 100000000)
        throw UsageError{what + " takes a number, not \"" + text + "\""};
    return v;
}

struct PageArguments {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    const std::string* Find(const std::string& name) const {
        for (const auto& o : options)
            if (o.first == name) return &o.second;
        return nullptr;
    }
    bool Has(const std::string& name) const { return Find(name) != nullptr; }
};

// `valued` options take the next argument; `flags` stand alone.
PageArguments PageParse(const std::vector<std::string>& args, const std::vector<std::string>& valued,
                        const std::vector<std::string>& flags) {
    PageArguments a;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0) {
            a.positional.push_back(arg);
        } else if (std::find(flags.begin(), flags.end(), arg) != flags.end()) {
            a.options.emplace_back(arg, "");
        } else if (std::find(valued.begin(), valued.end(), arg) != valued.end()) {
            if (i + 1 >= args.size()) throw UsageError{arg + " needs a value"};
            a.options.emplace_back(arg, args[++i]);
        } else {
            throw UsageError{"unknown option " + arg};
        }
    }
    return a;
}

Picture PageLoad(const std::string& path, const std::string* bits) {
    Picture picture;
    std::string error;
    if (!LoadPicture(path, &picture, &error)) throw std::runtime_error(error);
    if (bits != nullptr) {
        Picture converted;
        if (!ConvertPicture(picture, static_cast<int>(ToNumber(*bits, "--bpp")), &converted, &error))
            throw std::runtime_error(error);
        picture = std::move(converted);
    }
    return picture;
}

void Row(std::ostream& out, int level, int block, int par, int line, int word, int left, int top, int right,
         int bottom, const std::string& text) {
    out << level << "\t1\t" << block << '\t' << par << '\t' << line << '\t' << word << '\t' << left << '\t'
        << top << '\t' << (right - left + 1) << '\t' << (bottom - top + 1) << "\t-1\t" << text << '\n';
}

}  // namespace

bool IsPageCommand(const std::string& command) {
    return command == "layout" || command == "page" || command == "point" || command == "span" ||
           command == "rect";
}

int LayoutCommand(const std::vector<std::string>& args, std::ostream& out) {
    const PageArguments a = PageParse(args, {"--code", "--bpp"}, {"--masks"});
    if (a.positional.size() != 1) throw UsageError{takes("layout IMG [--code N] [--bpp B] [--masks]")};
    long code = 5;
    if (const auto* v = a.Find("--code")) code = ToNumber(*v, "--code");
    if (code < 0 || code > 127) throw UsageError{"--code takes 0 to 127"};
    const Picture picture = PageLoad(a.positional[0], a.Find("--bpp"));
    const int w = picture.width(), h = picture.height();
    const ocr::BinarizePoint lt{0, 0}, rb{w - 1, h - 1};
    const std::int32_t workSize =
        ocr::OcrBinarize(w, h, picture.bits(), picture.image.bits, nullptr, nullptr, lt, rb, 0);
    if (workSize < 0) {
        out << "status " << workSize << '\n';
        return 1;
    }
    std::vector<std::uint8_t> work(static_cast<std::size_t>(workSize), 0);
    ocr::OcrImage page;
    if (!ocr::OcrImageCreate(&page, w, h, 1, ocr::kDefaultDpi, ocr::kDefaultDpi))
        throw std::runtime_error("no memory for the page image");
    const std::int32_t binarised =
        ocr::OcrBinarize(w, h, picture.bits(), picture.image.bits, &page, work.data(), lt, rb, 0);
    if (binarised < 0) {
        ocr::OcrImageRelease(&page);
        out << "status " << binarised << '\n';
        return 1;
    }
    ocr::DaResult result{};
    out.flush();
    int status;
    {
        const QuietStandardOutput quiet;  // the analysis prints its timing banner there
        status = ocr::DaAnalysis_Conn(page, &result, 0, static_cast<std::int16_t>(code));
    }
    ocr::OcrImageRelease(&page);
    if (status != 0) {
        ocr::DaResultFree(&result);
        out << "status " << status << '\n';
        return 1;
    }
    for (std::uint16_t k = 0; result.blocks != nullptr && k < result.blockCount; ++k) {
        const ocr::DaBlockEntry& b = result.blocks[k];
        Row(out, 2, k + 1, 0, 0, 0, b.left, b.top, b.right, b.bottom, (b.flags >> 16) == 16 ? "v" : "");
    }
    if (a.Has("--masks")) {
        for (std::uint16_t k = 0; result.blocks != nullptr && k < result.blockCount; ++k) {
            const ocr::DaBlockEntry& b = result.blocks[k];
            for (int m = b.firstMask; result.masks != nullptr && m < b.endMask; ++m) {
                const ocr::DaMaskRect& r = result.masks[m];
                out << "mask " << k + 1 << ' ' << r.kind << ' ' << r.left << ' ' << r.top << ' ' << r.right
                    << ' ' << r.bottom << '\n';
            }
        }
    }
    ocr::DaResultFree(&result);
    return 0;
}

namespace {

// The text of a page (lines by newlines, blocks by a blank line) and its rows, block by block.
class PagePrinter {
  public:
    void Block(int left, int top, int right, int bottom) {
        ++block_;
        line_ = 0;
        if (block_ > 1) text_ += '\n';
        Row(table_, 2, block_, 0, 0, 0, left, top, right, bottom, "");
    }
    void Line(int left, int top, int right, int bottom) {
        ++line_;
        character_ = 0;
        if (line_ > 1) text_ += '\n';
        Row(table_, 4, block_, 1, line_, 0, left, top, right, bottom, "");
    }
    void Character(int left, int top, int right, int bottom, const std::string& glyph) {
        text_ += glyph;
        Row(table_, 6, block_, 1, line_, ++character_, left, top, right, bottom, glyph);
    }
    void Print(std::ostream& out) {
        if (line_ > 0) text_ += '\n';
        out << text_ << table_.str();
    }

  private:
    int block_ = 0, line_ = 0, character_ = 0;
    std::string text_;
    std::ostringstream table_;
};

// The picture as the front gets it from a program: 32-bit RGBA, top row first.
platform::ImagePtr FrontImage(const Picture& picture) {
    Picture rgba;
    std::string error;
    if (!ConvertPicture(picture, 32, &rgba, &error)) throw std::runtime_error(error);
    const int w = rgba.width(), h = rgba.height();
    const auto stride = static_cast<std::size_t>(ocr::DibStride(w, 32));
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * 4 * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(&rows[static_cast<std::size_t>(y) * w * 4],
                    rgba.image.bits + static_cast<std::size_t>(h - 1 - y) * stride,
                    static_cast<std::size_t>(w) * 4);
    return platform::Image::fromRGBAPixels(w, h, rows.data());
}

// `ocr page --front`: the front's page model, printed as the page stream is.
int FrontPage(const Picture& picture, ocr::OcrModeMask mode, std::ostream& out) {
    const platform::ImagePtr image = FrontImage(picture);
    out.flush();
    ocrfront::ContextModelPtr model;
    {
        const QuietStandardOutput quiet;
        model = ocrfront::contextModelWithImage(image.get(), mode);
    }
    if (!model) {
        out << "status nil\n";
        return 1;
    }
    auto edges = [](const platform::Rect& r, auto&& take) {
        take(static_cast<int>(r.minX()), static_cast<int>(r.minY()), static_cast<int>(r.maxX()),
             static_cast<int>(r.maxY()));
    };
    PagePrinter printer;
    for (const auto& block : model->blockModels()) {
        edges(block->frame, [&](int l, int t, int r, int b) { printer.Block(l, t, r, b); });
        for (const auto& line : block->lineModels()) {
            edges(line->frame, [&](int l, int t, int r, int b) { printer.Line(l, t, r, b); });
            for (const auto& word : line->wordModels())
                edges(word->frame, [&](int l, int t, int r, int b) {
                    printer.Character(l, t, r, b, word->word.value_or(""));
                });
        }
    }
    printer.Print(out);
    out << "status 0\n";
    return 0;
}

}  // namespace

// The mode word of `--lang NAME`: the front's mask of the language (the engine's id alone for the
// alphanumeric forms, which the front does not name).
ocr::OcrModeMask LanguageMode(const std::string& name) {
    std::string error;
    const toolcli::OcrLanguage* language = toolcli::readOcrLanguage(name, &error);
    if (language == nullptr) throw UsageError{error};
    if (!*language->frontKey) return static_cast<ocr::OcrModeMask>(language->id);
    return ocrfront::modeMaskFromString(std::string(language->frontKey));
}

int PageCommand(const std::vector<std::string>& args, std::ostream& out) {
    const PageArguments a =
        PageParse(args, {"--lang", "--mode", "--truth", "--capacity", "--client", "--bpp"}, {"--front"});
    if (a.positional.size() != 1 || a.Has("--mode") == a.Has("--lang") ||
        (a.Has("--front") && a.Has("--truth")))
        throw UsageError{takes(
            "page IMG --lang NAME | --mode HEX [--truth T.tsv] [--capacity N] [--client NAME] | --front")};
    const auto mode = a.Has("--lang")
                          ? LanguageMode(*a.Find("--lang"))
                          : static_cast<ocr::OcrModeMask>(ToNumber(*a.Find("--mode"), "--mode", 16));
    long capacity = 1 << 20;
    if (const auto* v = a.Find("--capacity")) capacity = ToNumber(*v, "--capacity");
    if (capacity < 0) throw UsageError{"--capacity takes a count of units"};
    const std::string client = a.Has("--client") ? *a.Find("--client") : std::string("ocr");
    // The engine reads a page of more than 8 bits only through its gray (the same weights, pixel by
    // pixel), so without --bpp the page is loaded as that gray: the same bits binarised, and a quarter of
    // the memory a 32-bit page would hold while it is read.
    Picture picture;
    if (a.Has("--bpp") || a.Has("--front")) {
        picture = PageLoad(a.positional[0], a.Find("--bpp"));
    } else {
        std::string error;
        if (!LoadGrayPicture(a.positional[0], &picture, &error)) throw std::runtime_error(error);
    }
    if (a.Has("--front")) return FrontPage(picture, mode, out);
    if (const auto* truth = a.Find("--truth")) InstallTruthOracle(ReadTruthGlyphs(*truth));
    std::vector<std::uint16_t> stream(static_cast<std::size_t>(std::max(capacity, 1L)), 0);
    out.flush();
    int status;
    {
        const QuietStandardOutput quiet;  // layout analysis prints its timing banner there
        status = ocr::OcrRecogPageFromPixels(picture.image.bits, picture.width(), picture.height(),
                                             picture.bits(), mode, stream.data(),
                                             static_cast<std::uint32_t>(capacity), nullptr, client.c_str());
    }
    if (status >= 0) {
        PagePrinter printer;
        std::size_t at = 1;
        const int blocks = stream[0];
        for (int b = 1; b <= blocks && at + 5 <= stream.size(); ++b) {
            const std::uint16_t* h = &stream[at];
            printer.Block(h[0], h[1], h[2], h[3]);
            const int lines = h[4];
            at += 5;
            for (int l = 1; l <= lines && at + 5 <= stream.size(); ++l) {
                const std::uint16_t* lh = &stream[at];
                printer.Line(lh[0], lh[1], lh[2], lh[3]);
                const int chars = lh[4];
                at += 5;
                for (int c = 1; c <= chars && at + 5 <= stream.size(); ++c, at += 5) {
                    const std::uint16_t* ch = &stream[at];
                    std::string glyph;
                    AppendUtf8(glyph, ch[4]);
                    printer.Character(ch[0], ch[1], ch[2], ch[3], glyph);
                }
            }
        }
        printer.Print(out);
    }
    out << "status " << status << '\n';
    return status < 0 ? 1 : 0;
}

int PhraseCommand(const std::string& command, const std::vector<std::string>& args, std::ostream& out) {
    const bool point = command == "point";
    const std::size_t numbers = point ? 2 : 4;
    const PageArguments a =
        PageParse(args, {"--mode", "--truth", "--turn", "--x2"}, {"--jpeg", "--near", "--interpolate"});
    const std::string usage = point
                                  ? "ocr point IMG X Y [--x2 X2 | --near] [--interpolate]"
                                  : (command == "span" ? "ocr span IMG X1 Y1 X2 Y2" : "ocr rect IMG L T R B");
    if (a.positional.size() != numbers + 1 || !a.Has("--mode") || (a.Has("--x2") && a.Has("--near")))
        throw UsageError{takes(usage + " --mode HEX [--truth T.tsv] [--jpeg] [--turn 90|180|270]")};
    const auto mode = static_cast<ocr::OcrModeMask>(ToNumber(*a.Find("--mode"), "--mode", 16));
    std::int32_t v[4] = {0, 0, 0, 0};
    for (std::size_t k = 0; k < numbers; ++k)
        v[k] = static_cast<std::int32_t>(ToNumber(a.positional[k + 1], "a coordinate"));
    long turn = 0;
    if (const auto* t = a.Find("--turn")) turn = ToNumber(*t, "--turn");
    if (turn != 0 && turn != 90 && turn != 180 && turn != 270)
        throw UsageError{"--turn takes 90, 180 or 270"};
    if (turn != 0 && !a.Has("--jpeg")) throw UsageError{"--turn needs --jpeg"};
    std::int32_t x2 = -1;
    if (const auto* t = a.Find("--x2")) x2 = static_cast<std::int32_t>(ToNumber(*t, "--x2"));
    if (a.Has("--near")) x2 = ocr::kNearPoint;
    const std::string& path = a.positional[0];
    const bool jpeg = a.Has("--jpeg");
    Picture picture;
    if (!jpeg) picture = PageLoad(path, nullptr);
    if (const auto* truth = a.Find("--truth")) InstallTruthOracle(ReadTruthGlyphs(*truth));
    const std::uint32_t capacity = point ? 36864 : 25600;
    std::vector<std::uint16_t> buffer(capacity, 0);
    const auto orientation = static_cast<std::uint16_t>(turn);
    std::int32_t rect[4] = {0, 0, 0, 0};
    int status;
    if (point) {
        status = jpeg ? ocr::OcrRecogPhraseAtPointJpegFile(path.c_str(), orientation, v[0], v[1], x2, 0, mode,
                                                           buffer.data(), capacity, rect)
                      : ocr::OcrRecogPhraseAtPoint(
                            picture.width(), picture.height(), picture.bits(), picture.image.bits, v[0], x2,
                            v[1], a.Has("--interpolate") ? 1 : 0, mode, buffer.data(), capacity, rect);
    } else if (command == "span") {
        status = jpeg ? ocr::OcrRecogPhraseInSpanJpegFile(path.c_str(), orientation, v[0], v[1], v[2], v[3],
                                                          mode, buffer.data(), capacity)
                      : ocr::OcrRecogPhraseInSpan(picture.width(), picture.height(), picture.bits(),
                                                  picture.image.bits, v[0], v[1], v[2], v[3], 0, mode,
                                                  buffer.data(), capacity);
    } else {
        status = jpeg ? ocr::OcrRecogPhraseJpegFileXY(path.c_str(), orientation, v[0], v[1], v[2], v[3], mode,
                                                      buffer.data(), capacity)
                      : ocr::OcrRecogPhrase(picture.width(), picture.height(), picture.bits(),
                                            picture.image.bits, ocr::BinarizePoint{v[0], v[1]},
                                            ocr::BinarizePoint{v[2], v[3]}, 0, mode, buffer.data(), capacity);
    }
    out.flush();
    if (status >= 0) {
        std::size_t at = 0;
        while (at + 5 < buffer.size() && buffer[at] != 0xFFFE) {
            std::string text;
            std::size_t k = at + 4;
            for (; k < buffer.size() && buffer[k] != 0; ++k)
                AppendUtf8(text, buffer[k]);
            out << buffer[at] << ' ' << buffer[at + 1] << ' ' << buffer[at + 2] << ' ' << buffer[at + 3]
                << ' ' << text << '\n';
            at = k + 2;
        }
    }
    out << "status " << status << '\n';
    return status < 0 ? 1 : 0;
}

}  // namespace ocrtool

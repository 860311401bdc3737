// The ocr tool's commands over the engine core.
#include "ocrtool/ocr_commands.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "charrec_commands.h"
#include "cjkchar_command.h"
#include "cjkdata_commands.h"
#include "cjkpass_commands.h"
#include "kernel_commands.h"
#include "kocr_commands.h"
#include "lines_commands.h"
#include "ocrcore/binarize.h"
#include "ocrcore/bitmap_cut.h"
#include "ocrcore/engine_entry.h"
#include "ocrcore/engine_services.h"
#include "ocrcore/engine_slots.h"
#include "ocrcore/jpeg_io.h"
#include "ocrfront/qz_ocr_controller.h"
#include "ocrinstall/engine_install.h"
#include "page_commands.h"
#include "pictures.h"
#include "platform/bundle.h"
#include "usage_error.h"

namespace ocrtool {

namespace {

struct Failure {
    std::string message;
};

// Positional arguments and --flag [value] options of one command.
struct Options {
    std::vector<std::string> positional;
    std::map<std::string, std::string> values;
    std::vector<std::string> switches;

    bool Has(const std::string& name) const {
        return values.count(name) != 0 || std::find(switches.begin(), switches.end(), name) != switches.end();
    }
    std::optional<std::string> Value(const std::string& name) const {
        auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
};

Options CommandParse(const std::vector<std::string>& args, const std::vector<std::string>& withValue,
                     const std::vector<std::string>& switches) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) == 0) {
            if (std::find(withValue.begin(), withValue.end(), a) != withValue.end()) {
                if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
                options.values[a] = args[++i];
            } else if (std::find(switches.begin(), switches.end(), a) != switches.end()) {
                options.switches.push_back(a);
            } else {
                throw UsageError{"unknown option " + a};
            }
        } else {
            options.positional.push_back(a);
        }
    }
    return options;
}

int Integer(const std::string& text, const std::string& what) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || v < -1000000000 || v > 1000000000) {
        throw UsageError{what + " takes an integer, not \"" + text + "\""};
    }
    return static_cast<int>(v);
}

void Expect(const Options& o, std::size_t count, const std::string& usage) {
    if (o.positional.size() != count) throw UsageError{takes(usage)};
}

Picture CommandLoad(const std::string& path) {
    Picture picture;
    std::string error;
    if (!LoadPicture(path, &picture, &error)) throw Failure{error};
    return picture;
}

Picture Convert(Picture picture, const Options& o) {
    if (auto bpp = o.Value("--bpp")) {
        Picture converted;
        std::string error;
        if (!ConvertPicture(picture, Integer(*bpp, "--bpp"), &converted, &error)) throw Failure{error};
        return converted;
    }
    return picture;
}

// Writes the BMP through a temporary name, so a failed write leaves no output file.
void WriteBmp(const std::string& path, const ocr::OcrImage& image) {
    const std::string temporary = path + ".part";
    if (ocr::OcrImageWriteBmp(temporary.c_str(), &image) != 0) {
        std::remove(temporary.c_str());
        throw Failure{"cannot write " + path};
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw Failure{"cannot write " + path};
    }
}

// The engine's version, then the slots of its tables still on a stand-in ("none" when the engine is whole).
int Version(std::ostream& out) {
    char buffer[ocr::kOcrVersionSize] = {};
    ocr::OcrGetVersion(buffer);
    out << buffer << '\n';
    out << "stand-ins: " << ocr::OcrStandInSlotLine() << '\n';
    return 0;
}

int Decode(const std::vector<std::string>& args, std::ostream&) {
    const Options o = CommandParse(args, {"--scale"}, {"--gray"});
    Expect(o, 2, "ocr decode IN.jpg OUT.bmp [--gray] [--scale N]");
    int scale = 1;
    if (auto s = o.Value("--scale")) scale = Integer(*s, "--scale");
    if (scale < 1 || scale > 8) throw UsageError{"--scale takes 1 to 8"};
    ocr::OcrImage* image = ocr::JpegFileToDib(o.positional[0].c_str(), scale, o.Has("--gray"));
    if (image == nullptr) {
        // The reason, from the bytes read again: a refusal stops early, so the second reading is cheap.
        std::ifstream in(o.positional[0], std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        std::string why = in.bad() || !std::filesystem::exists(o.positional[0])
                              ? std::string("it cannot be read")
                          : bytes.empty() ? std::string("it is empty")
                                          : std::string();
        if (why.empty()) {
            ocr::OcrImage record{};
            if (void* block =
                    ocr::JpegBytesToImage(&record, bytes.data(), bytes.size(), scale, o.Has("--gray"), &why))
                std::free(block);
        }
        throw Failure{o.positional[0] + " is not a readable JPEG image" + (why.empty() ? "" : ": " + why)};
    }
    Picture picture;
    picture.image = *image;
    std::free(image);  // the record; the block now belongs to `picture`
    WriteBmp(o.positional[1], picture.image);
    return 0;
}

int Encode(const std::vector<std::string>& args, std::ostream&) {
    const Options o = CommandParse(args, {"--bpp"}, {});
    Expect(o, 2, "ocr encode IN OUT.jpg [--bpp B]");
    Picture picture = CommandLoad(o.positional[0]);
    if (!o.Has("--bpp") && picture.bits() != 8 && picture.bits() != 24) {
        std::string error;
        Picture colour;
        if (!ConvertPicture(picture, 24, &colour, &error)) throw Failure{error};
        picture = std::move(colour);
    }
    picture = Convert(std::move(picture), o);
    const std::size_t capacity = static_cast<std::size_t>(picture.image.header->biSizeImage) * 2 + 65536;
    std::vector<std::uint8_t> bytes(capacity);
    const std::size_t n = ocr::DibToJpegBytes(picture.image.header, bytes.data(), bytes.size());
    if (n == 0) throw Failure{"JPEG can save only RGB or GreyScale images (8 or 24 bits)"};
    std::ofstream file(o.positional[1], std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(n));
    file.close();
    if (!file) {
        std::remove(o.positional[1].c_str());
        throw Failure{"cannot write " + o.positional[1]};
    }
    return 0;
}

int Binarise(const std::vector<std::string>& args, std::ostream& out) {
    const Options o = CommandParse(args, {"--bpp", "--clip"}, {"--interpolate", "--top-down"});
    Expect(o, 2, "ocr binarise IN OUT.bmp [--bpp B] [--clip L,T,R,B] [--interpolate] [--top-down]");
    Picture picture = Convert(CommandLoad(o.positional[0]), o);
    const int w = picture.width(), h = picture.height();
    ocr::BinarizePoint lt{0, 0}, rb{w - 1, h - 1};
    if (auto clip = o.Value("--clip")) {
        std::vector<int> v;
        std::stringstream in(*clip);
        std::string part;
        while (std::getline(in, part, ','))
            v.push_back(Integer(part, "--clip"));
        if (v.size() != 4) throw UsageError{"--clip takes L,T,R,B"};
        lt = {v[0], v[1]};
        rb = {v[2], v[3]};
    }
    const bool interpolate = o.Has("--interpolate");
    const int bits = picture.bits();
    const std::size_t stride = static_cast<std::size_t>(ocr::DibStride(w, bits));
    std::vector<std::uint8_t> topDown;
    const std::uint8_t* rows = picture.image.bits;
    int height = h;
    if (o.Has("--top-down")) {
        topDown.resize(stride * h);
        for (int r = 0; r < h; ++r)
            std::memcpy(topDown.data() + r * stride, rows + (h - 1 - r) * stride, stride);
        rows = topDown.data();
        height = -h;
    }
    const std::int32_t size = ocr::OcrBinarize(w, height, bits, rows, nullptr, nullptr, lt, rb, interpolate);
    if (size < 0) {
        out << "status " << size << '\n';
        return 1;
    }
    out << "size " << size << '\n';
    std::vector<std::uint8_t> work(static_cast<std::size_t>(size), 0);
    // Room for the largest result: the clamped clip is never larger than the picture.
    const int factor = interpolate && bits != 1 ? 2 : 1;
    std::vector<std::uint8_t> block(48 +
                                    static_cast<std::size_t>(ocr::DibStride(factor * w, 1)) * factor * h);
    ocr::OcrImage result;
    result.header = reinterpret_cast<foundation::tagBITMAPINFOHEADER*>(block.data());
    const std::int32_t status =
        ocr::OcrBinarize(w, height, bits, rows, &result, work.data(), lt, rb, interpolate);
    if (status < 0) {
        out << "status " << status << '\n';
        return 1;
    }
    WriteBmp(o.positional[1], result);
    return 0;
}

// The share of `a`'s ink pixels that have ink of `b` within one pixel.
double Share(const Picture& a, const Picture& b) {
    long long ink = 0, near = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (!IsInk(a, x, y)) continue;
            ++ink;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy) {
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    found = nx >= 0 && ny >= 0 && nx < b.width() && ny < b.height() && IsInk(b, nx, ny);
                }
            }
            near += found;
        }
    }
    return ink > 0 ? static_cast<double>(near) / static_cast<double>(ink) : 1.0;
}

int InkMatch(const std::vector<std::string>& args, std::ostream& out) {
    const Options o = CommandParse(args, {}, {});
    Expect(o, 2, "ocr inkmatch A B");
    const Picture a = CommandLoad(o.positional[0]);
    const Picture b = CommandLoad(o.positional[1]);
    if (a.width() != b.width() || a.height() != b.height()) {
        throw Failure{"the two pictures differ in size"};
    }
    out << std::fixed << std::setprecision(4) << Share(a, b) << ' ' << Share(b, a) << '\n';
    return 0;
}

}  // namespace

int Run(const std::vector<std::string>& all, std::ostream& out, std::ostream& err) {
    ocr::OcrInstallEngine();
    // The front's controller sets its resource folder as the data directory when it is first made: make it
    // now, so that --data holds for `ocr page --front` too.
    ocrfront::QZOCRController::sharedInstance();
    std::vector<std::string> args;
    std::string data = platform::resourceDirectory();
    try {
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i] == "--data") {
                if (i + 1 >= all.size()) throw UsageError{"--data needs a value"};
                data = all[++i];
            } else {
                args.push_back(all[i]);
            }
        }
        ocr::OcrSetDataDirectory(data.c_str());
        if (args.empty()) throw UsageError{"no command"};
        const std::string command = args.front();
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        if (command == "version") return Version(out);
        if (command == "decode") return Decode(rest, out);
        if (command == "encode") return Encode(rest, out);
        if (command == "binarise") return Binarise(rest, out);
        if (command == "inkmatch") return InkMatch(rest, out);
        // The line-image kernel's commands, read by character recognition's line entry.
        if (IsKernelCommand(command)) return KernelCommand(command, rest, out, err);
        // Line finding of document analysis.
        if (command == "lines" || command == "compare") {
            try {
                return command == "lines" ? LinesCommand(rest, out) : CompareCommand(rest, out);
            } catch (const std::runtime_error& e) {
                throw Failure{e.what()};
            }
        }
        // Layout and page recognition.
        if (IsPageCommand(command)) {
            try {
                if (command == "layout") return LayoutCommand(rest, out);
                return command == "page" ? PageCommand(rest, out) : PhraseCommand(command, rest, out);
            } catch (const std::runtime_error& e) {
                throw Failure{e.what()};
            }
        }
        // Character recognition: mode words, post-processing and line recognition.
        if (IsCharrecCommand(command)) {
            try {
                return CharrecCommand(command, rest, std::cin, out);
            } catch (const std::runtime_error& e) {
                throw Failure{e.what()};
            }
        }
        // The CJK classifiers' data files.
        if (IsCjkDataCommand(command)) {
            try {
                return CjkDataCommand(command, rest, out);
            } catch (const std::runtime_error& e) {
                throw Failure{e.what()};
            }
        }
        // Code tables, phrase dictionaries and Korean word lists.
        if (IsCjkPassCommand(command)) {
            try {
                return CjkPassCommand(command, rest, out);
            } catch (const std::runtime_error& e) {
                throw Failure{e.what()};
            }
        }
        // One image through a CJK classifier.
        if (IsCjkCharCommand(command)) {
            try {
                return CjkCharCommand(command, rest, out);
            } catch (const std::runtime_error& e) {
                throw Failure{e.what()};
            }
        }
        // The Korean line recognizer's tables and its Hangul verifier on one glyph.
        if (IsKocrCommand(command)) {
            try {
                return KocrCommand(command, rest, out);
            } catch (const std::runtime_error& e) {
                throw Failure{e.what()};
            }
        }
        throw Failure{"unknown command " + command};
    } catch (const UsageError& usage) {
        return reportUsage(err, usage.what);
    } catch (const Failure& failure) {
        err << "error: " << failure.message << '\n';
        return 1;
    }
}

}  // namespace ocrtool

// The line-image kernel from the command line:
//
//   ocr single IMG --mode HEX [--flow 1031|1032|1033] [--bmp]
//   ocr linerects IMG --records T.tsv --mode HEX [--flow N]
//   ocr components IMG
//   ocr barcode IMG [--mode HEX] [--bpp B]
//
// single and linerects print one "U+XXXX x0 y0 x1 y1" line per character record, then "status N";
// components prints the connected components of the picture made 1-bit as rows of the box table (level 6,
// rows from the top, the pixel count as text); barcode prints the text read, or "status 0".
#include "kernel_commands.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <map>
#include <sstream>

#include "barcode/barcode_decode.h"
#include "ocrcore/cc_list.h"
#include "ocrcore/hd_bitmap.h"
#include "ocrcore/kernel_entry.h"
#include "ocrcore/kernel_lists.h"
#include "ocrcore/line_rects.h"
#include "pictures.h"
#include "usage_error.h"

namespace ocrtool {

namespace {

struct Error {
    std::string message;
};

struct KernelArguments {
    std::vector<std::string> positional;
    std::map<std::string, std::string> values;
    bool Has(const std::string& name) const { return values.count(name) != 0; }
};

KernelArguments Read(const std::vector<std::string>& args, const std::vector<std::string>& withValue,
                     const std::vector<std::string>& switches, std::size_t positional,
                     const std::string& usage) {
    KernelArguments a;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& s = args[i];
        if (s.rfind("--", 0) != 0) {
            a.positional.push_back(s);
        } else if (std::find(withValue.begin(), withValue.end(), s) != withValue.end()) {
            if (i + 1 >= args.size()) throw UsageError{s + " needs a value"};
            a.values[s] = args[++i];
        } else if (std::find(switches.begin(), switches.end(), s) != switches.end()) {
            a.values[s] = "";
        } else {
            throw UsageError{"unknown option " + s};
        }
    }
    if (a.positional.size() != positional) throw UsageError{takes(usage)};
    return a;
}

unsigned long Number(const std::string& text, int base, const std::string& what) {
    char* end = nullptr;
    errno = 0;
    const unsigned long v = std::strtoul(text.c_str(), &end, base);
    if (text.empty() || *end != '\0' || errno != 0 || v > 0xFFFFFFFFul)
        throw UsageError{what + " takes a number, not \"" + text + "\""};
    return v;
}

std::uint32_t Flow(const KernelArguments& a) {
    if (!a.Has("--flow")) return ocr::kFlowHorizontal;
    const auto flow = static_cast<std::uint32_t>(Number(a.values.at("--flow"), 10, "--flow"));
    if (flow < 1031 || flow > 1033) throw UsageError{"--flow takes 1031, 1032 or 1033"};
    return flow;
}

ocr::OcrModeMask Mode(const KernelArguments& a, bool required, ocr::OcrModeMask fallback) {
    if (!a.Has("--mode")) {
        if (required) throw UsageError{"--mode is required"};
        return fallback;
    }
    std::string text = a.values.at("--mode");
    if (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0) text = text.substr(2);
    return static_cast<ocr::OcrModeMask>(Number(text, 16, "--mode"));
}

Picture KernelLoad(const std::string& path, int bits) {
    Picture picture, converted;
    std::string error;
    if (!LoadPicture(path, &picture, &error)) throw Error{error};
    if (picture.bits() == bits) return picture;
    if (!ConvertPicture(picture, bits, &converted, &error)) throw Error{error};
    return converted;
}

int PrintRecords(const std::vector<std::uint16_t>& result, std::int32_t status, std::ostream& out) {
    for (std::size_t i = 0; status == 0 && i + 5 <= result.size() && result[i] != 0; i += 5)
        out << "U+" << std::uppercase << std::hex << std::setw(4) << std::setfill('0') << result[i]
            << std::dec << std::setfill(' ') << ' ' << result[i + 1] << ' ' << result[i + 2] << ' '
            << result[i + 3] << ' ' << result[i + 4] << '\n';
    out << "status " << status << '\n';
    return status == 0 ? 0 : 1;
}

int Single(const std::vector<std::string>& args, std::ostream& out) {
    const KernelArguments a =
        Read(args, {"--mode", "--flow"}, {"--bmp"}, 1, "ocr single IMG --mode HEX [--flow N] [--bmp]");
    const ocr::OcrModeMask mode = Mode(a, true, 0);
    const std::uint32_t flow = Flow(a);
    std::vector<std::uint16_t> result(25600, 0);
    std::int32_t status;
    if (a.Has("--bmp")) {
        std::ifstream file(a.positional[0], std::ios::binary);
        if (!file) throw Error{"cannot read " + a.positional[0]};
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                              std::istreambuf_iterator<char>());
        status = ocr::OcrRecogSinglePhraseBmp(bytes.data(), bytes.size(), mode, flow, 0, result.data(), 25600,
                                              nullptr, nullptr, 0);
    } else {
        const Picture picture = KernelLoad(a.positional[0], 32);
        status = ocr::OcrRecogSinglePhrase(picture.width(), picture.height(), 32, picture.image.bits, mode,
                                           flow, 0, result.data(), 25600, nullptr, nullptr, 0);
    }
    return PrintRecords(result, status, out);
}

// The caller records of an ocrrender box table: each line (level 4) with its glyphs (level 6).
std::vector<std::uint16_t> CallerRecords(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw Error{"cannot read " + path};
    struct Row {
        int level, block, line, left, top, width, height;
        std::u16string text;
    };
    std::vector<Row> rows;
    std::string text;
    std::getline(in, text);  // the heading
    while (std::getline(in, text)) {
        std::vector<std::string> f;
        std::stringstream s(text);
        std::string part;
        while (std::getline(s, part, '\t'))
            f.push_back(part);
        if (f.size() < 11) throw Error{path + " is not a box table"};
        Row r{};
        try {
            r = Row{std::stoi(f[0]), std::stoi(f[2]), std::stoi(f[4]), std::stoi(f[6]),
                    std::stoi(f[7]), std::stoi(f[8]), std::stoi(f[9]), {}};
        } catch (const std::exception&) {
            throw Error{path + " is not a box table"};
        }
        const std::string glyph = f.size() > 11 ? f[11] : "";
        // The first character of the glyph's text as one UTF-16 unit.
        if (!glyph.empty()) {
            const auto b0 = static_cast<unsigned char>(glyph[0]);
            char32_t c = b0;
            if (b0 >= 0xE0 && glyph.size() >= 3) {
                c = ((b0 & 0x0F) << 12) | ((glyph[1] & 0x3F) << 6) | (glyph[2] & 0x3F);
            } else if (b0 >= 0xC0 && glyph.size() >= 2) {
                c = ((b0 & 0x1F) << 6) | (glyph[1] & 0x3F);
            }
            r.text.push_back(static_cast<char16_t>(c <= 0xFFFF ? c : 0xFFFD));
        }
        rows.push_back(r);
    }
    std::vector<std::uint16_t> records;
    for (const Row& line : rows) {
        if (line.level != 4) continue;
        for (int v : {line.left, line.top, line.left + line.width - 1, line.top + line.height - 1})
            records.push_back(static_cast<std::uint16_t>(v));
        for (const Row& g : rows)
            if (g.level == 6 && g.block == line.block && g.line == line.line && !g.text.empty())
                for (int v :
                     {g.left, g.top, g.left + g.width - 1, g.top + g.height - 1, static_cast<int>(g.text[0])})
                    records.push_back(static_cast<std::uint16_t>(v));
        records.push_back(0xFFFF);
    }
    records.push_back(0xFFFE);
    return records;
}

int LineRects(const std::vector<std::string>& args, std::ostream& out) {
    const KernelArguments a = Read(args, {"--records", "--mode", "--flow"}, {}, 1,
                                   "ocr linerects IMG --records T.tsv --mode HEX [--flow N]");
    if (!a.Has("--records")) throw UsageError{"--records is required"};
    const ocr::OcrModeMask mode = Mode(a, true, 0);
    const std::uint32_t flow = Flow(a);
    const std::vector<std::uint16_t> records = CallerRecords(a.values.at("--records"));
    const Picture picture = KernelLoad(a.positional[0], 32);
    std::vector<std::uint16_t> result(25600, 0);
    const std::int32_t status =
        ocr::OcrExtractLineRects(picture.width(), picture.height(), 32, picture.image.bits, mode, flow, 0,
                                 records.data(), records.size(), result.data(), 25600);
    return PrintRecords(result, status, out);
}

int Components(const std::vector<std::string>& args, std::ostream& out) {
    const KernelArguments a = Read(args, {}, {}, 1, "ocr components IMG");
    const Picture picture = KernelLoad(a.positional[0], 1);
    ocr::CHDBitmap view(picture.image, ocr::CHDBitmap::View{});
    ocr::OcrNodeList list{};
    if (!ocr::grouping::NodePoolCreate(&list, 1000, 500)) throw Error{"no memory"};
    ocr::CCCList components(&view);
    const bool ok = components.Extract(&list);
    const int h = picture.height();
    out << "level\tpage_num\tblock_num\tpar_num\tline_num\tword_num\tleft\ttop\twidth\theight\tconf\ttext\n";
    if (ok)
        for (const ocr::OcrNode* c = list.firstGroup->firstChild->firstChild; c != nullptr; c = c->next)
            out << "6\t1\t0\t0\t0\t0\t" << c->box.left << '\t' << h - 1 - c->box.top << '\t'
                << c->box.right + 1 - c->box.left << '\t' << c->box.top + 1 - c->box.bottom << "\t-1\t"
                << c->weight << '\n';
    ocr::grouping::NodePoolFree(&list);
    if (!ok) throw Error{"no memory"};
    return 0;
}

int Barcode(const std::vector<std::string>& args, std::ostream& out) {
    const KernelArguments a =
        Read(args, {"--mode", "--bpp"}, {}, 1, "ocr barcode IMG [--mode HEX] [--bpp B]");
    const ocr::OcrModeMask mode = Mode(a, false, ocr::kBarcodeAll);
    const int bits = a.Has("--bpp") ? static_cast<int>(Number(a.values.at("--bpp"), 10, "--bpp")) : 32;
    const Picture picture = KernelLoad(a.positional[0], bits);
    std::uint16_t text[256] = {};
    if (!ocr::OcrRecogBarcode(picture.image.header, mode, text)) {
        out << "status 0\n";
        return 1;
    }
    for (const std::uint16_t* u = text; *u != 0; ++u)
        out << static_cast<char>(*u & 0xFF);
    out << '\n';
    return 0;
}

}  // namespace

bool IsKernelCommand(const std::string& command) {
    return command == "single" || command == "linerects" || command == "components" || command == "barcode";
}

int KernelCommand(const std::string& command, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err) {
    try {
        if (command == "single") return Single(args, out);
        if (command == "linerects") return LineRects(args, out);
        if (command == "components") return Components(args, out);
        if (command == "barcode") return Barcode(args, out);
        throw Error{"unknown command " + command};
    } catch (const Error& e) {
        err << "error: " << e.message << '\n';
        return 1;
    }
}

}  // namespace ocrtool

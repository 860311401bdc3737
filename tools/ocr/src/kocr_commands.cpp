// `ocr kotables` and `ocr verify`: the Korean recognizer's tables and its Hangul verifier on one glyph.
#include "kocr_commands.h"

#include <iconv.h>

#include <stdexcept>

#include "cjkchar_command.h"
#include "langres/langres_services.h"
#include "ocrcharrec/cjk_classifier.h"
#include "ocrcjkline/ko_verify.h"
#include "ocrcore/bitmap_cut.h"
#include "ocrcore/bitmap_geometry.h"
#include "pictures.h"
#include "usage_error.h"

namespace ocrtool {

namespace {

// A KS X 1001 code with the lead byte high as UTF-8.
std::string KscText(std::uint16_t natural) {
    return CharText(static_cast<std::uint16_t>((natural << 8) | (natural >> 8)), 4);
}

int KotablesCommand(const std::vector<std::string>& args, std::ostream& out) {
    if (!args.empty()) throw UsageError{takes("kotables")};
    for (std::uint16_t key : ocr::kocr::kOpenBarSyllables)
        out << "open " << KscText(key) << '\n';
    auto pairs = [&](const char* name, const std::uint16_t(*table)[2], int count) {
        for (int i = 0; i < count; ++i)
            out << name << ' ' << KscText(table[i][0]) << ' ' << KscText(table[i][1]) << '\n';
    };
    pairs("lookalike", ocr::kocr::kSyllableLookalikeTable, 215);
    pairs("barA", ocr::kocr::kSyllableBarTableA, 74);
    pairs("barB", ocr::kocr::kSyllableBarTableB, 89);
    return 0;
}

// One UTF-8 character as its engine code in KS X 1001, or 0.
std::uint16_t KscCode(const std::string& text) {
    iconv_t cd = iconv_open("EUC-KR", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
    std::string in = text;
    char buffer[8];
    char* ip = in.data();
    char* op = buffer;
    std::size_t il = in.size(), ol = sizeof buffer;
    const bool ok =
        iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1) && il == 0 && op - buffer == 2;
    iconv_close(cd);
    if (!ok) return 0;
    return static_cast<std::uint16_t>(static_cast<unsigned char>(buffer[0]) |
                                      static_cast<unsigned char>(buffer[1]) << 8);
}

std::vector<std::string> SplitCommas(const std::string& list) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at <= list.size()) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        out.push_back(list.substr(at, comma - at));
        at = comma + 1;
    }
    return out;
}

int VerifyCommand(const std::vector<std::string>& args, std::ostream& out) {
    const char* usage = "verify IMG --cands C,C,...";
    std::string path, cands;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--cands" && i + 1 < args.size())
            cands = args[++i];
        else if (path.empty() && args[i].rfind("--", 0) != 0)
            path = args[i];
        else
            throw UsageError{takes(usage)};
    }
    if (path.empty() || cands.empty()) throw UsageError{takes(usage)};
    ocr::CharCandidates candidates{};
    for (const std::string& c : SplitCommas(cands)) {
        const std::uint16_t code = KscCode(c);
        const auto cls = static_cast<std::uint16_t>(ocr::KocrCodeToClass(code));
        if (code == 0 || cls >= ocr::kHangulClasses)
            throw std::runtime_error("\"" + c + "\" is no Hangul syllable");
        if (candidates.count == ocr::kMaxCandidates) throw std::runtime_error("at most 10 candidates");
        candidates.codes[candidates.count] = code;
        candidates.distances[candidates.count] = static_cast<std::uint16_t>(1000 + candidates.count);
        ++candidates.count;
    }
    Picture picture, binary;
    std::string error;
    if (!LoadPicture(path, &picture, &error) || !ConvertPicture(picture, 1, &binary, &error))
        throw std::runtime_error(error);
    const int w = binary.width(), h = binary.height();
    ocr::PackedRect box{0, static_cast<std::int16_t>(h - 1), static_cast<std::int16_t>(w - 1), 0};
    ocr::BitmapTrimBox(binary.image, &box);
    if (box.right < box.left || box.top < box.bottom) throw std::runtime_error("the image holds no ink");

    // The classifier maps kocr, whose structure table the verifier reads.
    langres::OcrInstallLangresServices();
    const int bw = box.right - box.left + 1, bh = box.top - box.bottom + 1;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(bw) * bh);
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x)
            pixels[static_cast<std::size_t>(y) * bw + x] =
                IsInk(binary, box.left + x, h - 1 - (box.top - y)) ? 1 : 0;
    ocr::CharBitmapDesc desc{
        0xD0, 0, 0, 0, 0, 0, 0, static_cast<std::int16_t>(bw), static_cast<std::int16_t>(bh), pixels.data()};
    ocr::CharCandidates read{};
    const int status = ocr::KocrRecogChar(&desc, &read, nullptr);
    const std::uint8_t* table = ocr::KocrVerifierTable();
    if (status == -2 || table == nullptr) {
        out << "status -2\n";
        return 1;
    }

    std::vector<ocr::OcrNode> nodes(16);
    ocr::OcrNodeList list{};
    ocr::bListConstructor(nodes.data(), &list, 16, 16, 4);
    ocr::OcrNode* group = ocr::RequestGroup(&list, nullptr, nullptr, box, 0);
    group->weight = ocr::kGroupHorizontal;
    ocr::OcrNode* line = ocr::RequestLine(&list, group, nullptr, nullptr, box, 0);
    ocr::OcrNode* node = ocr::RequestCharacter(&list, line, nullptr, nullptr, box, 0);
    if (node == nullptr) throw std::runtime_error("no node for the glyph");
    node->cand = candidates;
    ocr::KocrLineState state{};
    state.page = binary.image;
    state.list = &list;
    state.line = line;
    const std::uint8_t* e = table + 6 * ocr::KocrCodeToClass(candidates.codes[0]);
    out << "entry " << CharText(candidates.codes[0], 4);
    for (int k = 0; k < 6; ++k)
        out << ' ' << int{e[k]};
    out << '\n';
    std::vector<ocr::HangulCheckTrace> trace;
    if (ocr::KocrVerifyNode(&state, node, table, &trace) < 0)
        throw std::runtime_error("the glyph cannot be cut");
    for (const ocr::HangulCheckTrace& t : trace)
        out << "check " << t.check << " structure " << t.structure << " part " << t.part << " expected "
            << t.expected << " measured " << t.measured << (t.promoted ? " promoted" : "") << '\n';
    out << "final";
    for (int k = 0; k < node->cand.count; ++k)
        out << ' ' << CharText(node->cand.codes[k], 4) << ' ' << node->cand.distances[k];
    out << '\n';
    return 0;
}

}  // namespace

bool IsKocrCommand(const std::string& command) {
    return command == "kotables" || command == "verify";
}

int KocrCommand(const std::string& command, const std::vector<std::string>& args, std::ostream& out) {
    return command == "kotables" ? KotablesCommand(args, out) : VerifyCommand(args, out);
}

}  // namespace ocrtool

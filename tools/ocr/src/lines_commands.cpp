// The ocr tool's line-finding commands over the engine's document analysis.
#include "lines_commands.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>

#include "ocrcore/binarize.h"
#include "ocrlayout/doc_analysis.h"
#include "pictures.h"
#include "usage_error.h"

namespace ocrtool {

namespace {

int ToInt(const std::string& text, const std::string& what) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || v < -1000000 || v > 1000000)
        throw UsageError{what + " takes an integer, not \"" + text + "\""};
    return static_cast<int>(v);
}

struct Parsed {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    const std::string* Find(const std::string& name) const {
        for (const auto& o : options)
            if (o.first == name) return &o.second;
        return nullptr;
    }
};

Parsed ParseArgs(const std::vector<std::string>& args, const std::vector<std::string>& names) {
    Parsed p;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i].rfind("--", 0) != 0) {
            p.positional.push_back(args[i]);
            continue;
        }
        if (std::find(names.begin(), names.end(), args[i]) == names.end())
            throw UsageError{"unknown option " + args[i]};
        if (i + 1 >= args.size()) throw UsageError{args[i] + " needs a value"};
        p.options.emplace_back(args[i], args[i + 1]);
        ++i;
    }
    return p;
}

}  // namespace

int LinesCommand(const std::vector<std::string>& args, std::ostream& out) {
    const Parsed p = ParseArgs(args, {"--code", "--dir", "--bpp"});
    if (p.positional.size() != 1) throw UsageError{takes("lines IMG [--code N] [--dir 0|16|32] [--bpp B]")};
    int code = 5, direction = 0;
    if (const auto* v = p.Find("--code")) code = ToInt(*v, "--code");
    if (const auto* v = p.Find("--dir")) direction = ToInt(*v, "--dir");
    if (code < 0 || code > 127) throw UsageError{"--code takes 0 to 127"};
    if (direction != 0 && direction != 16 && direction != 32) throw UsageError{"--dir takes 0, 16 or 32"};
    Picture picture;
    std::string error;
    if (!LoadPicture(p.positional[0], &picture, &error)) throw std::runtime_error(error);
    if (const auto* v = p.Find("--bpp")) {
        Picture converted;
        if (!ConvertPicture(picture, ToInt(*v, "--bpp"), &converted, &error)) throw std::runtime_error(error);
        picture = std::move(converted);
    }
    const int w = picture.width(), h = picture.height();
    const ocr::BinarizePoint lt{0, 0}, rb{w - 1, h - 1};
    const std::int32_t workSize =
        ocr::OcrBinarize(w, h, picture.bits(), picture.image.bits, nullptr, nullptr, lt, rb, 0);
    if (workSize < 0) {
        out << "status " << workSize << '\n';
        return 1;
    }
    std::vector<std::uint8_t> work(static_cast<std::size_t>(workSize), 0);
    std::vector<std::uint8_t> block(48 + static_cast<std::size_t>(ocr::DibStride(w, 1)) * h + 64);
    ocr::OcrImage page;
    page.header = reinterpret_cast<foundation::tagBITMAPINFOHEADER*>(block.data());
    const std::int32_t binarised =
        ocr::OcrBinarize(w, h, picture.bits(), picture.image.bits, &page, work.data(), lt, rb, 0);
    if (binarised < 0) {
        out << "status " << binarised << '\n';
        return 1;
    }
    const auto ucode = static_cast<std::uint16_t>(code);
    const auto udir = static_cast<std::uint16_t>(direction);
    std::vector<ocr::LineBox> boxes(ocr::kMaxLineBoxes);
    std::int32_t count = 0;
    const std::int32_t size =
        ocr::GetLine_Skew(page, nullptr, udir, &count, boxes.data(), ocr::kMaxLineBoxes, ucode);
    if (size <= 0) {
        out << "status " << (size == 0 ? -1 : size) << '\n';
        return 1;
    }
    void* context = std::malloc(static_cast<std::size_t>(size));
    if (context == nullptr) throw std::runtime_error("no memory for the document context");
    const std::int32_t status = ocr::GetLine_Skew(page, static_cast<ocr::DaContext*>(context), udir, &count,
                                                  boxes.data(), ocr::kMaxLineBoxes, ucode);
    std::free(context);
    if (status < 0) {
        out << "status " << status << '\n';
        return 1;
    }
    for (std::int32_t k = 0; k < count; ++k) {
        const ocr::LineBox& b = boxes[static_cast<std::size_t>(k)];
        out << "4\t1\t1\t1\t" << (k + 1) << "\t0\t" << b.left << '\t' << b.top << '\t'
            << (b.right - b.left + 1) << '\t' << (b.bottom - b.top + 1) << "\t-1\t\n";
    }
    return 0;
}

std::vector<BoxRecord> ReadBoxRows(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<BoxRecord> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cols;
        std::stringstream fields(line);
        std::string f;
        while (std::getline(fields, f, '\t'))
            cols.push_back(f);
        if (!line.empty() && line.back() == '\t') cols.emplace_back();
        if (cols.size() != 12) continue;
        int v[10];
        bool numeric = true;
        for (int k = 0; k < 10 && numeric; ++k) {
            char* end = nullptr;
            const long x = std::strtol(cols[static_cast<std::size_t>(k)].c_str(), &end, 10);
            numeric = !cols[static_cast<std::size_t>(k)].empty() && *end == '\0';
            v[k] = static_cast<int>(x);
        }
        if (!numeric) continue;
        rows.push_back(BoxRecord{v[0], v[6], v[7], v[8], v[9]});
    }
    return rows;
}

namespace {

double Iou(const BoxRecord& a, const BoxRecord& b) {
    const long x0 = std::max(a.left, b.left), y0 = std::max(a.top, b.top);
    const long x1 = std::min(a.left + a.width, b.left + b.width),
               y1 = std::min(a.top + a.height, b.top + b.height);
    if (x1 <= x0 || y1 <= y0) return 0.0;
    const double inter = static_cast<double>((x1 - x0) * (y1 - y0));
    const double uni =
        static_cast<double>(a.width) * a.height + static_cast<double>(b.width) * b.height - inter;
    return uni > 0 ? inter / uni : 0.0;
}

}  // namespace

void PairBoxes(const std::vector<BoxRecord>& ref, const std::vector<BoxRecord>& cand, double threshold,
               int* pairs, double* meanIou) {
    struct Pair {
        double iou;
        std::size_t r, c;
    };
    std::vector<Pair> all;
    for (std::size_t i = 0; i < ref.size(); ++i) {
        for (std::size_t j = 0; j < cand.size(); ++j) {
            const double v = Iou(ref[i], cand[j]);
            if (v >= threshold && v > 0) all.push_back({v, i, j});
        }
    }
    std::stable_sort(all.begin(), all.end(), [](const Pair& a, const Pair& b) { return a.iou > b.iou; });
    std::vector<bool> usedR(ref.size()), usedC(cand.size());
    double sum = 0;
    int k = 0;
    for (const Pair& p : all) {
        if (usedR[p.r] || usedC[p.c]) continue;
        usedR[p.r] = usedC[p.c] = true;
        sum += p.iou;
        ++k;
    }
    *pairs = k;
    *meanIou = k > 0 ? sum / k : 0.0;
}

int CompareCommand(const std::vector<std::string>& args, std::ostream& out) {
    const Parsed p = ParseArgs(args, {"--level", "--iou"});
    const std::string* level = p.Find("--level");
    if (p.positional.size() != 2 || level == nullptr)
        throw UsageError{takes("compare REF.tsv CAND.tsv --level L [--iou T]")};
    const int l = ToInt(*level, "--level");
    double threshold = 0.5;
    if (const auto* v = p.Find("--iou")) {
        char* end = nullptr;
        threshold = std::strtod(v->c_str(), &end);
        if (v->empty() || *end != '\0' || !(threshold >= 0 && threshold <= 1))
            throw UsageError{"--iou takes a number from 0 to 1"};
    }
    auto only = [l](std::vector<BoxRecord> rows) {
        rows.erase(std::remove_if(rows.begin(), rows.end(), [l](const BoxRecord& r) { return r.level != l; }),
                   rows.end());
        return rows;
    };
    const auto ref = only(ReadBoxRows(p.positional[0]));
    const auto cand = only(ReadBoxRows(p.positional[1]));
    int pairs = 0;
    double mean = 0;
    PairBoxes(ref, cand, threshold, &pairs, &mean);
    out << pairs << ' ' << ref.size() << ' ' << cand.size() << ' ' << std::fixed << std::setprecision(3)
        << mean << '\n';
    return 0;
}

}  // namespace ocrtool

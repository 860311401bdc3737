// KanjiVG stroke files: the "d" attribute of every <path> element, in document order.
#include "hwrdata/kanjivg_source.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/file_io.h"

#ifndef HWR_KANJIVG_DIR
#define HWR_KANJIVG_DIR ""
#endif

namespace hwrdata {

namespace {

constexpr double kFrame = 109.0;
constexpr int kCurveSteps = 8;  // points a curve segment is flattened into

class PathReader {
  public:
    explicit PathReader(std::string_view d) : d_(d) {}
    void skipSeparators() {
        while (i_ < d_.size() && (std::isspace(static_cast<unsigned char>(d_[i_])) || d_[i_] == ','))
            ++i_;
    }
    bool atEnd() {
        skipSeparators();
        return i_ >= d_.size();
    }
    bool atNumber() {
        skipSeparators();
        if (i_ >= d_.size()) return false;
        const char c = d_[i_];
        return c == '-' || c == '+' || c == '.' || std::isdigit(static_cast<unsigned char>(c));
    }
    char command() { return d_[i_++]; }
    // One number: sign, digits, one decimal point, exponent; a second point starts the next number.
    std::optional<double> number() {
        if (!atNumber()) return std::nullopt;
        size_t j = i_;
        if (d_[j] == '-' || d_[j] == '+') ++j;
        bool digits = false, point = false;
        while (j < d_.size()) {
            const char c = d_[j];
            if (std::isdigit(static_cast<unsigned char>(c))) {
                digits = true;
            } else if (c == '.' && !point) {
                point = true;
            } else {
                break;
            }
            ++j;
        }
        if (!digits) return std::nullopt;
        if (j < d_.size() && (d_[j] == 'e' || d_[j] == 'E')) {
            size_t k = j + 1;
            if (k < d_.size() && (d_[k] == '-' || d_[k] == '+')) ++k;
            if (k < d_.size() && std::isdigit(static_cast<unsigned char>(d_[k]))) {
                while (k < d_.size() && std::isdigit(static_cast<unsigned char>(d_[k])))
                    ++k;
                j = k;
            }
        }
        const std::string text(d_.substr(i_, j - i_));
        i_ = j;
        return std::strtod(text.c_str(), nullptr);
    }

  private:
    std::string_view d_;
    size_t i_ = 0;
};

Point cubic(const Point& p0, const Point& p1, const Point& p2, const Point& p3, double t) {
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + e * p3.x, a * p0.y + b * p1.y + c * p2.y + e * p3.y};
}

}  // namespace

std::string defaultKanjivgDirectory() {
    if (const char* d = std::getenv("HWR_KANJIVG_DIR"); d && *d) return d;
    return HWR_KANJIVG_DIR;
}

std::optional<Stroke> parseSvgPath(std::string_view d, std::string* error) {
    auto fail = [&](const std::string& what) -> std::optional<Stroke> {
        if (error) *error = what;
        return std::nullopt;
    };
    PathReader in(d);
    Stroke out;
    Point at{}, lastControl{};
    char previous = 0;
    while (!in.atEnd()) {
        if (in.atNumber()) return fail("a number where a command belongs");
        const char cmd = in.command();
        const bool relative = std::islower(static_cast<unsigned char>(cmd)) != 0;
        const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
        if (kind != 'M' && kind != 'C' && kind != 'S' && kind != 'L')
            return fail(std::string("unsupported path command ").append(1, cmd));
        // A command repeats over as many argument groups as follow it.
        bool first = true;
        do {
            const size_t need = kind == 'C' ? 6 : kind == 'S' ? 4 : 2;
            double v[6];
            for (size_t k = 0; k < need; ++k) {
                auto n = in.number();
                if (!n) return fail(std::string("missing number after ").append(1, cmd));
                v[k] = *n;
            }
            const Point base = relative ? at : Point{};
            auto pt = [&](int k) { return Point{base.x + v[k], base.y + v[k + 1]}; };
            if (kind == 'M' || kind == 'L') {
                at = pt(0);
                if (kind == 'M' && first && !out.empty()) return fail("a second move in one stroke");
                out.push_back(at);
                lastControl = at;
            } else {
                const Point c1 = kind == 'C' ? pt(0)
                                 : (previous == 'C' || previous == 'S')
                                     ? Point{2 * at.x - lastControl.x, 2 * at.y - lastControl.y}
                                     : at;
                const Point c2 = kind == 'C' ? pt(2) : pt(0);
                const Point end = kind == 'C' ? pt(4) : pt(2);
                if (out.empty()) out.push_back(at);
                for (int s = 1; s <= kCurveSteps; ++s)
                    out.push_back(cubic(at, c1, c2, end, static_cast<double>(s) / kCurveSteps));
                lastControl = c2;
                at = end;
            }
            previous = kind;
            first = false;
        } while (in.atNumber());
    }
    if (out.empty()) return fail("empty path");
    return out;
}

std::optional<Strokes> parseKanjivgSvg(std::string_view svg, std::string* error) {
    Strokes strokes;
    const double scale = kSourceBox / kFrame;
    size_t at = 0;
    while ((at = svg.find("<path", at)) != std::string_view::npos) {
        const size_t close = svg.find('>', at);
        if (close == std::string_view::npos) break;
        const std::string_view element = svg.substr(at, close - at);
        at = close;
        size_t d = element.find(" d=\"");
        if (d == std::string_view::npos) continue;
        d += 4;
        const size_t end = element.find('"', d);
        if (end == std::string_view::npos) {
            if (error) *error = "unterminated path";
            return std::nullopt;
        }
        auto stroke = parseSvgPath(element.substr(d, end - d), error);
        if (!stroke) return std::nullopt;
        for (auto& p : *stroke)
            p = {p.x * scale, p.y * scale};
        // Coincident points (a curve's end and the next one's start) are of no use to the writers.
        stroke->erase(std::unique(stroke->begin(), stroke->end()), stroke->end());
        strokes.push_back(std::move(*stroke));
    }
    if (strokes.empty()) {
        if (error) *error = "no stroke paths";
        return std::nullopt;
    }
    return strokes;
}

std::optional<KanjivgSource> KanjivgSource::open(const std::string& dir, std::string* error) {
    KanjivgSource src;
    src.dir_ = dir + "/dist/main";
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(src.dir_, ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() != 9 || name.substr(5) != ".svg") continue;
        const std::string hex = name.substr(0, 5);
        char* end = nullptr;
        const unsigned long cp = std::strtoul(hex.c_str(), &end, 16);
        if (end && *end == '\0' && cp > 0) src.characters_.push_back(static_cast<char32_t>(cp));
    }
    if (ec || src.characters_.empty()) {
        if (error) *error = "no KanjiVG stroke files in " + src.dir_;
        return std::nullopt;
    }
    std::sort(src.characters_.begin(), src.characters_.end());
    return src;
}

std::optional<SourceChar> KanjivgSource::load(char32_t cp, Script script, std::string* error) const {
    char name[16];
    std::snprintf(name, sizeof name, "%05x.svg", static_cast<unsigned>(cp));
    const std::string path = dir_ + "/" + name;
    const auto bytes = platform::readWholeFile(path);
    if (!bytes) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    std::string why;
    auto strokes =
        parseKanjivgSvg(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &why);
    if (!strokes) {
        if (error) *error = path + ": " + why;
        return std::nullopt;
    }
    SourceChar c;
    c.code = cp;
    c.script = script;
    c.strokes = std::move(*strokes);
    c.form = "kanjivg";
    c.source = "kanjivg";
    return c;
}

bool isKanjivgKanji(char32_t cp) {
    return (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

}  // namespace hwrdata

// hwr beautify, beautify-r, boundary and grid: the kernel's page beautification entries over pages of ink,
// one JSON line a page with the entry's status and the beautified strokes; hwr wordtree: the line and word
// tree of each page built without recognition, one JSON line a tree line.
#include <hwrkernel/hwr_api.h>
#include <platform/bezier_path.h>
#include <platform/graphics_context.h>
#include <platform/image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "commands.h"
#include "hwrtool/ink_json.h"
#include "kernel_session.h"
#include "page_result_json.h"
#include "word_tree.h"

namespace hwrtool {
namespace {

using nlohmann::json;

struct BeautifyOptions {
    SessionOptions session;
    uint32_t mode = 0;
    bool modeGiven = false;
    int32_t option = 0;
    bool beautify = true;
    bool grid = false;
    int32_t refW = 0, refH = 0;
    long target = 0;
    long areaW = 0, areaH = 0;
    bool areaGiven = false;
    long cellW = 0, cellH = 0;
    bool cellGiven = false;
    bool english = false;
    bool recognize = false;
    bool separate = false;
    long kind = 0;
    std::string png;
};

// The four entries of one kernel build.
struct Entries {
    decltype(&QZHWRBeautifyInk) ink;
    decltype(&QZHWRBeautifyInkR) inkR;
    decltype(&QZHWRCheckBoundary) boundary;
    decltype(&QZHWRGridAlignment) grid;
};
constexpr Entries kPlainEntries{QZHWRBeautifyInk, QZHWRBeautifyInkR, QZHWRCheckBoundary, QZHWRGridAlignment};
constexpr Entries kEnglishEntries{QZHWRBeautifyInk_eng, QZHWRBeautifyInkR_eng, QZHWRCheckBoundary_eng,
                                  QZHWRGridAlignment_eng};

bool pairOf(const std::string& v, long* a, long* b) {
    long x = 0, y = 0;
    char tail = 0;
    if (std::sscanf(v.c_str(), "%ld,%ld%c", &x, &y, &tail) != 2 || x <= 0 || y <= 0 || x > 32767 || y > 32767)
        return false;
    *a = x;
    *b = y;
    return true;
}

// Takes the command's own options out of `args`; what is left goes to the session.
bool parseBeautifyOptions(const std::string& cmd, const Args& args, BeautifyOptions* o, std::string* error) {
    Args rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--no-beautify" && cmd == "beautify-r") {
            o->beautify = false;
            continue;
        }
        if (a == "--eng") {
            o->english = true;
            continue;
        }
        if (a == "--recognize" && cmd != "beautify" && cmd != "wordtree") {
            o->recognize = true;
            continue;
        }
        if (a == "--separate" && cmd == "wordtree") {
            o->separate = true;
            continue;
        }
        const bool own = a == "--mode" || (a == "--png" && cmd != "wordtree") ||
                         (a == "--kind" && cmd == "wordtree") || (a == "--option" && cmd == "beautify") ||
                         ((a == "--grid" || a == "--target") && cmd == "beautify-r") ||
                         (a == "--area" && (cmd == "beautify-r" || cmd == "boundary")) ||
                         (a == "--cell" && cmd == "grid");
        if (!own) {
            rest.push_back(a);
            continue;
        }
        if (i + 1 >= args.size()) return *error = a + " needs a value", false;
        const std::string v = args[++i];
        char* end = nullptr;
        if (a == "--png") {
            o->png = v;
        } else if (a == "--mode") {
            const unsigned long m = std::strtoul(v.c_str(), &end, 16);
            if (*end != 0 || v.empty() || m > 0xFFFFFFFFul)
                return *error = "--mode needs a hexadecimal mode word", false;
            o->mode = static_cast<uint32_t>(m);
            o->modeGiven = true;
        } else if (a == "--kind") {
            o->kind = std::strtol(v.c_str(), &end, 10);
            if (*end != 0 || v.empty() || o->kind < 0 || o->kind > 2)
                return *error = "--kind needs 0 .. 2", false;
        } else if (a == "--option") {
            const long n = std::strtol(v.c_str(), &end, 10);
            if (*end != 0 || v.empty() || n < 0 || n > 3) return *error = "--option needs 0 .. 3", false;
            o->option = static_cast<int32_t>(n);
        } else if (a == "--target") {
            o->target = std::strtol(v.c_str(), &end, 10);
            if (*end != 0 || v.empty() || o->target < 0 || o->target > 32767)
                return *error = "--target needs 0 .. 32767", false;
        } else if (a == "--grid") {
            long w = 0, h = 0;
            if (!pairOf(v, &w, &h)) return *error = "--grid needs W,H", false;
            o->grid = true;
            o->refW = static_cast<int32_t>(w);
            o->refH = static_cast<int32_t>(h);
        } else if (a == "--area") {
            if (!pairOf(v, &o->areaW, &o->areaH)) return *error = "--area needs W,H", false;
            o->areaGiven = true;
        } else {
            if (!pairOf(v, &o->cellW, &o->cellH)) return *error = "--cell needs W,H", false;
            o->cellGiven = true;
        }
    }
    if (cmd == "wordtree" && !o->modeGiven) o->mode = 0x1005;  // an alphanumeric word page
    if (!o->modeGiven && cmd != "wordtree") return *error = "--mode is required", false;
    if (cmd == "boundary" && !o->areaGiven) return *error = "--area is required", false;
    if (cmd == "grid" && !o->cellGiven) return *error = "--cell is required", false;
    if (o->recognize && o->english)
        return *error = "--recognize reads the page with the plain build only", false;
    return parseSessionOptions(rest, &o->session, error);
}

// The kernel's page list (strokes ended by (-1, -1), the last by (-1, 0)) of an ink line's point list.
std::vector<point_type> pageList(const std::vector<point_type>& points) {
    std::vector<point_type> out;
    for (point_type p : points) {
        if (p.x == -2 && p.y == -2) break;
        out.push_back(p);
    }
    if (!out.empty()) out.back() = point_type{-1, 0};
    return out;
}

int strokeCount(const std::vector<point_type>& list) {
    int n = 0;
    for (point_type p : list)
        n += p.x == -1 ? 1 : 0;
    return n;
}

// The character list of the line's "chars" ([{"box": [l, t, r, b], "strokes": [...], "text": "..."}]).
bool charList(const std::string& line, int strokes, std::vector<uint16_t>* out, std::string* error) {
    const json j = json::parse(line, nullptr, false);
    if (!j.is_object() || !j.contains("chars") || !j["chars"].is_array())
        return *error = "character modes need \"chars\"", false;
    const json& chars = j["chars"];
    if (chars.size() > 4096) return *error = "too many chars", false;
    out->assign(1, static_cast<uint16_t>(chars.size()));
    for (const json& c : chars) {
        if (!c.is_object() || !c.contains("box") || !c["box"].is_array() || c["box"].size() != 4 ||
            !c.contains("strokes") || !c["strokes"].is_array())
            return *error = "a char needs \"box\" [l, t, r, b] and \"strokes\"", false;
        for (const json& v : c["box"]) {
            if (!v.is_number_integer() || v.get<long>() < 0 || v.get<long>() > 32767)
                return *error = "char box values must be 0 .. 32767", false;
            out->push_back(static_cast<uint16_t>(v.get<long>()));
        }
        out->push_back(static_cast<uint16_t>(c["strokes"].size()));
        for (const json& s : c["strokes"]) {
            if (!s.is_number_integer() || s.get<long>() < 0 || s.get<long>() >= strokes)
                return *error = "char stroke index outside the page", false;
            out->push_back(static_cast<uint16_t>(s.get<long>()));
        }
        std::vector<uint16_t> codes;
        if (c.contains("text") && (!c["text"].is_string() || !utf16Of(c["text"].get<std::string>(), &codes)))
            return *error = "char text must be UTF-8", false;
        out->push_back(static_cast<uint16_t>(codes.size()));
        out->insert(out->end(), codes.begin(), codes.end());
    }
    return true;
}

// The character list that page recognition gives the ink, in the form of the line's "chars".
bool recognisedCharList(HWRData* handle, std::vector<point_type> points, int strokes,
                        std::vector<uint16_t>* out, std::string* error) {
    std::vector<int16_t> result(HWR_RESULT_WORDS, 0);
    if (const uint16_t s = QZHWRProcessPageSRF(handle, 1, points.data(), result.data(), HWR_RESULT_WORDS, 5))
        return *error = "page recognition failed with status " + std::to_string(s), false;
    const PageText page = readPageResult(handle, result.data(), HWR_RESULT_WORDS);
    json chars = json::array();
    for (const json& line : page.lines)
        for (const json& c : line["chars"])
            chars.push_back({{"box", c["box"]}, {"strokes", c["strokes"]}, {"text", c["char"]}});
    return charList(json{{"chars", chars}}.dump(), strokes, out, error);
}

// Each page's ink before (left) and after (right) beautification, one row a page, scaled to fit.
class SideBySide {
  public:
    void add(const std::vector<point_type>& before, const std::vector<point_type>& after) {
        pages_.push_back({before, after});
    }
    bool write(const std::string& path) const {
        constexpr double kSide = 500, kMargin = 10;
        double extent = 1;
        for (const auto& [before, after] : pages_)
            for (const auto* list : {&before, &after})
                for (point_type p : *list)
                    extent = std::max({extent, static_cast<double>(p.x), static_cast<double>(p.y)});
        const double scale = (kSide - 2 * kMargin) / extent;
        const double rows = static_cast<double>(std::max<size_t>(pages_.size(), 1));
        platform::ImagePtr image = platform::Image::make({2 * kSide, kSide * rows}, platform::Color::white());
        image->drawInto([&](platform::GraphicsContext& g) {
            for (size_t r = 0; r < pages_.size(); ++r) {
                const double top = kSide * (rows - static_cast<double>(r));
                int side = 0;
                for (const auto* list : {&pages_[r].first, &pages_[r].second}) {
                    platform::BezierPath path;
                    path.setLineWidth(1.5);
                    bool down = false;
                    for (point_type p : *list) {
                        if (p.x < 0) {
                            down = false;
                            continue;
                        }
                        const platform::Point at{kSide * side + kMargin + p.x * scale,
                                                 top - kMargin - p.y * scale};
                        if (down)
                            path.lineTo(at);
                        else
                            path.moveTo(at);
                        down = true;
                    }
                    g.strokePath(path,
                                 side == 0 ? platform::Color::black() : platform::Color::rgb(0.1, 0.3, 0.9));
                    ++side;
                }
            }
        });
        return image->writePNG(path);
    }

  private:
    std::vector<std::pair<std::vector<point_type>, std::vector<point_type>>> pages_;
};

json strokesJson(const std::vector<point_type>& list) {
    json all = json::array(), cur = json::array();
    for (point_type p : list) {
        if (p.x == -1) {
            all.push_back(cur);
            cur = json::array();
            continue;
        }
        cur.push_back({p.x, p.y});
    }
    return all;
}

}  // namespace

int runBeautify(const std::string& cmd, const Args& args, std::istream& in, std::ostream& out,
                std::ostream& err) {
    BeautifyOptions o;
    std::string error;
    if (!parseBeautifyOptions(cmd, args, &o, &error)) {
        return usageError(err, error);
    }
    std::unique_ptr<KernelSession> plain;
    std::unique_ptr<EnglishSession> english;
    HWRData* handle = nullptr;
    if (o.english) {
        english = std::make_unique<EnglishSession>(o.session);
        if (!english->ok()) return err << "hwr: " << english->error() << "\n", 1;
        handle = english->handle();
    } else {
        plain = std::make_unique<KernelSession>(o.session);
        if (!plain->ok()) return err << "hwr: " << plain->error() << "\n", 1;
        handle = plain->handle();
    }
    const Entries& kernel = o.english ? kEnglishEntries : kPlainEntries;
    const bool charMode = (o.mode & 0x7F) < 5;
    const uint16_t areaW = static_cast<uint16_t>(o.areaGiven ? o.areaW : o.session.width);
    const uint16_t areaH = static_cast<uint16_t>(o.areaGiven ? o.areaH : o.session.height);
    SideBySide drawing;
    int code = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::vector<point_type> points;
        if (!parseInkLine(line, &points, &error)) {
            reportLineError(out, err, "ink line rejected: " + error);
            code = 1;
            continue;
        }
        std::vector<point_type> list = pageList(points);
        if (cmd == "wordtree") {
            json lines;
            const int r =
                o.english ? wordTreeEng(handle, list, o.mode, o.separate, static_cast<int>(o.kind), &lines)
                          : wordTreePlain(handle, list, o.mode, o.separate, static_cast<int>(o.kind), &lines);
            if (r != 0) {
                out << json{{"status", r}}.dump() << "\n";
                code = 1;
                continue;
            }
            for (const json& l : lines)
                out << l.dump() << "\n";
            continue;
        }
        std::vector<uint16_t> chars;
        const bool listed = cmd != "beautify" && charMode;
        if (listed && (o.recognize ? !recognisedCharList(handle, points, strokeCount(list), &chars, &error)
                                   : !charList(line, strokeCount(list), &chars, &error))) {
            reportLineError(out, err, "ink line rejected: " + error);
            code = 1;
            continue;
        }
        std::vector<point_type> result(list);
        uint16_t status = 0;
        json reply;
        if (cmd == "beautify") {
            status = kernel.ink(handle, o.mode, list.data(), result.data(), nullptr, 0, o.option);
        } else if (cmd == "beautify-r") {
            status = kernel.inkR(handle, o.mode, o.beautify ? 1 : 0, o.grid ? 1 : 0, o.refW, o.refH, areaW,
                                 areaH, static_cast<uint16_t>(o.target), list.data(),
                                 chars.empty() ? nullptr : chars.data(), result.data());
        } else if (cmd == "boundary") {
            FontSizeInfo info{};
            status = kernel.boundary(handle, o.mode, areaW, areaH, list.data(),
                                     chars.empty() ? nullptr : chars.data(), &info, result.data());
            reply["fontSize"] = info.fontSize;
            reply["maxFontSize"] = info.maxFontSize;
            reply["gridFontSize"] = info.gridFontSize;
            reply["gridInnerSize"] = info.gridInnerSize;
            reply["gridCellSize"] = info.gridCellSize;
        } else {
            status = kernel.grid(handle, o.mode, static_cast<int32_t>(o.cellW), static_cast<int32_t>(o.cellH),
                                 list.data(), chars.empty() ? nullptr : chars.data(), result.data());
        }
        drawing.add(list, status == 0 ? result : list);
        reply["status"] = status;
        reply["strokes"] = strokesJson(status == 0 ? result : list);
        out << reply.dump() << "\n";
        if (status != 0) code = 1;
    }
    if (!o.png.empty() && !drawing.write(o.png)) {
        err << "hwr: cannot write " << o.png << "\n";
        code = 1;
    }
    return plain ? finishSession(*plain, code, err) : code;
}

}  // namespace hwrtool

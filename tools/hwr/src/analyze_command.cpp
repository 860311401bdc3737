// hwr analyze: the document analysis of a page of ink per input line, printed as one JSON line a page
// (text lines, shapes, tables, free strokes, the progress values reported), optionally drawn into a PNG.
#include <cairo.h>
#include <hwrkernel/doc_analysis.h>

#include <istream>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "commands.h"
#include "hwrtool/ink_json.h"
#include "kernel_session.h"

namespace hwrtool {
namespace {

using nlohmann::json;

std::vector<unsigned long>* g_progress = nullptr;
void recordProgress(unsigned long p) {
    if (g_progress) g_progress->push_back(p);
}

// One page: the strokes of the ink line and the analysis input over them.
struct Page {
    std::vector<std::vector<point_type>> strokes;
    std::vector<StrokeRef> refs;
    AnalysisInk ink{};

    explicit Page(const std::vector<point_type>& list) {
        std::vector<point_type> cur;
        for (point_type p : list) {
            if (p.x == -2) break;
            if (p.x < 0) {
                strokes.push_back(cur);
                cur.clear();
                continue;
            }
            cur.push_back(p);
        }
        if (!cur.empty()) strokes.push_back(cur);
        for (const auto& s : strokes)
            refs.push_back(StrokeRef{static_cast<int16_t>(s.size()), s.data()});
        ink.strokeCount = static_cast<int16_t>(refs.size());
        ink.strokes = refs.data();
    }
    int indexOf(const StrokeRef& r) const {
        for (size_t i = 0; i < refs.size(); ++i)
            if (refs[i].points == r.points) return static_cast<int>(i);
        return -1;
    }
    json strokeList(const StrokeRef* list, int n) const {
        json a = json::array();
        for (int i = 0; i < n; ++i)
            a.push_back(indexOf(list[i]));
        return a;
    }
};

json rectOf(const AnalysisRect& r) {
    return json::array({r.left, r.top, r.right, r.bottom});
}

json lineList(const TableLine* l, int n) {
    json a = json::array();
    for (int i = 0; i < n; ++i)
        a.push_back(json::array({l[i].x1, l[i].y1, l[i].x2, l[i].y2}));
    return a;
}

json resultJson(const Page& page, const AnalysisResult& r, uint16_t status,
                const std::vector<unsigned long>& progress) {
    json out{{"status", status}, {"progress", progress}};
    json lines = json::array(), shapes = json::array(), tables = json::array();
    for (int i = 0; i < r.lineCount; ++i) {
        const SectionRecord& s = r.lines[i];
        lines.push_back({{"orientation", s.orientation},
                         {"rect", rectOf(s.rect)},
                         {"strokes", page.strokeList(s.strokes, s.strokeCount)}});
    }
    for (int i = 0; i < r.shapeCount; ++i) {
        const ShapeRecord& s = r.shapes[i];
        json vertices = json::array();
        for (int k = 0; k < s.vertexCount; ++k)
            vertices.push_back(json::array({s.vertices[k].x, s.vertices[k].y}));
        json text = json::array();
        for (int k = 0; k < s.textCount; ++k)
            for (const auto& n : page.strokeList(s.texts[k].strokes, s.texts[k].strokeCount))
                text.push_back(n);
        shapes.push_back({{"kind", s.kind},
                          {"rect", rectOf(s.rect)},
                          {"vertices", vertices},
                          {"strokes", page.strokeList(s.strokes, s.strokeCount)},
                          {"text", text},
                          {"inside", rectOf(QZHWR_SectionRect_Inside_Shape(&s))}});
    }
    for (int i = 0; i < r.tableCount; ++i) {
        const TableRecord& t = r.tables[i];
        json cells = json::array();
        for (int k = 0; k < t.cellCount; ++k) {
            const CellRecord& c = t.cells[k];
            json text = json::array();
            for (int m = 0; m < c.textCount; ++m)
                for (const auto& n : page.strokeList(c.texts[m].strokes, c.texts[m].strokeCount))
                    text.push_back(n);
            cells.push_back({{"rect", rectOf(c.rect)},
                             {"lines", json::array({c.leftLine, c.rightLine, c.topLine, c.bottomLine})},
                             {"text", text}});
        }
        tables.push_back({{"rect", rectOf(t.tableRect)},
                          {"strokeRect", rectOf(t.strokeRect)},
                          {"hlines", lineList(t.hlines, t.hlineCount)},
                          {"vlines", lineList(t.vlines, t.vlineCount)},
                          {"frameStrokes", page.strokeList(t.frameStrokes, t.frameCount)},
                          {"cells", cells}});
    }
    out["lines"] = lines;
    out["shapes"] = shapes;
    out["tables"] = tables;
    out["free"] = page.strokeList(r.freeStrokes, r.freeCount);
    return out;
}

// Draws the ink and the findings of every page, one page under the other, scaled to 1,000 units wide.
class Drawing {
  public:
    void add(const Page& page, const AnalysisResult& r) {
        Item item;
        item.strokes = page.strokes;
        for (int i = 0; i < r.lineCount; ++i)
            item.boxes.push_back({r.lines[i].rect, 0});
        for (int i = 0; i < r.shapeCount; ++i) {
            std::vector<point_type> v(r.shapes[i].vertices, r.shapes[i].vertices + r.shapes[i].vertexCount);
            item.shapes.push_back(v);
            item.boxes.push_back({QZHWR_SectionRect_Inside_Shape(&r.shapes[i]), 1});
        }
        for (int i = 0; i < r.tableCount; ++i) {
            item.boxes.push_back({r.tables[i].tableRect, 2});
            for (int k = 0; k < r.tables[i].cellCount; ++k)
                item.boxes.push_back({r.tables[i].cells[k].rect, 2});
        }
        items_.push_back(std::move(item));
    }
    bool write(const std::string& file) const {
        int32_t w = 1, h = 1;
        for (const Item& it : items_)
            for (const auto& s : it.strokes)
                for (point_type p : s)
                    w = std::max<int32_t>(w, p.x), h = std::max<int32_t>(h, p.y);
        const double scale = 1000.0 / (w + 50);
        const int pageH = static_cast<int>((h + 50) * scale) + 10;
        cairo_surface_t* surface = cairo_image_surface_create(
            CAIRO_FORMAT_RGB24, 1000, std::max(1, pageH * static_cast<int>(items_.size())));
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        for (size_t k = 0; k < items_.size(); ++k) {
            const Item& it = items_[k];
            cairo_save(cr);
            cairo_translate(cr, 0, static_cast<double>(pageH) * static_cast<double>(k));
            cairo_scale(cr, scale, scale);
            cairo_set_line_width(cr, 2 / scale);
            cairo_set_source_rgb(cr, 0, 0, 0);
            for (const auto& s : it.strokes)
                path(cr, s, false);
            const double colours[3][3] = {{0.1, 0.3, 0.9}, {0.9, 0.5, 0.1}, {0.1, 0.6, 0.2}};
            for (const auto& [rect, c] : it.boxes) {
                cairo_set_source_rgb(cr, colours[c][0], colours[c][1], colours[c][2]);
                cairo_rectangle(cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
                cairo_stroke(cr);
            }
            cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
            for (const auto& v : it.shapes)
                path(cr, v, true);
            cairo_restore(cr);
        }
        const bool ok = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        return ok;
    }

  private:
    struct Item {
        std::vector<std::vector<point_type>> strokes;
        std::vector<std::pair<AnalysisRect, int>> boxes;
        std::vector<std::vector<point_type>> shapes;
    };
    static void path(cairo_t* cr, const std::vector<point_type>& s, bool marks) {
        if (s.empty()) return;
        cairo_move_to(cr, s[0].x, s[0].y);
        for (point_type p : s)
            cairo_line_to(cr, p.x, p.y);
        cairo_stroke(cr);
        if (marks)
            for (point_type p : s) {
                cairo_arc(cr, p.x, p.y, 12, 0, 6.2832);
                cairo_fill(cr);
            }
    }
    std::vector<Item> items_;
};

}  // namespace

int runAnalyze(const Args& args, std::istream& in, std::ostream& out, std::ostream& err) {
    long mode = -1;
    std::string data, png;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i + 1 >= args.size()) return usageError(err, args[i] + " needs a value");
        const std::string& a = args[i];
        const std::string v = args[++i];
        if (a == "--mode") {
            char* end = nullptr;
            mode = std::strtol(v.c_str(), &end, 0);
            if (*end != 0 || mode < 0 || mode > 0xFF) mode = -2;
        } else if (a == "--data") {
            data = v;
        } else if (a == "--png") {
            png = v;
        } else {
            return usageError(err, "unknown option " + a);
        }
    }
    if (mode < 0)
        return usageError(err,
                          "analyze needs --mode N (1 text lines, 2 tables, 4 shapes, 0xF0 a shape kind)");
    std::unique_ptr<KernelSession> session;
    if (!data.empty()) {
        SessionOptions o;
        o.data = data;
        session = std::make_unique<KernelSession>(o);
        if (!session->ok()) {
            err << "hwr: " << session->error() << "\n";
            return 1;
        }
    }
    Drawing drawing;
    int code = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::vector<point_type> points;
        std::string error;
        if (!parseInkLine(line, &points, &error)) {
            reportLineError(out, err, "ink line rejected: " + error);
            return 2;
        }
        Page page(points);
        AnalysisResult result{};
        std::vector<unsigned long> progress;
        g_progress = &progress;
        const uint16_t status = QZHWRDocAnalysis(session ? session->handle() : nullptr, &page.ink,
                                                 static_cast<uint32_t>(mode), &result, recordProgress);
        g_progress = nullptr;
        out << resultJson(page, result, status, progress).dump() << "\n";
        if (status != 0) code = 1;
        if (!png.empty()) drawing.add(page, result);
        QZHWRFreeAnalysisResult(&result);
    }
    if (!png.empty() && !drawing.write(png)) {
        err << "hwr: cannot write " << png << "\n";
        return 1;
    }
    return code;
}

}  // namespace hwrtool

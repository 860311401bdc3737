// hwr struct: the structure recogniser on one character an ink line, and its model tables' sizes.
#include <structrecog/struct_models.h>
#include <structrecog/struct_recog.h>

#include <cstdio>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "commands.h"
#include "hwrtool/ink_json.h"

namespace hwrtool {

namespace {

namespace sr = hwr::structure;

void printTables(std::ostream& out) {
    static const char* kNames[sr::kStructClasses] = {"upper", "lower", "digits", "symbols"};
    for (int c = 0; c < sr::kStructClasses; ++c) {
        const sr::StructClass& cls = sr::cursive_classes[c];
        nlohmann::json sizes = nlohmann::json::array();
        for (int n = 1; n <= cls.maxStrokes; ++n)
            sizes.push_back(cls.lists[n].count);
        out << nlohmann::json{{"class", kNames[c]}, {"lists", sizes}}.dump() << "\n";
    }
    const sr::StructModels& m = *sr::cursive_classes[0].models;
    const int t = 9;
    if (t >= m.strokeCount) return;
    const int at = m.strokeIndex[t];
    const int count = m.stroke[at] >> 8;
    nlohmann::json segs = nlohmann::json::array();
    for (int j = 0; j < count; ++j) {
        const uint8_t* s = m.seg + m.segOffset[m.stroke[at + 1 + j]];
        segs.push_back(std::vector<int>(s, s + 6 + 2 * s[0]));
    }
    const uint8_t* st = m.stk + 4 * t;
    out << nlohmann::json{{"stroke_model", t},
                          {"skip_mask", m.stroke[at] & 0xFF},
                          {"segment_models", segs},
                          {"statistics", {st[0], st[1], st[2], st[3]}}}
               .dump()
        << "\n";
}

std::string hex(uint16_t code) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%04X", code);
    return buf;
}

}  // namespace

int runStruct(const Args& args, std::istream& in, std::ostream& out, std::ostream& err) {
    int type = 6, shape = 1;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        try {
            if (a == "--tables") {
                printTables(out);
                return 0;
            } else if (a == "--type" && i + 1 < args.size()) {
                type = std::stoi(args[++i], nullptr, 0);
            } else if (a == "--shape" && i + 1 < args.size()) {
                shape = std::stoi(args[++i]);
                if (shape != 0 && shape != 1) throw std::invalid_argument("shape");
            } else {
                return usageError(err, "struct takes [--type N] [--shape 0|1] [--tables], not " + a);
            }
        } catch (const std::exception&) {
            return usageError(err, "bad value for " + a);
        }
    }
    if (type < 0 || type > 0xFFFF) {
        return usageError(err, "bad value for --type");
    }
    sr::install_recognition_struct();
    int status = 0;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<point_type> points;
        bool empty = line.find_first_not_of(" \t\r") == std::string::npos;
        if (!empty) {
            std::string why;
            if (!parseInkLine(line, &points, &why)) {
                // An ink line without strokes is an empty character, not an error.
                const auto j = nlohmann::json::parse(line, nullptr, false);
                if (j.is_object() && j.contains("strokes") && j["strokes"].is_array() &&
                    j["strokes"].empty()) {
                    empty = true;
                } else {
                    reportLineError(out, err, "ink line rejected: " + why);
                    status = 1;
                    continue;
                }
            }
        }
        if (empty) points = {{-2, -2}};
        const sr::StructResult* r = sr::sub_struct(static_cast<sr::StructRecogType>(type),
                                                   static_cast<int16_t>(shape), points.data());
        nlohmann::json codes = nlohmann::json::array(), costs = nlohmann::json::array();
        for (int i = 0; i < r->count; ++i) {
            codes.push_back(hex(r->codes[i]));
            if (i < 6) costs.push_back(r->costs[i]);
        }
        out << nlohmann::json{{"count", r->count}, {"codes", codes}, {"costs", costs}}.dump() << "\n";
    }
    return status;
}

}  // namespace hwrtool

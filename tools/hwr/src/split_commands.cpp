// hwr split and hwr reorder: one ink line cut into two characters (printed as hwr line prints its
// characters), and the ink given back by lines (the reordered ink as an ink line and each line's box, or
// with --index each line's box and stroke indexes).
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>

#include "commands.h"
#include "hwrtool/ink_json.h"
#include "kernel_session.h"
#include "page_result_json.h"

namespace hwrtool {
namespace {

constexpr int kSplitResultWords = HWR_RESULT_WORDS;

nlohmann::json boxOf(const int16_t* r) {
    return nlohmann::json::array({r[0], r[1], r[2], r[3]});
}

// The strokes of a page-format point list as an ink line.
nlohmann::json inkOf(const point_type* points) {
    nlohmann::json strokes = nlohmann::json::array(), stroke = nlohmann::json::array();
    for (const point_type* q = points;; ++q) {
        if (q->x == -1 || (q->x == -2 && q->y == -2)) {
            if (!stroke.empty()) strokes.push_back(stroke);
            stroke = nlohmann::json::array();
            if (q->x == -2 || q->y == 0) break;
            continue;
        }
        stroke.push_back(nlohmann::json::array({q->x, q->y}));
    }
    return nlohmann::json{{"strokes", strokes}};
}

bool takeFlag(Args& args, const std::string& flag) {
    for (auto it = args.begin(); it != args.end(); ++it)
        if (*it == flag) {
            args.erase(it);
            return true;
        }
    return false;
}

}  // namespace

int runSplit(const Args& given, std::istream& in, std::ostream& out, std::ostream& err) {
    SessionOptions o;
    std::string error;
    if (!parseSessionOptions(given, &o, &error)) {
        return usageError(err, error);
    }
    KernelSession session(o);
    if (!session.ok()) {
        err << "hwr: " << session.error() << "\n";
        return 1;
    }
    std::vector<int16_t> result(kSplitResultWords, 0);
    const int status = forEachInkLine(in, out, err, [&](std::vector<point_type>& points) {
        if (uint16_t s =
                QZHWRSplitChar(session.handle(), 1, points.data(), result.data(), kSplitResultWords, 5)) {
            out << nlohmann::json{{"status", s}}.dump() << "\n";
            return false;
        }
        const PageText t = readPageResult(session.handle(), result.data(), kSplitResultWords);
        out << nlohmann::json{{"text", t.text}}.dump() << "\n";
        for (const nlohmann::json& ln : t.lines)
            for (const auto& c : ln["chars"])
                out << c.dump() << "\n";
        return true;
    });
    return finishSession(session, status, err);
}

int runReorder(const Args& given, std::istream& in, std::ostream& out, std::ostream& err) {
    Args args = given;
    const bool index = takeFlag(args, "--index");
    SessionOptions o;
    std::string error;
    if (!parseSessionOptions(args, &o, &error)) {
        return usageError(err, error);
    }
    KernelSession session(o);
    if (!session.ok()) {
        err << "hwr: " << session.error() << "\n";
        return 1;
    }
    const int status = forEachInkLine(in, out, err, [&](std::vector<point_type>& points) {
        if (index) {
            std::vector<int16_t> words(kSplitResultWords, 0);
            if (uint16_t s = QZHWRReOrderInkIndex(session.handle(), 1, points.data(), words.data(),
                                                  kSplitResultWords)) {
                reportLineError(out, err, "reordering failed with status " + std::to_string(s));
                return false;
            }
            int at = 1;
            for (int l = 0; l < words[0]; ++l) {
                const int n = words[at + 4];
                nlohmann::json strokes = nlohmann::json::array();
                for (int k = 0; k < n; ++k)
                    strokes.push_back(words[at + 5 + k]);
                out << nlohmann::json{{"box", boxOf(words.data() + at)}, {"strokes", strokes}}.dump() << "\n";
                at += 5 + n;
            }
            return true;
        }
        std::vector<point_type> ink(points.size() + 2, point_type{-2, -2});
        std::vector<int32_t> table(kSplitResultWords / 2, 0);
        if (uint16_t s = QZHWRReOrderInk(session.handle(), 0, points.data(), ink.data(), table.data(),
                                         kSplitResultWords)) {
            reportLineError(out, err, "reordering failed with status " + std::to_string(s));
            return false;
        }
        out << inkOf(ink.data()).dump() << "\n";
        for (int l = 0; l < table[0]; ++l)
            out << nlohmann::json{{"box", boxOf(reinterpret_cast<const int16_t*>(&table[1 + 3 * l + 1]))}}
                       .dump()
                << "\n";
        return true;
    });
    return finishSession(session, status, err);
}

}  // namespace hwrtool

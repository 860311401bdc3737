// hwr line and hwr page: a whole line or page of ink per input line, recognised through the page entry
// with per-character stroke indexes; the text first, then each line (page) and character.
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>

#include "commands.h"
#include "hwrtool/ink_json.h"
#include "kernel_session.h"
#include "page_result_json.h"

namespace hwrtool {
namespace {

constexpr int kWords = HWR_RESULT_WORDS;
constexpr uint32_t kOneLine = 0x80000;

int runPageEntry(bool page, const Args& args, std::istream& in, std::ostream& out, std::ostream& err) {
    SessionOptions o;
    std::string error;
    if (!parseSessionOptions(args, &o, &error)) return usageError(err, error);
    KernelSession session(o);
    if (!session.ok()) {
        err << "hwr: " << session.error() << "\n";
        return 1;
    }
    const LineTraceScope trace(session.handle(), err, o.trace);
    std::vector<int16_t> result(kWords, 0);
    // The kernel reads the lines of a type with letters but without Chinese or general characters word by
    // word; the type is the handle's, whether --type gave it or the data file's supported types did.
    uint32_t type = 0;
    const bool englishWords = QZHWRGetType(session.handle(), &type) == 0 &&
                              (type & (HWR_TYPE_CHINESE | HWR_TYPE_GENERAL)) == 0 &&
                              (type & (HWR_TYPE_LOWER | HWR_TYPE_UPPER)) != 0;
    const int status = forEachInkLine(in, out, err, [&](std::vector<point_type>& points) {
        const uint32_t mode = page ? 1 : 1 | kOneLine;
        if (uint16_t s =
                QZHWRProcessPageSRF(session.handle(), mode, points.data(), result.data(), kWords, 5)) {
            reportLineError(out, err, "recognition failed with status " + std::to_string(s));
            return false;
        }
        const PageText t = readPageResult(session.handle(), result.data(), kWords, englishWords);
        out << nlohmann::json{{"text", t.text}}.dump() << "\n";
        for (size_t l = 0; l < t.lines.size(); ++l) {
            const nlohmann::json& ln = t.lines[l];
            if (page)
                out << nlohmann::json{{"line", l}, {"text", ln["text"]}, {"box", ln["box"]}}.dump() << "\n";
            for (const auto& c : ln["chars"])
                out << c.dump() << "\n";
        }
        return true;
    });
    return finishSession(session, status, err);
}

}  // namespace

int runLine(const Args& args, std::istream& in, std::ostream& out, std::ostream& err) {
    return runPageEntry(false, args, in, out, err);
}

int runPage(const Args& args, std::istream& in, std::ostream& out, std::ostream& err) {
    return runPageEntry(true, args, in, out, err);
}

}  // namespace hwrtool

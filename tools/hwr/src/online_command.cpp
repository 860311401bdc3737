// hwr online: the strokes of each ink line are handed over one at a time, as a writer adds them, through
// the on-line-time entry points: each answer of QZHWRIsRecogInk, each recognition it asks for, and the
// final reading when writing ends.
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>

#include "commands.h"
#include "hwrtool/ink_json.h"
#include "kernel_session.h"
#include "page_result_json.h"

namespace hwrtool {
namespace {

constexpr int kOnlineResultWords = HWR_RESULT_WORDS;
// The zero slots after a list's last stroke end.
constexpr size_t kOnlineSpareSlots = 8;

nlohmann::json reading(HWRData* h, const std::vector<int16_t>& buffer) {
    const PageText t = readPageResult(h, buffer.data(), kOnlineResultWords);
    nlohmann::json chars = nlohmann::json::array();
    for (const auto& l : t.lines)
        for (const auto& c : l["chars"])
            chars.push_back(c);
    return {{"text", t.text}, {"chars", chars}};
}

}  // namespace

int runOnline(const Args& args, std::istream& in, std::ostream& out, std::ostream& err) {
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
    const LineTraceScope trace(session.handle(), err, o.trace);
    HWRData* h = session.handle();
    std::vector<int16_t> buffer(kOnlineResultWords, 0);
    const int status = forEachInkLine(in, out, err, [&](std::vector<point_type>& points) {
        // The writer's list as the class surface builds it: every stroke so far ended by (-1, -1).
        std::vector<size_t> ends;
        for (size_t i = 0; i < points.size(); ++i)
            if (points[i].x == -1) ends.push_back(i + 1);
        // The on-line calls hold a line of so many strokes and points and read no further: a longer line is
        // refused before any stroke is handed over, as the page roads refuse a page too large for them.
        if (ends.size() > HWR_ONLINE_MAX_STROKES || points.size() > HWR_ONLINE_POINT_SLOTS) {
            reportLineError(out, err,
                            "recognition failed with status " + std::to_string(HWR_ERR_FAILED) + ": " +
                                std::to_string(ends.size()) + " strokes in " + std::to_string(points.size()) +
                                " point slots, more than the " + std::to_string(HWR_ONLINE_MAX_STROKES) +
                                " strokes and " + std::to_string(HWR_ONLINE_POINT_SLOTS) +
                                " slots the on-line recognition holds");
            return false;
        }
        QZHWRFinalProcessOnLineTimeR(h);
        int lastRecognised = -1;
        // The strokes so far, then the zero slots that close the list; each stroke is added to the last.
        std::vector<point_type> list;
        list.reserve(points.size() + kOnlineSpareSlots);
        for (size_t n = 1; n <= ends.size(); ++n) {
            list.resize(list.size() - (n > 1 ? kOnlineSpareSlots : 0));
            list.insert(list.end(), points.begin() + static_cast<long>(n > 1 ? ends[n - 2] : 0),
                        points.begin() + static_cast<long>(ends[n - 1]));
            list.resize(list.size() + kOnlineSpareSlots, point_type{0, 0});
            const int16_t last = static_cast<int16_t>(n - 1);
            const int16_t answer = QZHWRIsRecogInk(h, list.data(), last);
            out << nlohmann::json{{"stroke", last}, {"recognise", answer}}.dump() << "\n";
            if (answer != 1) continue;
            if (uint16_t s =
                    QZHWRProcessOnLineTimeR(h, 1, list.data(), last, buffer.data(), kOnlineResultWords, 5)) {
                out << nlohmann::json{{"stroke", last}, {"error", "status " + std::to_string(s)}}.dump()
                    << "\n";
                continue;
            }
            lastRecognised = last;
            out << nlohmann::json{{"stroke", last}, {"result", reading(h, buffer)}}.dump() << "\n";
        }
        const int16_t last = static_cast<int16_t>(ends.size() - 1);
        if (lastRecognised != last) {
            if (uint16_t s =
                    QZHWRProcessOnLineTimeR(h, 1, list.data(), last, buffer.data(), kOnlineResultWords, 5)) {
                reportLineError(out, err, "recognition failed with status " + std::to_string(s));
                QZHWRFinalProcessOnLineTimeR(h);
                return false;
            }
        }
        out << nlohmann::json{{"final", reading(h, buffer)}}.dump() << "\n";
        QZHWRFinalProcessOnLineTimeR(h);
        return true;
    });
    return finishSession(session, status, err);
}

}  // namespace hwrtool

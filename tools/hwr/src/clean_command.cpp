// hwr clean: stray-point removal on each ink line; the ink comes out in the same form, with the number
// of strokes in which points moved.
#include <hwrkernel/hwr_api.h>

#include <cstdlib>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>

#include "commands.h"
#include "hwrtool/ink_json.h"

namespace hwrtool {

int runClean(const Args& args, std::istream& in, std::ostream& out, std::ostream& err) {
    int method = 1;
    for (size_t i = 0; i < args.size(); ++i) {
        char* end = nullptr;
        if (args[i] == "--method" && i + 1 < args.size()) {
            method = static_cast<int>(std::strtol(args[++i].c_str(), &end, 10));
            if (*end == 0) continue;
        }
        return usageError(err, "clean takes --method N (1 the default, 0 the older rules)");
    }
    return forEachInkLine(in, out, err, [&](std::vector<point_type>& points) {
        const int moved = QZHWRRemoveFlyPointM(points.data(), static_cast<int16_t>(method));
        nlohmann::json strokes = nlohmann::json::array(), stroke = nlohmann::json::array();
        for (const point_type& p : points) {
            if (p.x < 0) {
                if (!stroke.empty()) strokes.push_back(stroke);
                stroke = nlohmann::json::array();
                continue;
            }
            stroke.push_back({p.x, p.y});
        }
        out << nlohmann::json{{"strokes", strokes}, {"moved", moved}}.dump() << "\n";
        return true;
    });
}

}  // namespace hwrtool

// Reading a layout-5 page result buffer into text and JSON.
#include "page_result_json.h"

#include <vector>

#include "kernel_session.h"

namespace hwrtool {

PageText readPageResult(HWRData* h, const int16_t* b, int words, bool englishWords) {
    PageText t;
    t.lines = nlohmann::json::array();
    int r = 0;
    auto next = [&]() -> int { return r < words ? b[r++] : 0; };
    const int lines = next();
    for (int l = 0; l < lines && r < words; ++l) {
        next();  // kind
        const int left = next(), top = next(), right = next(), bottom = next();
        const int chars = next();
        nlohmann::json line{{"box", {left, top, right, bottom}}, {"chars", nlohmann::json::array()}};
        std::string lineText;
        for (int c = 0; c < chars && r < words; ++c) {
            const int cl = next(), ct = next(), cr = next(), cb = next();
            const int count = next();
            const int n = count & 0x7FFF;
            std::vector<uint16_t> codes;
            for (int i = 0; i < n; ++i) {
                codes.push_back(static_cast<uint16_t>(next()));
                next();  // aux
            }
            nlohmann::json candidates = nlohmann::json::array();
            if ((count & 0x8000) || englishWords) {
                candidates.push_back(utf8Of(h, codes.data(), n));  // one learnt string or word
            } else {
                for (uint16_t code : codes)
                    candidates.push_back(utf8Of(h, &code, 1));
            }
            nlohmann::json strokes = nlohmann::json::array();
            const int k = next();
            for (int i = 0; i < k; ++i)
                strokes.push_back(next());
            const std::string first = candidates.empty() ? "" : candidates[0].get<std::string>();
            if (englishWords && c > 0) lineText += " ";
            lineText += first;
            line["chars"].push_back({{"char", first},
                                     {"candidates", candidates},
                                     {"strokes", strokes},
                                     {"box", {cl, ct, cr, cb}}});
        }
        line["text"] = lineText;
        if (l > 0) t.text += "\n";
        t.text += lineText;
        t.lines.push_back(line);
    }
    return t;
}

}  // namespace hwrtool

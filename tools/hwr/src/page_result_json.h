// A page result of layout 5 (per character: box, candidates with aux words, strokes) read into JSON: the
// text, and per line its box and characters with their candidates, strokes and boxes.
#pragma once

#include <hwrkernel/hwr_types.h>

#include <nlohmann/json.hpp>
#include <string>

namespace hwrtool {

struct PageText {
    std::string text;  // the first reading of every character, lines separated by "\n"
    nlohmann::json
        lines;  // [{"box": [l, t, r, b], "text": ..., "chars": [{"char", "candidates", "strokes", "box"}]}]
};

// words: the buffer's capacity in 16-bit words; a buffer that runs out reads as far as it holds.
PageText read_page_result(HWRData* h, const int16_t* buffer, int words);

}  // namespace hwrtool

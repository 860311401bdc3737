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

// words: the buffer's capacity in 16-bit words; a buffer that runs out reads as far as it holds. With
// `englishWords` (the line road of a type without Chinese or general bits) every entry is a word whose
// candidate slots hold its letters: it reads as that word, the line's words apart by spaces.
PageText readPageResult(HWRData* h, const int16_t* buffer, int words, bool englishWords = false);

}  // namespace hwrtool

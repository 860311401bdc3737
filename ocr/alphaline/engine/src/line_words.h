// The words of a line whose glyphs carry codes, as the suggestion and post-correction passes read them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "alphaline/post_correction.h"
#include "alphaline/records.h"

namespace alphaline::words {

constexpr int kWordLimit = 253;

inline std::uint16_t codeOf(const ComponentRecord* g) {
    return g->space ? 32 : g->candidates[0];
}

struct Word {
    std::vector<ComponentRecord*> glyphs;
    std::string text;
    bool endsAtHyphen = false;  // the break that ended it was a hyphen
    bool endsLine = false;      // the line's last glyph ended it
    bool first = false;         // no break character precedes it
};

// The line's words as the suggestion pass reads them; in the alphanumeric build only a space entry and
// " ,.:;?" end a word.
inline std::vector<Word> collectWords(ComponentRecord* group, bool alphanumeric = false) {
    std::vector<Word> words;
    Word current;
    bool breakSeen = false;
    auto finish = [&](bool lineEnd, bool hyphen) {
        if (!current.glyphs.empty()) {
            current.endsLine = lineEnd;
            current.endsAtHyphen = hyphen;
            words.push_back(current);
        }
        current = Word{};
    };
    for (ComponentRecord* g = group->firstChild; g; g = g->next) {
        const std::uint16_t c = codeOf(g);
        std::uint16_t p = g->previous ? codeOf(g->previous) : 0, n = g->next ? codeOf(g->next) : 0;
        if (g->space) p = n = 32;
        const bool last = !g->next;
        const bool inWord = alphanumeric
                                ? !(c == 32 || c == ',' || c == '.' || c == ':' || c == ';' || c == '?')
                                : IsWordBreak(p, c, n) == 0 || (last && c == '-');
        if (inWord) {
            if (current.glyphs.empty()) current.first = !breakSeen;
            if (static_cast<int>(current.text.size()) < kWordLimit) {
                current.glyphs.push_back(g);
                current.text += static_cast<char>(c & 0xFF);
            }
            if (last) finish(true, false);
        } else {
            finish(false, c == '-');
            breakSeen = true;
        }
    }
    return words;
}

}  // namespace alphaline::words

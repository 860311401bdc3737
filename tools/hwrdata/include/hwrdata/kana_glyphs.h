// Kana from the Hershey Japanese font (japanese.jhf), whose glyphs carry no code points: hiragana and
// katakana stand in the order of the fifty-sound table (with the repeated i, u and e of the ya and wa rows),
// each followed by its voiced and semi-voiced forms. The small kana, the voiced u and the long-vowel mark
// are derived from those.
#pragma once

#include <string>
#include <vector>

#include "hwrdata/hershey.h"
#include "hwrdata/source_char.h"

namespace hwrdata {

// Usual stroke count of a kana (hiragana U+3041..U+3096, katakana U+30A1..U+30FC); 0 for other codes.
int kanaStrokeCount(char32_t code);

// Builds every kana of the font in writing order and direction. `warnings` receives one line per glyph
// whose cleaned strokes do not come to the usual count.
std::vector<SourceChar> buildKana(const std::vector<HersheyGlyph>& font, std::vector<std::string>* warnings);

// The Japanese full stop and comma of the same font (U+3002, U+3001).
std::vector<SourceChar> buildJapanesePunctuation(const std::vector<HersheyGlyph>& font);

}  // namespace hwrdata

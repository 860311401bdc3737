// Reader of KanjiVG's stroke files (the @madcat/kanjivg npm package): dist/main/<5-digit hex code>.svg, one
// <path> a stroke in writing order and direction, in a 109-unit frame with y growing downwards. The package
// holds the kana, digits, Latin letters, a few symbols and Japanese kanji forms.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hwrdata/source_char.h"

namespace hwrdata {

// Where the package is installed: $HWR_KANJIVG_DIR, else the folder found at build time.
std::string defaultKanjivgDirectory();

// The points of one SVG path of M, C, S and L commands (absolute and relative), every curve flattened into
// a few points, in the path's own units. nullopt and `error` for a command outside those or a number
// missing.
std::optional<Stroke> parseSvgPath(std::string_view d, std::string* error);

// The strokes of one file, scaled into the source box. nullopt and `error` when it has no stroke path or
// a path does not parse.
std::optional<Strokes> parseKanjivgSvg(std::string_view svg, std::string* error);

class KanjivgSource {
  public:
    // Lists the characters of dist/main under `dir`; nullopt and `error` when it holds none.
    static std::optional<KanjivgSource> open(const std::string& dir, std::string* error);

    // Code points with a file, ascending.
    const std::vector<char32_t>& characters() const { return characters_; }
    // The character's strokes, form "kanjivg"; nullopt and `error` when its file is missing or malformed.
    std::optional<SourceChar> load(char32_t cp, Script script, std::string* error) const;

  private:
    std::string dir_;
    std::vector<char32_t> characters_;
};

// Whether a code point is a CJK ideograph (the kanji the data file leaves to its other source).
bool isKanjivgKanji(char32_t cp);

}  // namespace hwrdata

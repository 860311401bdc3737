// All stroke sources of the builder together: the CJK medians, the Hershey kana, Latin letters, digits and
// symbols, KanjiVG's kana, letters, digits and symbols with the variant forms built from them, and the
// builder's own gestures.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hwrdata/source_char.h"

namespace hwrdata {

struct SourceOptions {
    std::string hanziDir;    // hanzi-writer-data package folder
    std::string hersheyDir;  // Hershey .jhf fonts
    // When not empty, only these CJK characters are read (a reduced build); the other scripts are always
    // read in full.
    std::vector<char32_t> hanziSubset;
    // Off: no CJK characters at all (the Korean file's alphanumerics need none).
    bool hanzi = true;
    // KanjiVG package folder; its kana, letters, digits and symbols join the forms of the other sources
    // (its kanji never do: they are the cross-source check). Off: no KanjiVG forms and no variants of them.
    std::string kanjivgDir;
    bool kanjivg = true;
};

SourceOptions defaultSourceOptions();

struct SourceSet {
    std::vector<SourceChar> chars;  // every form of every character
    std::vector<std::string> warnings;
};

// Reads every source; a source that cannot be read at all is an error (nullopt and `error`), a glyph that
// does not clean up as expected is a warning.
std::optional<SourceSet> loadSources(const SourceOptions& options, std::string* error);

// KanjiVG's kanji that `wanted` accepts, in code order: the held-out check set of another hand.
std::optional<std::vector<SourceChar>> loadKanjivgKanji(const std::string& kanjivgDir,
                                                        const std::function<bool(char32_t)>& wanted,
                                                        std::string* error);

}  // namespace hwrdata

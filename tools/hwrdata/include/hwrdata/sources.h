// All stroke sources of the builder together: the CJK medians, KanjiVG's forms of the Japanese kanji the
// medians lack, the Hershey kana, Latin letters, digits and symbols, KanjiVG's kana, letters, digits and
// symbols with the variant forms built from them, real writers' letters, digits and symbols, and the
// builder's own gestures.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hwrdata/real_ink.h"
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
    // KanjiVG package folder; its kana, letters, digits and symbols join the forms of the other sources, and
    // its kanji stand for the Japanese kanji below that the CJK medians lack. Off: no KanjiVG forms and no
    // variants of them.
    std::string kanjivgDir;
    bool kanjivg = true;
    // The Japanese kanji the data must write (kanji_coverage.h: japaneseKanji); none when empty. With a
    // hanziSubset, only those in the subset.
    std::vector<char32_t> japaneseKanji;
    // Real handwriting (real_ink.h) whose letters, digits and symbols join the forms, from the writers the
    // filter takes; none when the path is empty.
    std::string realInk;
    WriterFilter realInkWriters;
};

SourceOptions defaultSourceOptions();

struct SourceSet {
    std::vector<SourceChar> chars;  // every form of every character
    std::vector<std::string> warnings;
};

// Reads every source; a source that cannot be read at all is an error (nullopt and `error`), a glyph that
// does not clean up as expected is a warning.
std::optional<SourceSet> loadSources(const SourceOptions& options, std::string* error);

// KanjiVG's kanji that `wanted` accepts, in code order: the check set of another hand (of the characters
// whose KanjiVG form the data file is not built from).
std::optional<std::vector<SourceChar>> loadKanjivgKanji(const std::string& kanjivgDir,
                                                        const std::function<bool(char32_t)>& wanted,
                                                        std::string* error);

}  // namespace hwrdata

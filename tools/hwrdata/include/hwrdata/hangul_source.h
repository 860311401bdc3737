// Hangul syllables as stroke-source characters: each syllable composed from the jamo stroke table into a
// font's measured layout, in the taught forms and in forms with the variant letters people write; and the
// jamo writers of held-out samples, who pick their own letter forms and their own blend of the layouts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hwrdata/augment.h"
#include "hwrdata/hangul_layout.h"
#include "hwrdata/source_char.h"
#include "hwrdata/sources.h"

namespace hwrdata {

// Forms of every syllable in `syllables`, all in the even blend of the layouts (the centre of the fonts'
// boxes, nearer to most hands than any one font): first the taught letters, then one form for each variant
// of each letter the syllable holds (the other letters taught), in turn over the letters, until
// `formsPerSyllable` forms are reached.
std::vector<SourceChar> buildHangulForms(const std::vector<char32_t>& syllables,
                                         const std::vector<HangulLayout>& layouts, int formsPerSyllable);

// One writer's way of writing a syllable: each letter in a form of its own choosing (the taught one half the
// time), in a blend of the layouts of the writer's own.
SourceChar writeHangulForm(char32_t syllable, const std::vector<HangulLayout>& layouts, Random& random);

// Everything a language-4 file is built from: the letters, digits, symbols and gestures of `options`'
// sources (no CJK characters, no kana) and the forms of the 2,350 KS X 1001 syllables in the measured
// layouts of the default Korean fonts. nullopt and `error` when a source or every font is missing.
std::optional<SourceSet> loadKoreanSources(SourceOptions options, int formsPerSyllable, std::string* error);

}  // namespace hwrdata

// Where the letters of a syllable stand: the boxes of the initial, the vowel (and of a mixed vowel's two
// parts) and the final, for every vowel with and without a final, measured from a Korean font. Each box is
// found by rendering the syllables that share the vowel: what stays when the initial (or the final) changes
// is the rest, and what changes is that letter; a box is the median of the syllables' boxes, in the source
// box (ink.h), taken in to the pen's centre line by half the font's stroke width.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "hwrdata/hangul_syllables.h"
#include "hwrdata/ink.h"
#include "hwrdata/jamo_table.h"

namespace hwrdata {

struct JamoBoxes {
    Box initial, vowel, final;
    // A mixed vowel's horizontal part (under the initial) and vertical part (beside it).
    Box vowelUnder, vowelBeside;
};

struct HangulLayout {
    std::string family;
    // [vowel][0 without a final, 1 with one]
    std::array<std::array<JamoBoxes, 2>, kVowels> boxes{};
    double strokeWidth = 0;  // source units
};

// The layout of a font family (fontconfig's exact match); nullopt and `error` when the family is missing
// or lacks the syllables. `pixels`: the rendering size.
std::optional<HangulLayout> measureHangulLayout(const std::string& family, std::string* error,
                                                int pixels = 64);

// The families measured by default: Debian Korean fonts in sans, serif and handwriting styles.
const std::vector<std::string>& defaultHangulFamilies();

// Every default family that is installed and measures cleanly, in the default order; nullopt and `error`
// when none does.
std::optional<std::vector<HangulLayout>> measureDefaultLayouts(std::string* error);

// Box by box mean of layouts weighted by `weights` (as many as layouts, summing to 1).
HangulLayout blendLayouts(const std::vector<HangulLayout>& layouts, const std::vector<double>& weights);

// The strokes of a syllable: each letter's recipe (with the chosen forms) drawn into its box; nullopt for a
// code that is not a Hangul syllable.
std::optional<Strokes> composeSyllable(char32_t syllable, const HangulLayout& layout,
                                       const JamoChoice& choice = {});

}  // namespace hwrdata

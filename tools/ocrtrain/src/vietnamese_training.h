// The Vietnamese build's training: pages of the hunspell list's syllables (in NFC) in their three casings
// with punctuation, numbers and strings of every class's character, drawn in the DejaVu, Liberation and
// FreeFont faces, cut into glyphs by the build's own first steps and labelled by the glyph box each covers,
// its marks included. One set: 230 classes, 1,339 prototypes at shift 7.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "alpha_samples.h"
#include "script_builds.h"

namespace ocrtrain {

std::vector<ScriptSet> VietnameseSets();
// Seventeen faces with the Vietnamese letters across the style families, with the scan variants (the full
// run), or DejaVu Sans and Liberation Serif (the reduced one). Noto Serif and FreeFont are never drawn.
bool VietnameseConfigNamed(const std::string& name, AlphaConfig* config);
bool CollectVietnameseSamples(const AlphaConfig& config, int threads, ScriptSamples* samples,
                              std::string* error);

// Class k draws the build's code of class k; the words are the list's entries of 2 to 14 characters, in
// NFC, whose every character is one of the classes'.
bool VietnameseAlphabet(SampleAlphabet* alphabet, std::string* error);

}  // namespace ocrtrain

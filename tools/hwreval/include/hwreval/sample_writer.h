// Held-out evaluation samples: the source characters written by synthetic writers that the data builder
// never used (their own seed and distortion settings), one ink JSON line each with the expected character.
// They share the builder's stroke sources, so they measure the recognition pipeline, not real handwriting.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hwrdata/augment.h"
#include "hwrdata/char_metadata.h"
#include "hwrdata/source_char.h"

namespace hwreval {

// The sets the evaluation reports: GB 2312 level 1 ("simplified"), Big5 level 1 ("traditional"), kana,
// Latin letters and digits, and KanjiVG's kanji that the data's character set holds ("kanjivg": another
// hand's Japanese forms, which the data file is not built from); and kana, letters and digits of the hand
// forms ("hand-kana", "hand-latin", "hand-digits", hand_forms.h), drawn for evaluation only; and the KS X
// 1001 Hangul syllables in the held-out jamo writers' forms ("korean", korean_samples.h).
enum class SampleSet {
    Simplified,
    Traditional,
    Kana,
    Latin,
    Digits,
    Kanjivg,
    HandKana,
    HandLatin,
    HandDigits,
    Korean
};

const char* setName(SampleSet set);
std::optional<SampleSet> setFromName(const std::string& name);
// Whether the set's samples are written from the hand forms, which share nothing with the data's sources.
bool isHandSet(SampleSet set);
// Whether a source character of the builder belongs to the set (never for a hand set or the Korean one).
bool inSet(SampleSet set, const hwrdata::SourceChar& c, const hwrdata::CharMetadata& meta);

// The writers of the held-out samples: somewhat wider ranges than the builder's.
hwrdata::Distortion heldOutDistortion();

struct SampleSettings {
    uint64_t seed = 0x48454C444F5554ull;  // held out
    int perCharacter = 1;
    hwrdata::Distortion distortion = heldOutDistortion();
    hwrdata::WritingArea area;
};

struct Sample {
    hwrdata::IntInk ink;
    char32_t expected = 0;
    hwrdata::Script script = hwrdata::Script::Symbol;
    bool operator==(const Sample&) const = default;
};

// `perCharacter` samples of every character of `chars` (all forms of a character share them in turn), in
// the order the characters first appear.
std::vector<Sample> writeSamples(const std::vector<hwrdata::SourceChar>& chars,
                                 const SampleSettings& settings);

// {"strokes": [...], "expected": "字", "script": "hanzi"}
std::string sampleToJsonLine(const Sample& sample);

}  // namespace hwreval

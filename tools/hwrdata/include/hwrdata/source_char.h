// One way of writing one character, as a stroke source gives it: the strokes in writing order and
// direction, in the source box (see ink.h).
#pragma once

#include <cstdint>
#include <string>

#include "hwrdata/ink.h"

namespace hwrdata {

enum class Script : uint8_t {
    Hanzi,
    Hiragana,
    Katakana,
    LatinLower,
    LatinUpper,
    Digit,
    Symbol,
    Gesture,
    Hangul,
};

const char* scriptName(Script script);

struct SourceChar {
    char32_t code = 0;
    Script script = Script::Symbol;
    Strokes strokes;
    // Writing-sequence code of this way of writing the letter (the "seq_mapping" value); 0 for a plain form.
    uint16_t writingCode = 0;
    // Short name of the form, for listings ("" for the usual one).
    std::string form;
    // The stroke source it comes from, for listings ("hanzi-writer-data", "hershey", "kanjivg", "builder",
    // "jamo table").
    std::string source;
};

}  // namespace hwrdata

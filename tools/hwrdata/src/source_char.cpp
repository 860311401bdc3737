// Names of the scripts, as listings and the evaluation print them.
#include "hwrdata/source_char.h"

namespace hwrdata {

const char* scriptName(Script script) {
    switch (script) {
        case Script::Hanzi:
            return "hanzi";
        case Script::Hiragana:
            return "hiragana";
        case Script::Katakana:
            return "katakana";
        case Script::LatinLower:
            return "lower";
        case Script::LatinUpper:
            return "upper";
        case Script::Digit:
            return "digit";
        case Script::Symbol:
            return "symbol";
        case Script::Gesture:
            return "gesture";
        case Script::Hangul:
            return "hangul";
    }
    return "?";
}

}  // namespace hwrdata

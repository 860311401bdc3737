// What the Thai build's rules in the engine's passes share: class sets in the engine's form (one byte a
// single class) and the tests of a record's best reading by its code.
#pragma once

#include <cstdint>

#include "alphaline/records.h"
#include "alphaline_thai/thai_classes.h"

namespace alphaline::thai {

struct ClassBytes {
    std::uint8_t member[kMaxClasses] = {};
};

inline ClassBytes ClassSetOf(const char16_t* codes) {
    ClassBytes s;
    for (const char16_t* p = codes; *p; ++p)
        s.member[ThaiCodeToClass(*p)] = 1;
    return s;
}

// A record that is no space entry and whose best class is that of the code (one of the codes).
inline bool ReadsCode(const ComponentRecord* r, std::uint16_t code) {
    return r && !r->space && r->candidateCount > 0 && r->candidates[0] == ThaiCodeToClass(code);
}
inline bool ReadsAnyCode(const ComponentRecord* r, const char16_t* codes) {
    for (const char16_t* p = codes; *p; ++p)
        if (ReadsCode(r, *p)) return true;
    return false;
}

}  // namespace alphaline::thai

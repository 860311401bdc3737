// The small and capital forms of the UTF-16 units outside ASCII, in every script of the Basic Multilingual
// Plane (Latin Extended, Greek, Cyrillic, Armenian, Georgian, ...), from ICU's simple case mappings. The
// table is generated at build time (tools/ocrlangdata, ocrcasetables).
#pragma once

#include "langres/u16_string.h"

namespace langres {

struct CasePartner {
    U16 unit, small, capital;
};
// Sorted by unit; only units with another small or capital form.
extern const CasePartner kCasePartners[];
extern const int kCasePartnerCount;

// The unit's small form (itself when it has none, and for ASCII).
U16 U16SmallOf(U16 unit);
// The unit's capital form (itself when it has none, and for ASCII).
U16 U16CapitalOf(U16 unit);
// Whether a unit outside ASCII has a form of the other case.
bool U16HasCasePartner(U16 unit);

}  // namespace langres

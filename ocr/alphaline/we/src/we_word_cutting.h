// How the Western European passes on character codes read a line: a component's character (32 for a
// space record), its neighbours as `IsWordBreakChar` takes them, and a space record put before a component.
#pragma once

#include <cstdint>

#include "alphaline/components.h"
#include "alphaline/records.h"

namespace alphaline::we::cutting {

inline constexpr int kWordLimit = 253;

inline std::uint16_t charOf(const ComponentRecord* g) {
    return g->space || g->candidateCount == 0 ? 32 : static_cast<std::uint16_t>(g->candidates[0] & 0xFF);
}

// The previous and next characters of `g`: 0 where there is no component, 32 on both sides of a space.
inline void neighboursOf(const ComponentRecord* g, std::uint16_t* p, std::uint16_t* n) {
    if (g->space) {
        *p = *n = 32;
        return;
    }
    *p = g->previous ? charOf(g->previous) : 0;
    *n = g->next ? charOf(g->next) : 0;
}

// A space record between `right`'s previous component and `right`, spanning the columns between them and
// `right`'s rows, with its tag; false when the pool is full.
inline bool insertSpaceBefore(ComponentPool* pool, ComponentRecord* right, std::int16_t left) {
    ComponentRecord* s =
        AddComponent(pool, right->parent, right->previous, right,
                     Box{left, right->yMax, static_cast<std::int16_t>(right->xMin - 1), right->yMin});
    if (!s) return false;
    s->space = 1;
    s->label = right->label;
    return true;
}

}  // namespace alphaline::we::cutting

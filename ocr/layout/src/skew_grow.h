// Pieces shared by the two line growers of the skew path.
#pragma once

#include "skew_page.h"

namespace ocr::skew {

inline constexpr int kMaxCandidates = 31;

// A component's body: base row less top row.
inline int Body(const SkewComp* c) {
    return c->baseRow - c->topRow;
}
// Whether a line still holds components (joins leave lines empty).
inline bool HasComponents(const SkewLine* l) {
    return l != nullptr && l->firstChar != nullptr;
}
// Top rows of a reference r and an accepted candidate c whose base rows agree but whose top angle `at` is
// 11 degrees or more: the smaller one is brought to the other's body.
void AlignTopRows(SkewComp* r, SkewComp* c, int at, int smallLimit);

SkewLine* StartLine(SkewPage* page, SkewComp* comp);
void SeedReach(const SkewPage* page, const SkewComp* comp, int reachFactor, int* size, int* big, int* reach);
// The components in the window that belong to no other part of this line, at most 31, by list order.
int CollectCandidates(const SkewPage* page, GrowWindow window, const SkewLine* line, int big, int size,
                      bool heightOnly, SkewComp** out);
void MarkOwnerAccepted(SkewComp** candidates, std::int16_t* states, int from, int last, const SkewLine* owner,
                       std::int16_t state);
GrowWindow NextWindow(const SkewPage* page, const SkewComp* e, int reach, int size);
SkewComp* BuriedSeedReference(SkewLine* line, SkewComp* seed);
void RemoveEmptyLines(SkewPage* page);

}  // namespace ocr::skew

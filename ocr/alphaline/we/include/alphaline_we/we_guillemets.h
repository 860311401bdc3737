// Guillemets the classifier reads as two angle brackets: the build has no class for « or », so each of
// its two chevrons is read alone as < or >.
#pragma once

#include "alphaline/records.h"

namespace alphaline::we {

// Over the group node's components, on character codes: two neighbouring glyphs read "<<" (or ">>") that
// stand side by side, of about one height and close together, become one glyph « (or ») over both boxes.
void JoinGuillemetHalves(ComponentRecord* group, ComponentPool* pool);

}  // namespace alphaline::we

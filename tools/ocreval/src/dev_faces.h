// Faces for working on a script's readings without spending the held-out faces: each is a face some trainer
// draws or an installed face no list names, never a held-out face or one of its design. Figures taken on
// them say what to mend, not how well the pages of faces never seen read.
#pragma once

#include <vector>

#include "held_out_faces.h"

namespace ocreval {

// The dev faces of a script (Latin, Greek, Vietnamese, Chinese, Japanese and Korean have them); `shares` says
// which trainers draw each.
std::vector<HeldOutFace> DevFaces(FaceScript script);

}  // namespace ocreval

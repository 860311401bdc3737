// Operations of the skew path that the analysis does not run: component merging, nearest neighbours in
// four directions, the line coverage vote and the stacked-below test.
#pragma once

#include <cstdint>

#include "skew_page.h"

namespace ocr::skew {

enum NeighbourSide : int { kAbove = 0, kBelow = 1, kLeft = 2, kRight = 3 };

// A component's nearest neighbour on each side with its gap (999 for none).
struct CompNeighbours {
    SkewComp* comp[4] = {};
    std::int16_t gap[4] = {999, 999, 999, 999};
};

// 0 when `other` shares both ranges with comp or neither; else 1 after offering it to the set.
int UpdateNearest(const SkewComp* comp, SkewComp* other, CompNeighbours* n);
int FindCompNeighbours(SkewPage* page, SkewComp* comp, CompNeighbours* n, bool skipNew);
// a and b: the expected proportion of a merged piece (b x width against a x height, within 15 character
// heights); c: the size above which comp counts as big (longer side x 10); d: the largest merged extent
// (x 10). `head` is the caller's walk position, moved on when the piece it stands on is merged.
int MergeBrokenComponents(SkewComp* comp, SkewPage* page, int a, int b, int c, int d, SkewComp** head);
int TryMergeNeighbour(SkewComp* comp, int direction, CompNeighbours* n, bool big, SkewPage* page, int mode,
                      int a, int b, int d, SkewComp** head);
int MergeComponentGroup(SkewPage* page, SkewComp* comp, SkewComp** candidates, int n, SkewComp** head);
int MergeOverlapComponents(SkewPage* page, SkewComp* comp, SkewComp** head);
// 2 when fewer than a fifth of the lines are thinly covered, else 1; -2 without memory.
int LineCoverageVote(SkewPage* page);
int StackedBelow(const SkewBox& a, const SkewBox& b, const SkewBox* c, int size, int minTop);

}  // namespace ocr::skew

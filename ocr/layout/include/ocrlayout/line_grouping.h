// Grouping of the page's lines into text blocks and the projection profiles that the grouping and
// layout passes measure line heights, line gaps and character gaps with.
#pragma once

#include <cstdint>

#include "ocrcore/node_tree.h"

namespace ocr {

// A group's measures live in its candidate record: the mean line gap in the first code slot, the mean
// character gap in the second.
inline std::uint16_t GroupLineGap(const OcrNode* group) {
    return group->cand.codes[0];
}
inline std::uint16_t GroupCharGapValue(const OcrNode* group) {
    return group->cand.codes[1];
}

// The page's typical line size from the first group's lines: the mean of the sizes up to 1.5 times the
// mean of those up to 200; 0 when there is none.
int GroupLineSize(const OcrNode* firstGroup);
int GroupLines(OcrNodeList* tree, int sizeX, int sizeY);
int GroupGrowByLine(OcrNode* source, OcrNode* group, OcrNode** lastJoined, OcrNode* member, int limitVertical,
                    int limitHorizontal);
void GroupSetUp(OcrNode* group, std::uint16_t orient, std::uint32_t value32, std::uint16_t value16,
                bool compute);
int GroupLineMetrics(OcrNode* group);
int GroupCharGap(OcrNode* group);

// Profiles: extent + 2 cells along axis 0 (rows, bottom up) or axis 1 (columns, left to right).
int ProfileAlloc(const OcrNode* node, int axis, std::int32_t** buffer, int* length);
int ProfileAddChildren(const OcrNode* node, PackedRect origin, int axis, std::int32_t* profile, int length);
int ProfileAddGrandchildren(const OcrNode* group, int axis, std::int32_t* profile, int length);
// Every output is optional. Returns 0 without a profile, else 1.
int ProfileRuns(std::int32_t* profile, int length, int minimumRun, int* meanRun, int* longestRunEnd,
                bool longestLength, int* meanGap, int* largestGapPosition, int* largestGap);
int ProfileLongestRun(std::int32_t* profile, int length, int* first, int* last, int* runLength);

}  // namespace ocr

// The passes that refine the groups `GroupLines` made: joining fragments of one row, absorbing and
// merging groups, turning groups whose text direction was decided wrongly, splitting groups that hold two
// columns or a heading over columns, and pruning groups that do not look like text.
#pragma once

#include <cstdint>

#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"

namespace ocr {

void SortGroupsByArea(OcrNodeList* tree, bool ascending);
int JoinOneRowGroupLines(OcrNodeList* tree, int size);
int AbsorbGroups(OcrNodeList* tree, int size, OcrImage image);
int MergeNeighbourGroups(OcrNodeList* tree, int size, OcrImage image);
void MergeSameRowLines(OcrNodeList* tree, OcrNode* group);
int PruneGroups(OcrNodeList* tree, std::int16_t code, int size1, int size2, OcrImage image);
void TurnGroup(OcrNode* group, OcrImage image);
void MergeLinesByTopTurning(OcrNode* from, OcrNode* into, OcrImage image);
void MoveGroup(OcrNode* group, OcrNodeList* tree, OcrNode* before, OcrNode* after);

// Orientation and splitting.
int TurnByShape(OcrNodeList* tree, OcrImage image);
int TurnByProfile(OcrNodeList* tree, int size, OcrImage image);
int AbsorbLineGroups(OcrNodeList* tree, OcrNode* h, OcrNode* g, OcrImage image);
int SplitGroups(OcrNodeList* tree, int size);
int SplitGroupAtGap(OcrNodeList* tree, OcrNode* group, int s3);
int SplitOffSpanningLines(OcrNodeList* tree, OcrNode* group, int s3);
int SplitHeadingOverColumns(OcrNodeList* tree, OcrNode* group);
int SplitLinesAt(OcrNodeList* tree, OcrNode* group, OcrNode** part, int x, int gapLimit);
int SplitLineAt(OcrNodeList* tree, OcrNode** partA, OcrNode** partB, OcrNode* line, int cut, int axis);
int FindSideBySidePair(OcrNode* first, int s3, OcrNode** pairA, OcrNode** pairB, PackedRect* rect);
int MoveLineToPart(OcrNodeList* tree, OcrNode** part, OcrNode* line);
int GapLimitBySize(int gap, int s3);

}  // namespace ocr

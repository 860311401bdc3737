// The passes of CJK line finding over the document context's tree: page components, character size and
// direction, the line steps and the character cells.
#pragma once

#include <cstdint>

#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"
#include "ocrlayout/da_context.h"

namespace ocr::cjk {

// ---- page components (cjk_components.cpp) ----
int LabelPageComponents(DaContext* context, OcrImage image);
void FilterPageComponents(int width, int height, DaContext* context);
int DropThinNodes(DaContext* context);
int DropHugeComponents(DaContext* context, int a, int b);
int DropLargeAreaComponents(DaContext* context);
int JoinOverlappingComponents(DaContext* context);

// ---- character size and direction (cjk_direction.cpp) ----
int EstimateCharSize(DaContext* context, int* a, int* b, int* c, OcrImage image);
int SetNodeOrientation(DaContext* context, int direction);
int MajorityDirection(DaContext* context);
int ClassifyCharDirection(OcrNode* group, int w, int h, int a, int b, int c);
int ResolveCharDirection(OcrNode* group, int w, int h, int a, int b, int c);
void TurnVerticalCharacters(OcrImage image, DaContext* context, int orientation);
void TurnVerticalGroups(OcrImage image, DaContext* context, int orientation);

// ---- line steps (cjk_line_steps.cpp) ----
int GetLineSteps(DaContext* context, int direction, int a, int b, int c, OcrImage image);
int BuildLinesByChaining(DaContext* context);
int DropPageSpanningLines(DaContext* context, int w, int h);
int EstimateLineHeight(DaContext* context, OcrNode* group);
int FinalLineFilter(DaContext* context, OcrImage image);

// ---- character cells (cjk_cells.cpp) ----
int MergeCellsByProjection(DaContext* context);

// Lines and groups left without children go back to the pool.
void ReturnEmptyNodes(OcrNodeList* list);
bool HasGroup(const DaContext* context);

}  // namespace ocr::cjk

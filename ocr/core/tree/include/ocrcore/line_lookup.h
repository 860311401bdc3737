// Finding a line of an analysed tree by its running index.
#pragma once

#include <cstdint>

#include "ocrcore/node_tree.h"

namespace ocr {

// The index-th line of the tree, counting lines group by group from 0; null when there is none.
OcrNode* OcrFindLine(OcrNodeList* tree, std::uint32_t index);

}  // namespace ocr

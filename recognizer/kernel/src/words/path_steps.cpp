// The entry a DP step's window starts from: the step's own predecessor entry when its block spans the
// window, else one entry further back along the path.
#include "path_steps.h"

HWR_NAMESPACE_BEGIN

uint8_t GetBegNodePathIndex(const WordSegParam* param, const DPNode* cell, const PathStep* step,
                            int16_t length) {
    if (step->length == length) return step->fromEntry;
    const auto index = static_cast<int>(cell - param->dpMatrix);
    const int r = index / kSegColumns, j = index % kSegColumns;
    // The predecessor cell of an entry whose last block has step->length segments.
    const DPNode* pred = nullptr;
    if (step->length == 1 && j >= 1) pred = &param->dpMatrix[r * kSegColumns + j - 1];
    if (step->length > 1 && r >= 1 && j - step->length >= 0)
        pred = &param->dpMatrix[(r - 1) * kSegColumns + j - step->length];
    if (pred == nullptr || step->fromEntry >= pred->count) return kNoBeginEntry;
    return pred->entries[step->fromEntry].prevEntry;
}

HWR_NAMESPACE_END

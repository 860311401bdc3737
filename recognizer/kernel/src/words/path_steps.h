// A candidate extension of one DP cell over a word's blocks (built and consumed while the cell is
// computed), and the entry a step's three-segment window starts from (path_steps.cpp).
#pragma once

#include "word_records.h"

HWR_NAMESPACE_BEGIN

struct PathStep {
    int16_t prevStart, prevLength, start, length;
    uint16_t cost;
    uint8_t fromLength, fromEntry;
};

// GetBegNodePathIndex's answer when the step has no predecessor entry.
inline constexpr uint8_t kNoBeginEntry = 0xFF;

// For a step of `cell` (an element of param's DP matrix): the entry index in the cell before the step's
// window of `length` segments: the step's own fromEntry when its block is that long, else the prevEntry
// of the entry it extends, or kNoBeginEntry when that entry does not exist.
uint8_t GetBegNodePathIndex(const WordSegParam* param, const DPNode* cell, const PathStep* step,
                            int16_t length);

HWR_NAMESPACE_END

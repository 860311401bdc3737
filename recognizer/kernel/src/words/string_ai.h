// Word learning (string_ai.cpp): the adaptive-record calls it makes, which tests may replace.
#pragma once

#include "word_strings.h"

HWR_NAMESPACE_BEGIN

struct AdaptationCalls {
    uint16_t (*build)(HWRData*, uint16_t code, uint32_t mode, const point_type* points);
    uint16_t (*regress)(HWRData*);
    uint16_t (*enhance)(HWRData*, uint16_t code, int16_t index, const point_type* points);
    uint16_t (*reduce)(HWRData*, uint16_t code, int16_t index, const point_type* points);
    uint16_t (*buildMulti)(HWRData*, const uint16_t* codes, uint32_t mode, const point_type* points);
    uint16_t (*regressMulti)(HWRData*);
    void (*enhanceMulti)(HWRData*, const uint16_t* codes, int16_t index, const point_type* points);
    void (*reduceMulti)(HWRData*, const uint16_t* codes, int16_t index, const point_type* points);
};
// nullptr puts the kernel's own entry points back.
void SetAdaptationCalls(const AdaptationCalls* calls);

HWR_NAMESPACE_END

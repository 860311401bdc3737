// Entries of the line stage that the per-character stage calls: all ink as one line, or a page cut into
// lines first (region and beautified ink optional) (page_recognition.cpp).
#pragma once

#include "../engine_state.h"

HWR_NAMESPACE_BEGIN

int16_t SegmentOnLineTime(HWRData* handle, int mode, point_type* points, int, void*, int16_t* buffer,
                          int capacity, int resultType);
int16_t SegmentPage(HWRData* handle, int mode, point_type* points, const int32_t* region,
                    point_type* beautified, int16_t* buffer, int capacity, int resultType);

HWR_NAMESPACE_END

// Line and page segmentation are not built yet: segmenting fails, so the final processes report 254.
#include "internal.h"

HWR_NAMESPACE_BEGIN

int16_t SegmentOnLineTime(HWRData*, int, point_type*, int, void*, int16_t*, int, int) {
    return -1;
}
int16_t SegmentPage(HWRData*, int, point_type*, int, void*, int16_t*, int, int) {
    return -1;
}

HWR_NAMESPACE_END

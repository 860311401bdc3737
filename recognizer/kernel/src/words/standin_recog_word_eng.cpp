// The English word recogniser's one-word entry is not built yet: it reads no word.
#include "lines/segment.h"

HWR_NAMESPACE_BEGIN

int RecogWordEng(HWRData*, const point_type*, int, int16_t* out, int capacity) {
    if (out && capacity > 0) out[0] = 0;
    return -1;
}

HWR_NAMESPACE_END

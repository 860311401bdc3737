// The line passes of later work are not built yet: the post-processing passes and the confusable-stroke
// test leave the line as it is.
#include "lines/segment.h"

HWR_NAMESPACE_BEGIN

int PostProcess(LineParam&) {
    return 1;
}
int isConfuseCodeL(LineParam&, int, uint16_t) {
    return 0;
}

HWR_NAMESPACE_END

// Stray-point removal is not built yet: it changes no stroke.
#include "internal.h"

extern "C" int16_t HWR_EXPORT(QZHWRRemoveFlyPointM)(point_type*, int16_t) {
    return 0;
}

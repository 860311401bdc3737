// On-line-time recognition is not built yet: no ink is ever ready and recognising it fails; ending a run
// clears the segmentation memory as it will then.
#include "internal.h"

using namespace hwr::HWR_BUILD_NS;
using hwr::DataView;
using hwr::FeatureWork;

extern "C" int16_t HWR_EXPORT(QZHWRIsRecogInk)(HWRData* handle, const point_type* points, int16_t) {
    if (handle == nullptr) return HWR_ERR_NO_HANDLE;
    if (points == nullptr) return HWR_ERR_NO_INPUT;
    if (uint16_t s = handle_status(handle)) return static_cast<int16_t>(s);
    return 0;
}

extern "C" uint16_t HWR_EXPORT(QZHWRProcessOnLineTimeR)(HWRData* handle, int16_t, const point_type* points,
                                                        int16_t, int16_t* buffer, int32_t, int16_t) {
    if (handle == nullptr) return HWR_ERR_NO_HANDLE;
    if (points == nullptr) return HWR_ERR_NO_INPUT;
    if (buffer == nullptr) return HWR_ERR_NO_OUTPUT;
    if (uint16_t s = handle_status(handle)) return s;
    return HWR_ERR_FAILED;
}

extern "C" uint16_t HWR_EXPORT(QZHWRFinalProcessOnLineTimeR)(HWRData* handle) {
    if (uint16_t s = handle_status(handle)) return s;
    ResetSegment(handle);
    return HWR_OK;
}

// Stray-point removal is not built yet: it changes no stroke.
extern "C" int16_t HWR_EXPORT(QZHWRRemoveFlyPointM)(point_type*, int16_t) {
    return 0;
}

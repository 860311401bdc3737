// The multi-character AI entry points are not built yet. After the handle checks
// they answer as for a handle without those user files: nothing is built, counted or changed.
#include "setup/setup.h"

using namespace hwr::HWR_BUILD_NS;
using hwr::DataView;
using hwr::FeatureWork;

extern "C" {

uint16_t HWR_EXPORT(QZHWRBuildAIRecord_Multi)(HWRData* handle, const uint16_t*, uint32_t, const point_type*) {
    if (uint16_t s = handle_status(handle)) return s;
    return HWR_ERR_TYPE;
}
void HWR_EXPORT(QZHWREnhanceRecordEx_Multi)(HWRData*, const uint16_t*, int16_t, const point_type*) {}
void HWR_EXPORT(QZHWRReduceRecordEx_Multi)(HWRData*, const uint16_t*, int16_t, const point_type*) {}
uint16_t HWR_EXPORT(QZHWRDo_AI_Regress_Multi)(HWRData* handle) {
    if (uint16_t s = handle_status(handle)) return s;
    return handle->pInternalDict ? HWR_OK : HWR_ERR_NO_DATA;
}
uint16_t HWR_EXPORT(QZHWRRecognize_Multi)(HWRData* handle, point_type* points, uint16_t* out) {
    if (uint16_t s = handle_status(handle)) return s;
    if (points == nullptr) return HWR_ERR_NO_INPUT;
    if (out == nullptr) return HWR_ERR_NO_OUTPUT;
    out[0] = 0xFFFF;
    return HWR_OK;
}
uint16_t HWR_EXPORT(QZHWRRecognize_ShapeAI)(HWRData* handle, const uint8_t*, point_type* points,
                                            int16_t* out) {
    if (uint16_t s = handle_status(handle)) return s;
    if (points == nullptr) return HWR_ERR_NO_INPUT;
    if (out == nullptr) return HWR_ERR_NO_OUTPUT;
    out[0] = 0;
    return HWR_OK;
}

}  // extern "C"

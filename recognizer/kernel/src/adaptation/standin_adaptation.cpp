// The multi-character AI and learn-string entry points are not built yet. After the handle checks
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

uint16_t HWR_EXPORT(QZHWRBuildLearnRecord)(HWRData* handle, int16_t, const uint16_t* codes,
                                           const point_type* points) {
    if (uint16_t s = handle_status(handle)) return s;
    if (codes == nullptr) return HWR_ERR_NO_STRING;
    if (points == nullptr) return HWR_ERR_NO_INPUT;
    return HWR_ERR_LEARN_NOT_ADDED;
}
uint16_t HWR_EXPORT(QZHWRGetLearnRecordCount)(HWRData* handle, int16_t* count) {
    if (uint16_t s = handle_status(handle)) return s;
    if (count == nullptr) return HWR_ERR_NO_OUTPUT;
    *count = 0;
    return HWR_OK;
}
uint16_t HWR_EXPORT(QZHWRGetLearnRecord)(HWRData* handle, int16_t, HWRLearnRecord* out) {
    if (uint16_t s = handle_status(handle)) return s;
    if (out == nullptr) return HWR_ERR_NO_OUTPUT;
    out->codeCount = -1;
    return HWR_OK;
}
uint16_t HWR_EXPORT(QZHWRDeleteLearnRecord)(HWRData* handle, int16_t) {
    if (uint16_t s = handle_status(handle)) return s;
    return HWR_ERR_NO_LEARN_RECORD;
}
uint16_t HWR_EXPORT(QZHWRUpdateLearnStringInRecord)(HWRData* handle, int16_t, int16_t n,
                                                    const uint16_t* codes) {
    if (uint16_t s = handle_status(handle)) return s;
    if (codes == nullptr) return HWR_ERR_NO_STRING;
    if (n < 1 || n > HWR_MAX_SEQUENCE) return HWR_ERR_STRING_LENGTH;
    return HWR_ERR_NO_LEARN_RECORD;
}
uint16_t HWR_EXPORT(QZHWRConvertLearnFile)(HWRData* handle) {
    if (uint16_t s = handle_status(handle)) return s;
    return HWR_ERR_NOT_CONVERTED;
}

}  // extern "C"

// The recogniser kernel's C API, both builds: the plain build's entry points (QZHWRInit, ...) and the
// English build's twins (QZHWRInit_eng, ...). Each build has its own handle and work memory; both may
// install the same mapped data file. Callers serialise all kernel calls of the process.
#pragma once

#include "hwr_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define HWR_FN(name) name
#include "hwr_api_list.inc"
#undef HWR_FN

#define HWR_FN(name) name##_eng
#include "hwr_api_list.inc"
#undef HWR_FN

// The English word recogniser's sentence entry (English build only). out: 8,192 words.
uint16_t QZHWRRecogSentence_Eng(HWRData* handle, point_type* points, int16_t mode, int16_t* out);

#ifdef __cplusplus
}  // extern "C"
#endif

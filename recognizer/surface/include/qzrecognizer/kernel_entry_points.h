// The recogniser kernel as the class surface reaches it: a table of the entry points it calls, one table per
// kernel build. The real tables point at the linked kernel; tests put a fake kernel's table in their place.
// All kernel calls of a process run under kernelLock(), because the kernel keeps process-wide state.
#pragma once

#include <cstdint>
#include <mutex>

#include "hwrkernel/hwr_types.h"

namespace recognizer {

// Field names are the plain build's entry-point names; the English table holds the _eng twins.
struct KernelEntryPoints {
    std::int64_t (*QZHWRGetRamSize)();
    void* (*QZHWRBuildFileMapping)(const char* path, const char* name, const char* mode, void** mapHandle,
                                   std::uint32_t* length);
    std::uint16_t (*QZHWRReleaseFileMapping)(void* base, void* mapHandle, std::uint32_t length);
    std::uint16_t (*QZHWRInit)(HWRData* handle);
    std::uint16_t (*QZHWRSetCandidateNum)(HWRData* handle, std::uint32_t count);
    std::uint16_t (*QZHWRSetResolution)(HWRData* handle, std::uint32_t width, std::uint32_t height);
    std::uint16_t (*QZHWRSetShapeMode)(HWRData* handle, std::uint32_t mode);
    std::uint16_t (*QZHWRSetType)(HWRData* handle, std::uint32_t type);

    std::uint16_t (*QZHWRRecognize)(HWRData* handle, const point_type* points, std::int16_t* out);
    std::uint16_t (*QZHWRProcessStrokes)(HWRData* handle, const point_type* points);
    std::uint16_t (*QZHWRFinalProcess)(HWRData* handle, std::int16_t* result, tagStructBoundBox* boxes);
    std::uint16_t (*QZHWRSplitRecognition)(HWRData* handle, const point_type* points, std::int16_t* out,
                                           tagStructBoundBox* boxes);
    std::int16_t (*QZHWRIsRecogInk)(HWRData* handle, const point_type* points, std::int16_t lastStroke);
    std::uint16_t (*QZHWRProcessOnLineTimeR)(HWRData* handle, std::int16_t mode, const point_type* points,
                                             std::int16_t lastStroke, std::int16_t* buffer,
                                             std::int32_t capacity, std::int16_t resultType);
    std::uint16_t (*QZHWRFinalProcessOnLineTimeR)(HWRData* handle);
    std::int16_t (*QZHWRRemoveFlyPointM)(point_type* points, std::int16_t method);
    // English build only; the plain table's entry always fails.
    std::uint16_t (*QZHWRRecogSentence_Eng)(HWRData* handle, point_type* points, std::int16_t mode,
                                            std::int16_t* out);

    std::uint16_t (*QZHWRConvertUTF16_2_UTF32)(HWRData* handle, const std::uint16_t* codes,
                                               std::uint32_t* out, std::int32_t n);
    std::uint16_t (*QZHWRConvertUTF32_2_UTF16)(HWRData* handle, const std::uint32_t* codePoints,
                                               std::uint16_t* out, std::int32_t n);

    std::uint16_t (*QZHWRBuildAIRecord)(HWRData* handle, std::uint16_t code, std::uint32_t mode,
                                        const point_type* points);
    std::uint16_t (*QZHWREnhanceRecord)(HWRData* handle, std::int16_t index);
    std::uint16_t (*QZHWRReduceRecord)(HWRData* handle, std::int16_t index);
    std::uint16_t (*QZHWRBuildLearnRecord)(HWRData* handle, std::int16_t n, const std::uint16_t* codes,
                                           const point_type* points);
    std::uint16_t (*QZHWRGetLearnRecordCount)(HWRData* handle, std::int16_t* count);
    std::uint16_t (*QZHWRGetLearnRecord)(HWRData* handle, std::int16_t index, HWRLearnRecord* out);
    std::uint16_t (*QZHWRDeleteLearnRecord)(HWRData* handle, std::int16_t index);
    std::uint16_t (*QZHWRUpdateLearnStringInRecord)(HWRData* handle, std::int16_t index, std::int16_t n,
                                                    const std::uint16_t* codes);
};

// The two kernels every recogniser holds: the plain build for all character sets, the English build for
// sentences.
struct KernelBuilds {
    const KernelEntryPoints* plain;
    const KernelEntryPoints* english;
};

// The tables of the kernel linked with the surface.
KernelBuilds realKernel();

// The process-wide kernel lock. Recursive, so that code already holding it may call helpers that take it.
std::recursive_mutex& kernelLock();

}  // namespace recognizer

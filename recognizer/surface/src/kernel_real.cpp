// The entry-point tables of the kernel linked into the library, one per build. The entry points are
// referenced weakly: one the kernel does not (yet) export fails its call instead of failing the link.
#include <type_traits>

#include "hwrkernel/hwr_api.h"
#include "qzrecognizer/kernel_entry_points.h"

#define QZR_PRAGMA(x) _Pragma(#x)
#define QZR_WEAK(name) QZR_PRAGMA(weak name) QZR_PRAGMA(weak name##_eng)

QZR_WEAK(QZHWRGetRamSize)
QZR_WEAK(QZHWRBuildFileMapping)
QZR_WEAK(QZHWRReleaseFileMapping)
QZR_WEAK(QZHWRInit)
QZR_WEAK(QZHWRSetCandidateNum)
QZR_WEAK(QZHWRSetResolution)
QZR_WEAK(QZHWRSetShapeMode)
QZR_WEAK(QZHWRSetType)
QZR_WEAK(QZHWRRecognize)
QZR_WEAK(QZHWRProcessStrokes)
QZR_WEAK(QZHWRFinalProcess)
QZR_WEAK(QZHWRSplitRecognition)
QZR_WEAK(QZHWRIsRecogInk)
QZR_WEAK(QZHWRProcessOnLineTimeR)
QZR_WEAK(QZHWRFinalProcessOnLineTimeR)
QZR_WEAK(QZHWRRemoveFlyPointM)
QZR_WEAK(QZHWRConvertUTF16_2_UTF32)
QZR_WEAK(QZHWRConvertUTF32_2_UTF16)
QZR_WEAK(QZHWRBuildAIRecord)
QZR_WEAK(QZHWREnhanceRecord)
QZR_WEAK(QZHWRReduceRecord)
QZR_WEAK(QZHWRBuildLearnRecord)
QZR_WEAK(QZHWRGetLearnRecordCount)
QZR_WEAK(QZHWRGetLearnRecord)
QZR_WEAK(QZHWRDeleteLearnRecord)
QZR_WEAK(QZHWRUpdateLearnStringInRecord)
QZR_PRAGMA(weak QZHWRRecogSentence_Eng)

namespace qzrecognizer {

namespace {

// Stand-in for an entry point the kernel lacks: a failure status, a null pointer, or 0.
template <class F>
struct Missing;
template <class R, class... A>
struct Missing<R (*)(A...)> {
    static R call(A...) {
        if constexpr (std::is_pointer_v<R>)
            return nullptr;
        else if constexpr (std::is_same_v<R, std::uint16_t>)
            return HWR_ERR_FAILED;
        else
            return R{};
    }
};

template <class F>
F entry(F f) {
    return f ? f : &Missing<F>::call;
}

std::uint16_t noSentenceEntry(HWRData*, point_type*, std::int16_t, std::int16_t*) {
    return HWR_ERR_FAILED;
}

#define QZR_TABLE(S)                                                                                        \
    KernelEntryPoints {                                                                                     \
        entry(&QZHWRGetRamSize##S), entry(&QZHWRBuildFileMapping##S), entry(&QZHWRReleaseFileMapping##S),   \
            entry(&QZHWRInit##S), entry(&QZHWRSetCandidateNum##S), entry(&QZHWRSetResolution##S),           \
            entry(&QZHWRSetShapeMode##S), entry(&QZHWRSetType##S), entry(&QZHWRRecognize##S),               \
            entry(&QZHWRProcessStrokes##S), entry(&QZHWRFinalProcess##S), entry(&QZHWRSplitRecognition##S), \
            entry(&QZHWRIsRecogInk##S), entry(&QZHWRProcessOnLineTimeR##S),                                 \
            entry(&QZHWRFinalProcessOnLineTimeR##S), entry(&QZHWRRemoveFlyPointM##S), SENTENCE,             \
            entry(&QZHWRConvertUTF16_2_UTF32##S), entry(&QZHWRConvertUTF32_2_UTF16##S),                     \
            entry(&QZHWRBuildAIRecord##S), entry(&QZHWREnhanceRecord##S), entry(&QZHWRReduceRecord##S),     \
            entry(&QZHWRBuildLearnRecord##S), entry(&QZHWRGetLearnRecordCount##S),                          \
            entry(&QZHWRGetLearnRecord##S), entry(&QZHWRDeleteLearnRecord##S),                              \
            entry(&QZHWRUpdateLearnStringInRecord##S)                                                       \
    }

}  // namespace

KernelBuilds realKernel() {
#define SENTENCE &noSentenceEntry
    static const KernelEntryPoints plain = QZR_TABLE();
#undef SENTENCE
#define SENTENCE entry(&QZHWRRecogSentence_Eng)
    static const KernelEntryPoints english = QZR_TABLE(_eng);
#undef SENTENCE
    return KernelBuilds{&plain, &english};
}

}  // namespace qzrecognizer

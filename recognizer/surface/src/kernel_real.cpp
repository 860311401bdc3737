// The entry-point tables of the kernel linked with the surface, one per build.
#include "hwrkernel/hwr_api.h"
#include "qzrecognizer/kernel_entry_points.h"

namespace recognizer {

namespace {

std::uint16_t noSentenceEntry(HWRData*, point_type*, std::int16_t, std::int16_t*) {
    return HWR_ERR_FAILED;
}

#define QZR_TABLE(S, SENTENCE)                                                                             \
    KernelEntryPoints {                                                                                    \
        &QZHWRGetRamSize##S, &QZHWRBuildFileMapping##S, &QZHWRReleaseFileMapping##S, &QZHWRInit##S,        \
            &QZHWRSetCandidateNum##S, &QZHWRSetResolution##S, &QZHWRSetShapeMode##S, &QZHWRSetType##S,     \
            &QZHWRRecognize##S, &QZHWRProcessStrokes##S, &QZHWRFinalProcess##S, &QZHWRSplitRecognition##S, \
            &QZHWRIsRecogInk##S, &QZHWRProcessOnLineTimeR##S, &QZHWRFinalProcessOnLineTimeR##S,            \
            &QZHWRRemoveFlyPointM##S, SENTENCE, &QZHWRConvertUTF16_2_UTF32##S,                             \
            &QZHWRConvertUTF32_2_UTF16##S, &QZHWRBuildAIRecord##S, &QZHWREnhanceRecord##S,                 \
            &QZHWRReduceRecord##S, &QZHWRBuildLearnRecord##S, &QZHWRGetLearnRecordCount##S,                \
            &QZHWRGetLearnRecord##S, &QZHWRDeleteLearnRecord##S, &QZHWRUpdateLearnStringInRecord##S        \
    }

constexpr KernelEntryPoints kPlain = QZR_TABLE(, &noSentenceEntry);
constexpr KernelEntryPoints kEnglish = QZR_TABLE(_eng, &QZHWRRecogSentence_Eng);

}  // namespace

KernelBuilds realKernel() {
    return KernelBuilds{&kPlain, &kEnglish};
}

}  // namespace recognizer

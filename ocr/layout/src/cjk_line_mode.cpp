// Line finding for the CJK analysis codes.
#include "ocrlayout/doc_analysis.h"

namespace ocr {

std::int32_t GetLineByMode(OcrImage image, DaContext* context, std::uint32_t, std::int32_t* lineBoxCount,
                           LineBox*, std::int32_t) {
    if (image.header == nullptr) return -1;
    if (context == nullptr) return kDaContextSize;
    *lineBoxCount = 0;
    return -1;
}

}  // namespace ocr

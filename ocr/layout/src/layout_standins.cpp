// Stand-ins for the layout steps that follow line grouping: they leave the tree as it is and the result
// record empty, so document analysis runs end to end.
#include "ocrlayout/doc_analysis.h"

namespace ocr {

int GetGroupPasses(OcrNodeList*, std::uint16_t, std::int16_t, int, int, OcrImage) {
    return 0;
}

int GetLayout(OcrNodeList*, std::int16_t, OcrImage) {
    return 0;
}

int DaCopyData(OcrNodeList*, DaResult* result, OcrImage) {
    if (result != nullptr) {
        result->blockCount = 0;
        result->blocks = nullptr;
        result->masks = nullptr;
    }
    return 0;
}

}  // namespace ocr

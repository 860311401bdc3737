// Stand-ins for the group passes and the block ordering passes: they leave the tree and the tables as
// they are, so document analysis runs end to end.
#include "ocrlayout/doc_analysis.h"
#include "ocrlayout/layout_entries.h"

namespace ocr {

int GetGroupPasses(OcrNodeList*, std::uint16_t, std::int16_t, int, int, OcrImage) {
    return 0;
}

int OrderBlocks(OcrNodeList*, std::int16_t, int, LayoutEntry*, std::int32_t*, LayoutEntry*, OcrImage,
                std::int32_t*) {
    return 0;
}

}  // namespace ocr

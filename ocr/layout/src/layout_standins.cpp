// Stand-in for the section splitting passes: it leaves the sections as they are.
#include "ocrlayout/layout_passes.h"

namespace ocr {

int SplitSections(OcrNodeList*, LayoutEntry*, std::int32_t*, LayoutEntry*, std::int32_t*) {
    return 2;
}

}  // namespace ocr

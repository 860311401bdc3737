// Right-to-left line joining for Arabic pages.
#include "skew_page.h"

namespace ocr::skew {

void JoinRtlLines(SkewPage*) {}

int AttachRtlMarks(SkewPage*) {
    return 0;
}

}  // namespace ocr::skew

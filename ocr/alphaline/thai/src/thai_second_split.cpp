// The Thai second splitting pass: the components tried again once their words can be looked up (the
// engine's choice with the build's exceptions, `ThaiSplitRules`).
#include "alphaline_thai/thai_splitting.h"

namespace alphaline::thai {

bool SplitGlyphsSecondPass(LineRecognitionContext* context, ComponentRecord* line, ComponentPool* pool, int W,
                           int H, int italic, ocr::OcrImage image, const std::uint16_t* classMask,
                           std::uint16_t charset, const std::uint8_t* classType) {
    const std::uint16_t* mask = context->classMask;
    const std::uint16_t caller = context->callerMask;
    context->classMask = classMask;
    context->callerMask = charset;
    const bool split = ResplitPoorGlyphs(context, line, pool, W, H, italic,
                                         static_cast<std::uint8_t>(charset & 0xFF), classType, 0, &image);
    context->classMask = mask;
    context->callerMask = caller;
    return split;
}

}  // namespace alphaline::thai

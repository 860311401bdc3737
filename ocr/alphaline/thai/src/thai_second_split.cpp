// The Thai second splitting pass: the components tried again once their words can be looked up, and how
// eagerly each is cut.
#include <algorithm>

#include "alphaline_thai/thai_classes.h"
#include "alphaline_thai/thai_splitting.h"
#include "alphaline_we/we_split_group.h"

namespace alphaline::thai {

namespace {

constexpr std::uint8_t kSymbolType = 16;

// Three times the gap to the nearer neighbour that is no space entry (0 when both are 100 or more away).
int nearGap3(const ComponentRecord* c) {
    int left = 100, right = 100;
    if (c->previous && !c->previous->space) left = std::max(0, c->xMin - c->previous->xMax);
    if (c->next && !c->next->space) right = std::max(0, c->next->xMin - c->xMax);
    return left < 100 || right < 100 ? 3 * std::min(left, right) : 0;
}

}  // namespace

int ChooseGlyphToResplit(const ResplitChoice& choice) {
    const ComponentRecord* c = choice.glyph;
    const std::uint16_t k = c->candidates[0];
    auto is = [&](char16_t code) { return k == ThaiCodeToClass(code); };
    const std::uint32_t d0 = c->distances[0];
    const std::uint32_t d1 = c->candidateCount > 1 ? c->distances[1] : 65535;
    const bool eager = is('w') || is('n') || is('U') || is('H') || is('d') || (is('p') && choice.italic);
    if (!eager && (c->space || (c->skip ? d0 <= 2300 : d0 < 1001))) return 0;
    const int gap3 = nearGap3(c);
    std::uint32_t dd = c->zoneState == 1 ? d0 * 12 / 10 : d0;
    const bool symbol = choice.classType && choice.classType[k] == kSymbolType;
    if (choice.listed && !symbol) dd = choice.wordLength > 5 ? dd * 2 / 3 : dd * 5 / 6;
    const std::uint32_t t = is('h') ? 1700 : c->caseFit ? 1900 : 1800;
    if (is('"')) return 0;
    const int w = c->width(), W = choice.W, H = choice.H;
    bool split;
    if ((3 * w > 5 * H && dd > 1600) || 2 * w > 5 * H) {
        split = true;
    } else if (20 * w < 10 * W || w < gap3 || (c->zoneFlags & 0x70)) {
        return 0;
    } else if (is(0x0E20) && 10 * w > 14 * W) {
        // PHO SAMPHAO much wider than a character is often RO RUA and SARA AA run together.
        split = true;
    } else if (c->candidateCount == 1 || dd < t + 100) {
        if (is('d')) {
            split = we::IsRightStemBroken(c);
        } else if (is('n') || is('U') || is('H')) {
            int stroke = 0;
            DetectThinJoint(c, &stroke, choice.italic, choice.image, ThinJointForm::kThai);
            split = we::HasThinLowerColumn(c, stroke);
        } else {
            return 0;
        }
    } else if (is('&')) {
        split = dd > 2500 || (dd >= 2101 && c->candidateCount >= 2 && 10 * d1 < 11 * d0);
    } else if (is('h') || is('b')) {
        split = 11 * d0 > 10 * d1 || (!choice.listed && 12 * d0 > 10 * d1);
    } else if (is(0x0E19)) {
        split = dd > 2500;
    } else {
        split = true;
    }
    if (!split) return 0;
    *choice.reference = static_cast<std::uint16_t>(std::min<std::uint32_t>(dd, 65535));
    if ((is('h') || is('b')) && !choice.listed) return 1;
    if (is('&')) return 2;
    return choice.listed ? 3 : 4;
}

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

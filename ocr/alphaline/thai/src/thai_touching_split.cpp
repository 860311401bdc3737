// The Thai first splitting pass: which components are offered to the splitter, and the build's rules for
// the engine's splitting passes (the template's, with the Thai class numbers and word check).
#include "alphaline/classifier.h"
#include "alphaline/we_split_group.h"
#include "alphaline_thai/thai_build.h"
#include "alphaline_thai/thai_splitting.h"
#include "alphaline_thai/thai_word_check.h"
#include "alphaline_thai/thai_zones.h"

namespace alphaline::thai {

namespace {

bool measureStroke(const ComponentRecord* glyph, int* strokeWidth, int italic, const ocr::OcrImage* image) {
    return DetectThinJoint(glyph, strokeWidth, italic, image, ThinJointForm::kThai);
}

// The word of a cut with the two pieces' readings in the glyph's place.
bool confirmPieces(const LineRecognitionContext*, const ComponentRecord* glyph, std::uint16_t* distances,
                   const std::uint16_t* classes) {
    std::uint16_t text[kWordTextCapacity];
    std::int32_t offset = 0, length = 0;
    std::uint32_t count = 0;
    CollectWordCodes(glyph, text, kWordTextCapacity, &offset, &count, &length);
    return length >= 2 && ConfirmPiecesByLexicon(distances, classes, 2, text, offset, count, length);
}

void readWord(ComponentRecord* start, int italic, bool* listed, int* length, ComponentRecord** next) {
    std::uint16_t word[kLongestWord + 1];
    ComponentRecord* first = nullptr;
    *length = ExtractNextWord(start, &first, next, word, italic != 0);
    // A line without a word list finds nothing.
    *listed = first && word[0] && LookupLexiconWordWide(word) == 0;
}

// The late pass never cuts off a bracket, quote or separator, nor an r after a Thai letter.
bool refuseCut(const ColumnCut& cut, std::uint16_t left, std::uint16_t right) {
    if (cut.mode == 0) return false;
    auto separator = [](std::uint16_t k) { return k >= 78 && k <= kLastPunctuationClass; };
    return separator(left) || separator(right) || (left >= kFirstThaiClass && right == ThaiCodeToClass('r'));
}

// PHO SAMPHAO cut into RO RUA and a piece that may read SARA AA: the pair is RO RUA and SARA AA.
void afterCut(const ColumnCut& cut, std::uint16_t glyphClass, ComponentRecord* left, ComponentRecord* right) {
    const std::uint16_t aa = ThaiCodeToClass(0x0E32);
    if (cut.mode == 0 || glyphClass != ThaiCodeToClass(0x0E20) ||
        left->candidates[0] != ThaiCodeToClass(0x0E23) || right->candidates[0] == aa)
        return;
    for (int i = 1; i < right->candidateCount; ++i)
        if (right->candidates[i] == aa) {
            PromoteCandidate(right->candidates, right->distances, i);
            return;
        }
}

SplitRules makeRules() {
    SplitRules r = we::WesternSplitRules();
    r.fragment = ThaiProfileTables().cutFragment;
    r.refusals = we::WesternSplitRefusals(&r.refusalCount);
    r.buildFold = false;
    r.glyphSizeEstimate = false;    // the profile's size measure serves
    r.deslantFirstCallOnly = true;  // the call's first-call flag is the pipeline's deslant switch
    r.choose = &alphaline::ChooseTouchingGlyph;
    r.measureStroke = &measureStroke;
    r.chooseResplit = &alphaline::ChooseGlyphToResplit;
    // NO NU reads poorly as often as two letters do: only a very poor reading is cut. PHO SAMPHAO much
    // wider than a character is often RO RUA and SARA AA run together.
    r.poorOnlyClass = ThaiCodeToClass(0x0E19);
    r.wideResplitClass = ThaiCodeToClass(0x0E20);
    r.rightStemGap = &we::IsRightStemBroken;
    r.thinMiddleColumn = &we::HasThinLowerColumn;
    r.confirmPieces = &confirmPieces;
    r.readWord = &readWord;
    r.refuseCut = &refuseCut;
    r.afterCut = &afterCut;
    return r;
}

}  // namespace

const SplitRules& ThaiSplitRules() {
    static const SplitRules rules = makeRules();
    return rules;
}

void SplitTouchingGlyphs(LineRecognitionContext* context, ComponentPool* pool, int, int italic, int,
                         const std::uint16_t* classMask, ocr::OcrImage image, std::uint16_t charset,
                         int deslant) {
    const std::uint16_t* mask = context->classMask;
    const std::uint16_t caller = context->callerMask;
    context->classMask = classMask;
    context->callerMask = charset;
    alphaline::SplitTouchingGlyphs(context, pool, 0, italic, 0, static_cast<std::uint8_t>(charset & 0xFF), 0,
                                   0, &image, deslant != 0);
    context->classMask = mask;
    context->callerMask = caller;
}

}  // namespace alphaline::thai

// The Thai first splitting pass: which components are offered to the splitter, and the build's rules for
// the engine's splitting passes (the template's, with the Thai class numbers and word check).
#include "alphaline/classifier.h"
#include "alphaline_thai/thai_build.h"
#include "alphaline_thai/thai_splitting.h"
#include "alphaline_thai/thai_word_check.h"
#include "alphaline_thai/thai_zones.h"
#include "alphaline_we/we_split_group.h"

namespace alphaline::thai {

namespace {

int heightOf(const ComponentRecord* c) {
    const int d = c->yMax - c->yMin;
    return (d < 0 ? -d : d) + 1;
}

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
    r.choose = &ChooseTouchingGlyph;
    r.measureStroke = &measureStroke;
    r.chooseResplit = &ChooseGlyphToResplit;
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

bool ChooseTouchingGlyph(const SplitChoice& choice) {
    if (choice.wide) return true;
    ComponentRecord* c = choice.glyph;
    const int w = c->width(), h = heightOf(c), H = choice.H, gap = choice.gap;
    const std::uint32_t d = choice.typed, d0 = c->distances[0];
    const std::uint32_t d1 = c->candidateCount > 1 ? c->distances[1] : 65535;
    const std::uint16_t k = c->candidates[0];
    const std::uint16_t m = ThaiCodeToClass('m'), M = ThaiCodeToClass('M');
    const bool mOrW = k == m || k == M || k == ThaiCodeToClass('w') || k == ThaiCodeToClass('W');
    auto joint = [&] { return measureStroke(c, choice.strokeWidth, choice.italic, choice.image); };
    if (90 * w < 100 * H || w < 4 * gap || (6 * gap >= H && w < 2 * H)) {
        // Narrow for two characters: only a thin joint tells, unless the glyph reads badly and is wide.
        if (!(9 * w >= 5 * h && d0 >= 3000 && (!mOrW || d0 > 3499))) return joint();
    }
    const bool thin = joint();
    if (d > 1899) {
        if (k == ThaiCodeToClass('&'))
            return d > 2500 || (d >= 2101 && c->candidateCount >= 2 && 10 * d1 < 11 * d0);
        if (k == m || k == M) {
            if (d > 2500) return true;
            if (c->candidateCount < 2 || 12 * d0 <= 10 * d1) return false;
            return thin;
        }
        // NO NU reads poorly as often as two letters do: only a very poor reading is cut.
        if (k == ThaiCodeToClass(0x0E19)) return d > 2500;
        return true;
    }
    if ((k == m && *choice.strokeWidth <= 5) || d < 1426) return false;
    return joint() && *choice.strokeWidth > 2 * gap;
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

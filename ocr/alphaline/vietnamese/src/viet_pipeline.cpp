// The Vietnamese line pipeline: the line's components cut out of the image, cleaned of stray marks and
// joined into glyphs, classified over the 230 classes, split where characters touch, grouped into
// characters, checked against the line's zones and the neighbours' kinds, their marks and tones settled by
// shape, corrected by the word list, and the classes turned into codes for the last word passes.
#include <cstdlib>

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/glyph_grouping.h"
#include "alphaline/glyph_merging.h"
#include "alphaline/line_geometry.h"
#include "alphaline/line_passes.h"
#include "alphaline_vietnamese/viet_build.h"
#include "alphaline_vietnamese/viet_grouping.h"
#include "alphaline_vietnamese/viet_line_cutting.h"
#include "alphaline_vietnamese/viet_line_filters.h"
#include "alphaline_vietnamese/viet_line_passes.h"
#include "alphaline_vietnamese/viet_mark_rules.h"
#include "alphaline_vietnamese/viet_merging.h"
#include "alphaline_vietnamese/viet_post_correction.h"
#include "alphaline_vietnamese/viet_splitting.h"
#include "alphaline_vietnamese/viet_word_correction.h"

namespace alphaline::vietnamese {

namespace {

// The label image of one run, freed on every way out.
struct Labels {
    std::uint16_t* image = nullptr;
    ~Labels() { std::free(image); }
    void release() {
        std::free(image);
        image = nullptr;
    }
};

void estimateCharSize(const ComponentRecord* group, std::uint16_t* W, std::uint16_t* H) {
    EstimateGlyphSize(group, W, H);
}

// Narrow print still has a character width of two thirds of its height for the splitting and grouping
// tests.
void raiseWidth(std::uint16_t* W, std::uint16_t H) {
    if (*W < 2 * H / 3) *W = static_cast<std::uint16_t>(2 * H / 3);
}

void removeSpaceEntries(ComponentPool* pool, ComponentRecord* group) {
    for (ComponentRecord* c = group->firstChild; c;) {
        ComponentRecord* next = c->next;
        if (c->space) DeleteComponent(pool, c);
        c = next;
    }
}

}  // namespace

bool RecognizeLinePipeline(LineRecognitionContext* context, ocr::OcrImage image, ComponentPool* pool,
                           std::uint16_t charset, std::uint16_t subLanguage) {
    const int width = image.header->biWidth, height = image.header->biHeight;
    const std::uint16_t mask = LineClassMask(charset, subLanguage);
    context->subLanguage = subLanguage;
    // The class mask table is never written: the run reads the build's own.
    context->classMask = kVietClassMaskTable;
    context->callerMask = mask;
    const auto mask8 = static_cast<std::uint8_t>(mask & 0xFF);
    Labels labels;
    labels.image = static_cast<std::uint16_t*>(std::calloc(static_cast<std::size_t>(width) * height, 2));
    if (!labels.image) return false;
    if (!CutLineIntoGlyphs(image, pool, labels.image)) return false;
    labels.release();
    ComponentRecord* G = LineGroup(pool);
    std::uint16_t W = 0, H = 0;
    estimateCharSize(G, &W, &H);
    ClassifyAllComponents(context, G, W, H, mask8);
    const int italic = DetectItalicLine(G);
    std::uint16_t gap = 0;
    InsertWordSpaces(G, pool, W, italic, &gap);
    if (!EstimateLineGeometry(context, G, 0, 1, 0)) return false;
    raiseWidth(&W, H);
    for (int pass = 0; pass < 3; ++pass)
        SplitTouchingGlyphs(context, pool, image, pass == 0);
    estimateCharSize(G, &W, &H);
    raiseWidth(&W, H);
    // A trial classification that fails stops a grouping pass only.
    GroupGlyphsIntoWords(context, G, pool, W, H, 0, mask8, subLanguage);
    GroupGlyphsIntoWords(context, G, pool, W, H, 0, mask8, subLanguage);
    MergeMarkWithCircumflexVowel(context, G, pool, W, H, 0, &image, kVietClassMaskTable, mask);
    ResolveOaConfusion(G, italic);
    // The spaces are measured again over the settled glyphs.
    removeSpaceEntries(pool, G);
    InsertWordSpaces(G, pool, W, italic, &gap);
    if (!EstimateLineGeometry(context, G, 1, 1, 0)) return false;
    const std::uint8_t* types = State().engine.classType;
    for (int pass = 0; pass < 2; ++pass)
        if (!MergeBrokenGlyphs(context, pool, G, types, H, W, kVietClassMaskTable, &image)) return false;
    if (!ApplyVietnameseMarkRules(context, pool, G, types, H, W, italic, kVietClassMaskTable)) return false;
    JoinPairsByWordList(context, G, pool, W, H, 0, mask8, subLanguage);
    if (SplitGlyphsSecondPass(context, G, pool, W, H, image, types) &&
        !EstimateLineGeometry(context, G, 1, 1, 0))
        return false;
    FormHornVowels(G);
    NarrowHyphensToSpaces(pool, G);
    RemoveSpacesBesideDigitOne(VietnameseProfile(), &VietClassType, pool, G, W, H);
    CorrectWordsByLexicon(context, G, false);
    FixAddressPunctuation(context, G, pool, W);
    MapClassesToCodes(*context->profile, G);
    context->classMask = nullptr;
    if (HasNoChildren(G)) return false;
    ApplyWordSuggestions(G, pool, subLanguage);
    SplitRunTogetherWords(G, pool, false, subLanguage, gap);
    FixLetterCase(G, pool, false);
    return true;
}

}  // namespace alphaline::vietnamese

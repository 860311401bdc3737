// The Vietnamese line pipeline: the line's components cut out of the image, cleaned and joined into
// glyphs, classified over the 230 classes, word spaces inserted, readings checked against the line's zones,
// the vowel decisions and the word list, and the classes turned into codes.
#include <cstdlib>

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/line_geometry.h"
#include "alphaline/line_passes.h"
#include "alphaline_vietnamese/viet_build.h"
#include "alphaline_vietnamese/viet_line_passes.h"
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

}  // namespace

bool RecognizeLinePipeline(LineRecognitionContext* context, ocr::OcrImage image, ComponentPool* pool,
                           std::uint16_t charset, std::uint16_t subLanguage) {
    const int width = image.header->biWidth, height = image.header->biHeight;
    const std::uint16_t mask = LineClassMask(charset, subLanguage);
    context->subLanguage = subLanguage;
    context->classMask = kVietClassMaskTable;
    context->callerMask = mask;
    const auto mask8 = static_cast<std::uint8_t>(mask & 0xFF);
    if (!InitComponentPool(pool, 100, 50)) return false;
    Labels labels;
    labels.image = static_cast<std::uint16_t*>(std::calloc(static_cast<std::size_t>(width) * height, 2));
    if (!labels.image) return false;
    if (!ExtractComponents(pool, labels.image, image)) return false;
    ComponentRecord* G = LineGroup(pool);
    if (!G || HasNoChildren(G)) return false;
    SortLineGroup(pool, G);
    const int crowded = CheckDenseComponentCount(G);
    if (crowded == 2) return false;
    if (crowded == 1) {
        if (!CleanAndRelabelLine(pool, labels.image, image)) return false;
        G = LineGroup(pool);
    }
    std::uint32_t count = 0;
    CountAndThinComponents(pool, G, &count, false);
    std::uint16_t W = 0, H = 0;
    estimateCharSize(G, &W, &H);
    const bool slant = DetectSlantFromLabels(pool, labels.image, image);
    estimateCharSize(G, &W, &H);
    // The Western European build's join of a character's pieces.
    JoinComponentParts(G, pool, slant, labels.image, width, W, H, count, StackedJoin::kSizeTest, 28, 10);
    if (HasNoChildren(G)) return false;
    const bool built = BuildGlyphBitmaps(G, labels.image, image);
    labels.release();
    if (!built) return false;
    estimateCharSize(G, &W, &H);
    ClassifyAllComponents(context, G, W, H, mask8);
    const int italic = DetectItalicLine(G);
    std::uint16_t gap = 0;
    InsertWordSpaces(G, pool, W, italic, &gap);
    if (!EstimateLineGeometry(context, G, 0, 1, 0)) return false;
    raiseWidth(&W, H);
    estimateCharSize(G, &W, &H);
    raiseWidth(&W, H);
    ResolveOaConfusion(G, italic);
    // The spaces are measured again over the settled glyphs.
    for (ComponentRecord* c = G->firstChild; c;) {
        ComponentRecord* next = c->next;
        if (c->space) DeleteComponent(pool, c);
        c = next;
    }
    InsertWordSpaces(G, pool, W, italic, &gap);
    if (!EstimateLineGeometry(context, G, 1, 1, 0)) return false;
    FormHornVowels(G);
    CorrectWordsByLexicon(context, G, false);
    MapClassesToCodes(*context->profile, G);
    context->classMask = nullptr;
    return !HasNoChildren(G);
}

}  // namespace alphaline::vietnamese

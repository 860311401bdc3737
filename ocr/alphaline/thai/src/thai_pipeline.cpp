// The Thai line pipeline: the line's components cut out of the image, cleaned, held to the line's own
// row of text, cut and joined into cluster glyphs, classified over the 1,109 classes, measured against
// the zones, split where characters touch, look-alikes settled by shape, and corrected by the word and
// script passes.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/glyph_grouping.h"
#include "alphaline/glyph_merging.h"
#include "alphaline/line_geometry.h"
#include "alphaline/line_passes.h"
#include "alphaline_thai/thai_build.h"
#include "alphaline_thai/thai_classifier.h"
#include "alphaline_thai/thai_cluster_components.h"
#include "alphaline_thai/thai_final_corrections.h"
#include "alphaline_thai/thai_line_cutting.h"
#include "alphaline_thai/thai_line_geometry.h"
#include "alphaline_thai/thai_line_passes.h"
#include "alphaline_thai/thai_line_slices.h"
#include "alphaline_thai/thai_mark_zones.h"
#include "alphaline_thai/thai_sara_e_pairs.h"
#include "alphaline_thai/thai_script_passes.h"
#include "alphaline_thai/thai_shape_rules.h"
#include "alphaline_thai/thai_splitting.h"
#include "alphaline_thai/thai_word_check.h"
#include "alphaline_thai/thai_word_digits.h"
#include "alphaline_thai/thai_word_spaces.h"

namespace alphaline::thai {

namespace {

// The blocks one run allocates, freed on every way out.
struct RunBlocks {
    std::uint16_t* masks = nullptr;
    std::uint16_t* labels = nullptr;
    ~RunBlocks() {
        std::free(masks);
        std::free(labels);
    }
};

}  // namespace

bool RecognizeLinePipeline(LineRecognitionContext* context, ocr::OcrImage image, ComponentPool* pool,
                           std::uint16_t charset, std::uint16_t subLanguage) {
    const int width = image.header->biWidth, height = image.header->biHeight;
    // The language bit keeps the word out of the letters-only tests of the class selection.
    if ((charset & 1) && subLanguage >= 2 && subLanguage <= 15)
        charset = static_cast<std::uint16_t>(charset | (2u << subLanguage));
    context->subLanguage = subLanguage;
    RunBlocks blocks;
    blocks.masks = static_cast<std::uint16_t*>(std::malloc(sizeof(std::uint16_t) * kClassCount));
    if (!blocks.masks) return false;
    BuildThaiClassMaskTable(blocks.masks);
    context->classMask = blocks.masks;
    context->callerMask = charset;
    blocks.labels = static_cast<std::uint16_t*>(std::calloc(static_cast<std::size_t>(width) * height, 2));
    if (!blocks.labels) return false;
    if (!CutLineIntoClusterGlyphs(image, pool, blocks.labels)) return false;
    std::free(blocks.labels);
    blocks.labels = nullptr;
    ComponentRecord* G = LineGroup(pool);
    std::uint16_t W = 0, H = 0;
    thai::EstimateCharSize(G, &W, &H);
    ClassifyAllComponents(context, G, W, H, static_cast<std::uint8_t>(charset & 0xFF));
    const int slanted = DetectItalicLine(G);
    std::uint16_t gap = 0;
    if (!InsertWordSpaces(G, pool, W, slanted, &gap)) return false;
    if (!EstimateLineGeometry(context, G, 0, 1, slanted)) return false;
    auto widen = [&] { W = std::max<std::uint16_t>(W, static_cast<std::uint16_t>(2 * H / 3)); };
    widen();
    SplitTouchingGlyphs(context, pool, 0, slanted, 0, blocks.masks, image, charset, 1);
    thai::EstimateCharSize(G, &W, &H);
    widen();
    // A failed trial classification stops the grouping only.
    GroupGlyphsIntoWords(context, G, pool, W, H, slanted, static_cast<std::uint8_t>(charset & 0xFF),
                         subLanguage);
    if (!EstimateLineGeometry(context, G, 1, 1, slanted)) return false;
    if (!MergeBrokenGlyphs(context, pool, G, State().classType, H, W, slanted)) return false;
    // Look-alike consonants and marks are settled by shape, before and again after the re-check.
    if (!RunThaiShapeRules(G, H)) return false;
    if (SplitGlyphsSecondPass(context, G, pool, W, H, slanted, image, blocks.masks, charset,
                              State().classType) &&
        !EstimateLineGeometry(context, G, 1, 1, slanted))
        return false;
    if (RecheckUncertainGlyphs(context, G, pool, slanted != 0, blocks.masks, charset) &&
        !EstimateLineGeometry(context, G, 1, 0, slanted))
        return false;
    if (!MergeBrokenGlyphs(context, pool, G, State().classType, H, W, slanted)) return false;
    if (!RunThaiShapeRules(G, H)) return false;
    RemoveSpacesBesideDigitOne(pool, G, W, H);
    FormSaraAm(G);
    FixAddressPunctuation(context, G, pool, W);
    if (HasNoChildren(G)) return false;
    ResolveMixedScriptWordsThai(image, G, pool);
    ReadThaiLettersForSignsInWords(G);
    // Thai writes no sara e twice: two read side by side (Latin strokes taken as Thai by now) are the halves
    // of a sara ae.
    JoinSaraEPairs(G, pool, H);
    // Thai writes no current word with kho khuat or kho khon (a glyph read with one is kho khai or kho
    // khwai), and phinthu only in Pali and Sanskrit words.
    ReadObsoleteCodesAsCurrent(G);
    // A glyph whose word is not listed may take another candidate that makes it a listed word.
    RepairWordsByCandidates(G);
    // Once the passes that read, merge and reshape marks are done: marks where the glyph has no ink go.
    DropMarksOutsideTheirGlyphs(context, G);
    ApplyFinalThaiCorrections(G, pool, H, slanted);
    context->classMask = nullptr;
    return !HasNoChildren(G);
}

}  // namespace alphaline::thai

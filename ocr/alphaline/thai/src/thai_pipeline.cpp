// The Thai line pipeline: the line's components cut out of the image, cleaned, joined into glyphs,
// classified over the 1,109 classes, word spaces inserted, look-alikes settled by shape and the spaces
// beside the digit one dropped.
#include <cstdlib>
#include <cstring>

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/line_geometry.h"
#include "alphaline/line_passes.h"
#include "alphaline_thai/thai_build.h"
#include "alphaline_thai/thai_classifier.h"
#include "alphaline_thai/thai_final_corrections.h"
#include "alphaline_thai/thai_line_geometry.h"
#include "alphaline_thai/thai_line_passes.h"
#include "alphaline_thai/thai_script_passes.h"
#include "alphaline_thai/thai_shape_rules.h"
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
    RunBlocks blocks;
    blocks.masks = static_cast<std::uint16_t*>(std::malloc(sizeof(std::uint16_t) * kClassCount));
    if (!blocks.masks) return false;
    BuildThaiClassMaskTable(blocks.masks);
    context->classMask = blocks.masks;
    context->callerMask = charset;
    if (!InitComponentPool(pool, 100, 50)) return false;
    blocks.labels = static_cast<std::uint16_t*>(std::calloc(static_cast<std::size_t>(width) * height, 2));
    if (!blocks.labels) return false;
    if (!ExtractComponents(pool, blocks.labels, image)) return false;
    ComponentRecord* G = LineGroup(pool);
    if (!G || HasNoChildren(G)) return false;
    SortLineGroup(pool, G);
    const int crowded = thai::CheckComponentCount(G);
    if (crowded == 2) return false;
    if (crowded == 1) {
        if (!CleanAndRelabelLine(pool, blocks.labels, image)) return false;
        G = LineGroup(pool);
    }
    std::uint32_t count = 0;
    RemoveNoiseComponents(pool, G, &count);
    std::uint16_t W = 0, H = 0;
    thai::EstimateCharSize(G, &W, &H);
    const bool italic = DetectSlantFromLabels(pool, blocks.labels, image);
    thai::EstimateCharSize(G, &W, &H);
    JoinComponentParts(G, pool, italic, blocks.labels, width, W, H, count, StackedJoin::kAlways);
    if (HasNoChildren(G)) return false;
    if (!BuildGlyphBitmaps(G, blocks.labels, image)) return false;
    thai::EstimateCharSize(G, &W, &H);
    ClassifyAllComponents(context, G, W, H, static_cast<std::uint8_t>(charset & 0xFF));
    const int slanted = DetectItalicLine(G);
    std::uint16_t gap = 0;
    if (!InsertWordSpaces(G, pool, W, slanted, &gap)) return false;
    // Look-alike consonants and marks are settled by shape, before and again after the re-check.
    if (!RunThaiShapeRules(G, H)) return false;
    RecheckUncertainGlyphs(context, G, pool, slanted != 0, blocks.masks, charset);
    if (!RunThaiShapeRules(G, H)) return false;
    RemoveSpacesBesideDigitOne(pool, G, W, H);
    FormSaraAm(G);
    if (HasNoChildren(G)) return false;
    ResolveMixedScriptWordsThai(image, G, pool);
    ApplyFinalThaiCorrections(G, pool, H, slanted);
    context->classMask = nullptr;
    return !HasNoChildren(G);
}

}  // namespace alphaline::thai

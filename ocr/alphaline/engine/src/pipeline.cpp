// The fixed order of the line pipeline's stages. Stages whose passes are not part of this engine yet stand
// in their places as no-ops (italic detection answers 0, late re-splitting reports no change, symbol repair
// answers 1), so that their later arrival changes nothing around them.
#include <cstdlib>
#include <cstring>

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/glyph_grouping.h"
#include "alphaline/glyph_merging.h"
#include "alphaline/glyph_splitting.h"
#include "alphaline/line_geometry.h"
#include "alphaline/line_passes.h"
#include "alphaline/line_recognizer.h"
#include "alphaline/post_correction.h"
#include "alphaline/word_passes.h"
#include "alphaline/word_suggestions.h"
#include "ocrcore/stage_times.h"

namespace alphaline {

namespace {

// The English build's check of its suggestions (GlyphCheck): a glyph whose best distance (the classifier's
// units, right matches near 1000) is at least kPoorlyReadDistance reads poorly and is rewritten as the tables
// say; one read better changes only into a candidate less than kCandidateMargin above its best distance. Cuts
// are not checked: a well-read d for the tables' ti, or U for ll, is how touching letters read.
constexpr std::uint16_t kPoorlyReadDistance = 1900;
constexpr std::uint16_t kCandidateMargin = 200;

// Keeps W at two thirds of H or more: with H = 30, a W of 12 becomes 20 and a W of 25 stays.
void raiseWidth(std::uint16_t* W, std::uint16_t H) {
    if (*W < 2 * H / 3) *W = static_cast<std::uint16_t>(2 * H / 3);
}

}  // namespace

// Works on pixels and labels first, then on class numbers, and on character codes once
// MapClassesToCodes has run, so a stage moved across that call would misread the candidates.
// Returns 0 when a stage fails or no glyphs are left.
std::uint8_t RecognizeLinePipeline(LineRecognitionContext* context, ocr::OcrImage image, ComponentPool* pool,
                                   std::uint8_t charset, std::int16_t subLanguage) {
    const Profile& profile = *context->profile;
    const bool alnum = profile.alphanumeric;
    const int width = image.header->biWidth;
    const int height = image.header->biHeight;
    const std::uint16_t sub = static_cast<std::uint16_t>(subLanguage);
    // Without a state the mask is 0, so every pass group runs.
    const std::uint8_t skipped = context->state ? context->state->skippedPasses : 0;
    auto runs = [skipped](PassGroup group) { return (skipped & group) == 0; };
    pool->caseFitOnAlloc = !alnum;
    if (!InitComponentPool(pool, 100, 50)) return 0;
    // Two bytes a pixel, one 16-bit label each; the cast makes the product a size_t before it can
    // overflow an int.
    const std::size_t labelBytes = 2 * static_cast<std::size_t>(width) * height;
    auto* labels = static_cast<std::uint16_t*>(std::calloc(labelBytes, 1));
    if (!labels) return 0;
    // For the exits taken while the label plane is still owned here; once it has been freed below,
    // a plain return 0 is enough.
    auto giveUp = [&]() -> std::uint8_t {
        std::free(labels);
        labels = nullptr;
        return 0;
    };
    if (!ExtractComponents(pool, labels, image)) return giveUp();
    RemoveTinyComponents(pool);
    ComponentRecord* G = LineGroup(pool);
    if (!G || HasNoChildren(G)) return giveUp();
    SortLineGroup(pool, G);
    int crowded = CheckComponentCount(G);
    if (crowded == 2) return giveUp();
    // G is looked up again after the relabelling, so that no later stage works with the pointer
    // from before it.
    if (crowded == 1) {
        if (!CleanAndRelabelLine(pool, labels, image)) return giveUp();
        G = LineGroup(pool);
    }
    std::uint32_t N = 0;
    CountAndThinComponents(pool, G, &N, alnum);
    std::uint16_t W = 0, H = 0;
    MeasureCharacterSize(G, &W, &H);
    // The limit is loose here and tighter after the parts are joined: with H = 32 it is 8 now and
    // 2 in the second call.
    RemoveOffLineMarks(pool, G, H / 4, H);
    bool slant = false;
    if (!(alnum && (charset & 0x10))) slant = DetectSlantFromLabels(pool, labels, image);
    MeasureCharacterSize(G, &W, &H);
    if (alnum) JoinNarrowFragments(G, pool, labels, width, W, H);
    JoinComponentParts(G, pool, slant, labels, width, W, H, N);
    RemoveOffLineMarks(pool, G, H / 16, H);
    if (HasNoChildren(G)) return giveUp();
    // This is the last stage to read the labels. They are freed before the result is tested, so
    // both outcomes release them.
    bool built = BuildGlyphBitmaps(G, labels, image);
    std::free(labels);
    labels = nullptr;
    if (!built) return 0;
    const bool wide = MeasureCharacterSize(G, &W, &H);
    {
        const ocr::OcrStageScope stage(ocr::OcrStage::Classification);
        ClassifyAllComponents(context, G, W, H, charset);
    }
    // This mode ends with the bare classification: no spaces, no geometry and no later passes, and
    // the answer is 1 if any glyph remains.
    if (alnum && (charset & 0x10)) {
        MapClassesToCodes(profile, G);
        return HasNoChildren(G) ? 0 : 1;
    }
    int italic = DetectItalicLine(context, G);
    InsertWordSpaces(context, G, pool, W, italic);
    if (!EstimateLineGeometry(context, G, 0, 1, italic)) return 0;
    raiseWidth(&W, H);
    if (runs(kSplitPasses)) SplitTouchingGlyphs(context, pool, 0, italic, W, charset, wide, sub);
    // Splitting changes the glyphs, so the size is measured again; that writes W afresh, and the
    // lower bound has to be applied again too.
    MeasureCharacterSize(G, &W, &H);
    raiseWidth(&W, H);
    if (runs(kGroupPasses)) GroupGlyphsIntoWords(context, G, pool, W, H, italic, charset, sub);
    if (!EstimateLineGeometry(context, G, 1, 1, italic)) return 0;
    const std::uint8_t* types = context->state ? context->state->classType : nullptr;
    // H goes before W in this call, unlike in the passes around it; `types` is null when there is
    // no state.
    if (runs(kMergePasses)) MergeBrokenGlyphs(context, pool, G, types, H, W, italic);
    if (runs(kGroupPasses)) {
        const ocr::OcrStageScope stage(ocr::OcrStage::LanguagePasses);
        JoinPairsByWordList(context, G, pool, W, H, italic, charset, sub);
    }
    // The geometry is estimated again only after a reported change; a skipped split group or a
    // missing state bypasses both calls.
    if (runs(kSplitPasses) && context->state &&
        ResplitPoorGlyphs(context, G, pool, W, H, italic, charset, context->state->classType, sub) &&
        !EstimateLineGeometry(context, G, 1, 1, italic))
        return 0;
    if (!alnum) {
        ReclassifyAmbiguousGlyphs(context, G, pool, W, H, italic, charset, sub);
        if (!EstimateLineGeometry(context, G, 1, 0, italic)) return 0;
    }
    TrimJoinedGlyphs(context, G, W, H, charset, italic);
    if (runs(kMergePasses))
        for (int i = 0; i < 2; ++i)
            MergeBrokenGlyphs(context, pool, G, types, H, W, italic);
    RemoveStrayComponents(context, pool, G, W, H);
    if (runs(kWordPasses)) {
        const ocr::OcrStageScope stage(ocr::OcrStage::LanguagePasses);
        CorrectWordsByLexicon(G, pool, context, static_cast<std::uint8_t>(italic), sub);
        UnifyWordCase(context, G, pool, static_cast<std::uint8_t>(italic), sub);
    }
    if (runs(kMergePasses)) FixAddressPunctuation(context, G, pool, W);
    // The passes above compare class numbers and those below compare character codes, as codeOf
    // reads them, so this call has to stand between them.
    MapClassesToCodes(profile, G);
    if (HasNoChildren(G)) return 0;
    if (!runs(kWordPasses)) return 1;
    const ocr::OcrStageScope stage(ocr::OcrStage::LanguagePasses);
    GlyphCheck check;
    // The alphanumeric build keeps the default check.
    if (!alnum) {
        check.poorlyReadDistance = kPoorlyReadDistance;
        check.ligatureFirst = 0;
        check.candidateMargin = kCandidateMargin;
    }
    // Joining comes before the suggestions, so that they see whole words, and the splitting passes
    // come after them.
    if (!alnum) JoinWordsAcrossMisreadBreaks(context, G, pool, sub);
    ApplyWordSuggestions(context, G, pool, sub, check);
    if (alnum) return 1;
    SplitWordsAtCaseChange(context, G, pool, static_cast<std::uint8_t>(italic));
    SplitRunTogetherWords(context, G, pool, sub, static_cast<std::uint8_t>(italic));
    return static_cast<std::uint8_t>(RepairSymbolMisreads(context, G, pool, sub));
}

}  // namespace alphaline

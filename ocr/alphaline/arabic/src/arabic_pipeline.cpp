// The order of the Arabic line pipeline: the cut, classification, and the passes after it (word spaces,
// letter rules, ligatures and codes). Only the reader links it: the trainer cuts with line_cutting.cpp alone.
#include "alphaline_arabic/arabic_pipeline.h"

#include <cstdlib>

#include "alphaline/components.h"
#include "alphaline_arabic/arabic_classes.h"
#include "alphaline_arabic/arabic_records.h"
#include "alphaline_arabic/letter_rules.h"
#include "alphaline_arabic/parted_lam_alef.h"
#include "alphaline_arabic/parted_letters.h"
#include "alphaline_arabic/word_spaces.h"

namespace alphaline::arabic {

// Fills the caller's pool and returns false when a step fails. The pool is not freed here on
// either path, so the caller must do it.
bool RecognizeLinePipeline(ArabicMatcher* matcher, ocr::OcrImage image, ComponentPool* pool,
                           std::uint8_t charset) {
    const std::size_t pixels =
        static_cast<std::size_t>(image.header->biWidth) * static_cast<std::size_t>(image.header->biHeight);
    // One zeroed 16-bit label per pixel. An empty image still asks for one element, since calloc
    // may return null for size zero and that would look like lack of memory.
    auto* labels = static_cast<std::uint16_t*>(std::calloc(pixels ? pixels : 1, 2));
    if (!labels) return false;
    LineMeasures m;
    LabelMap map{labels, image.header->biWidth, image.header->biHeight};
    // The cut fills the pool, the label map and the line measures, which the later passes all draw
    // on.
    bool ok = CutLineIntoLetters(image, pool, labels, &m, Specks::kDropped, JoinedReh::kSplit);
    ComponentRecord* line = ok ? LineGroup(pool) : nullptr;
    if (ok) {
        std::uint16_t width = 0, height = 0;
        EstimateGlyphSize(line, &width, &height);
        // The same estimated glyph size goes to ReadPartedLetters below, so both readings work to
        // one scale.
        ClassifyAllComponents(matcher, line, width, height, charset);
        DecideWordSpaces(pool, line, m.ascenderHeight);
        ResolveMixedScriptWords(line);
        ResolvePunctuationByPosition(line, m.strokeWidth);
        MergeTwoPartLetters(pool, line, map, m);
        // A failure here does not stop the run. The plain Resolve passes still go over the line,
        // while the steps guarded by ok are skipped and the result stays false.
        ok = ReadPartedLetters(matcher, pool, line, map, width, height, charset);
        ResolveLoneLamAlef(line, m);
        ResolveAlefAndDalShapes(line, map, m);
        ResolveLetterShapes(line, m);
        ResolveStandingHamza(pool, line, m);
        ResolveLamAlefHamza(line, map, m);
        ok = ok && SplitLamWithFinalAlefMaksura(pool, line);
        ResolveUnloopedFeh(line);
        ResolveRisingSad(line, m);
        ResolveHeadlessAin(line);
        ResolveShortTah(line, m);
        ResolveDalAndAlefMaksuraByWidth(line);
        ResolveLowAlef(line);
        ResolveDotCounts(line, m);
        ResolveCompactTehMarbuta(line, m);
        ResolveUnloopedTah(line);
        ResolveNarrowKhah(line, m);
        ResolveAinTail(pool, line, m);
        ResolvePartedLamAlefHamza(line);
        // Short-circuiting keeps the order strict: bodies are split only once the ligature model
        // has reclassified the line.
        ok = ok && ReclassifyWithLigatureModel(matcher, line) && SplitCombinedBodies(pool, line, map, m);
        if (ok) {
            ResolveBehYehReh(line);
            ok = ExpandLigatures(pool, line);
        }
        // Comes last because it overwrites the class numbers with character codes. A pass that
        // works on classes must be added above it.
        if (ok) ConvertClassesToCodes(pool);
    }
    std::free(labels);
    return ok;
}

}  // namespace alphaline::arabic

// The order of the passes that cut an Arabic line into letters with their marks, up to the glyph bitmaps:
// what the reader classifies and what the trainer cuts its letters with.
#include "alphaline_arabic/arabic_pipeline.h"

#include <cstdint>

#include "alphaline/components.h"
#include "alphaline/line_passes.h"
#include "alphaline_arabic/arabic_records.h"
#include "alphaline_arabic/script_passes.h"

namespace alphaline::arabic {

namespace {

// Components of the line, cleaned and sorted as the script passes expect them; null when the line fails.
ComponentRecord* extractLine(ocr::OcrImage image, ComponentPool* pool, std::uint16_t* labels) {
    UseArabicRecords(pool);
    if (!InitComponentPool(pool, 100, 50)) return nullptr;
    if (!ExtractComponents(pool, labels, image)) return nullptr;
    RemoveTinyComponents(pool);
    ComponentRecord* line = LineGroup(pool);
    if (!line || HasNoChildren(line)) return nullptr;
    SortLineGroup(pool, line);
    const int crowded = CheckComponentCount(line);
    if (crowded == 2) return nullptr;
    if (crowded == 1) {
        if (!CleanAndRelabelLine(pool, labels, image)) return nullptr;
        line = LineGroup(pool);
    }
    std::uint32_t count = 0;
    CountAndThinComponents(pool, line, &count, false);
    return line;
}

bool scriptPasses(ComponentPool* pool, ComponentRecord* line, LabelMap& map, LineMeasures& m, Specks specks,
                  JoinedReh reh) {
    SeparateBodiesAndMarks(line);
    if (!EstimateStrokeWidth(line, map, &m.strokeWidth)) return false;
    // Specks of a noisy scan would stand as bodies and dots and pull the dot size down to theirs: without
    // them the line is measured again as if they had never been.
    if (specks == Specks::kDropped && DropSpecks(pool, line, map, m.strokeWidth)) {
        if (HasNoChildren(line)) return false;
        SeparateBodiesAndMarks(line);
        if (!EstimateStrokeWidth(line, map, &m.strokeWidth)) return false;
    }
    if (!TraceBodyBaselines(line, map, m.strokeWidth)) return false;
    if (!EstimateAscenderHeights(line, map, m.strokeWidth, &m.ascenderHeight, &m.toothHeight)) return false;
    if (!SplitAtBaselineJoints(pool, line, map, m.strokeWidth)) return false;
    if (!InsertGapMarkers(pool, line)) return false;
    if (!SplitConnectedLetters(pool, line, map, m)) return false;
    if (reh == JoinedReh::kSplit && !SplitJoinedReh(pool, line, m)) return false;
    EstimateDotSize(line, &m.dotWidth, &m.dotHeight, m.strokeWidth);
    OrderMarksAmongBodies(line);
    DescribeBodyShapes(line, map, m.strokeWidth, m.ascenderHeight);
    m.tallLetterHeight = EstimateTallLetterHeight(line, m.ascenderHeight, m.dotHeight);
    m.halfDotSize = (m.dotWidth + m.dotHeight + 1) / 2;
    AttachMarksToBodies(line, m.strokeWidth, m.halfDotSize);
    if (!FilterAttachedMarks(pool, line, m.strokeWidth, m.tallLetterHeight, m.halfDotSize)) return false;
    if (!CarveOverhangs(pool, line, map, m.dotWidth)) return false;
    RegroupMarks(line);
    JoinSplitLetters(pool, line, map, m.strokeWidth);
    DetectQuotationMarks(pool, line, map, m.strokeWidth, m.dotWidth, m.dotHeight);
    if (!BuildLetterBitmaps(line, map)) return false;
    return DropMarkRecords(pool, line);
}

}  // namespace

bool CutLineIntoLetters(ocr::OcrImage image, ComponentPool* pool, std::uint16_t* labels,
                        LineMeasures* measures, Specks specks, JoinedReh reh) {
    ComponentRecord* line = extractLine(image, pool, labels);
    if (!line) return false;
    LabelMap map{labels, image.header->biWidth, image.header->biHeight};
    *measures = LineMeasures{};
    return scriptPasses(pool, line, map, *measures, specks, reh);
}

}  // namespace alphaline::arabic

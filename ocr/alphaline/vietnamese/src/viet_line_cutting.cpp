// The Vietnamese line cut into glyphs.
#include "alphaline_vietnamese/viet_line_cutting.h"

#include "alphaline/components.h"
#include "alphaline/line_geometry.h"
#include "alphaline/line_passes.h"
#include "alphaline_vietnamese/viet_line_filters.h"

namespace alphaline::vietnamese {

bool CutLineIntoGlyphs(ocr::OcrImage image, ComponentPool* pool, std::uint16_t* labels) {
    // The context flag of a record is set by the merging passes only.
    pool->caseFitOnAlloc = false;
    if (!InitComponentPool(pool, 100, 50)) return false;
    if (!ExtractComponents(pool, labels, image)) return false;
    ComponentRecord* G = LineGroup(pool);
    if (!G || HasNoChildren(G)) return false;
    SortLineGroup(pool, G);
    const int crowded = CheckDenseComponentCount(G);
    if (crowded == 2) return false;
    // The cleaned line is labelled again; a labelling that fails leaves no line to read.
    if (crowded == 1) {
        if (!CleanAndRelabelLine(pool, labels, image)) return false;
        G = LineGroup(pool);
        if (!G || HasNoChildren(G)) return false;
    }
    std::uint32_t count = 0;
    CountAndThinComponents(pool, G, &count, false);
    std::uint16_t W = 0, H = 0;
    EstimateGlyphSize(G, &W, &H);
    RemoveOffLineMarks(pool, G, H >> 2);
    const bool slant = DetectSlantFromLabels(pool, labels, image);
    EstimateGlyphSize(G, &W, &H);
    DropBottomEdgeSpecks(pool, G);
    // The Western European build's join of a character's pieces.
    JoinComponentParts(G, pool, slant, labels, image.header->biWidth, W, H, count, StackedJoin::kSizeTest, 28,
                       10);
    RemoveOffLineMarks(pool, G, H >> 4);
    DropComponentsBelowBaseline(pool, G, &count);
    DropComponentsAboveTopLine(pool, G, &count);
    if (HasNoChildren(G)) return false;
    return BuildGlyphBitmaps(G, labels, image);
}

}  // namespace alphaline::vietnamese

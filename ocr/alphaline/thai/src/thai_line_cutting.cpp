// The Thai line cut into cluster glyphs.
#include "alphaline_thai/thai_line_cutting.h"

#include "alphaline/components.h"
#include "alphaline/line_passes.h"
#include "alphaline_thai/thai_cluster_components.h"
#include "alphaline_thai/thai_line_geometry.h"
#include "alphaline_thai/thai_line_passes.h"
#include "alphaline_thai/thai_line_slices.h"

namespace alphaline::thai {

// Noise goes first, so that it does not weigh on the size estimate, and its count of remaining
// components is handed to the merge. Returns false when no group is extracted or no component is
// left, and otherwise the result of building the bitmaps.
bool CutLineIntoClusterGlyphs(ocr::OcrImage image, ComponentPool* pool, std::uint16_t* labels) {
    ComponentRecord* G = ExtractDenseLineGroup(pool, labels, image);
    if (!G) return false;
    std::uint32_t count = 0;
    RemoveNoiseComponents(pool, G, &count);
    std::uint16_t W = 0, H = 0;
    thai::EstimateCharSize(G, &W, &H);
    SliceLineZones(pool, G, 0, H);
    const bool italic = DetectSlantFromLabels(pool, labels, image);
    // The size is measured from the group's children, so it is taken again before cutting and
    // merging use it.
    thai::EstimateCharSize(G, &W, &H);
    CutSpanningComponents(nullptr, G, pool, 0, labels, image, W, H);
    MergeComponentPieces(G, pool, italic, labels, image.header->biWidth, W, H, count);
    SliceLineZones(pool, G, 1, H);
    if (HasNoChildren(G)) return false;
    return BuildGlyphBitmaps(G, labels, image);
}

}  // namespace alphaline::thai

// The Vietnamese line cut into glyphs.
#include "alphaline_vietnamese/viet_line_cutting.h"

#include "alphaline/components.h"
#include "alphaline/line_geometry.h"
#include "alphaline/line_passes.h"
#include "alphaline_vietnamese/viet_line_filters.h"

namespace alphaline::vietnamese {

namespace {

bool cutLine(ocr::OcrImage image, ComponentPool* pool, std::uint16_t* labels, bool dotsBelow) {
    ComponentRecord* G = ExtractDenseLineGroup(pool, labels, image);
    if (!G) return false;
    std::uint32_t count = 0;
    CountAndThinComponents(pool, G, &count, false);
    std::uint16_t W = 0, H = 0;
    EstimateGlyphSize(G, &W, &H);
    RemoveOffLineMarks(pool, G, H >> 2, dotsBelow);
    const bool slant = DetectSlantFromLabels(pool, labels, image);
    EstimateGlyphSize(G, &W, &H);
    DropBottomEdgeSpecks(pool, G);
    // The Western European build's join of a character's pieces; the dots below that it leaves apart join
    // their letters before its small pieces go (a dot far under its letter is one of them at 150 dpi), and
    // after the marks above have joined (a letter taller by its dot would no longer take its circumflex);
    // then a tone beside a joined circumflex, which the clean-up would drop at the line's top.
    JoinOptions join;
    join.stacked = StackedJoin::kSizeTest;
    join.narrowNum = 28;
    join.narrowDen = 10;
    if (dotsBelow)
        join.beforeSmallPiecesGo = [](ComponentPool* p, ComponentRecord* g, std::uint16_t* l, int imageWidth,
                                      int, int h) {
            JoinDotsBelow(p, g, l, imageWidth, h);
            JoinTonesBesideMarks(p, g, l, imageWidth, h);
        };
    JoinComponentParts(G, pool, slant, labels, image.header->biWidth, W, H, count, join);
    RemoveOffLineMarks(pool, G, H >> 4, dotsBelow);
    DropComponentsBelowBaseline(pool, G, &count);
    DropComponentsAboveTopLine(pool, G, &count);
    if (HasNoChildren(G)) return false;
    return BuildGlyphBitmaps(G, labels, image);
}

}  // namespace

bool CutLineIntoGlyphs(ocr::OcrImage image, ComponentPool* pool, std::uint16_t* labels) {
    return cutLine(image, pool, labels, true);
}

bool CutLineIntoGlyphsDotsApart(ocr::OcrImage image, ComponentPool* pool, std::uint16_t* labels) {
    return cutLine(image, pool, labels, false);
}

}  // namespace alphaline::vietnamese

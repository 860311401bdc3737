// Second look at glyphs joined from stacked pieces that read poorly: the smaller piece is cut off when the
// rest reads better alone.
#include <cstdlib>
#include <cstring>

#include "alphaline/classifier.h"
#include "alphaline/line_geometry.h"
#include "alphaline/second_generation.h"

namespace alphaline {

namespace {

std::uint16_t classOf(const Profile& p, char code) {
    return p.codeToClass[static_cast<std::uint8_t>(code)];
}

bool listedCode(const Profile& p, const char* codes, std::uint16_t k) {
    if (!codes) return false;
    for (const char* c = codes; *c; ++c)
        if (classOf(p, *c) == k) return true;
    return false;
}

std::uint32_t inkOf(const std::uint8_t* bitmap, std::size_t bytes) {
    std::uint32_t n = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        n += bitmap[i] == 0;
    return n;
}

// Rows [from, to) of a glyph bitmap, or null when the copy cannot be made.
std::uint8_t* copyRows(const ComponentRecord* c, int from, int to) {
    const std::size_t bytes = static_cast<std::size_t>(c->width()) * (to - from);
    auto* copy = static_cast<std::uint8_t*>(std::malloc(bytes ? bytes : 1));
    if (copy) std::memcpy(copy, c->bitmap + static_cast<std::size_t>(from) * c->width(), bytes);
    return copy;
}

}  // namespace

bool CropGlyphColumns(std::uint8_t** bitmap, Box* box) {
    const int w = box->xMax - box->xMin + 1, h = box->yMax - box->yMin + 1;
    if (!*bitmap || w < 1 || h < 1) return false;
    int first = -1, last = -1, inked = 0;
    for (int x = 0; x < w; ++x) {
        bool any = false;
        for (int y = 0; y < h && !any; ++y)
            any = (*bitmap)[static_cast<std::size_t>(y) * w + x] == 0;
        if (!any) continue;
        if (first < 0) first = x;
        last = x;
        ++inked;
    }
    if (inked < 2 || (first == 0 && last == w - 1)) return false;
    const int n = last - first + 1;
    auto* narrow = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(n) * h));
    if (!narrow) return false;
    for (int y = 0; y < h; ++y)
        std::memcpy(narrow + static_cast<std::size_t>(y) * n,
                    *bitmap + static_cast<std::size_t>(y) * w + first, static_cast<std::size_t>(n));
    std::free(*bitmap);
    *bitmap = narrow;
    const std::int16_t left = box->xMin;
    box->xMin = static_cast<std::int16_t>(left + first);
    box->xMax = static_cast<std::int16_t>(left + last);
    return true;
}

void RecheckStackedGlyphs(LineRecognitionContext* context, ComponentRecord* group, int W, int H,
                          std::uint8_t mask) {
    const Profile& p = *context->profile;
    const SecondBuildSpec* spec = p.secondTables ? p.secondTables->spec : nullptr;
    if (!spec) return;
    const StackedRecheck& rule = spec->stackedRecheck;
    const char* naturallyStacked = rule.stackedPunctuation ? "ij:;?!" : "ij:;";
    for (ComponentRecord* c = group->firstChild; c; c = c->next) {
        if (c->space || !c->joined || c->candidateCount == 0 || c->distances[0] <= 1900 || !c->bitmap)
            continue;
        const std::uint16_t k = c->candidates[0];
        if (3 * c->width() <= 2 * W && listedCode(p, naturallyStacked, k)) continue;
        if (listedCode(p, rule.skipped, k)) continue;
        const int w = c->width(), h = c->height();
        auto blankRow = [&](int y) {
            for (int x = 0; x < w; ++x)
                if (c->bitmap[static_cast<std::size_t>(y) * w + x] == 0) return false;
            return true;
        };
        int blank = 0;
        while (blank < h && !blankRow(blank))
            ++blank;
        if (blank == h) continue;
        int upper = blank;
        while (upper < h && blankRow(upper))
            ++upper;
        if (upper == h) continue;  // nothing above the blank rows
        // The lower piece is rows [0, blank), the upper [upper, h); the smaller one is the mark.
        const bool lowerMain = h - upper < blank - 1;
        const int mainFrom = lowerMain ? 0 : upper, mainTo = lowerMain ? blank : h;
        const int markFrom = lowerMain ? upper : 0, markTo = lowerMain ? h : blank;
        std::uint8_t* main = copyRows(c, mainFrom, mainTo);
        std::uint8_t* mark = copyRows(c, markFrom, markTo);
        if (!main || !mark) {
            std::free(main);
            std::free(mark);
            return;
        }
        const std::uint32_t mainInk = inkOf(main, static_cast<std::size_t>(w) * (mainTo - mainFrom));
        const std::uint32_t markInk = inkOf(mark, static_cast<std::size_t>(w) * (markTo - markFrom));
        std::free(mark);
        if (k >= 95 && listedCode(p, rule.detachedMarks, k) &&
            (rule.marksAlwaysStay || 12 * markInk > mainInk)) {
            std::free(main);  // the mark is the letter's own diacritic
            continue;
        }
        if (5 * mainInk < 4 * c->pixelCount) {
            std::free(main);
            return;
        }
        Box box{c->xMin, static_cast<std::int16_t>(c->yMin + mainTo - 1), c->xMax,
                static_cast<std::int16_t>(c->yMin + mainFrom)};
        CropGlyphColumns(&main, &box);
        const std::int16_t edges[4] = {box.xMin, box.yMax, box.xMax, box.yMin};
        CandidateBlock block;
        if (!ClassifyGlyphImage(context, main, edges, &block, W, H, mask)) {
            std::free(main);
            return;
        }
        const std::uint16_t zone = ZoneFlagsOfBox(p, box, c->previous, c->next, context->lines,
                                                  context->characterWidth, context->characterHeight, 0);
        const std::uint16_t score =
            FittingCandidateScore(p, block.classes, block.distances, block.count, zone);
        if (score >= c->distances[0]) {
            std::free(main);
            continue;
        }
        std::free(c->bitmap);
        c->bitmap = main;
        c->xMin = box.xMin;
        c->yMax = box.yMax;
        c->xMax = box.xMax;
        c->yMin = box.yMin;
        c->candidateCount = block.count;
        std::memcpy(c->candidates, block.classes, sizeof c->candidates);
        std::memcpy(c->distances, block.distances, sizeof c->distances);
        c->resultFlags = block.resultFlags;
        c->pixelCount = mainInk;
        c->zoneFlags = zone;
        CheckCandidateAgainstZones(context, c);
    }
}

}  // namespace alphaline

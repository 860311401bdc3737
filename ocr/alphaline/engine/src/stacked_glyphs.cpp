// Second look at glyphs joined from stacked pieces that read poorly: the smaller piece is cut off when the
// rest reads better alone.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "alphaline/classifier.h"
#include "alphaline/line_geometry.h"
#include "alphaline/second_generation.h"

namespace alphaline {

namespace {

// The cast keeps codes such as '\xDF' from becoming negative indexes where char is signed.
std::uint16_t classOf(const Profile& p, char code) {
    return p.codeToClass[static_cast<std::uint8_t>(code)];
}

// Compares classes rather than codes, so a code matches whenever it maps to the glyph's class. A
// null list matches nothing.
bool listedCode(const Profile& p, const char* codes, std::uint16_t k) {
    if (!codes) return false;
    for (const char* c = codes; *c; ++c)
        if (classOf(p, *c) == k) return true;
    return false;
}

// Ink is a byte of 0, so the blank filler 0xFF is not counted.
std::uint32_t inkOf(const std::uint8_t* bitmap, std::size_t bytes) {
    std::uint32_t n = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        n += bitmap[i] == 0;
    return n;
}

// Rows [from, to) of a glyph bitmap, or null when the copy cannot be made.
std::uint8_t* copyRows(const ComponentRecord* c, int from, int to) {
    // Rows are copied at the glyph's full width, blank columns included; the caller crops the copy
    // if needed and frees it.
    const std::size_t bytes = static_cast<std::size_t>(c->width()) * (to - from);
    auto* copy = static_cast<std::uint8_t*>(std::malloc(bytes ? bytes : 1));
    if (copy) std::memcpy(copy, c->bitmap + static_cast<std::size_t>(from) * c->width(), bytes);
    return copy;
}

// The union of two glyph bitmaps (bottom row first, 0 ink) over the union of their boxes; null when it
// cannot be allocated.
std::uint8_t* unionBitmap(const std::uint8_t* a, Box boxA, const std::uint8_t* b, Box boxB, Box* box) {
    *box = Box{std::min(boxA.xMin, boxB.xMin), std::max(boxA.yMax, boxB.yMax), std::max(boxA.xMax, boxB.xMax),
               std::min(boxA.yMin, boxB.yMin)};
    const int w = box->xMax - box->xMin + 1, h = box->yMax - box->yMin + 1;
    auto* out = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w) * h));
    if (!out) return nullptr;
    // The image starts blank and only ink is copied, so a blank pixel of the second part cannot
    // erase ink of the first where the boxes overlap.
    std::memset(out, 0xFF, static_cast<std::size_t>(w) * h);
    const std::pair<const std::uint8_t*, Box> parts[2] = {{a, boxA}, {b, boxB}};
    for (const auto& [bits, part] : parts) {
        const int pw = part.xMax - part.xMin + 1, ph = part.yMax - part.yMin + 1;
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x)
                if (bits[static_cast<std::size_t>(y) * pw + x] == 0)
                    out[static_cast<std::size_t>(y + part.yMin - box->yMin) * w +
                        (x + part.xMin - box->xMin)] = 0;
    }
    return out;
}

// Greek: a stacked piece cut from a glyph may be the dieresis of the i beside it. When the piece stands
// over the next glyph, read as i or ί, and the two read as Ϊ or ϊ, the next glyph takes the joined image.
void giveMarkToIota(LineRecognitionContext* context, ComponentRecord* c, std::uint8_t** mark, Box markBox,
                    int W, int H, std::uint8_t mask) {
    // The mark is passed by address because cropping may replace its buffer; the caller frees
    // whichever buffer is left. The joined image passes to the next glyph only if it reads as one
    // of the two wanted letters.
    const Profile& p = *context->profile;
    ComponentRecord* N = c->next;
    if (!N || N->space || N->candidateCount == 0 || !N->bitmap) return;
    if (N->candidates[0] != classOf(p, 'i') && N->candidates[0] != classOf(p, '\xDF')) return;
    // The mark still has the full width of the glyph it was cut from, so its true right edge is
    // known only after cropping.
    CropGlyphColumns(mark, &markBox);
    // The distance must be under half the next glyph's width, and the tops may differ by two rows
    // at most. With a width of 10, a mark ending at 40 fits a glyph starting at 44 (8 < 10) but
    // not one at 45.
    if (!(2 * (N->xMin - markBox.xMax) < N->width() && std::abs(N->yMax - markBox.yMax) < 3)) return;
    Box box;
    std::uint8_t* joined = unionBitmap(*mark, markBox, N->bitmap, N->box(), &box);
    if (!joined) return;
    const std::int16_t edges[4] = {box.xMin, box.yMax, box.xMax, box.yMin};
    CandidateBlock block;
    if (!ClassifyGlyphImage(context, joined, edges, &block, W, H, mask) || block.count == 0 ||
        (block.classes[0] != classOf(p, '\xDA') && block.classes[0] != classOf(p, '\xFA'))) {
        std::free(joined);
        return;
    }
    // From here the next glyph owns the joined image, and its box, candidates, zones and ink count
    // are all renewed to match it.
    std::free(N->bitmap);
    N->bitmap = joined;
    N->xMin = box.xMin, N->yMax = box.yMax, N->xMax = box.xMax, N->yMin = box.yMin;
    N->candidateCount = block.count;
    std::memcpy(N->candidates, block.classes, sizeof N->candidates);
    std::memcpy(N->distances, block.distances, sizeof N->distances);
    N->resultFlags = block.resultFlags;
    N->skip = 1;  // the joined letter is read: later classification and splitting leave it alone
    N->zoneFlags = ZoneFlagsOfBox(p, box, N->previous, N->next, context->lines, context->characterWidth,
                                  context->characterHeight, 0);
    N->zoneState = N->zoneFlags ? 64 : 0;
    N->pixelCount = inkOf(joined, static_cast<std::size_t>(N->width()) * N->height());
}

}  // namespace

// Trims blank columns on both sides and moves the box along: ink in columns 2 to 6 of a box
// starting at 100 gives 102 to 106. The old buffer is freed on success, so no other pointer to it
// may be in use. On false, bitmap and box are unchanged and still agree.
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
    // Nothing is cut when fewer than two columns hold ink or when ink already reaches both edges.
    if (inked < 2 || (first == 0 && last == w - 1)) return false;
    const int n = last - first + 1;
    auto* narrow = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(n) * h));
    if (!narrow) return false;
    for (int y = 0; y < h; ++y)
        std::memcpy(narrow + static_cast<std::size_t>(y) * n,
                    *bitmap + static_cast<std::size_t>(y) * w + first, static_cast<std::size_t>(n));
    std::free(*bitmap);
    *bitmap = narrow;
    // Both new edges are counted from the old left edge, which the next line overwrites.
    const std::int16_t left = box->xMin;
    box->xMin = static_cast<std::int16_t>(left + first);
    box->xMax = static_cast<std::int16_t>(left + last);
    return true;
}

// Each joined glyph with a poor distance is cut at its lowest blank band, and the main piece is
// classified alone. It replaces the glyph only if it scores better. A failed allocation or
// classification ends the pass, with glyphs replaced earlier staying replaced.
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
        // Letters that naturally have two pieces are left alone if narrow enough: with W at 30, up
        // to 20 columns wide.
        if (3 * c->width() <= 2 * W && listedCode(p, naturallyStacked, k)) continue;
        if (listedCode(p, rule.skipped, k)) continue;
        const int w = c->width(), h = c->height();
        auto blankRow = [&](int y) {
            for (int x = 0; x < w; ++x)
                if (c->bitmap[static_cast<std::size_t>(y) * w + x] == 0) return false;
            return true;
        };
        int blank = 0;
        // Rows run from the bottom up, so this finds the lowest blank row. Any further blank band
        // higher up stays inside the upper piece.
        while (blank < h && !blankRow(blank))
            ++blank;
        if (blank == h) continue;
        int upper = blank;
        while (upper < h && blankRow(upper))
            ++upper;
        if (upper == h) continue;  // nothing above the blank rows
        // The lower piece is rows [0, blank), the upper [upper, h); the smaller one is the mark.
        const bool lowerMain = h - upper < blank - 1;
        // The lower piece is the main one only when it is at least two rows taller; 12 rows below
        // and 11 above make the upper one main. With 20 rows of which 12 to 14 are blank, the main
        // piece is rows 0 to 11 and the mark rows 15 to 19.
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
        // Unless the build keeps such marks always, the mark needs more than a twelfth of the main
        // piece's ink: beside 240 inked pixels, 21 are enough and 20 are not.
        if (k >= 95 && listedCode(p, rule.detachedMarks, k) &&
            (rule.marksAlwaysStay || 12 * markInk > mainInk)) {
            std::free(main);  // the mark is the letter's own diacritic
            std::free(mark);
            continue;
        }
        // Runs while the mark still exists, and before it is known whether the glyph itself will
        // change. The box adds the row numbers to yMin, since row 0 is the bottom one.
        if (rule.marksToIota)
            giveMarkToIota(context, c, &mark,
                           Box{c->xMin, static_cast<std::int16_t>(c->yMin + markTo - 1), c->xMax,
                               static_cast<std::int16_t>(c->yMin + markFrom)},
                           W, H, mask);
        std::free(mark);
        // The main piece must hold at least four fifths of the ink, 80 pixels of 100; with less,
        // the pass ends here.
        if (5 * mainInk < 4 * c->pixelCount) {
            std::free(main);
            return;
        }
        Box box{c->xMin, static_cast<std::int16_t>(c->yMin + mainTo - 1), c->xMax,
                static_cast<std::int16_t>(c->yMin + mainFrom)};
        // The result can be ignored: when nothing is cropped, the piece and its box still match.
        CropGlyphColumns(&main, &box);
        const std::int16_t edges[4] = {box.xMin, box.yMax, box.xMax, box.yMin};
        CandidateBlock block;
        if (!ClassifyGlyphImage(context, main, edges, &block, W, H, mask)) {
            std::free(main);
            return;
        }
        // Zones are worked out for the smaller box, since losing the mark changes the glyph's top
        // or bottom edge.
        const std::uint16_t zone = ZoneFlagsOfBox(p, box, c->previous, c->next, context->lines,
                                                  context->characterWidth, context->characterHeight, 0);
        const std::uint16_t score =
            FittingCandidateScore(p, block.classes, block.distances, block.count, zone);
        // A tie keeps the glyph as it was, mark included.
        if (score >= c->distances[0]) {
            std::free(main);
            continue;
        }
        // The glyph takes ownership of the main piece, so this path does not free it.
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
        // The count taken before cropping still holds, because cropping removes only blank
        // columns.
        c->pixelCount = mainInk;
        c->zoneFlags = zone;
        // Comes last, when the box, candidates and zone flags all describe the cut glyph.
        CheckCandidateAgainstZones(context, c);
    }
}

}  // namespace alphaline

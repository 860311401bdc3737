// A diaeresis dot read as an apostrophe beside its letter, joined to the letter.
#include "alphaline_we/we_diaeresis.h"

#include <cstdlib>
#include <vector>

#include "alphaline/components.h"
#include "alphaline/glyph_grouping.h"

namespace alphaline::we {

namespace {

// The dot is at most this many percent of the x-height tall and wide...
constexpr int kDotSizePercent = 35;
// ...and its top at most this many percent of the x-height above the x-line (an apostrophe reaches the
// ascender line).
constexpr int kDotTopPercent = 55;
// Lines whose x-height is below this many rows are too small to tell a dot from an apostrophe.
constexpr int kSmallestXHeight = 10;

// The sub-languages that write these letters: German, Swedish and Finnish.
constexpr std::uint16_t kGerman = 3, kSwedish = 7, kFinnish = 11;

constexpr std::uint16_t kApostrophe = '\'', kFullStop = '.';

// The letter with a diaeresis a glyph read `code` is, or 0.
std::uint16_t withDiaeresis(std::uint16_t code, std::uint16_t s) {
    switch (code) {
        case 'a':
        case 0xE5:  // a with ring: the letter and one dot
        case 0xE4:
            return 0xE4;
        case 'o':
        case 0xF6:
            return 0xF6;
        case 'u':
        case 0xFC:
            return s == kGerman ? 0xFC : 0;
        default:
            return 0;
    }
}

bool dotLike(const ComponentRecord* g) {
    for (int i = 0; i < g->candidateCount && i < kCandidateLimit; ++i)
        if (g->candidates[i] == kFullStop) return g->distances[i] <= g->distances[0];
    return false;
}

// The glyph's bitmap, or (for a glyph that carries none) paper of its size kept in `blank`.
const std::uint8_t* inkOf(const ComponentRecord* g, std::vector<std::uint8_t>* blank) {
    if (g->bitmap) return g->bitmap;
    blank->assign(static_cast<std::size_t>(g->width()) * g->height(), std::uint8_t{0xFF});
    return blank->data();
}

// The dot's box and ink joined into the letter's, with a bitmap over both boxes.
bool absorbDot(ComponentPool* pool, ComponentRecord* letter, ComponentRecord* dot) {
    const std::int16_t boxL[4] = {letter->xMin, letter->yMax, letter->xMax, letter->yMin};
    const std::int16_t boxD[4] = {dot->xMin, dot->yMax, dot->xMax, dot->yMin};
    std::vector<std::uint8_t> blankL, blankD;
    std::int16_t box[4];
    std::uint8_t* joined = UnionGlyphBitmap(box, boxL, inkOf(letter, &blankL), boxD, inkOf(dot, &blankD));
    if (!joined) return false;
    std::free(letter->bitmap);
    letter->bitmap = joined;
    letter->xMin = box[0];
    letter->yMax = box[1];
    letter->xMax = box[2];
    letter->yMin = box[3];
    letter->pixelCount += dot->pixelCount;
    DeleteComponent(pool, dot);
    return true;
}

}  // namespace

void JoinSecondDiaeresisDot(ComponentRecord* group, ComponentPool* pool, const ZoneLines& lines,
                            std::uint16_t s) {
    if (s != kGerman && s != kSwedish && s != kFinnish) return;
    const int xh = lines.xLine - lines.baseline;
    if (xh < kSmallestXHeight) return;
    for (ComponentRecord* c = group->firstChild; c; c = c->next) {
        ComponentRecord* n = c->next;
        if (c->space || c->candidateCount == 0 || !n || n->space || n->candidateCount == 0) continue;
        const std::uint16_t target = withDiaeresis(c->candidates[0], s);
        if (!target || n->candidates[0] != kApostrophe || !dotLike(n)) continue;
        const bool overLetter = n->xMin <= c->xMax && n->xMax >= c->xMin;
        const bool small =
            n->height() * 100 <= xh * kDotSizePercent && n->width() * 100 <= xh * kDotSizePercent;
        const bool placed = n->yMin >= lines.xLine && (n->yMax - lines.xLine) * 100 <= xh * kDotTopPercent;
        if (!overLetter || !small || !placed) continue;
        if (absorbDot(pool, c, n)) c->candidates[0] = target;
    }
}

}  // namespace alphaline::we

// The Western European build's own rules in the merging pass and the region cutter behind the dots rule.
#include "alphaline_we/we_merging.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/glyph_grouping.h"
#include "alphaline/glyph_splitting.h"
#include "alphaline_we/we_build.h"

namespace alphaline::we {

namespace {

constexpr std::size_t kHeaderBytes = 40, kPaletteBytes = 8;

// The dot of an i in an old-style italic is an oval that the classifier takes for an acute or a grave: on an
// italic line a glyph read as i with acute or grave whose mark (its rows from the top down to the first empty
// one) is at most this many tenths of its widest run tall, about as tall as wide as a dot is where an
// accent's stroke stands taller, takes i when i's distance is within this many tenths of the best one.
constexpr int kDotHeightTenths = 14;
constexpr std::uint32_t kDottedINearTenths = 13;
// A dot beside a letter: the letter is at least this many of its heights tall (rows) and this many of its
// widths wide (columns).
constexpr int kDotHeightsInLetter = 3;
constexpr int kDotWidthsInLetter = 2;
// The region over the letter and that dot read alone ranks a letter with a diaeresis among its first this
// many candidates, before the letter's present reading.
constexpr int kRegionCandidates = 3;

int rowLength(int width) {
    return ((width + 31) >> 5) * 4;
}

bool bitAt(const ocr::OcrImage& image, int x, int y) {
    const std::uint8_t* row = image.bits + static_cast<std::size_t>(y) * rowLength(image.header->biWidth);
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

void setBit(std::uint8_t* bits, int width, int x, int y) {
    bits[static_cast<std::size_t>(y) * rowLength(width) + (x >> 3)] |=
        static_cast<std::uint8_t>(0x80 >> (x & 7));
}

// A cleared image block of the given size with the palette of `like`.
bool newImage(const ocr::OcrImage& like, int width, int height, ocr::OcrImage* out) {
    const std::size_t rows = static_cast<std::size_t>(rowLength(width)) * height;
    auto* block = static_cast<std::uint8_t*>(std::calloc(kHeaderBytes + kPaletteBytes + rows, 1));
    if (!block) return false;
    std::memcpy(block, like.header, kHeaderBytes);
    if (like.palette) std::memcpy(block + kHeaderBytes, like.palette, kPaletteBytes);
    out->header = reinterpret_cast<foundation::tagBITMAPINFOHEADER*>(block);
    out->palette = reinterpret_cast<foundation::tagRGBQUAD*>(block + kHeaderBytes);
    out->bits = block + kHeaderBytes + kPaletteBytes;
    out->header->biWidth = width;
    out->header->biHeight = height;
    out->header->biSizeImage = static_cast<std::uint32_t>(rows);
    return true;
}

bool reads(const Profile& p, const ComponentRecord* r, std::uint8_t code) {
    return r && !r->space && r->candidateCount > 0 && r->candidates[0] == ClassOfCode(p, code);
}

int findFrom(const ComponentRecord* c, std::uint16_t k, int from) {
    for (int i = from; i < c->candidateCount; ++i)
        if (c->candidates[i] == k) return i;
    return -1;
}

// The region over a glyph and the marks beside it read again as one glyph: the codes read into `codes`
// (at most 10), their number, or -1 when the recognizer failed.
int readRegion(const MergeRuleCall& call, const std::int16_t region[4], std::uint8_t codes[10]) {
    ocr::OcrImage cut;
    if (!CutImageRegion(region, 0, 0, &cut, *call.image)) return 0;
    std::uint8_t read[16] = {};
    const int status = RecognizeSingleGlyph(read, 7, call.context->subLanguage, cut);
    std::free(cut.header);
    if (!status) return -1;
    const int n = std::min<int>(read[0], 10);
    for (int i = 0; i < n; ++i)
        codes[i] = read[1 + i];
    return n;
}

// The glyph takes the marks' ink (so that its bitmap covers the widened box) and the code's class; the
// marks are deleted. Nothing changes when the joint bitmap cannot be had.
void takeMarks(const MergeRuleCall& call, ComponentRecord* const* marks, int count, std::uint8_t code) {
    ComponentRecord* g = call.glyph;
    std::int16_t box[4] = {g->xMin, g->yMax, g->xMax, g->yMin};
    std::uint8_t* joint = nullptr;
    for (int i = 0; i < count; ++i) {
        const ComponentRecord* m = marks[i];
        const std::int16_t boxM[4] = {m->xMin, m->yMax, m->xMax, m->yMin};
        std::int16_t united[4];
        std::uint8_t* next = UnionGlyphBitmap(united, box, joint ? joint : g->bitmap, boxM, m->bitmap);
        std::free(joint);
        if (!next) return;
        joint = next;
        std::memcpy(box, united, sizeof box);
    }
    for (int i = 0; i < count; ++i)
        DeleteComponent(call.pool, marks[i]);
    std::free(g->bitmap);
    g->bitmap = joint;
    g->xMin = box[0];
    g->yMax = box[1];
    g->xMax = box[2];
    g->yMin = box[3];
    g->candidates[0] = ClassOfCode(*call.context->profile, code);
    std::uint32_t ink = 0;
    for (int i = 0; i < g->width() * g->height(); ++i)
        ink += joint[i] == 0;
    g->pixelCount = ink;
}

bool readsMark(const Profile& p, const ComponentRecord* m) {
    return reads(p, m, '\'') || reads(p, m, '.');
}

// Two marks read as apostrophes or full stops above an "o" or "O": the region read again as one glyph,
// and when that is an "ö" the letter takes it with the marks' ink. False only when the recognizer failed.
bool dotsRule(const MergeRuleCall& call) {
    const Profile& p = *call.context->profile;
    ComponentRecord* g = call.glyph;
    ComponentRecord* n = g->next;
    ComponentRecord* n2 = n ? n->next : nullptr;
    auto mark = [&](const ComponentRecord* m) {
        return m && readsMark(p, m) && m->xMin >= g->xMin && m->xMax <= g->xMax && m->yMin >= g->yMax;
    };
    if (!mark(n) || !mark(n2) || !call.image || !g->bitmap || !n->bitmap || !n2->bitmap) return true;
    const std::int16_t region[4] = {g->xMin, std::max(n->yMax, n2->yMax), g->xMax, g->yMin};
    std::uint8_t codes[10];
    const int count = readRegion(call, region, codes);
    if (count < 0) return false;
    if (count == 0 || (codes[0] | 0x20) != 0xF6) return true;
    ComponentRecord* const marks[2] = {n, n2};
    takeMarks(call, marks, 2, reads(p, g, 'O') ? 0xD6 : 0xF6);
    return true;
}

// Ä Ë Ï Ö Ü ä ë ï ö ü ÿ
bool twoDotLetter(std::uint8_t code) {
    return code != 0 && std::strchr("\xC4\xCB\xCF\xD6\xDC\xE4\xEB\xEF\xF6\xFC\xFF", code) != nullptr;
}

// The second dot of a letter's diaeresis left standing beside it: on a slanted face the right dot reaches
// past the letter's right edge, so the letter is joined with its first dot alone (ä read å, ö read b or
// d) and the second is read as an apostrophe or a full stop. When the next glyph is such a mark, starting
// within the letter's columns, high on it and no taller than a dot, the region over both is read again as
// one glyph, and when a letter with a diaeresis comes among its first readings, before the letter's present
// one, the letter takes it with the mark's ink. False only when the recognizer failed.
bool secondDotRule(const MergeRuleCall& call) {
    const Profile& p = *call.context->profile;
    ComponentRecord* g = call.glyph;
    ComponentRecord* n = g->next;
    if (!n || n->space || !g->candidateCount || !readsMark(p, n) || !call.image || !g->bitmap || !n->bitmap)
        return true;
    const bool beside = n->xMin > g->xMin && n->xMin <= g->xMax && n->xMax > g->xMax;
    const bool high = 2 * (n->yMin - g->yMin) > g->height() && n->yMax <= g->yMax + n->height();
    const bool dotSized =
        kDotHeightsInLetter * n->height() <= g->height() && kDotWidthsInLetter * n->width() <= g->width();
    if (!beside || !high || !dotSized) return true;
    const std::int16_t region[4] = {g->xMin, std::max(g->yMax, n->yMax), n->xMax, g->yMin};
    std::uint8_t codes[10];
    const int count = readRegion(call, region, codes);
    if (count < 0) return false;
    const auto now = static_cast<std::uint8_t>(p.classToCode[g->candidates[0]]);
    for (int i = 0; i < count && i < kRegionCandidates && codes[i] != now; ++i) {
        if (!twoDotLetter(codes[i])) continue;
        ComponentRecord* const marks[1] = {n};
        takeMarks(call, marks, 1, codes[i]);
        break;
    }
    return true;
}

// Whether the mark at the top of a glyph's bitmap (bottom row first) is about as tall as it is wide; false
// where there is no mark apart from the letter.
bool MarkIsADot(const ComponentRecord* g) {
    const int w = g->width(), h = g->height();
    if (!g->bitmap || w < 2 || h < 6) return false;
    int rows = 0, widest = 0;
    for (; rows < h; ++rows) {
        const std::uint8_t* line = g->bitmap + static_cast<std::size_t>(h - 1 - rows) * w;
        int best = 0;
        for (int x = 0, run = 0; x < w; ++x) {
            run = line[x] == 0 ? run + 1 : 0;
            best = std::max(best, run);
        }
        if (best == 0) break;
        widest = std::max(widest, best);
    }
    if (rows == 0 || rows == h) return false;
    return 10 * rows <= kDotHeightTenths * widest;
}

}  // namespace

int PromoteCandidateIfNear(ComponentRecord* r, std::uint16_t x, std::uint32_t factor) {
    const int k = findFrom(r, x, 1);
    if (k < 1 || !(r->distances[0] * factor > r->distances[k] * 10u)) return 0;
    PromoteCandidate(r->candidates, r->distances, k);
    return 1;
}

int RotateLineImage(ocr::OcrImage* image, int degrees) {
    if (degrees != 0 && degrees != 90 && degrees != 180 && degrees != 270) return -1;
    const int w = image->header->biWidth, h = image->header->biHeight;
    const bool across = degrees == 90 || degrees == 270;
    ocr::OcrImage turned;
    if (!newImage(*image, across ? h : w, across ? w : h, &turned)) return -1;
    const int tw = turned.header->biWidth;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!bitAt(*image, x, y)) continue;
            int nx = x, ny = y;
            if (degrees == 90) {
                nx = y;
                ny = w - 1 - x;
            } else if (degrees == 180) {
                nx = w - 1 - x;
                ny = h - 1 - y;
            } else if (degrees == 270) {
                nx = h - 1 - y;
                ny = x;
            }
            setBit(turned.bits, tw, nx, ny);
        }
    std::free(image->header);
    *image = turned;
    return 1;
}

void FlipLineImage(int mode, ocr::OcrImage* image) {
    const int w = image->header->biWidth, h = image->header->biHeight;
    const std::size_t stride = static_cast<std::size_t>(rowLength(w));
    if (mode == 4) {
        std::vector<std::uint8_t> swap(stride);
        for (int i = 0; i < h / 2; ++i) {
            std::uint8_t* a = image->bits + i * stride;
            std::uint8_t* b = image->bits + (h - 1 - i) * stride;
            std::memcpy(swap.data(), a, stride);
            std::memcpy(a, b, stride);
            std::memcpy(b, swap.data(), stride);
        }
    } else if (mode == 5) {
        for (int y = 0; y < h; ++y) {
            std::uint8_t* row = image->bits + y * stride;
            for (int x = 0; x < w / 2; ++x) {
                const int o = w - 1 - x;
                const bool a = (row[x >> 3] >> (7 - (x & 7))) & 1, b = (row[o >> 3] >> (7 - (o & 7))) & 1;
                if (a == b) continue;
                row[x >> 3] ^= static_cast<std::uint8_t>(0x80 >> (x & 7));
                row[o >> 3] ^= static_cast<std::uint8_t>(0x80 >> (o & 7));
            }
        }
    }
}

int CutImageRegion(const std::int16_t r[4], int, int orientation, ocr::OcrImage* out, ocr::OcrImage source) {
    *out = ocr::OcrImage{};
    const int x0 = r[0], y0 = r[1], x1 = r[2], y1 = r[3];
    if (!source.header || !source.bits || x0 > x1 || y1 > y0 || x0 < 0 || y1 < 0 ||
        x1 >= source.header->biWidth || y0 >= source.header->biHeight)
        return 0;
    ocr::OcrImage cut;
    if (!newImage(source, x1 - x0 + 1, y0 - y1 + 1, &cut)) return 0;
    for (int y = y1; y <= y0; ++y)
        for (int x = x0; x <= x1; ++x)
            if (bitAt(source, x, y)) setBit(cut.bits, cut.header->biWidth, x - x0, y - y1);
    int ok = 1;
    if (orientation >= 1 && orientation <= 3) {
        ok = RotateLineImage(&cut, 90 * orientation);
    } else if (orientation == 4 || orientation == 5) {
        FlipLineImage(orientation, &cut);
        ok = RotateLineImage(&cut, 270);
    }
    if (ok != 1) {
        std::free(cut.header);
        return 0;
    }
    *out = cut;
    return 1;
}

bool WesternLeadingRules(const MergeRuleCall& call) {
    const Profile& p = *call.context->profile;
    ComponentRecord* g = call.glyph;
    if (!secondDotRule(call)) {
        if (call.failed) *call.failed = true;
        return true;
    }
    if (reads(p, g, 'O') || reads(p, g, 'o')) {
        if (!dotsRule(call) && call.failed) *call.failed = true;
        return true;
    }
    if (reads(p, g, 'i')) {
        if (call.zone & 0x8) PromoteCandidateIfNear(g, ClassOfCode(p, 'j'), 15);
        return true;
    }
    if (call.italic && (reads(p, g, 0xED) || reads(p, g, 0xEC)) && MarkIsADot(g))
        PromoteCandidateIfNear(g, ClassOfCode(p, 'i'), kDottedINearTenths);
    return false;
}

void WesternCharacterRules(const MergeRuleCall& call) {
    const Profile& p = *call.context->profile;
    ComponentRecord* g = call.glyph;
    const std::uint32_t d0 = g->distances[0];
    if (reads(p, g, '9')) {
        if ((call.L & 1) && (call.R & 1)) NineReadsG(p, g);
    } else if (reads(p, g, '5')) {
        FiveReadsThree(p, g);
    } else if (reads(p, g, 0xCA) || reads(p, g, 0xEA)) {
        // A circumflex E beside neighbours that reads nearly as well with an acute.
        if (!g->previous || !g->next) return;
        const int k = findFrom(g, ClassOfCode(p, reads(p, g, 0xCA) ? 0xC9 : 0xE9), 1);
        if (k >= 1 && g->distances[k] * 10u <= d0 * 12u) PromoteCandidate(g->candidates, g->distances, k);
    }
}

void SetWesternMergeRules(SecondBuildSpec* spec) {
    MergeRules& m = spec->mergeForm;
    m.leadingRules = &WesternLeadingRules;
    m.characterRules = &WesternCharacterRules;
    m.exactNearFactor = true;
    m.quoteBetweenLetters = true;
    m.slashAfterTe = true;
    m.slashBesideSeven = true;
    m.closeJoinDistance = 2099;
    m.colonJoin = true;
    m.sevenToOneLimit = 4;
    m.narrowBracketT = 78;
    m.westernWideSplit = true;
    m.westernAddress = true;
}

}  // namespace alphaline::we

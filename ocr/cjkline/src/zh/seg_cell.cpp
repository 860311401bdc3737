// Cell classification of the Chinese build: the cell is turned for the page, cut out, classified with its
// shape hints and scored with a penalty for shapes that do not suit its reading.
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "ocrcharrec/cell_crop.h"
#include "ocrcharrec/char_cutout.h"
#include "ocrcjkline/seg_lattice.h"

namespace ocr {

namespace {

constexpr int kSmallCellPx = 9;  // a cut at most this many pixels wide and high is classified as small
// Penalties and bonuses added to a cell's distance (the classifier's units).
constexpr int kPlusPenalty = 150;     // a '+'
constexpr int kStretchPenalty = 150;  // a hanzi, per unit of its height over width (or width over height)
constexpr int kMisfitPenalty =
    5000;                           // a shape that cannot be the character read (a raised '-', a tall digit)
constexpr int kFittingBonus = 700;  // a low '-', a confident address-label character

int ZhCellDefaultReader(const CellReadRequest& r, CharCandidates* candidates) {
    return CocrRecogCropped(r.cutBox, r.boxExtra, candidates, r.neighbour, r.cut, r.desc);
}

CocrCellReader gZhCellReader = ZhCellDefaultReader;

// Characters of address labels, lead byte first: a confident reading of one is made cheaper.
constexpr unsigned kAddressBig5[] = {0xB8B9, 0xBCD3, 0xB8F4, 0xB5F3, 0xAC71, 0xB8DC, 0xA949, 0xC2E0, 0xB6C7,
                                     0xB66C, 0xA5F3, 0xB2CE, 0xBD73, 0xBEF7, 0xA6E6, 0xB0CA, 0xA661, 0xA77D};
constexpr unsigned kAddressGb[] = {0xC2A5, 0xC2B7, 0xBDD6, 0xB6CE, 0xBBB0, 0xBAF4, 0xD7AA,
                                   0xB4AB, 0xD3CA, 0xBCFE, 0xCDB3, 0xB1E0, 0xBBFA, 0xD0D0,
                                   0xB6AF, 0xB5D8, 0xD6B7, 0xD0C5, 0xC2EB, 0xD7A1};

bool IsAddressLabelChar(EngineCharCode code, bool simplified) {
    if (simplified)
        return std::any_of(std::begin(kAddressGb), std::end(kAddressGb),
                           [&](unsigned n) { return Dbcs(n) == code; });
    return std::any_of(std::begin(kAddressBig5), std::end(kAddressBig5),
                       [&](unsigned n) { return Dbcs(n) == code; });
}

bool Horizontal(const CocrLineContext* c) {
    return c->readingDirection == kReadAcross || c->readingDirection == kReadAcrossOther;
}

}  // namespace

void SetCocrCellReader(CocrCellReader reader) {
    gZhCellReader = reader != nullptr ? reader : ZhCellDefaultReader;
}

bool SegIsNotRaised(const CocrLineContext* c, int cell, int size) {
    const int s = CellFirst(c, cell);
    if (s > 0 && 3 * c->sizes[s - 1].height > 2 * size) return (c->shapes[s] & SEG_SHAPE_HIGH_A) == 0;
    if (s + 1 < c->segCount && 3 * c->sizes[s + 1].height > 2 * size)
        return (c->shapes[s] & SEG_SHAPE_HIGH_B) == 0;
    return true;
}

std::int16_t SegShapeHints(const CocrLineContext* c, int cell, PackedRect cutBox, std::uint16_t, int size) {
    const int w = BoxWidth(cutBox), h = BoxHeight(cutBox);
    int base = w >= 4 * h ? 0x900 : 4 * w <= h ? 0xA00 : w >= 2 * h ? 0x100 : 2 * w <= h ? 0x200 : 0;
    const auto small = static_cast<std::int16_t>(base | 0x400);
    if (w <= kSmallCellPx && h <= kSmallCellPx) return small;
    if (2 * w >= size || 2 * h >= size) return static_cast<std::int16_t>(base);
    if (c->orientation == kOrientQuarter) return small;
    if (10 * w < 4 * size && 10 * h < 4 * size) return small;
    if (h > 2 * w) return small;
    // A full-size segment near the cell tells whether it sits low like a mark.
    const int first = CellFirst(c, cell), last = CellLast(c, cell), n = c->segCount;
    const int order[] = {first - 1, last + 1, first - 2, first - 3, last + 2, last + 3};
    int reference = -1;
    for (int s : order)
        if (s >= 0 && s < n && c->sizes[s].height * 2 > size) {
            reference = s;
            break;
        }
    if (reference < 0) return static_cast<std::int16_t>(base);
    const PackedRect r = c->cells[reference].box;
    const PackedRect b = c->cells[cell].box;
    const int rh = BoxHeight(r);
    if (c->orientation == kOrientPage) {
        if (2 * b.bottom > r.top + r.bottom) return small;
        return b.top >= r.bottom + 4 * rh / 10 ? static_cast<std::int16_t>(base) : small;
    }
    if (c->orientation == kOrientHalf) {
        if (2 * b.top < r.top + r.bottom) return small;
        return b.bottom <= r.top - 4 * rh / 10 ? static_cast<std::int16_t>(base) : small;
    }
    return static_cast<std::int16_t>(base);
}

std::int16_t SegCellPenalty(const CocrLineContext* c, int cell, int w, int h, int size) {
    const SegmentCell& sc = c->cells[cell];
    const EngineCharCode code = sc.cand.codes[0];
    const int distance = sc.cand.distances[0];
    int penalty = 0;
    if (code == '+') {
        penalty = kPlusPenalty;
    } else if (code == '-') {
        if (Horizontal(c)) penalty = SegIsNotRaised(c, cell, size) ? -kFittingBonus : kMisfitPenalty;
    } else if (code == '0' || (code >= '2' && code <= '9')) {
        penalty = 10 * h < 30 * w ? 0 : kMisfitPenalty;
    } else if (code == '.' || code == ',') {
        if (Horizontal(c)) penalty = SegIsNotRaised(c, cell, size) ? 0 : kMisfitPenalty;
    } else if (IsDoubleByte(code)) {
        const bool guillemet = c->simplified && (code == Dbcs(0xA1B6) || code == Dbcs(0xA1B7));
        if (!guillemet) {
            if (10 * h >= 13 * w)
                penalty = kStretchPenalty * h / w;
            else if (10 * w > 12 * h && CellSpan(c, cell) >= 2)
                penalty = kStretchPenalty * w / h;
            // A raised ideographic comma of a simplified line is a mark of its own.
            if (c->simplified && Horizontal(c) && code == Dbcs(0xA1A2) && 2 * BoxHeight(sc.box) < size &&
                c->line != nullptr && sc.box.top >= c->line->box.top - BoxHeight(c->line->box) / 4)
                penalty += kMisfitPenalty;
        }
        if (distance <= kConfidentDistance && IsAddressLabelChar(code, c->simplified != 0))
            penalty -= kFittingBonus;
    }
    return static_cast<std::int16_t>(penalty);
}

void SegCellClassify(CocrLineContext* c, int cell, int size, EngineCharCode neighbour, int scoreFlag) {
    SegmentCell& sc = c->cells[cell];
    sc.cand.count = 0;
    PackedRect box = sc.box;
    const int pageWidth = c->page.header != nullptr ? c->page.header->biWidth : 0;
    const int pageHeight = c->page.header != nullptr ? std::abs(c->page.header->biHeight) : 0;
    if (c->orientation == 1) cocr::RectOrient(pageHeight, pageWidth, &box, 1);
    OcrImage cut{};
    if (cocr::CharBitmapCut(box, sc.boxExtra, static_cast<int>(c->readingDirection & 0xFF), &cut, c->page) <
        0)
        return;
    const int w = cut.header->biWidth, h = std::abs(cut.header->biHeight);
    const PackedRect cutBox{0, static_cast<std::int16_t>(h - 1), static_cast<std::int16_t>(w - 1), 0};
    CellReadRequest request{};
    request.cellBox = sc.box;
    request.cutBox = cutBox;
    request.boxExtra = sc.boxExtra;
    request.neighbour = neighbour;
    request.cut = cut;
    request.desc.modeWord = static_cast<std::uint16_t>(c->charsetFlags & 0xFF);
    request.desc.charsetWord = c->simplified ? 0x20 : 0x10;
    request.desc.secondBlock = c->variantA;
    request.desc.word3 = c->reserved;
    request.desc.extension = c->variantB;
    request.desc.nonCjk = 0;
    request.desc.hints = SegShapeHints(c, cell, cutBox, sc.boxExtra, size);
    if (gZhCellReader(request, &sc.cand) == 0) sc.cand.count = 0;
    std::free(cut.header);
    if (scoreFlag == 0) return;
    // A cell the classifier could not read is no character.
    if (sc.cand.count == 0) {
        sc.score = kCellScoreImpossible;
        return;
    }
    sc.score = sc.cand.distances[0] + SegCellPenalty(c, cell, w, h, size);
}

const LatticeBuild kCocrLatticeBuild = {LATTICE_CHINESE, SegCellClassify, CandListInsert, nullptr, 0, 0};

}  // namespace ocr

// Components that span two lines. With little leading a descender touches the letter under it (the g of one
// line on the d of the next) and the two letters trace as one component over both lines. Taken as a tall
// letter it gives a line the rows of the next, and the two lines are joined through it; left out, it breaks
// both lines around it. Such a component is cut between the lines, so that each line takes its own part.
#include <algorithm>
#include <vector>

#include "narrowest_row.h"
#include "skew_page.h"

namespace ocr::skew {

namespace {

// A component is looked at when it is at least this many tenths of the page's character height tall (the
// skew path's character height, 3/2 of the measured one): letters with ascender and descender, brackets and
// accented capitals stay below it.
constexpr int kSpanMinTenths = 17;
// Nor when it is wider than this many character heights (rules, frames, pictures).
constexpr int kSpanMaxWidthHeights = 2;
// The first guess of the cut lies at least this share (1 / n) of the component's height from either edge.
constexpr int kWaistMarginDivisor = 4;
// and on a row that holds at most this many tenths of the component's width of ink.
constexpr int kWaistMaxTenths = 5;
// Letters beside the component: at least this many tenths of the character height tall (no marks), and not
// tall enough to span lines themselves.
constexpr int kLetterMinTenths = 3;
// Both parts need this many letters in their own rows within this many character heights to the side.
constexpr std::size_t kLettersEachSide = 2;
constexpr int kLetterReachHeights = 2;
// Two rows of letters are lines apart when the upper letters' middle bottom lies at least this share (1 / n)
// of the component's height over the lower letters' middle top.
constexpr int kRowsApartDivisor = 8;
// The rows the two lines reach are read from the letters within this many character heights to the side.
constexpr int kExtentReachHeights = 4;
// A letter lies in one part's rows when it reaches at most this share (1 / n) of the component's height
// past the first guess.
constexpr int kPartSlackDivisor = 6;

int InkInRow(const SkewPage* page, int row, int left, int right) {
    const std::uint8_t* px = page->pixels + static_cast<std::size_t>(row) * page->width;
    int n = 0;
    for (int x = left; x <= right; ++x)
        n += px[x] == kInkAccepted ? 1 : 0;
    return n;
}

// The row of rows from..until where c holds the least ink, the nearest to `prefer` among equals; -1 when the
// range is empty. `ink` receives its ink.
int NarrowestRow(const SkewPage* page, const SkewComp* c, int from, int until, int prefer, int* ink) {
    return layout::NarrowestRow(
        from, until, prefer, [&](int y) { return InkInRow(page, y, c->left, c->right); }, ink);
}

// The narrowest row of c away from its edges, the nearest to its middle among equals; -1 when none is narrow.
int WaistRow(const SkewPage* page, const SkewComp* c) {
    const int margin = Height(*c) / kWaistMarginDivisor;
    int ink = 0;
    const int row =
        NarrowestRow(page, c, c->top + margin, c->bottom - margin, (c->top + c->bottom) / 2, &ink);
    return row >= 0 && ink * 10 <= Width(*c) * kWaistMaxTenths ? row : -1;
}

// The row below which c is cut, or -1. Letters must stand beside both parts (above the waist, letters whose
// rows lie in the upper part; below it, letters whose rows lie in the lower part), and the two rows of
// letters must be lines apart (marks over the letters of one line sit close over them).
// The lower line keeps every row from the top of its highest letter nearby; the cut is the narrowest row
// above that and below the upper letters' lowest bottom, the lowest among equals.
int CutRow(const SkewPage* page, const SkewComp* c, int waist) {
    const int slack = Height(*c) / kPartSlackDivisor;
    int upperBottom = c->top, lowerTop = c->bottom;
    std::vector<int> aboveBottoms, belowTops;
    for (const SkewComp* d = page->components; d != nullptr; d = d->next) {
        if (d->top > c->bottom) break;
        if (d == c || d->bottom < c->top) continue;
        const int h = Height(*d);
        if (h * 10 < page->charHeight * kLetterMinTenths || h * 10 >= page->charHeight * kSpanMinTenths)
            continue;
        const int gap = std::max(d->left - c->right, c->left - d->right);
        if (gap > kExtentReachHeights * page->charHeight) continue;
        const bool near = gap <= kLetterReachHeights * page->charHeight;
        if (d->top < waist && d->bottom <= waist + slack && d->bottom >= c->top + slack) {
            if (near) aboveBottoms.push_back(d->bottom);
            upperBottom = std::max<int>(upperBottom, d->bottom);
        }
        if (d->bottom > waist && d->top >= waist - slack && d->top <= c->bottom - slack) {
            if (near) belowTops.push_back(d->top);
            lowerTop = std::min<int>(lowerTop, d->top);
        }
    }
    if (aboveBottoms.size() < kLettersEachSide || belowTops.size() < kLettersEachSide) return -1;
    if ((layout::Median(belowTops) - layout::Median(aboveBottoms)) * kRowsApartDivisor < Height(*c))
        return -1;
    const int until = std::min<int>(c->bottom - 1, lowerTop - 1);
    const int from = std::max<int>(c->top, std::min(upperBottom, until));
    int ink = 0;
    const int row = NarrowestRow(page, c, from, until, until, &ink);
    return row >= 0 ? row : waist;
}

// The box of c's ink within rows top..bottom; false when those rows hold none.
bool InkBox(const SkewPage* page, const SkewComp* c, int top, int bottom, SkewBox* out) {
    bool any = false;
    for (int y = top; y <= bottom; ++y) {
        const std::uint8_t* px = page->pixels + static_cast<std::size_t>(y) * page->width;
        for (int x = c->left; x <= c->right; ++x) {
            if (px[x] != kInkAccepted) continue;
            const auto sx = static_cast<std::int16_t>(x), sy = static_cast<std::int16_t>(y);
            if (!any) *out = SkewBox{sx, sy, sx, sy};
            any = true;
            out->left = std::min(out->left, sx);
            out->right = std::max(out->right, sx);
            out->bottom = sy;
        }
    }
    return any;
}

void SetBox(SkewComp* c, const SkewBox& b) {
    static_cast<SkewBox&>(*c) = b;
    c->centreX = static_cast<std::int16_t>(b.left + (b.right - b.left + 1) / 2);
    c->topRow = b.top;
    c->baseRow = b.bottom;
}

// Links b into the page's list after c, past the components that start above it or on its row further left,
// so that the list stays in scan order.
void InsertAfter(SkewComp* c, SkewComp* b) {
    SkewComp* at = c;
    while (at->next != nullptr &&
           (at->next->top < b->top || (at->next->top == b->top && at->next->left <= b->left)))
        at = at->next;
    b->prev = at;
    b->next = at->next;
    if (at->next != nullptr) at->next->prev = b;
    at->next = b;
}

}  // namespace

int SplitLineSpanningComponents(SkewPage* page, int room) {
    if (page->pixels == nullptr || page->charHeight <= 0) return 0;
    std::vector<SkewComp*> tall;
    for (SkewComp* c = page->components; c != nullptr; c = c->next) {
        if (Height(*c) * 10 >= page->charHeight * kSpanMinTenths &&
            Width(*c) <= kSpanMaxWidthHeights * page->charHeight)
            tall.push_back(c);
    }
    int cut = 0;
    for (SkewComp* c : tall) {
        if (page->compCount >= room) break;
        const int waist = WaistRow(page, c);
        const int row = waist < 0 ? -1 : CutRow(page, c, waist);
        SkewBox upper, lower;
        if (row < 0 || !InkBox(page, c, c->top, row, &upper) || !InkBox(page, c, row + 1, c->bottom, &lower))
            continue;
        SkewComp* b = AllocComponent(page);
        if (b == nullptr) break;
        b->orientation = c->orientation;
        SetBox(c, upper);
        SetBox(b, lower);
        InsertAfter(c, b);
        ++cut;
    }
    return cut;
}

}  // namespace ocr::skew

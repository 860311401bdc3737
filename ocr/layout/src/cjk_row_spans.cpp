// Components that span two rows of CJK text. Set with little leading, a bracket or a long stroke of one row
// touches a character of the row under it, and the two trace as one component over both rows. Line
// chaining takes it as one tall character, and the two rows become one line read as stacked pairs. Before
// the lines are built (horizontal text only), such a component is cut between the rows.
#include <algorithm>
#include <vector>

#include "cjk_steps.h"
#include "narrowest_row.h"
#include "ocrcore/bitmap_geometry.h"

namespace ocr::cjk {

namespace {

// The typical character height is the mode of the component heights over bins of this many pixels,
// heights under kModeMinHeight pixels never winning (the pieces of a character are shorter than it).
constexpr int kModeBin = 3;
constexpr int kModeMinHeight = 15;
// A component is looked at when it is at least this many tenths of the typical character height tall
// (brackets and tall single characters stay below it) and at most kSpanMaxTenths (rules, pictures).
constexpr int kSpanMinTenths = 13;
constexpr int kSpanMaxTenths = 30;
// Nor when it is wider than this many typical character heights.
constexpr int kSpanMaxWidthHeights = 2;
// The first guess of the cut lies at least this share (1 / n) of the component's height from either edge,
constexpr int kWaistMarginDivisor = 4;
// on a row that holds at most this many tenths of the component's width of ink.
constexpr int kWaistMaxTenths = 5;
// Characters beside the component: at least this many tenths of the typical character height tall.
constexpr int kCharMinTenths = 5;
// Both parts need this many characters in their own rows within this many character heights to the side.
constexpr std::size_t kCharsEachSide = 2;
constexpr int kCharReachHeights = 3;
// The two rows are apart when the upper characters' middle bottom lies at least this many pixels over the
// lower characters' middle top (rows set solid leave a row or two of white between them).
constexpr int kRowsApartPixels = 1;
// A character lies in one part's rows when it reaches at most this share (1 / n) of the component's height
// past the first guess (the component may reach only a little way into the other row).
constexpr int kPartSlackDivisor = 6;

struct Bitmap {
    const std::uint8_t* rows;
    std::size_t stride;
    int width, height;
    bool Ink(int x, int y) const {
        return (rows[stride * static_cast<std::size_t>(y) + static_cast<std::size_t>(x >> 3)] &
                (0x80 >> (x & 7))) == 0;
    }
    int InkInRow(int y, int left, int right) const {
        int n = 0;
        for (int x = left; x <= right; ++x)
            n += Ink(x, y) ? 1 : 0;
        return n;
    }
};

int TypicalHeight(const OcrNode* line) {
    std::vector<int> count, sum;
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        const int h = H(c);
        if (h < kModeMinHeight) continue;
        const auto bin = static_cast<std::size_t>(h / kModeBin);
        if (bin >= count.size()) count.resize(bin + 1, 0), sum.resize(bin + 1, 0);
        ++count[bin];
        sum[bin] += h;
    }
    std::size_t best = 0;
    for (std::size_t k = 0; k < count.size(); ++k)
        if (count[k] > count[best]) best = k;
    return count.empty() || count[best] == 0 ? 0 : sum[best] / count[best];
}

// The row of rows from..until where c holds the least ink, the nearest to `prefer` among equals; -1 when the
// range is empty. `ink` receives its ink.
int NarrowestRow(const Bitmap& bm, const OcrNode* c, int from, int until, int prefer, int* ink) {
    return layout::NarrowestRow(
        from, until, prefer, [&](int y) { return bm.InkInRow(y, c->box.left, c->box.right); }, ink);
}

// The lowest row of c's upper part, or -1. Rows count upwards. Characters must stand beside both parts and
// the two rows of characters must be lines apart; the lower part keeps every row up to the top of the
// highest lower character nearby, and the cut is the narrowest row above that and below the upper
// characters' lowest bottom.
int CutRow(const Bitmap& bm, const OcrNode* line, const OcrNode* c, int typical) {
    const int h = H(c), margin = h / kWaistMarginDivisor;
    int ink = 0;
    const int waist = NarrowestRow(bm, c, c->box.bottom + margin, c->box.top - margin,
                                   (c->box.top + c->box.bottom) / 2, &ink);
    if (waist < 0 || ink * 10 > W(c) * kWaistMaxTenths) return -1;
    const int slack = h / kPartSlackDivisor;
    int upperLow = c->box.top, lowerHigh = c->box.bottom;
    std::vector<int> upperBottoms, lowerTops;
    for (const OcrNode* d = line->firstChild; d != nullptr; d = d->next) {
        if (d == c || d->box.top < c->box.bottom || d->box.bottom > c->box.top) continue;
        const int dh = H(d);
        if (dh * 10 < typical * kCharMinTenths || dh * 10 >= typical * kSpanMinTenths) continue;
        const int gap = std::max(d->box.left - c->box.right, c->box.left - d->box.right);
        if (gap > kCharReachHeights * typical) continue;
        if (d->box.top > waist && d->box.bottom >= waist - slack && d->box.bottom < c->box.top) {
            upperBottoms.push_back(d->box.bottom);
            upperLow = std::min<int>(upperLow, d->box.bottom);
        }
        if (d->box.bottom < waist && d->box.top <= waist + slack && d->box.top > c->box.bottom) {
            lowerTops.push_back(d->box.top);
            lowerHigh = std::max<int>(lowerHigh, d->box.top);
        }
    }
    if (upperBottoms.size() < kCharsEachSide || lowerTops.size() < kCharsEachSide) return -1;
    if (layout::Median(upperBottoms) - layout::Median(lowerTops) < kRowsApartPixels) return -1;
    const int from = std::max<int>(c->box.bottom + 1, lowerHigh + 1);
    const int until = std::min<int>(c->box.top, std::max(upperLow, from));
    const int row = NarrowestRow(bm, c, from, until, from, &ink);
    return row >= 0 ? row : waist;
}

std::uint32_t InkCount(const Bitmap& bm, const PackedRect& b) {
    std::uint32_t n = 0;
    for (int y = b.bottom; y <= b.top; ++y)
        n += static_cast<std::uint32_t>(bm.InkInRow(y, b.left, b.right));
    return n;
}

}  // namespace

int SplitRowSpanningComponents(DaContext* context, OcrImage image) {
    if (image.header == nullptr || image.bits == nullptr || context->list.firstGroup == nullptr) return 0;
    OcrNode* line = context->list.firstGroup->firstChild;
    if (line == nullptr || line->firstChild == nullptr) return 0;
    const Bitmap bm{image.bits, static_cast<std::size_t>(DibStride(image.header->biWidth, 1)),
                    image.header->biWidth, image.header->biHeight};
    const int typical = TypicalHeight(line);
    if (typical <= 0) return 0;
    std::vector<OcrNode*> tall;
    for (OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        const int h = H(c);
        if (h * 10 >= typical * kSpanMinTenths && h * 10 <= typical * kSpanMaxTenths &&
            W(c) <= kSpanMaxWidthHeights * typical && c->box.left >= 0 && c->box.bottom >= 0 &&
            c->box.right < bm.width && c->box.top < bm.height)
            tall.push_back(c);
    }
    int cut = 0;
    for (OcrNode* c : tall) {
        const int row = CutRow(bm, line, c, typical);
        if (row <= c->box.bottom || row > c->box.top) continue;
        PackedRect upper{c->box.left, c->box.top, c->box.right, static_cast<std::int16_t>(row)};
        PackedRect lower{c->box.left, static_cast<std::int16_t>(row - 1), c->box.right, c->box.bottom};
        BitmapTrimBox(image, &upper);
        BitmapTrimBox(image, &lower);
        if (upper.top < upper.bottom || lower.top < lower.bottom) continue;
        OcrNode* piece = RequestCharacter(&context->list, line, c, c->next, lower, 0);
        if (piece == nullptr) break;
        piece->weight = InkCount(bm, lower);
        piece->orient = c->orient;
        c->box = upper;
        c->weight = InkCount(bm, upper);
        ++cut;
    }
    return cut;
}

}  // namespace ocr::cjk

// Wide-character splitting of the grouping: touching characters cut at sharp changes of the ink extent or at
// thin connecting columns of the line bitmap.
#include <vector>

#include "grouping_util.h"

namespace ocr {

using namespace groupingutil;

namespace {
inline bool Ink(const std::uint8_t* rows, int stride, int x, int y) {
    return (rows[static_cast<std::size_t>(stride) * y + (x >> 3)] & (0x80 >> (x & 7))) == 0;
}
}  // namespace

void CGroupingGlimmet::TrimBoxToInk(const CHDBitmap* bitmap, PackedRect* box) const {
    if (bitmap == nullptr || bitmap->bits() == nullptr || box == nullptr || !bitmap->IsOneBit()) return;
    const int w = bitmap->Width(), h = bitmap->Height(), stride = bitmap->Stride();
    const std::uint8_t* rows = bitmap->bits();
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h; };
    auto columnBlank = [&](int x) {
        for (int y = box->bottom; y <= box->top; ++y)
            if (inside(x, y) && Ink(rows, stride, x, y)) return false;
        return true;
    };
    auto rowBlank = [&](int y) {
        for (int x = box->left; x <= box->right; ++x)
            if (inside(x, y) && Ink(rows, stride, x, y)) return false;
        return true;
    };
    while (box->left < box->right && columnBlank(box->left))
        ++box->left;
    while (box->right > box->left && columnBlank(box->right))
        --box->right;
    while (box->bottom < box->top && rowBlank(box->bottom))
        ++box->bottom;
    while (box->top > box->bottom && rowBlank(box->top))
        --box->top;
}

bool CGroupingGlimmet::SplitWideChar(OcrNodeList* list, OcrNode* c, const std::uint8_t* rows, int width,
                                     int height, int w0) {
    const int columns = c->box.right - c->box.left + 1, charHeight = Hgt(c);
    if (columns <= 0 || c->box.top < c->box.bottom || rows == nullptr || w0 <= 0) return true;
    // Each column's ink, and the extent from its lowest to its highest ink row.
    const int stride = static_cast<int>(DibStride(width, 1));
    std::vector<std::uint16_t> ink(static_cast<std::size_t>(columns), 0),
        extent(static_cast<std::size_t>(columns), 0);
    enum : std::uint8_t { kPlain, kThin, kCut };
    std::vector<std::uint8_t> mark(static_cast<std::size_t>(columns), kPlain);
    for (int i = 0; i < columns; ++i) {
        const int x = c->box.left + i;
        if (x < 0 || x >= width) continue;
        int first = -1, last = -1;
        for (int y = std::max<int>(c->box.bottom, 0); y <= std::min<int>(c->box.top, height - 1); ++y)
            if (Ink(rows, stride, x, y)) {
                ++ink[static_cast<std::size_t>(i)];
                if (first < 0) first = y;
                last = y;
            }
        // A column without ink has extent 0.
        extent[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(first < 0 ? 0 : last - first + 1);
    }
    // Columns two thirds of a character width (w0) and more from either end: a cut where the extent jumps
    // by over half the height, thin where the ink is at most a quarter of the height, spans under a third
    // and has few holes.
    const int margin = std::max(1, (2 * w0) / 3);
    for (int x = margin; x <= columns - margin - 1 && x + 1 < columns; ++x) {
        const auto i = static_cast<std::size_t>(x);
        if (4 * std::abs(extent[i] - extent[i + 1]) > 2 * charHeight) {
            mark[i] = kCut;
        } else if (4 * ink[i] <= charHeight && 3 * extent[i] < charHeight &&
                   2 * std::abs(extent[i] - ink[i]) < ink[i]) {
            mark[i] = kThin;
        }
    }
    // Each run of marked columns that starts on a thin one gets a cut at its column of least ink; jumps stay
    // cuts.
    bool firstTwoPassed = false;
    for (int x = 0; x < columns;) {
        const auto i = static_cast<std::size_t>(x);
        if (mark[i] == kPlain) {
            ++x;
            continue;
        }
        if (mark[i] == kCut && !firstTwoPassed) {
            firstTwoPassed = true;
            ++x;
            continue;
        }
        firstTwoPassed = true;
        if (mark[i] == kCut) {
            ++x;
            continue;
        }
        int end = x, least = x;
        while (end < columns && mark[static_cast<std::size_t>(end)] != kPlain) {
            if (ink[static_cast<std::size_t>(end)] < ink[static_cast<std::size_t>(least)]) least = end;
            ++end;
        }
        if (least != 0 && least != columns) mark[static_cast<std::size_t>(least)] = kCut;
        x = end;
    }
    // Of two cuts under two thirds of a character width apart, the one with more ink goes.
    int lastCut = 0;
    for (int x = 1; x < columns; ++x) {
        if (mark[static_cast<std::size_t>(x)] != kCut) continue;
        if (3 * (x - lastCut) < 2 * w0) {
            if (ink[static_cast<std::size_t>(x)] >= ink[static_cast<std::size_t>(lastCut)]) {
                mark[static_cast<std::size_t>(x)] = kPlain;
                continue;
            }
            if (lastCut > 0) mark[static_cast<std::size_t>(lastCut)] = kPlain;
        }
        lastCut = x;
    }
    // The piece left of each cut becomes a character of its own before the wide one, trimmed to its ink;
    // the wide one keeps the last piece.
    int start = c->box.left;
    for (int x = 1; x < columns; ++x) {
        if (mark[static_cast<std::size_t>(x)] != kCut) continue;
        PackedRect box{static_cast<std::int16_t>(start), c->box.top,
                       static_cast<std::int16_t>(c->box.left + x), c->box.bottom};
        TrimBoxToInk(bitmap_, &box);
        grouping::RequestCharacter(list, c->parent, c->prev, c, box, 0);
        start = c->box.left + x;
    }
    c->box.left = static_cast<std::int16_t>(start);
    TrimBoxToInk(bitmap_, &c->box);
    return true;
}

bool CGroupingGlimmet::SplitWideChars(OcrNodeList* list, CHDBitmap* bitmap) {
    if (bitmap == nullptr || bitmap->bits() == nullptr || !bitmap->IsOneBit()) return true;
    for (OcrNode* g = list->firstGroup; g != nullptr; g = g->next)
        for (OcrNode* line = g->firstChild; line != nullptr; line = line->next) {
            SortLine(list, line);
            long sw = 0, nw = 0, sh = 0, nh = 0;
            for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
                if (10 * Wid(c) < 15 * Hgt(c)) sw += Wid(c), ++nw;
                sh += Hgt(c), ++nh;
            }
            const long mw = nw > 0 ? sw / nw : (nh > 0 ? sh / nh : 0);
            if (mw <= 0) continue;
            OcrNode* c = line->firstChild;
            while (c != nullptr) {
                OcrNode* next = c->next;
                const int width = Wid(c);
                const auto k = static_cast<std::uint8_t>((10 * width / mw + 5) / 10);
                int gl = c->prev != nullptr ? c->box.left - c->prev->box.right : 0;
                int gr = next != nullptr ? next->box.left - c->box.right : 0;
                gl = std::max(gl, 0);
                gr = std::max(gr, 0);
                if (k >= 2 && width > 4 * std::min(gl, gr))
                    SplitWideChar(list, c, bitmap->bits(), bitmap->Width(), bitmap->Height(), width / k);
                c = next;
            }
        }
    return true;
}

}  // namespace ocr

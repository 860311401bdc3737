// Character cells of CJK lines: the components in one run of inked columns of a line become one cell, and
// cells several typical widths wide are cut at the valleys of the page bitmap.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "cjk_steps.h"
#include "ocrcore/bitmap_geometry.h"

namespace ocr::cjk {

int MergeCellsByProjection(DaContext* context) {
    OcrNodeList* list = &context->list;
    for (OcrNode* g = list->firstGroup; g != nullptr; g = g->next) {
        for (OcrNode* line = g->firstChild; line != nullptr; line = line->next) {
            const int left = line->box.left;
            const int width = line->box.right - left + 1;
            if (width < 1 || line->firstChild == nullptr) continue;
            auto* profile = static_cast<std::uint16_t*>(std::calloc(static_cast<std::size_t>(width), 2));
            if (profile == nullptr) return 0;
            std::vector<OcrNode*> chars;
            for (OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
                chars.push_back(c);
                const int dw = c->box.right - c->box.left;
                const int m = dw > 4 ? 2 : 0;
                const int h = c->box.top - c->box.bottom + 1;
                for (int x = c->box.left + m; x <= c->box.right - m - 1; ++x) {
                    if (x - left >= 0 && x - left < width)
                        profile[x - left] = static_cast<std::uint16_t>(profile[x - left] + h);
                }
            }
            int s = 0;
            while (s < width) {
                if (profile[s] == 0) {
                    ++s;
                    continue;
                }
                int e = s;
                while (e < width && profile[e] != 0)
                    ++e;
                bool any = false;
                PackedRect u{};
                std::uint32_t weight = 0;
                std::uint16_t orient = line->orient;
                for (OcrNode*& c : chars) {
                    if (c == nullptr) continue;
                    const int centre = ((c->box.left + c->box.right) >> 1) - left;
                    if (centre < s || centre > e) continue;
                    if (!any) {
                        u = c->box;
                        orient = c->orient;
                    } else {
                        RectUnion(u, c->box, &u);
                    }
                    any = true;
                    weight += c->weight;
                    ReturnCharacter(list, c);
                    c = nullptr;
                }
                if (any) {
                    OcrNode* cell = RequestCharacter(list, line, nullptr, line->firstChild, u, 0);
                    if (cell == nullptr) {
                        std::free(profile);
                        return 0;
                    }
                    cell->weight = weight;
                    // The cell keeps the frame of its components.
                    cell->orient = orient;
                }
                s = e;
            }
            std::free(profile);
        }
    }
    return 1;
}

void ColumnInkExtent(int w, const std::uint8_t* rows, int x0, int y0, int x1, int y1, std::uint16_t* extent,
                     bool alongRows) {
    // Only the column form is asked for by line finding; rows are answered with nothing.
    if (alongRows || rows == nullptr || x1 < x0 || y1 < y0) return;
    const std::size_t stride = static_cast<std::size_t>(DibStride(w, 1));
    auto ink = [&](int x, int y) {
        return (rows[stride * static_cast<std::size_t>(y) + static_cast<std::size_t>(x >> 3)] &
                (0x80 >> (x & 7))) == 0;
    };
    for (int x = x0; x <= x1; ++x) {
        int lowest = -1, highest = -1;
        for (int y = y0; y <= y1 && lowest < 0; ++y)
            if (ink(x, y)) lowest = y;
        for (int y = y1; y >= y0 && highest < 0; --y)
            if (ink(x, y)) highest = y;
        extent[x - x0] = static_cast<std::uint16_t>(lowest < 0 ? y1 - y0 + 1 : highest - lowest + 1);
    }
}

int SplitCellAtValleys(DaContext* context, OcrNode* cell, const std::uint8_t* rows, int w, int h,
                       int pieceWidth, int orientation, OcrImage image) {
    const PackedRect box = cell->box;
    if (box.right < box.left || box.bottom > box.top) return 0;
    // Vertical cells keep their box in the turned frame and are not cut.
    if (orientation == 1) return 0;
    if (box.left < 0 || box.bottom < 0 || box.right >= w || box.top >= h) return 0;
    const int n = box.right - box.left + 1, ch = box.top - box.bottom + 1, dh = ch - 1;
    std::vector<std::uint16_t> profile, extent;
    std::vector<std::uint8_t> marks;
    try {
        profile.assign(static_cast<std::size_t>(n), 0);
        extent.assign(static_cast<std::size_t>(n), 0);
        marks.assign(static_cast<std::size_t>(n), 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    BitmapProjectionProfile(w, h, rows, box.left, box.bottom, box.right, box.top, profile.data(), 0);
    ColumnInkExtent(w, rows, box.left, box.bottom, box.right, box.top, extent.data(), false);
    const int k0 = std::max(1, 2 * pieceWidth / 3);
    for (int j = k0; j <= n - k0 - 1 && j + 1 < n; ++j) {
        const int d = extent[j] - extent[j + 1];
        if (4 * std::abs(d) > 2 * dh + 2)
            marks[j] = 2;
        else if (4 * profile[j] <= ch && 3 * extent[j] < ch &&
                 2 * std::abs(extent[j] - profile[j]) < profile[j])
            marks[j] = 1;
    }
    for (int j = 0; j < n;) {
        if (marks[j] != 1) {
            ++j;
            continue;
        }
        int best = j, e = j;
        for (; e < n && marks[e] != 0; ++e)
            if (profile[e] < profile[best]) best = e;
        if (best != 0) marks[best] = 2;
        j = e;
    }
    int previous = 0;
    for (int j = 1; j < n; ++j) {
        if (marks[j] != 2) continue;
        if (3 * (j - previous) < 2 * pieceWidth) {
            if (profile[j] >= profile[previous]) {
                marks[j] = 0;
                continue;
            }
            marks[previous] = 0;
        }
        previous = j;
    }
    int start = box.left;
    for (int j = 0; j < n; ++j) {
        if (marks[j] != 2 || box.left + j <= start) continue;
        PackedRect piece{static_cast<std::int16_t>(start), box.top, static_cast<std::int16_t>(box.left + j),
                         box.bottom};
        BitmapTrimBox(image, &piece);
        if (RequestCharacter(&context->list, cell->parent, cell->prev, cell, piece, 0) == nullptr) return 0;
        start = box.left + j;
    }
    if (start != box.left) {
        cell->box.left = static_cast<std::int16_t>(start);
        BitmapTrimBox(image, &cell->box);
    }
    return 0;
}

int SplitWideCells(DaContext* context, OcrImage image) {
    if (image.header == nullptr || image.bits == nullptr) return 1;
    const int w = image.header->biWidth, h = image.header->biHeight;
    for (OcrNode* g = context->list.firstGroup; g != nullptr; g = g->next) {
        for (OcrNode* line = g->firstChild; line != nullptr; line = line->next) {
            if (line->firstChild == nullptr) continue;
            SortCharacter(line, 1);
            int sumH = 0, count = 0, sumW = 0, narrow = 0;
            for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
                const int cw = Dw(c) + 1, ch = Dh(c) + 1;
                sumH += ch;
                ++count;
                if (2 * cw < 3 * ch) sumW += cw, ++narrow;
            }
            const int typicalH = sumH / count;
            const int typicalW = narrow > 0 ? sumW / narrow : typicalH;
            if (typicalW <= 0) continue;
            for (OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
                const int cw = Dw(c) + 1;
                const auto k = static_cast<std::uint8_t>((10 * cw / typicalW + 5) / 10);
                unsigned left = 0xFFFF, right = 0xFFFF;
                if (c->prev != nullptr)
                    left = static_cast<unsigned>(std::max(0, c->box.left - c->prev->box.right));
                if (c->next != nullptr)
                    right = static_cast<unsigned>(std::max(0, c->next->box.left - c->box.right));
                if (left == 0xFFFF) left = right;
                if (right == 0xFFFF) right = left;
                const unsigned gap = std::min(left, right);
                if (k >= 2 && static_cast<unsigned>(Dw(c)) >= 4 * gap)
                    SplitCellAtValleys(context, c, image.bits, w, h, cw / k, line->orient, image);
            }
        }
    }
    return 1;
}

}  // namespace ocr::cjk

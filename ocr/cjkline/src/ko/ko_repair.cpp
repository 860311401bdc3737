// Korean node repair on the written-back nodes: runs of badly read nodes cut into ink pieces and read again
// over a small lattice of their own, the border between two touching syllables moved where the first
// one's structure asks, and single-node faults (a stroke, dash, dot or colon that belongs to the previous
// character, '<', '{', 'C' or 'c' holding its right edge, three dots that make an ellipsis, the bar of ㅏ
// given to the next syllable).
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ko_codes.h"
#include "ko_wide_cut.h"
#include "ocrcharrec/box_components.h"
#include "ocrcjkline/ko_line.h"
#include "ocrcjkline/ko_verify.h"

namespace ocr::kocr {

namespace {

constexpr EngineCharCode kEllipsis = 0xA6A1;

// A node without candidates yields 0, which passes none of the code comparisons below and counts
// as a code under 256.
EngineCharCode Top(const OcrNode* n) {
    return n->cand.count > 0 ? n->cand.codes[0] : 0;
}
// A node without candidates gets 0xFFFF, worse than the distance limits used below, so an unread
// node is treated as a badly read one and can start a repair run if it is tall enough.
int D0(const OcrNode* n) {
    return n->cand.count > 0 ? n->cand.distances[0] : 0xFFFF;
}
// Swaps the two bytes, because the pair and lookalike lookups below are keyed in the opposite byte
// order to the candidate codes. For instance 0xA6A1 becomes 0xA1A6. The swap is its own inverse,
// so the same call turns a table result back into a candidate code.
std::uint16_t RepairRotate(EngineCharCode code) {
    return static_cast<std::uint16_t>((code << 8) | (code >> 8));
}

// Ink of the page at (x, row from the bottom); outside the image is paper.
bool Ink(const OcrImage& page, int x, int y) {
    if (page.header == nullptr || page.bits == nullptr) return false;
    const int w = page.header->biWidth, h = std::abs(page.header->biHeight);
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    const std::int64_t stride = DibStride(w, 1);
    // A cleared bit is ink, and the highest bit of a byte is its leftmost pixel.
    return (page.bits[y * stride + (x >> 3)] & (0x80 >> (x & 7))) == 0;
}

// Reads the node's box again as one cell and writes the reading into it.
void Reclassify(KocrLineState* c, OcrNode* node) {
    SegmentCell cell{};
    cell.box = node->box;
    cell.boxExtra = node->tag;
    // The copied state points at a single cell on the stack, so the reading is made with the
    // line's settings while the line's own cells stay as they were. The cell is gone after the
    // return, so nothing may keep the copied state.
    KocrLineState local = *c;
    local.cells = &cell;
    local.segCount = 1;
    kocr::SegCellClassify(&local, 0, static_cast<int>(c->charSize), 0, 1);
    CellToNode(&cell, node);
}

bool IsStrokeCode(EngineCharCode code) {
    return code == '1' || code == 'I' || code == 'l' || code == '|' || code == '}';
}

}  // namespace

namespace {

constexpr int kMaxRunNodes = 10;
constexpr int kMaxPieces = 29;

// The column profiles of a box: ink counts, and the extent, far and near ink rows of each column.
struct ColumnProfiles {
    std::vector<int> counts, extents;
    ColumnProfiles(const OcrImage& image, PackedRect box) {
        const int w = std::max(BoxWidth(box), 1);
        counts.assign(static_cast<std::size_t>(w), 0);
        // Three arrays of one box width each lie end to end: extents first, then far rows, then
        // near rows. Users of the profile rely on this layout and find the parts at offsets w and
        // 2 * w.
        extents.assign(3 * static_cast<std::size_t>(w), 0);
        BoxInkProfile(image, box, counts.data(), 0);
        BoxInkExtents(image, box, extents.data(), 0);
    }
};

bool IsQuoteMark(EngineCharCode code) {
    return code == 0xAEA1 || code == 0xAFA1 || code == 0xB0A1 || code == 0xB1A1 || code == '"' || code == ',';
}

bool Small10(PackedRect b) {
    return BoxWidth(b) <= 9 && BoxHeight(b) <= 9;
}

}  // namespace

// Marks candidate cut columns between from and to, both clamped to the box: 2 is a firm cut, 1 a
// thin column from which the pick step chooses. Earlier flags are wiped first, so hints must be
// added after this call. An empty range leaves all flags at 0. Mode 0 may find nothing, while mode
// 1 marks at least one column of any range that is not empty, and so serves where a cut has to be
// made.
void CutColumnsMark(const int* counts, const int* extents, int from, int to, PackedRect box,
                    std::uint8_t* flags, int mode) {
    const int w = BoxWidth(box), h = BoxHeight(box);
    std::fill(flags, flags + w, 0);
    const int* ext = extents;
    const int* far = extents + w;
    const int* near = extents + 2 * w;
    from = std::max(from, 0);
    to = std::min(to, w - 1);
    if (mode == 1) {
        int smallest = -1;
        bool strong = false;
        for (int x = from; x <= to; ++x) {
            // The strict comparison keeps the leftmost column of least ink; its value decides
            // below whether the range has a thin place.
            if (smallest < 0 || counts[x] < counts[smallest]) smallest = x;
            // A firm cut is a change of more than three tenths of the height, either in the extent
            // or in the far and near rows together. The second test catches a stroke that shifts
            // up or down while its length stays the same.
            if (x + 1 < w &&
                (10 * std::abs(ext[x] - ext[x + 1]) > 3 * h ||
                 10 * (std::abs(far[x] - far[x + 1]) + std::abs(near[x] - near[x + 1])) > 3 * h)) {
                flags[x] = 2;
                strong = true;
            }
        }
        if (smallest < 0) return;
        // Even the thinnest column is inked over more than a quarter of the height, so ink gives
        // no hint where to cut. Without a firm mark the middle of the range is taken: from 15 to
        // 25 gives column 20.
        if (h < 4 * counts[smallest]) {
            if (!strong) flags[(from + to) / 2] = 2;
        } else {
            for (int x = from; x <= to; ++x)
                if (counts[x] == counts[smallest] && flags[x] == 0) flags[x] = 1;
        }
        return;
    }
    for (int x = from; x <= to; ++x) {
        // The extent jumps by more than half the height, as at the edge of a tall stem or of a
        // blank gap.
        if (x + 1 < w && 4 * std::abs(ext[x] - ext[x + 1]) > 2 * h)
            flags[x] = 2;
        else if (4 * counts[x] <= h && ext[x] < h / 3 && std::abs(ext[x] - counts[x]) < counts[x] / 2)
            flags[x] = 1;
    }
}

namespace {

// Turns flags into cut columns in three steps: each run that starts with a 1 is reduced to firm
// cuts, cuts closer than four columns are thinned out, and the remaining 2s are written as page
// columns from left to right. Flags are changed in place. With two set, at most two cuts come back
// and the first flat run ends the first step.
int PickCuts(std::uint8_t* flags, const int* counts, const int* extents, PackedRect box, std::int16_t* cuts,
             int max, bool two) {
    // This height is one less than BoxHeight; the + 2 in the spacing test below makes up for it.
    const int w = BoxWidth(box), h = std::abs(box.top - box.bottom);
    const int* ext = extents;
    const int* far = extents + w;
    const int* near = extents + 2 * w;
    for (int k = 0; k < w;) {
        if (flags[k] != 1) {
            ++k;
            continue;
        }
        const int first = k;
        int last = k;
        while (last + 1 < w && (flags[last + 1] == 1 || flags[last + 1] == 2))
            ++last;
        // m becomes the first column of least ink in the run, and v the ink of the last column
        // that stood above the minimum found so far. Their difference tells a flat link from one
        // that thickens.
        int m = first, v = counts[first];
        for (int x = first; x <= last; ++x) {
            if (counts[x] < counts[m])
                m = x;
            else if (counts[x] > counts[m])
                v = counts[x];
        }
        // Column 0 is left out because a cut there would split off a piece one column wide.
        if (m != 0) flags[m] = 2;
        const bool flat = std::abs(v - counts[m]) < 4;
        // In a flat run no column is clearly better, so both ends and the middle are offered, and
        // the spacing pass below drops those that crowd each other.
        if (last > first && flat) {
            flags[first] = flags[last] = flags[(first + last) / 2] = 2;
            // The caller looking for the left edge wants the first link, so later runs are not
            // reduced.
            if (two) break;
        } else if (last > first + 3 && std::abs(v - counts[m]) > 3) {
            // A longer, uneven run gets a second cut in its right half, at the first column where
            // the ink rises sharply or where the next column lies wholly below the thinnest one.
            // The loop stops before last because it reads x + 1.
            for (int x = (first + last) / 2; x < last; ++x)
                if (counts[x + 1] > counts[x] + 3 ||
                    (counts[x + 1] > counts[m] + 3 && near[last] <= far[m]) || far[x + 1] < near[m]) {
                    flags[x] = 2;
                    break;
                }
        }
        k = last + 1;
    }
    // Since p starts at column 0 even when that column has no flag, a cut in columns 1 to 3 is
    // measured against the left edge and is usually dropped, which avoids slivers.
    int p = 0;
    for (int k = 0; k < w; ++k) {
        if (flags[k] != 2 || k == p) continue;
        if (k - p < 4) {
            // Of two close cuts the one with less ink wins, unless the earlier one stands at a
            // jump of at least half the height. With cuts at 10 and 12 holding 6 and 3 ink pixels
            // and no jump at 10, column 10 is cleared and 12 stays.
            if (counts[k] < counts[p] && p + 1 < w && 4 * std::abs(ext[p] - ext[p + 1]) < 2 * h + 2) {
                flags[p] = 0;
                p = k;
            } else {
                flags[k] = 0;
            }
        } else {
            p = k;
        }
    }
    const int limit = two ? std::min(max, 2) : max;
    int n = 0;
    for (int k = 0; k < w && n < limit; ++k)
        if (flags[k] == 2) cuts[n++] = static_cast<std::int16_t>(box.left + k);
    return n;
}

}  // namespace

int CutColumnsPick(std::uint8_t* flags, const int* counts, const int* extents, PackedRect box,
                   std::int16_t* cuts, int max) {
    return PickCuts(flags, counts, extents, box, cuts, max, false);
}

int CutColumnsPickTwo(std::uint8_t* flags, const int* counts, const int* extents, PackedRect box,
                      std::int16_t* cuts, int max) {
    return PickCuts(flags, counts, extents, box, cuts, max, true);
}

// Cuts must be ascending page columns. A cut column belongs to the piece on its left: a box from
// 100 to 129 cut at 109 gives 100 to 109 and 110 to 129 before shrinking. No cuts give the whole
// box shrunk to its ink. Pieces without ink are skipped, so the result can be smaller than n + 1
// and even 0.
int BoxCutPieces(const OcrImage& image, PackedRect box, const std::int16_t* cuts, int n, PackedRect* out,
                 int max) {
    int count = 0;
    for (int k = 0; k <= n && count < max; ++k) {
        PackedRect piece = box;
        piece.left = static_cast<std::int16_t>(k == 0 ? box.left : cuts[k - 1] + 1);
        piece.right = static_cast<std::int16_t>(k < n ? cuts[k] : box.right);
        if (piece.right < piece.left) continue;
        BoxShrinkToInk(image, &piece);
        // Shrinking a piece without ink leaves a single paper pixel, which this test recognises.
        if (BoxColumnBlank(image, piece, piece.left)) continue;
        out[count++] = piece;
    }
    return count;
}

// The narrowest paper gap between A's ink and B's on a common row, and that row.
int InkRowGap(const OcrImage& image, PackedRect a, PackedRect b, int* row) {
    const int lo = std::min(a.bottom, b.bottom), hi = std::max(a.top, b.top);
    int best = 2 * (hi - lo + 1);
    bool found = false;
    for (int y = hi; y >= lo; --y) {
        int av = 0, bv = 0;
        if (y >= a.bottom && y <= a.top) {
            // A row of A without ink counts as if its ink ended just left of the box, which makes
            // the gap wide instead of false contact.
            av = a.left - 1;
            for (int x = a.right; x >= a.left; --x)
                if (BoxInk(image, x, y)) {
                    av = x;
                    break;
                }
        }
        if (y >= b.bottom && y <= b.top) {
            bv = b.right + 1;
            for (int x = b.left; x <= b.right; ++x)
                if (BoxInk(image, x, y)) {
                    bv = x;
                    break;
                }
        }
        if (bv == 0) continue;
        const int gap = bv - av - 1;
        if (!found || gap < best) best = gap, *row = y, found = true;
    }
    return best;
}

namespace {

// The gap on one row, or 0x7FFF when either box does not cover that row, so such rows cannot win a
// minimum search.
int RowGap(const OcrImage& image, PackedRect a, PackedRect b, int y) {
    if (y < a.bottom || y > a.top || y < b.bottom || y > b.top) return 0x7FFF;
    int av = a.left - 1, bv = b.right + 1;
    for (int x = a.right; x >= a.left; --x)
        if (BoxInk(image, x, y)) {
            av = x;
            break;
        }
    // When the boxes share one column it is left to A. Otherwise a single ink pixel there would
    // count as the end of A and the start of B, giving a gap of -1 without real contact.
    for (int x = b.left == a.right ? b.left + 1 : b.left; x <= b.right; ++x)
        if (BoxInk(image, x, y)) {
            bv = x;
            break;
        }
    return bv - av - 1;
}

}  // namespace

// Returns a value below 1 when A and B touch and the contact is confirmed, else the narrowest gap
// or 1. The row is the highest touching one, or the highest with the narrowest gap. The caller
// needs the row to judge which part of A the contact belongs to.
int TouchRowFind(const OcrImage& image, PackedRect a, PackedRect b, int* row) {
    const int lo = std::min(a.bottom, b.bottom), hi = std::max(a.top, b.top);
    int best = 0x7FFF;
    *row = hi;
    for (int y = hi; y >= lo; --y) {
        const int gap = RowGap(image, a, b, y);
        if (gap < best) best = gap, *row = y;
        if (gap < 1) break;
    }
    if (best >= 1) return best;
    // The contact is followed downwards to its lowest row, so that the probe below takes in the
    // whole joint and a fifth of A's height beneath it.
    int r = *row;
    while (r - 1 >= lo && RowGap(image, a, b, r - 1) <= best)
        --r;
    const int hA = BoxHeight(a), wA = BoxWidth(a);
    // The probe covers the right quarter of A and up to two columns past its edge. A stroke that
    // really crosses the border forms one component there, reaching the probe's right side.
    const PackedRect probe{static_cast<std::int16_t>(a.right - wA / 4), a.top,
                           static_cast<std::int16_t>(std::min<int>(a.right + 2, b.right)),
                           static_cast<std::int16_t>(std::max<int>(a.bottom, r - hA / 5))};
    BoxComponentList components{};
    BoxComponentsBuild(image, probe, &components);
    bool confirmed = false;
    for (const BoxComponent* c = components.head; c != nullptr && !confirmed; c = c->next) {
        // The component has to pass above and below the contact row and be at least a fifth of A's
        // height, so a speck or a flat touch does not count as a joined stroke.
        if (c->right != probe.right || !(c->top > *row && c->bottom < *row) ||
            c->top - c->bottom + 1 < hA / 5)
            continue;
        for (int y = c->top; y >= std::max<int>(c->bottom, *row - 10) && !confirmed; --y)
            confirmed = RowGap(image, a, b, y) < 1;
    }
    BoxComponentsFree(&components);
    return confirmed ? best : 1;
}

// Splits a node into ink pieces, at most max, and returns -1 for an empty box. The plain pass cuts
// in the left half only. With extended set, a node that stayed whole goes on to detached corner
// marks, then to cuts near the middle if it is wider than a character, and finally to a cut that
// balances it with both neighbours. A result of 1 means it was left whole.
int NodeCutPieces(const OcrNode* node, const KocrLineState* c, PackedRect* out, int max, bool extended) {
    const PackedRect box = node->box;
    const int w = BoxWidth(box), h = BoxHeight(box), Sw = c->hanziWidth;
    if (w <= 0 || h <= 0) return -1;
    const ColumnProfiles p(c->page, box);
    const int* counts = p.counts.data();
    const int* extents = p.extents.data();
    std::vector<std::uint8_t> flags(static_cast<std::size_t>(w), 0);
    std::int16_t cuts[10];
    // Marking begins at the first column inked over more than three quarters of the height, so
    // cuts lie at or right of a tall stem. Without a stem, start stays at w / 2, past the end of
    // the range, and nothing is marked.
    int start = w / 2;
    if (w <= 3) {
        start = 1;
    } else {
        for (int k = 1; k <= w / 2 - 1; ++k)
            if (4 * counts[k] > 3 * h) {
                start = k;
                break;
            }
    }
    CutColumnsMark(counts, extents, start, w / 2 - 1, box, flags.data(), 0);
    int n = CutColumnsPick(flags.data(), counts, extents, box, cuts, 10);
    int pieces = BoxCutPieces(c->page, box, cuts, n, out, max);
    if (!extended || pieces != 1) return pieces;
    bool toWide = true;
    // Below 1.4 character widths, a component in a corner is tried first as a mark that was joined
    // to the character. It must touch the box's side and lie within the outer third both across
    // and up or down.
    if (10 * w < 14 * Sw) {
        BoxComponentList list{};
        BoxComponentsBuild(c->page, box, &list);
        if (list.count >= 2) {
            for (const BoxComponent* k = list.head; k != nullptr; k = k->next) {
                const bool lowerRight =
                    k->right == box.right && k->left > box.right - w / 3 && k->top < box.bottom + h / 3;
                const bool upperRight =
                    k->right == box.right && k->left > box.right - w / 3 && k->bottom > box.top - h / 3;
                const bool upperLeft =
                    k->left == box.left && k->right < box.left + w / 3 && k->bottom > box.top - h / 3;
                if (!lowerRight && !upperRight && !upperLeft) continue;
                bool stem = false;
                // The counts cover the full box column, so a component standing under or over a
                // tall stroke is rejected along with one that is tall itself.
                for (int x = k->left; x <= k->right; ++x)
                    stem = stem || 2 * counts[x - box.left] >= h;
                if (stem) continue;
                PackedRect rest = box;
                if (upperLeft && !lowerRight && !upperRight)
                    rest.left = static_cast<std::int16_t>(k->right + 1);
                else
                    rest.right = static_cast<std::int16_t>(k->left - 1);
                if (rest.right < rest.left) break;
                BoxShrinkToInk(c->page, &rest);
                if (BoxColumnBlank(c->page, rest, rest.left)) break;
                if (lowerRight && k->top == k->bottom) break;
                const PackedRect comp{k->left, k->top, k->right, k->bottom};
                int count = 0;
                if (lowerRight || upperRight) {
                    out[count++] = rest;
                    // The mark is handed out only if it stays clear of the next node's box;
                    // otherwise just the rest is returned. Both branches keep the pieces in order
                    // from left to right.
                    if (max >= 2 && (node->next == nullptr || comp.right < node->next->box.left))
                        out[count++] = comp;
                } else {
                    if (node->prev == nullptr || node->prev->box.right < comp.left) out[count++] = comp;
                    if (count < max) out[count++] = rest;
                }
                BoxComponentsFree(&list);
                return count;
            }
        }
        BoxComponentsFree(&list);
    }
    // The rounded number of characters in the node is below 3. With a character width of 30 this
    // takes widths from 31 to 74, since (15 + 74) / 30 is 2 but (15 + 75) / 30 is 3.
    if (Sw > 0 && w > Sw && (Sw / 2 + w) / Sw < 3) {
        CutColumnsMark(counts, extents, w / 4, 3 * w / 4, box, flags.data(), 0);
        // A tall, narrow neighbour may be the missing part of a character. If node and neighbour
        // together span 1.8 to 2.2 character widths, their common middle is flagged as a likely
        // border. The hint comes after the marking, which would have wiped it.
        auto hint = [&](const OcrNode* o, int d, int x) {
            if (o == nullptr || !(2 * BoxHeight(o->box) > Sw && 10 * BoxWidth(o->box) < 7 * Sw)) return;
            if (18 * Sw < 10 * d + 10 && 10 * d + 10 < 22 * Sw && x > 0 && x < w) flags[x] = 1;
        };
        if (node->next != nullptr) {
            const int d = node->next->box.right - box.left;
            hint(node->next, d, d / 2);
        }
        if (node->prev != nullptr) {
            const int d = box.right - node->prev->box.left;
            // The middle is counted from the previous node's left edge and then turned into a
            // column of this box.
            hint(node->prev, d, d / 2 - box.left + node->prev->box.left);
        }
        n = CutColumnsPick(flags.data(), counts, extents, box, cuts, 10);
        if (n == 0) {
            // Up to one and a half widths, a node without a natural cut is kept whole. A wider one
            // is forced apart in its middle quarter by mode 1.
            if (10 * w <= 15 * Sw) {
                pieces = BoxCutPieces(c->page, box, cuts, 0, out, max);
                toWide = false;
            } else {
                CutColumnsMark(counts, extents, 3 * w / 8, 5 * w / 8, box, flags.data(), 1);
                n = CutColumnsPick(flags.data(), counts, extents, box, cuts, 10);
            }
        }
        if (toWide) {
            pieces = BoxCutPieces(c->page, box, cuts, n, out, max);
            if (n >= 1) return pieces;
        }
    }
    const OcrNode* prev = node->prev;
    const OcrNode* next = node->next;
    // A node narrower than a character may hold the end of one syllable and the start of the next.
    // With a width of 30, nodes of 12, 28 and 14 columns separated by gaps of 2 span 58, within 54
    // to 66. The middle is column 28 of the span, which is column 14 of this node.
    if (w < Sw && prev != nullptr && next != nullptr && 4 * BoxWidth(prev->box) < 3 * Sw &&
        2 * BoxWidth(next->box) < Sw) {
        const int span = next->box.right - prev->box.left;
        if (18 * Sw < 10 * span + 10 && 10 * span + 10 < 22 * Sw) {
            CutColumnsMark(counts, extents, 3 * w / 8, 5 * w / 8, box, flags.data(), 0);
            const int x = span / 2 - box.left + prev->box.left;
            if (x > 0 && x < w) flags[x] = 1;
            n = CutColumnsPick(flags.data(), counts, extents, box, cuts, 10);
            pieces = BoxCutPieces(c->page, box, cuts, n, out, max);
        }
    }
    return pieces;
}

// Cuts the left edge off a node, for parts that may belong to the previous syllable. Marking runs
// from column 0 to the first column inked over more than a quarter of the height, or to w / 4 if
// there is none. Two cuts at most give up to three pieces; an empty box gives -1.
int NodeLeftPieces(const OcrNode* node, const KocrLineState* c, PackedRect* out, int max) {
    const PackedRect box = node->box;
    const int w = BoxWidth(box), h = BoxHeight(box);
    if (w <= 0 || h <= 0) return -1;
    const ColumnProfiles p(c->page, box);
    int start = w / 4;
    if (w <= 7) {
        start = 1;
    } else {
        for (int k = 1; k <= w / 4 - 1; ++k)
            if (4 * p.counts[k] > h) {
                start = k;
                break;
            }
    }
    std::vector<std::uint8_t> flags(static_cast<std::size_t>(w), 0);
    std::int16_t cuts[10];
    CutColumnsMark(p.counts.data(), p.extents.data(), 0, start, box, flags.data(), 0);
    const int n = CutColumnsPickTwo(flags.data(), p.counts.data(), p.extents.data(), box, cuts, 10);
    return BoxCutPieces(c->page, box, cuts, n, out, max);
}

namespace {

// A private lattice over pieces of the line, with the line's settings.
struct LocalLattice {
    KocrLineState state;
    std::vector<SegmentCell> cells;
    std::vector<std::uint16_t> marks;
    LocalLattice(const KocrLineState* c, const std::vector<PackedRect>& pieces,
                 const std::vector<std::uint16_t>& words)
        : state(*c) {
        const int n = static_cast<int>(pieces.size());
        cells.assign(static_cast<std::size_t>(kSegMaxSpan) * n, SegmentCell{});
        marks.assign(cells.size(), 0);
        for (int k = 0; k < n; ++k) {
            cells[k].box = pieces[k];
            cells[k].boxExtra = k < static_cast<int>(words.size()) ? words[k] : 0;
        }
        state.cells = cells.data();
        state.marks = marks.data();
        state.segCount = static_cast<std::int16_t>(n);
        // The paths copied from the line belong to its own lattice and are cleared so that this
        // one starts without them.
        state.bestPath = nullptr;
        state.path = nullptr;
        state.pathLength = 0;
    }
};

int HangulClass(EngineCharCode code) {
    // The cast turns a negative class into a large number, so one comparison rejects both failures
    // and classes beyond the Hangul range.
    const auto cls = static_cast<std::uint16_t>(KocrCodeToClass(code));
    return cls < kHangulClasses ? cls : -1;
}

bool EntryHasPart(const std::uint8_t* e, std::initializer_list<int> parts) {
    // The tens of the first byte give the number of part bytes that follow, capped at the five an
    // entry can hold. A first byte of 23 means entry bytes 1 and 2 are compared; below 10 there
    // are no parts.
    const int c = e[0];
    if (c < 10) return false;
    for (int k = 1; k <= c / 10 && k <= 5; ++k)
        for (int v : parts)
            if (e[k] == v) return true;
    return false;
}

// Whether a cell of the new reading is a letter, digit or mark cut out of a node that read as a wide
// character. Pages in the pen faces UnPen and UnPilgia, which no trainer draws (10 pages): 74.2 % of their
// characters wrong before, 55.2 % so; Baekmuk Dotum 8.25 % and 8.12 %, UnShinmun 4.06 % and 4.02 %.
bool SplitsWideCharacter(const std::vector<OcrNode*>& run, const SegmentCell& cell) {
    const EngineCharCode code = cell.cand.count > 0 ? cell.cand.codes[0] : 0;
    for (const OcrNode* x : run)
        if (CutsMarkOutOfWide(cell.box, code, x->box, Top(x))) return true;
    return false;
}

// Phase 1: runs of badly read nodes read again over their ink pieces. Returns the node the walk goes on
// with.
OcrNode* RepairRun(KocrLineState* c, OcrNode* N) {
    OcrNode* next = N->next;
    const int Sh = c->hanziHeight, Sw = c->hanziWidth;
    const int h = BoxHeight(N->box), w = BoxWidth(N->box), d = D0(N);
    const OcrNode* P = N->prev;
    // Low marks do not start a repair. The distance limit falls from 1850 to 1700 for a node wider
    // than the character height, and to 1500 if such a node also follows a tall neighbour that is
    // narrow or overlaps it.
    const bool trigger =
        h > Sh / 2 && (d >= 1850 || (w > Sh && d > 1700) ||
                       (w > Sh && d > 1500 && P != nullptr && BoxHeight(P->box) > Sh / 2 &&
                        (10 * BoxWidth(P->box) < 7 * Sw || P->box.right - N->box.left >= 2)));
    if (!trigger) return next;
    OcrNode* first = N;
    // The run grows left until a small mark, a quote, a gap over half a width or a node that looks
    // like a complete character. A wide node is still taken in if it overlaps its right neighbour
    // or is wider than the character height. Distance is not asked here, so well read nodes can
    // join.
    for (OcrNode* p = N->prev; p != nullptr; p = p->prev) {
        const OcrNode* after = p->next;
        const int pw = BoxWidth(p->box);
        const bool stop =
            Small10(p->box) || IsQuoteMark(Top(p)) || after->box.left - p->box.right > Sw / 2 ||
            (pw > Sw / 2 && (pw > 8 * Sw / 10 || (p != N->prev && BoxHeight(p->box) > 85 * Sh / 100)) &&
             !((pw <= Sw && p->box.right > after->box.left) || pw > Sh));
        if (stop) break;
        first = p;
    }
    OcrNode* last = N;
    // To the right, a node ends the run when it is read well enough and has the width and
    // proportions of a full character.
    for (OcrNode* q = N->next; q != nullptr; q = q->next) {
        const OcrNode* before = q->prev;
        const bool stop = Small10(q->box) || IsQuoteMark(Top(q)) ||
                          q->box.left - before->box.right > Sw / 2 ||
                          (D0(q) < 1850 && BoxHeight(q->box) <= 2 * BoxWidth(q->box) &&
                           BoxWidth(q->box) > 8 * Sw / 10 && BoxWidth(q->box) <= Sh);
        if (stop) break;
        last = q;
    }
    std::vector<OcrNode*> run;
    for (OcrNode* x = first;; x = x->next) {
        run.push_back(x);
        if (x == last) break;
    }
    if (static_cast<int>(run.size()) > kMaxRunNodes) return next;
    std::vector<PackedRect> pieces;
    for (OcrNode* x : run) {
        // The deeper cuts are allowed only for nodes that are themselves badly read, tall and
        // wide; the others in the run get the plain pass.
        const bool extended = D0(x) >= 1700 && BoxHeight(x->box) > Sh / 2 && BoxWidth(x->box) > 8 * Sw / 10;
        PackedRect out[10];
        const int k = NodeCutPieces(x, c, out, 10, extended);
        if (k < 0) return next;
        if (static_cast<int>(pieces.size()) + k > kMaxPieces) return next;
        pieces.insert(pieces.end(), out, out + k);
    }
    // An equal count is taken to mean that cutting gained nothing, so the costly new reading is
    // skipped.
    if (pieces.size() == run.size()) return next;
    const int size = static_cast<int>(c->charSize);
    if (pieces.size() >= 3) {
        // Tiny pieces touching a neighbour are joined back before reading, so that a broken stroke
        // end does not become a character. 1 joins to the previous piece, 2 to the next. Both need
        // adjacent boxes, a joint width under 1.2 character sizes and ink in contact.
        std::vector<int> mark(pieces.size(), 0);
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const PackedRect pc = pieces[k];
            if (!(BoxWidth(pc) < 10 && BoxHeight(pc) < 10)) continue;
            int row = 0;
            if (k > 0) {
                const PackedRect pv = pieces[k - 1];
                // A speck raised at least 3 rows above the previous piece's bottom, yet wholly in
                // its lowest quarter, is not joined to that piece.
                if (pc.left - pv.right <= 1 && 2 * BoxHeight(pv) > size &&
                    10 * (pc.right - pv.left) < 12 * size && InkRowGap(c->page, pv, pc, &row) == 0 &&
                    !(pc.bottom >= pv.bottom + 3 && pc.top < pv.bottom + BoxHeight(pv) / 4)) {
                    mark[k] = 1;
                    continue;
                }
            }
            if (k + 1 < pieces.size()) {
                const PackedRect nx = pieces[k + 1];
                if (nx.left - pc.right <= 1 && 10 * (nx.right - pc.left) < 12 * size &&
                    InkRowGap(c->page, pc, nx, &row) < 1)
                    mark[k] = 2;
            }
        }
        std::vector<PackedRect> joined;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            if (mark[k] == 2 && k + 1 < pieces.size()) {
                // The joined box takes its rows from the larger neighbour and only its left edge
                // from the speck. The extra step of k skips that neighbour, which is already used.
                PackedRect j = pieces[k];
                j.right = pieces[k + 1].right;
                j.top = pieces[k + 1].top;
                j.bottom = pieces[k + 1].bottom;
                joined.push_back(j);
                ++k;
            } else if (mark[k] == 1 && !joined.empty()) {
                joined.back().right = pieces[k].right;
            } else {
                joined.push_back(pieces[k]);
            }
        }
        pieces.swap(joined);
    }
    if (pieces.size() < 2) return next;
    LocalLattice local(c, pieces, {});
    std::vector<std::int16_t> cells(pieces.size() + 1);
    std::uint16_t count = 0;
    SegRangeBestSplit(&local.state, size, cells.data(), &count, 0, static_cast<int>(pieces.size()) - 1, 0);
    if (count == 0) return next;
    // The split arrives from the last cell to the first, while the nodes are compared and written
    // from left to right.
    std::reverse(cells.begin(), cells.begin() + count);
    bool same = count == run.size();
    for (int k = 0; same && k < count; ++k) {
        const PackedRect b = local.cells[cells[k]].box;
        same = b.left == run[k]->box.left && b.right == run[k]->box.right;
    }
    if (same) return next;
    // One mark cut out of a wide character is enough to reject the whole new split.
    for (int k = 0; k < count; ++k)
        if (SplitsWideCharacter(run, local.cells[cells[k]])) return next;
    OcrNode* following = last->next;
    OcrNode* written = nullptr;
    std::size_t used = 0;
    for (int k = 0; k < count; ++k) {
        SegmentCell& cell = local.cells[cells[k]];
        OcrNode* target = nullptr;
        if (used < run.size()) {
            // The run's nodes are reused first. New ones are requested only when the split has
            // more cells than the run, placed between the node last written and the one behind the
            // run.
            target = run[used++];
        } else {
            target = RequestCharacter(c->list, c->line, written, following, cell.box, cell.boxExtra);
            if (target == nullptr) break;
        }
        CellToNode(&cell, target);
        written = target;
    }
    for (; used < run.size(); ++used)
        ReturnCharacter(c->list, run[used]);
    return following;
}

// Phase 2: the left part of the second of two touching syllables offered to the first.
void RepairBorder(KocrLineState* c, OcrNode* A, const std::uint8_t* table) {
    OcrNode* B = A->next;
    if (B == nullptr || B->box.left > A->box.right + 1) return;
    const int ca = HangulClass(Top(A)), cb = HangulClass(Top(B));
    if (ca < 0 || cb < 0) return;
    const std::uint8_t* e = table + 6 * ca;
    if (!EntryHasPart(e, {2, 3, 4})) return;
    int row = 0;
    if (TouchRowFind(c->page, A->box, B->box, &row) >= 1) return;
    const int hA = BoxHeight(A->box);
    // The contact must lie high enough on A. With a height of 40 and a bottom at row 10, a
    // vertical or compound structure needs row 20 or above, others row 30.
    const int q = e[0] == kStructVertical || e[0] == kStructCompound ? hA / 4 : hA / 2;
    if (A->box.bottom + q > row) return;
    PackedRect out[10];
    const int n = NodeLeftPieces(B, c, out, 10);
    if (n < 2) return;
    std::vector<PackedRect> entries{A->box};
    entries.insert(entries.end(), out, out + n);
    // Entry 0 is A and entries 1 to n are B's pieces, so each split below moves at least one piece
    // to A and leaves at least one with B.
    LocalLattice local(c, entries, {A->tag});
    int best = D0(A) + D0(B);
    int chosenLeft = -1, chosenRight = -1;
    bool fitted = false;
    for (int s = 0; s <= n - 2; ++s) {
        const int left = SegCellMerge(&local.state, 0, s + 1, 0);
        const int right = SegCellMerge(&local.state, s + 2, n, 0);
        if (left < 0 || right < 0) continue;
        const SegmentCell& lc = local.cells[left];
        const int cls = lc.cand.count > 0 ? HangulClass(lc.cand.codes[0]) : -1;
        const bool fits = cls >= 0 && EntryHasPart(table + 6 * cls, {0, 1});
        const int dl = lc.cand.count > 0 ? lc.cand.distances[0] : 0xFFFF;
        const SegmentCell& rc = local.cells[right];
        const int dr = rc.cand.count > 0 ? rc.cand.distances[0] : 0xFFFF;
        const int sum = dl + dr;
        // A lower distance sum wins, and the first split giving A a fitting structure wins
        // whatever its sum. With an old sum of 2000, an unfitting split at 1900 is taken, and a
        // fitting one at 2100 then replaces it. After that only a lower sum counts.
        if (sum < best || (!fitted && fits)) {
            best = sum, chosenLeft = left, chosenRight = right;
            if (fits) fitted = true;
        }
    }
    if (chosenLeft < 0) return;
    CellToNode(&local.cells[chosenLeft], A);
    CellToNode(&local.cells[chosenRight], B);
}

// Rule 6 of the single-node faults: the bar of ㅏ given to the next syllable taken back.
void RepairLookalikeBar(KocrLineState* c, OcrNode* N, OcrNode* Q) {
    const int Sh = c->hanziHeight, Sw = c->hanziWidth;
    if (Top(N) < 256 || Q == nullptr ||
        !(10 * BoxWidth(Q->box) > 9 * Sw && BoxHeight(Q->box) > Sh / 2 && Q->box.left - N->box.right < 2))
        return;
    // The lookup names the one syllable that this reading is easily confused with; 0 means there
    // is none and nothing to try.
    const std::uint16_t v = SyllableLookalikeFind(RepairRotate(Top(N)));
    if (v == 0) return;
    const PackedRect qb = Q->box;
    const int wq = BoxWidth(qb);
    const ColumnProfiles p(c->page, qb);
    std::vector<std::uint8_t> flags(static_cast<std::size_t>(wq), 0);
    std::int16_t cuts[10];
    // Mode 1 is used because the bar is joined to the next syllable and may offer no clear gap.
    // The first two columns are skipped.
    CutColumnsMark(p.counts.data(), p.extents.data(), 2, 3 * wq / 8, qb, flags.data(), 1);
    const int n = CutColumnsPick(flags.data(), p.counts.data(), p.extents.data(), qb, cuts, 10);
    PackedRect pieces[10];
    const int count = BoxCutPieces(c->page, qb, cuts, n, pieces, 10);
    const int hN = BoxHeight(N->box);
    for (int k = 0; k < count; ++k) {
        const PackedRect pc = pieces[k];
        // The pieces taken from Q have to be small and lie at mid height of N. With N from row 11
        // to 50, a piece's top may be at most 42 and its bottom must be above 24. The first one
        // must also touch N.
        if (BoxHeight(pc) > 14 || BoxWidth(pc) > 14) return;
        if (pc.top > N->box.top - hN / 5 || pc.bottom <= N->box.bottom + hN / 3) return;
        int row = 0;
        if (k == 0 && InkRowGap(c->page, N->box, pc, &row) > 0) return;
        SegmentCell cell{};
        // The trial box reaches from N's left edge to this piece's right edge, so each further
        // round also includes the pieces before it. Nodes change only if the reading is exactly
        // the expected lookalike.
        cell.box = {N->box.left, N->box.top, pc.right, N->box.bottom};
        cell.boxExtra = N->tag;
        KocrLineState local = *c;
        local.cells = &cell;
        local.segCount = 1;
        kocr::SegCellClassify(&local, 0, static_cast<int>(c->charSize), 0, 1);
        if (cell.cand.count > 0 && cell.cand.codes[0] == RepairRotate(v)) {
            CellToNode(&cell, N);
            // Q gives up the columns N has gained and is read again, since its old reading was
            // made with the bar in it.
            Q->box.left = static_cast<std::int16_t>(N->box.right + 1);
            Reclassify(c, Q);
            return;
        }
    }
}

}  // namespace

// Three passes in a fixed order: runs are split anew first, then borders between the resulting
// syllables are moved, then single nodes are merged or corrected. Later passes therefore judge the
// updated boxes and readings. A character width of 0 ends the work at once, since most limits are
// fractions of it.
void KocrNodeRepair(KocrLineState* c) {
    if (c->line == nullptr || (c->readingDirection != 0 && c->readingDirection != 2) || c->hanziWidth == 0)
        return;
    const int size = static_cast<int>(c->charSize);
    for (OcrNode* n = c->line->firstChild; n != nullptr;)
        n = RepairRun(c, n);
    if (const std::uint8_t* table = KocrVerifierTable())
        for (OcrNode* a = c->line->firstChild; a != nullptr; a = a->next)
            RepairBorder(c, a, table);
    for (OcrNode* n = c->line->firstChild; n != nullptr;) {
        OcrNode* p = n->prev;
        // The next node is fetched before any change, because n may be returned to the list below.
        OcrNode* q = n->next;
        const EngineCharCode code = Top(n);
        bool gone = false;
        // A stroke is considered for the previous node only if both together are narrower than 1.2
        // character sizes.
        if (IsStrokeCode(code) && p != nullptr && 10 * (n->box.right - p->box.left) < 12 * size) {
            const EngineCharCode pc = Top(p);
            const int ph = BoxHeight(p->box), nh = BoxHeight(n->box);
            if (pc < 256) {
                // A low ring or 7 beside a clearly taller stroke is read again as one box with the
                // stroke's top and bottom. The previous node must be under 0.8 of the stroke's
                // height.
                const bool ring = (pc == '0' || pc == 'O' || pc == 'o') && n->box.top > p->box.top &&
                                  p->box.bottom > n->box.bottom + 2 && 10 * ph < 8 * nh;
                const bool seven =
                    pc == '7' && p->box.top < n->box.top && n->box.bottom < p->box.bottom && 10 * ph < 8 * nh;
                if (ring || seven) {
                    p->box = {p->box.left, n->box.top, n->box.right, n->box.bottom};
                    Reclassify(c, p);
                    gone = true;
                }
            } else {
                const std::uint16_t key = RepairRotate(pc);
                std::uint16_t v = 0;
                // The first table is asked only when the stroke is at most 5 columns away, the
                // second at any distance the width limit allows. A hit replaces the code directly,
                // without a new reading, so the old distance stays with it.
                if (n->box.left - p->box.right <= 5) v = CodePairFind(key, kSyllableBarTableA, 74);
                if (v == 0) v = CodePairFind(key, kSyllableBarTableB, 89);
                if (v != 0) {
                    p->cand.codes[0] = RepairRotate(v);
                    p->box.right = n->box.right;
                    p->box.top = std::max(p->box.top, n->box.top);
                    p->box.bottom = std::min(p->box.bottom, n->box.bottom);
                    gone = true;
                }
            }
        } else if ((code == '-' || code == '.' || code == '`' || code == ':') && p != nullptr &&
                   n->box.left - p->box.right <= 1) {
            // The mark must lie well inside the height of the previous character, which tells a
            // part of it from real punctuation. For rows 11 to 50 the margin is 10, so a dash
            // needs its top below 40 and its bottom above 21. A colon is taller and gets a margin
            // of 8, limits included.
            const int q4 = BoxHeight(p->box) / (code == ':' ? 5 : 4);
            const bool inside = code == ':'
                                    ? n->box.top <= p->box.top - q4 && p->box.bottom + q4 <= n->box.bottom
                                    : n->box.top < p->box.top - q4 && p->box.bottom + q4 < n->box.bottom;
            if (inside) {
                // Only the right edge moves, as the mark's rows already lie within the previous
                // box.
                p->box.right = n->box.right;
                Reclassify(c, p);
                gone = true;
            }
        } else if ((code == '<' || code == '{' || ((code == 'C' || code == 'c') && D0(n) > 1850)) &&
                   p != nullptr && n->box.left - p->box.right <= 1 && Top(p) >= 256) {
            const int w = BoxWidth(n->box);
            std::vector<int> counts(static_cast<std::size_t>(w), 0);
            for (int x = 0; x < w; ++x)
                for (int y = n->box.bottom; y <= n->box.top; ++y)
                    counts[x] += Ink(c->page, n->box.left + x, y) ? 1 : 0;
            // The previous character's edge ends where the ink count first rises by more than 3.
            // Counts of 2, 3 and 9 split after the second column: two columns go to the previous
            // node, and n starts at the third. Both boxes have changed, so both are read again.
            for (int k = 0; k + 1 < w; ++k)
                if (counts[k] + 3 < counts[k + 1]) {
                    p->box.right = static_cast<std::int16_t>(n->box.left + k);
                    Reclassify(c, p);
                    n->box.left = static_cast<std::int16_t>(n->box.left + k + 1);
                    Reclassify(c, n);
                    break;
                }
        }
        // The three dots must stand on nearly the same row, with bottoms less than 5 rows apart
        // from the first. The first node becomes the ellipsis, keeping its own top and bottom, and
        // the other two leave the line.
        if (!gone && code == '.' && q != nullptr && q->next != nullptr && Top(q) == '.' &&
            Top(q->next) == '.' && std::abs(q->box.bottom - n->box.bottom) < 5 &&
            std::abs(q->next->box.bottom - n->box.bottom) < 5) {
            OcrNode* third = q->next;
            n->cand.count = 1;
            n->cand.codes[0] = kEllipsis;
            n->box.right = third->box.right;
            // The walk has to continue behind the third dot, and its link must be read before that
            // node is returned.
            OcrNode* after = third->next;
            ReturnCharacter(c->list, q);
            ReturnCharacter(c->list, third);
            n = after;
            continue;
        }
        if (gone) {
            ReturnCharacter(c->list, n);
        } else if (code >= 256) {
            RepairLookalikeBar(c, n, q);
        }
        n = q;
    }
}

}  // namespace ocr::kocr

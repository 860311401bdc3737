// Glyph copies, run labelling into pieces, and the probes over one piece.
#include "alphaline_thai/thai_glyph_measures.h"

#include <cstdlib>
#include <vector>

namespace alphaline::thai {

namespace {

// A stretch of set pixels in one row, first and last both inclusive, with the piece it belongs to.
// A merge redirects the pointer, so it stays valid while the row is still in use.
struct Run {
    int first, last;
    GlyphPiece* piece;
};

// Zeroed memory that the caller releases with std::free. A request for no elements still takes
// one, so a null result means only that memory ran out.
template <typename T>
T* allocate(std::size_t n) {
    return static_cast<T*>(std::calloc(n ? n : 1, sizeof(T)));
}

// The difference is made positive, so yMin and yMax may come in either order. Both ends count: 10
// and 14 give 5 rows.
int glyphHeight(const ComponentRecord* c) {
    const int d = c->yMax - c->yMin;
    return (d < 0 ? -d : d) + 1;
}

}  // namespace

// Copies the box x0..x1, y0..y1, ends included, into a new array of 0 and 1 that the caller frees.
// The box may reach beyond the glyph, where there is no ink: those pixels become 0, or 1 with
// invert. Null means that memory ran out.
std::uint16_t* CopyComponentBitmap(const ComponentRecord* c, int x0, int y0, int x1, int y1, bool invert) {
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    // An empty box still gets one zeroed element, which keeps it apart from a failed allocation.
    auto* out = allocate<std::uint16_t>(w > 0 && h > 0 ? static_cast<std::size_t>(w) * h : 1);
    if (!out || h < 1 || w < 1) return out;
    const int gw = c->width(), gh = glyphHeight(c);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int gx = x0 + x, gy = y0 + y;
            // Rows are turned over on the way: in a glyph 10 rows high, gy 0 reads stored row 9.
            // The value 255 is background and any other value counts as ink.
            const bool ink = c->bitmap && gx >= 0 && gx < gw && gy >= 0 && gy < gh &&
                             c->bitmap[static_cast<std::size_t>(gh - 1 - gy) * gw + gx] != 255;
            out[static_cast<std::size_t>(y) * w + x] = ink != invert ? 1 : 0;
        }
    return out;
}

// The link is read before its node is freed. An empty list is accepted.
void FreeGlyphPieces(GlyphPiece* list) {
    while (list) {
        GlyphPiece* next = list->next;
        std::free(list);
        list = next;
    }
}

// Labels the 8-connected pieces in one pass down the rows, comparing each run of nonzero pixels
// with the runs of the row above. The buffer is changed in place, each set pixel taking its
// piece's label, and the caller frees the list. Zero is returned with an empty list both when
// nothing is set and when memory runs out.
int LabelGlyphPieces(std::uint16_t* buffer, int width, int height, GlyphPiece** list) {
    *list = nullptr;
    if (height < 1 || width < 1) return 0;
    // Runs in a row are at least one pixel apart, so a row of 5 holds at most 3; the reserve is
    // one more. With both vectors reserved here, push_back never reallocates and so cannot throw
    // outside the try block.
    const std::size_t capacity = static_cast<std::size_t>(width + 1) / 2 + 1;
    std::vector<Run> above, current;
    try {
        above.reserve(capacity);
        current.reserve(capacity);
    } catch (...) {
        return 0;
    }
    GlyphPiece* tail = nullptr;
    // Labels begin at 1 because 0 stays the mark of an unset pixel.
    std::uint16_t nextLabel = 1;
    int alive = 0;
    auto fail = [&]() {
        FreeGlyphPieces(*list);
        *list = nullptr;
        return 0;
    };
    auto at = [&](int x, int y) -> std::uint16_t& { return buffer[static_cast<std::size_t>(y) * width + x]; };
    // Folds one piece into another: relabels its pixels, joins boxes and pixel counts, then
    // unlinks and frees it. Pixels further along the row still hold their input value, which may
    // equal the label being replaced; they stay nonzero and get their proper label when their own
    // run is reached.
    auto mergeInto = [&](GlyphPiece* keep, GlyphPiece* gone) {
        for (int y = gone->top; y <= gone->bottom; ++y)
            for (int x = gone->left; x <= gone->right; ++x)
                if (at(x, y) == gone->label) at(x, y) = keep->label;
        if (gone->left < keep->left) keep->left = gone->left;
        if (gone->top < keep->top) keep->top = gone->top;
        if (gone->right > keep->right) keep->right = gone->right;
        if (gone->bottom > keep->bottom) keep->bottom = gone->bottom;
        keep->pixels = static_cast<std::uint16_t>(keep->pixels + gone->pixels);
        // Runs of both rows may still point to the piece about to be freed, so they are redirected
        // first.
        for (Run& r : above)
            if (r.piece == gone) r.piece = keep;
        for (Run& r : current)
            if (r.piece == gone) r.piece = keep;
        if (gone->previous) gone->previous->next = gone->next;
        if (gone->next) gone->next->previous = gone->previous;
        if (*list == gone) *list = gone->next;
        // The next new piece is linked behind tail, which must therefore not be left on the freed
        // node.
        if (tail == gone) tail = gone->previous;
        std::free(gone);
        --alive;
    };
    for (int y = 0; y < height; ++y) {
        current.clear();
        for (int x = 0; x < width;) {
            if (!at(x, y)) {
                ++x;
                continue;
            }
            Run run{x, x, nullptr};
            while (run.last + 1 < width && at(run.last + 1, y))
                ++run.last;
            x = run.last + 1;
            for (const Run& u : above) {
                // Runs above are in order from left to right, so the search can stop early. The
                // extra 1 lets diagonal contact count: a run 4..6 touches one above that ends at 3
                // or starts at 7.
                if (u.first > run.last + 1) break;
                if (u.last + 1 < run.first) continue;
                GlyphPiece* p = u.piece;
                // The first piece touched takes the run, widening its box and adding the run's
                // length to its pixel count.
                if (!run.piece) {
                    run.piece = p;
                    p->bottom = static_cast<std::int16_t>(y);
                    if (run.first < p->left) p->left = static_cast<std::int16_t>(run.first);
                    if (run.last > p->right) p->right = static_cast<std::int16_t>(run.last);
                    p->pixels = static_cast<std::uint16_t>(p->pixels + run.last - run.first + 1);
                    for (int k = run.first; k <= run.last; ++k)
                        at(k, y) = p->label;
                } else if (p != run.piece) {
                    // The run joins two pieces that were separate so far, as at the foot of a U.
                    // Its pixels are already counted in run.piece, so the merge adds only those of
                    // the other piece.
                    mergeInto(run.piece, p);
                }
            }
            // Nothing above touches the run, so it starts a piece one row high, appended so that
            // the list keeps the order of creation.
            if (!run.piece) {
                auto* p = allocate<GlyphPiece>(1);
                if (!p) return fail();
                *p = GlyphPiece{static_cast<std::int16_t>(run.first),
                                static_cast<std::int16_t>(y),
                                static_cast<std::int16_t>(run.last),
                                static_cast<std::int16_t>(y),
                                nextLabel++,
                                static_cast<std::uint16_t>(run.last - run.first + 1),
                                tail,
                                nullptr};
                if (tail)
                    tail->next = p;
                else
                    *list = p;
                tail = p;
                ++alive;
                run.piece = p;
                for (int k = run.first; k <= run.last; ++k)
                    at(k, y) = p->label;
            }
            current.push_back(run);
        }
        // This row becomes the one above; the other vector is cleared and reused with its reserved
        // capacity.
        above.swap(current);
    }
    return alive;
}

// Gives, for each column or row of the piece's box, the distance from the chosen side to the first
// pixel with the piece's label; pixels of other pieces are passed over. The labels must be as wide
// as the component, since its width is the stride. The caller frees the array; null means no
// memory.
std::int16_t* PieceEdgeProfile(const std::uint16_t* labels, const ComponentRecord* c, const GlyphPiece& p,
                               int side) {
    const int stride = c->width();
    const int w = p.right - p.left + 1, h = p.bottom - p.top + 1;
    const bool columns = side == kTopSide || side == kBottomSide;
    auto* out = allocate<std::int16_t>(static_cast<std::size_t>(columns ? w : h));
    if (!out) return nullptr;
    auto has = [&](int x, int y) { return labels[static_cast<std::size_t>(y) * stride + x] == p.label; };
    if (side < 0 || side > 3) return out;
    if (columns) {
        for (int i = 0; i < w; ++i) {
            // The full depth of the box stands for a line in which no pixel was found.
            int d = h;
            for (int k = 0; k < h; ++k) {
                const int y = side == kTopSide ? p.top + k : p.bottom - k;
                if (has(p.left + i, y)) {
                    d = k;
                    break;
                }
            }
            out[i] = static_cast<std::int16_t>(d);
        }
    } else {
        for (int i = 0; i < h; ++i) {
            int d = w;
            for (int k = 0; k < w; ++k) {
                const int x = side == kLeftSide ? p.left + k : p.right - k;
                if (has(x, p.top + i)) {
                    d = k;
                    break;
                }
            }
            out[i] = static_cast<std::int16_t>(d);
        }
    }
    return out;
}

// Stores the ends of up to maximumRuns runs for each of the n lines. Run r, counted from the
// chosen side, has its lower ends at 2 * r * n + i and its higher ends at (2 * r + 1) * n + i. The
// caller frees the array.
std::int16_t* PieceRunProfile(const std::uint16_t* labels, const ComponentRecord* c, const GlyphPiece& p,
                              int side, int maximumRuns) {
    const int stride = c->width();
    const int w = p.right - p.left + 1, h = p.bottom - p.top + 1;
    const bool columns = side == kTopSide || side == kBottomSide;
    const int n = columns ? w : h, runs = maximumRuns > 0 ? maximumRuns : 0;
    auto* out = allocate<std::int16_t>(static_cast<std::size_t>(2) * runs * n);
    if (!out) return nullptr;
    // From the second run on, -1 marks a missing run. The first run's two blocks keep the zeros of
    // the allocation.
    for (std::size_t i = static_cast<std::size_t>(2) * n; i < static_cast<std::size_t>(2) * runs * n; ++i)
        out[i] = -1;
    if (side < 0 || side > 3) return out;
    // Lines are walked from the side inwards; a run's two ends are stored by their buffer coordinates.
    const bool backwards = side == kBottomSide || side == kRightSide;
    const int length = columns ? h : w, first = columns ? p.top : p.left;
    for (int i = 0; i < n; ++i) {
        auto has = [&](int k) {
            const int along = first + (backwards ? length - 1 - k : k);
            const int x = columns ? p.left + i : along, y = columns ? along : p.top + i;
            return labels[static_cast<std::size_t>(y) * stride + x] == p.label;
        };
        int found = 0;
        for (int k = 0; k < length && found < runs;) {
            if (!has(k)) {
                ++k;
                continue;
            }
            int end = k;
            while (end + 1 < length && has(end + 1))
                ++end;
            // Walking backwards swaps the ends, so lower and higher are worked out anew: with
            // first 10 and length 5, steps 0..1 from the far side are stored as 13 and 14.
            int lower = first + (backwards ? length - 1 - end : k);
            int higher = first + (backwards ? length - 1 - k : end);
            out[static_cast<std::size_t>(2 * found) * n + i] = static_cast<std::int16_t>(lower);
            out[static_cast<std::size_t>(2 * found + 1) * n + i] = static_cast<std::int16_t>(higher);
            ++found;
            k = end + 1;
        }
    }
    return out;
}

// Counts, for each column of the box, how often the piece is entered from top to bottom. A column
// through the middle of a ring gives 2.
std::int16_t* PieceCrossingCounts(const std::uint16_t* labels, const ComponentRecord* c,
                                  const GlyphPiece& p) {
    const int stride = c->width();
    const int w = p.right - p.left + 1;
    auto* out = allocate<std::int16_t>(static_cast<std::size_t>(w));
    if (!out) return nullptr;
    for (int i = 0; i < w; ++i) {
        bool inside = false;
        for (int y = p.top; y <= p.bottom; ++y) {
            const bool has = labels[static_cast<std::size_t>(y) * stride + p.left + i] == p.label;
            if (has && !inside) ++out[i];
            inside = has;
        }
    }
    return out;
}

// Labels the background of the region and looks for a piece that stays clear of all four borders
// and is at least minimum wide and high. Background joins diagonally, so a diagonal gap in the
// stroke opens the hole. Returns 1 for the first match in list order, and 0 if there is none or
// memory runs out.
int FindHoleInRegion(const ComponentRecord* c, int x0, int y0, int x1, int y1, int minimum, int* box) {
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    if (w < 1 || h < 1) return 0;
    std::uint16_t* copy = CopyComponentBitmap(c, x0, y0, x1, y1, true);
    if (!copy) return 0;
    GlyphPiece* pieces = nullptr;
    LabelGlyphPieces(copy, w, h, &pieces);
    int found = 0;
    for (const GlyphPiece* p = pieces; p && !found; p = p->next) {
        const bool inside = p->left > 0 && p->right < w - 1 && p->top > 0 && p->bottom < h - 1;
        if (!inside || p->right - p->left + 1 < minimum || p->bottom - p->top + 1 < minimum) continue;
        found = 1;
        // The box is optional and is moved from region coordinates back to those of the glyph.
        if (box) {
            box[0] = p->left + x0;
            box[1] = p->top + y0;
            box[2] = p->right + x0;
            box[3] = p->bottom + y0;
        }
    }
    FreeGlyphPieces(pieces);
    std::free(copy);
    return found;
}

// Raises an entry that lies exactly 2 below two equal neighbours: 5, 3, 5 becomes 5, 5, 5. It
// reads p[i + 1], so end must not exceed the last index.
void SmoothProfileDips(std::int16_t* p, int first, int end) {
    for (int i = first > 1 ? first : 1; i < end; ++i)
        if (p[i - 1] == p[i + 1] && p[i - 1] - p[i] == 2) p[i] = p[i - 1];
}

// Looks for a place where the profile deepens and then comes back by at least depth. In 2, 2, 6,
// 6, 2 with depth 4 the start is index 1 and the result 3, the last deep entry. Returns 0 for no
// notch and -1 when memory runs out.
int FindProfileNotch(const std::uint16_t* labels, const ComponentRecord* c, const GlyphPiece& piece, int side,
                     int from, int to, int depth) {
    std::int16_t* p = PieceEdgeProfile(labels, c, piece, side);
    if (!p) return -1;
    const bool columns = side == kTopSide || side == kBottomSide;
    const int n = columns ? piece.right - piece.left + 1 : piece.bottom - piece.top + 1;
    SmoothProfileDips(p, from - 1, to + 1 < n - 1 ? to + 1 : n - 1);
    int result = 0, start = -1;
    for (int i = from; i < to && i + 1 < n; ++i) {
        if (start < 0) {
            if (p[i] < p[i + 1]) start = i;
        } else if (start > 0 && p[i] > p[i + 1]) {
            if (p[i] - p[start] >= depth) {
                result = i;
                break;
            }
            start = -1;
        }
    }
    std::free(p);
    return result;
}

// Chooses between the two letters of a pair that differ in the ascender, such as 0x0E1A and
// 0x0E1B, from the left edge profile alone; which of the two came in does not matter. Other codes
// come back unchanged, as does any code when memory runs out.
std::uint16_t DecideAscenderVariant(const std::uint16_t* labels, const ComponentRecord* c,
                                    const GlyphPiece& piece, std::uint16_t code) {
    const bool pair = code == 0x0E1A || code == 0x0E1B || code == 0x0E1C || code == 0x0E1D ||
                      code == 0x0E1E || code == 0x0E1F;
    if (!pair) return code;
    std::int16_t* L = PieceEdgeProfile(labels, c, piece, kLeftSide);
    if (!L) return code;
    const int W = piece.right - piece.left + 1, H = piece.bottom - piece.top + 1;
    int rightOnly = -1, leftRow = -1;
    // Over the first two thirds of the rows, finds the last row whose ink begins in the right half
    // and the first whose ink begins in the left. At width 20 a distance of 11 is right and 10 is
    // left.
    for (int i = 0; i < 2 * H / 3; ++i) {
        if (2 * L[i] > W) rightOnly = i;
        if (2 * L[i] <= W && leftRow < 0) leftRow = i;
    }
    bool tall = leftRow >= 0 && leftRow < rightOnly;
    if (!tall) {
        const int rise = piece.bottom - rightOnly;
        const int limit = rise >= 60 ? rise / 10 : 5;
        // Counts leading rows without ink in the left half, stopping at limit + 1. With a limit of
        // 5, six such rows make the glyph tall, which needs H / 4 to exceed the limit.
        int count = 0;
        if (H >= 4)
            for (int i = 0; i < H / 4 && i <= limit; ++i) {
                if (2 * L[i] < W) break;  // ink in the left half
                ++count;
            }
        tall = !(count <= limit);
    }
    std::free(L);
    const std::uint16_t base = code & 1 ? code - 1 : code;  // 0x0E1A, 0x0E1C, 0x0E1E are even
    return tall ? static_cast<std::uint16_t>(base + 1) : base;
}

}  // namespace alphaline::thai

// Clean-up and joining of a line's components before classification.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "alphaline/components.h"
#include "alphaline/line_geometry.h"
#include "alphaline/line_passes.h"

namespace alphaline {

namespace {

int absi(int v) {
    return v < 0 ? -v : v;
}

// Any non-zero label counts, so ink of another component that reaches into the box is counted too.
bool labelled(const std::uint16_t* labels, int width, int x, int y) {
    return labels[static_cast<std::size_t>(y) * width + x] != 0;
}

// Right lean, per thousand, of the labelled pixels in a box's inner rows; 0 for fewer than three rows.
int rightLean(const std::uint16_t* labels, int width, int xMin, int xMax, int yMin, int yMax) {
    // A pixel scores up when the pixel one column right and one row higher has a label, and down
    // when the one a row lower has. Leaving out the first and last rows and the last column keeps
    // both look-ups inside the box. With 200 labelled pixels, 90 up and 50 down, the result is 40
    // * 1000 / 200 = 200.
    int n = 0, up = 0, down = 0;
    for (int r = yMin + 1; r <= yMax - 1; ++r)
        for (int x = xMin; x <= xMax - 1; ++x) {
            if (!labelled(labels, width, x, r)) continue;
            ++n;
            if (labelled(labels, width, x + 1, r + 1)) ++up;
            if (labelled(labels, width, x + 1, r - 1)) ++down;
        }
    return n > 0 ? (up - down) * 1000 / n : 0;
}

// The column of the nearest labelled pixel left of B on row y within A's columns, 0 when none.
int nearestLeftInk(const std::uint16_t* labels, int width, const ComponentRecord* a, const ComponentRecord* b,
                   int y) {
    // A row outside A's box also gives 0, which the caller turns into a gap reaching back to
    // column 0.
    if (y < a->yMin || y > a->yMax) return 0;
    for (int x = b->xMin - 1; x >= a->xMin; --x)
        if (x <= a->xMax && labelled(labels, width, x, y)) return x;
    return 0;
}

// `num` and `den`: B counts as much narrower than A when num x B's width < den x A's width.
bool decideOverlapping(const ComponentRecord* a, const ComponentRecord* b, int ovL, int ovR, bool slant,
                       const std::uint16_t* labels, int width, int W, int H, int num, int den) {
    // Columns are inclusive, so boxes that merely touch side by side (A ends at 9, B starts at 10)
    // have an overlap of 0.
    int overlap = ovR - ovL + 1;
    int m = a->width() < b->width() ? a->width() : b->width();
    int larger = a->width() > b->width() ? a->width() : b->width();
    bool join = true;
    // Joining is the default; it is doubted only when the overlap is under three quarters of the
    // narrower width. With widths 20 and 12, an overlap of 8 passes at once through the two-thirds
    // exemption, 7 goes on to the tests below and fails only if the line is slanted, and 5 fails
    // outright (35 < 36). A piece one or two columns wide skips these tests.
    if (4 * overlap < 3 * m && !(4 * m > larger && 3 * overlap >= 2 * m) && m >= 3) {
        if (7 * overlap < 3 * m)
            join = false;
        else if (slant)
            join = false;
        else if (3 * b->width() <= a->width() && 2 * b->height() <= H)
            join = 4 * (b->yMin - a->yMin) > H;
    }
    // A small low piece under the right-hand part of A overlaps its columns without having to
    // belong to it, so the boxes are not enough here and the distance to actual ink decides. With
    // W = 20 a gap of 4 columns joins and 5 does not.
    if (join && num * b->width() < den * a->width() && 3 * b->height() < H &&
        4 * absi(b->yMin - a->yMin) < H && b->xMin > a->xMin + W / 2 && b->xMax > a->xMax - W / 4) {
        int low = nearestLeftInk(labels, width, a, b, b->yMin);
        int high = nearestLeftInk(labels, width, a, b, b->yMax);
        int nearest = low > high ? low : high;
        int gap = b->xMin - 1 - nearest;
        join = 4 * gap < W;
    }
    // Two tall neighbours of nearly the same size can overlap in columns merely because both lean.
    // They are kept apart only when each leans right by at least 151 per thousand; a clear
    // difference in size, or one upright box, lets the join stand.
    if (join && a->height() >= H && b->height() >= H) {
        if (7 * absi(a->height() - b->height()) >= H || 6 * absi(a->width() - b->width()) >= W) return true;
        if (rightLean(labels, width, a->xMin, a->xMax, a->yMin, a->yMax) < 151) return true;
        if (rightLean(labels, width, b->xMin, b->xMax, b->yMin, b->yMax) >= 151) return false;
    }
    return join;
}

constexpr int kJoinIntoPrevious = 3;

// 0 apart, 1 join b into a, 2 join b and the component after it into a (three flat bars), 3 join a into
// the component before it.
int decideApart(ComponentRecord* a, ComponentRecord* b, int ovL, int ovR, bool rowsOverlap, bool slant,
                const ComponentRecord* group, int W, int H, std::uint32_t P, const JoinOptions& options) {
    // The caller sends pairs here that either share no rows or have at least one blank column
    // between them. Results written as false and true become 0 and 1.
    const StackedJoin stacked = options.stacked;
    // With shared rows the difference is at least 2 here, so this is the case of exactly one blank
    // column (A ends at 9, B starts at 11). Such a pair joins only if both together span no more
    // than about a third of H.
    if (ovL - ovR <= 2 && rowsOverlap) {
        int top = a->yMax > b->yMax ? a->yMax : b->yMax;
        int bottom = a->yMin < b->yMin ? a->yMin : b->yMin;
        return 3 * (top - bottom) <= H;
    }
    if (rowsOverlap) return false;
    // From here on the rows are disjoint, so U lies wholly above L and their yMax values cannot be
    // equal.
    ComponentRecord* U = a->yMax > b->yMax ? a : b;
    ComponentRecord* L = U == a ? b : a;
    // The pairs the tests below keep apart, offered to the build's own rules.
    auto buildRules = [&]() {
        if (!options.stackedRules) return 0;
        switch (options.stackedRules(StackedPair{a, b, U, L, ovR - ovL, W, H})) {
            case StackedVerdict::kJoin:
                a->joined = 1;
                return 1;
            case StackedVerdict::kJoinIntoPrevious:
                // Without a component before A there is nothing to join into, so the pair stays
                // apart.
                return a->previous ? kJoinIntoPrevious : 0;
            default:
                return 0;
        }
    };
    if (a->pixelCount <= P) return false;
    // A B of at most P pixels still qualifies if it has more than half of P, is at least half as
    // wide as A and does not reach past A's right edge. With P = 8, 5 pixels can pass and 4
    // cannot.
    if (b->pixelCount <= P && (2 * b->pixelCount <= P || a->width() > 2 * b->width() || b->xMax > a->xMax))
        return false;
    // Negative when the pieces share two or more columns, 0 when they share exactly one, positive
    // when their columns are disjoint.
    int g = ovL - ovR;
    bool skipToAllowance = g == 0 && (U->xMax >= L->xMax || U->xMin >= L->xMin);
    // Pieces with disjoint columns can belong together only on a slanted line, where the upper one
    // is shifted right. A single shared column with U further left ends here as well, because
    // U->xMax <= L->xMax then holds.
    if (g >= 0 && !skipToAllowance) {
        if (5 * g >= W || !slant || U->xMax <= L->xMax || 2 * L->width() >= W) return false;
    }
    int widest = a->width() > b->width() ? a->width() : b->width();
    // The row distance from which a pair needs the stricter test below. Wide pieces get less room,
    // least of all when they touch the top or bottom of the group: for H = 40 the values are 20,
    // 13 and 10.
    int v = H / 2;
    if (3 * widest > 2 * W) v = (U->yMax == group->yMax || L->yMin == group->yMin) ? H / 4 : H / 3;
    bool within = b->xMin >= a->xMin && b->xMax <= a->xMax;
    // A B that sticks out of A's columns must still line up roughly with it, or the decision
    // passes to the build's rules.
    if (!within && (L->xMin - U->xMin >= W / 3 || absi(b->xMax - a->xMax) >= W / 2)) return buildRules();
    // Across a large distance only small, similar pieces may still join. With H = 40 and W = 30
    // the box areas must differ by less than 150, A's area must be under 300, the tops at most 40
    // rows apart and the wider piece under 20 columns.
    if (U->yMin - L->yMax >= v) {
        bool far = absi(b->height() * b->width() - a->height() * a->width()) >= H * W / 8 ||
                   absi(a->yMax - b->yMax) > H || a->height() * a->width() >= H * W / 4 ||
                   3 * widest >= 2 * W;
        if (far && stacked == StackedJoin::kSizeTestAndBars) {
            // A capital Xi: three flat bars, the third overlapping the second by more than half its width.
            const ComponentRecord* c = b->next;
            auto flat = [](const ComponentRecord* r) { return 2 * r->height() < r->width(); };
            if (c && flat(a) && flat(b) && flat(c) && 3 * b->width() > 2 * W &&
                b->width() < 2 * (ovR - ovL)) {
                const int shared =
                    (c->xMax < b->xMax ? c->xMax : b->xMax) - (c->xMin > b->xMin ? c->xMin : b->xMin);
                const int top = U->yMax > c->yMax ? U->yMax : c->yMax;
                const int bottom = U->yMin < c->yMin ? U->yMin : c->yMin;
                if (b->width() < 2 * shared && 2 * (top - bottom) < 3 * W) return 2;
            }
        }
        if (far) return buildRules();
    }
    // What is refused here is an upper piece with at least six times the lower one's area whose
    // bottom is raised by a third of H or more, unless the build asks to join regardless.
    if (stacked == StackedJoin::kAlways || U->height() * U->width() < 6 * L->height() * L->width() ||
        3 * (U->yMin - L->yMin) < H) {
        a->joined = 1;
        return 1;
    }
    return 0;
}

}  // namespace

void RemoveTinyComponents(ComponentPool* pool) {
    ComponentRecord* g = LineGroup(pool);
    if (!g) return;
    for (ComponentRecord* c = g->firstChild; c;) {
        // Deleting a record reuses its next pointer for the pool's free list, so the follower is
        // read first. The other deleting loops do the same.
        ComponentRecord* next = c->next;
        if (c->width() < 3 && c->height() < 3) DeleteComponent(pool, c);
        c = next;
    }
}

void SortComponentsByX(ComponentPool*, ComponentRecord* group) {
    // Selection from the back: the largest x-min not yet placed goes to the front, so that equal x-min
    // values keep their order.
    std::vector<ComponentRecord*> order;
    // The records are gathered first because each move relinks the list being walked.
    for (ComponentRecord* c = group->firstChild; c; c = c->next)
        order.push_back(c);
    std::vector<bool> placed(order.size(), false);
    for (std::size_t round = 0; round < order.size(); ++round) {
        int best = -1;
        // With >= the later of two equal values is taken first and the earlier one then lands in
        // front of it. For x-min 5, 9, 9 the picks are the third, second and first component.
        for (std::size_t i = 0; i < order.size(); ++i)
            if (!placed[i] && (best < 0 || order[i]->xMin >= order[best]->xMin)) best = static_cast<int>(i);
        placed[best] = true;
        // Each move also widens the group's box to cover the record, which SortLineGroup relies
        // on.
        MoveChildToFront(group, order[best], group);
    }
}

void CountAndThinComponents(ComponentPool* pool, ComponentRecord* group, std::uint32_t* count,
                            bool alphanumeric) {
    // The count is taken before any removal, so the caller gets the original number and not the
    // number left over.
    std::uint32_t n = 0;
    for (ComponentRecord* c = group->firstChild; c; c = c->next)
        ++n;
    *count = n;
    if (n >= 201)
        for (ComponentRecord* c = group->firstChild; c;) {
            ComponentRecord* next = c->next;
            if (c->width() < 5 && c->height() < 5) DeleteComponent(pool, c);
            c = next;
        }
    if (!alphanumeric) return;
    std::uint16_t w, h;
    // Measured after the thinning, so that specks removed there do not influence the character
    // size.
    MeasureCharacterSize(group, &w, &h);
    for (ComponentRecord* c = group->firstChild; c;) {
        ComponentRecord* next = c->next;
        // Marks under a third of the character height that start in the lowest six rows of the
        // image go.
        if (c->height() * 3 < h && c->yMin < 6) DeleteComponent(pool, c);
        c = next;
    }
}

bool RemoveOffLineMarks(ComponentPool* pool, ComponentRecord* group, int L, int H,
                        const OffLineMarkRules& rules) {
    if (!group || !group->firstChild) return false;
    const int gh = group->yMax - group->yMin + 1;
    const int gw = group->xMax + 1 - group->xMin;
    // The line is judged in vertical slices so that a mark under one stretch does not depend on
    // ink elsewhere: 640 columns give 5 slices, 200 give the minimum of 2.
    const int n = gw / 128 > 2 ? gw / 128 : 2;
    const int eighth = gh / 8, band = 4 * gh / 10;
    std::vector<int> histogram;
    try {
        histogram.resize(static_cast<std::size_t>(gh));
    } catch (...) {
        return false;
    }
    ComponentRecord* c = group->firstChild;
    for (int i = 0; i < n && c; ++i) {
        int end = group->xMin + gw * (i + 1) / n;
        std::vector<ComponentRecord*> slice;
        // One forward walk shared by all slices, which needs the components in x order. The first
        // component that ends beyond the slice stops it and is left for a later one. It also means
        // that c is not in the current slice, so removals from the slice cannot invalidate it.
        for (; c && c->xMax <= end; c = c->next)
            slice.push_back(c);
        if (slice.empty()) continue;
        std::fill(histogram.begin(), histogram.end(), 0);
        for (ComponentRecord* s : slice) {
            // Spaces and boxes under 7 pixels in area do not shape the profile, but they can still
            // be removed with a band.
            if (s->space || s->width() * s->height() < 7) continue;
            const int top = rules.profileSkipsTopRow ? s->yMax - 1 : s->yMax;
            // Rows are indexed from the group's yMin, so the group's box has to cover every
            // component.
            for (int y = s->yMin; y <= top; ++y)
                histogram[y - group->yMin] += s->width();
        }
        auto filled = [&](int r) { return r >= 0 && r < gh && histogram[r] != 0; };
        int b0 = 0;
        while (b0 < gh && !filled(b0))
            ++b0;
        if (b0 >= gh) continue;
        // The first band from the bottom is rows b0 to b1 - 1, and b2 is where the next one
        // starts, or gh when there is none. In that last case gh - b2 is 0 and the test below
        // fails, so a lone band is kept.
        int b1 = b0;
        while (b1 < gh && filled(b1))
            ++b1;
        int b2 = b1;
        while (b2 < gh && !filled(b2))
            ++b2;
        int bottomHeight = b1 - b0;
        auto remove = [&](auto test) {
            for (ComponentRecord* s : slice)
                if (test(s)) DeleteComponent(pool, s);
        };
        // For gh = 40 and L = 10, a band in rows 0 to 5 with the next ink at row 14 is removed: 6
        // < 26, 0 < 5, 8 > 5 and 6 < 16.
        if (bottomHeight < gh - b2 && b0 < eighth && b2 - b1 > L / 2 && bottomHeight < band) {
            remove([&](ComponentRecord* s) {
                int top = s->yMax - group->yMin;
                // A top equal to b1 still belongs to the band, because the profile may have left
                // out the component's top row.
                if (top > b1) return false;
                if (rules.keepInBottomBand) return !rules.keepInBottomBand(s, gh);
                // A flat stroke at the band's upper edge, clear of both neighbours in columns and
                // not far below them, is kept. The neighbours are those still linked, since
                // earlier removals in the slice have already taken effect.
                bool flatAtEdge = (top == b1 - 1 || top == b1) && s->width() > 5 * s->height() &&
                                  s->previous && s->next && s->previous->xMax < s->xMin &&
                                  s->next->xMin > s->xMax && s->previous->yMin - s->yMax < H / 4 &&
                                  s->next->yMin - s->yMax < H / 4;
                return !flatAtEdge;
            });
            continue;
        }
        // The same search from the top, reached only if the bottom band was not removed. The gap
        // must exceed the whole of L, not half of it.
        int t0 = gh - 1;
        while (t0 >= 0 && !filled(t0))
            --t0;
        int t1 = t0;
        while (t1 >= 0 && filled(t1))
            --t1;
        int t2 = t1;
        while (t2 >= 0 && !filled(t2))
            --t2;
        // With nothing below the top band t2 becomes 0, so topHeight < t2 fails and the band
        // stays.
        if (t2 < 0) t2 = 0;
        int topHeight = t0 - t1;
        if (t1 >= 0 && topHeight < t2 && (gh - 1 - t0) + 1 < eighth && t1 - t2 > L && topHeight < band)
            remove([&](ComponentRecord* s) { return s->yMax - group->yMin >= t1; });
    }
    return true;
}

bool DetectSlantFromLabels(ComponentPool* pool, const std::uint16_t* labels, ocr::OcrImage image) {
    ComponentRecord* g = LineGroup(pool);
    if (!g) return false;
    const int width = image.header->biWidth;
    long n = 0, up = 0, down = 0;
    for (ComponentRecord* c = g->firstChild; c; c = c->next)
        for (int r = c->yMin + 1; r <= c->yMax - 1; ++r)
            for (int x = c->xMin; x <= c->xMax - 1; ++x) {
                if (!labelled(labels, width, x, r)) continue;
                ++n;
                if (labelled(labels, width, x + 1, r + 1)) ++up;
                if (labelled(labels, width, x + 1, r - 1)) ++down;
            }
    // The same measure as rightLean, but summed over all components so that large ones weigh more.
    // Over 1000 pixels a surplus of 32 means slanted and 31 does not.
    return n > 0 && (up - down) * 1000 / n > 31;
}

void JoinNarrowFragments(ComponentRecord* group, ComponentPool* pool, std::uint16_t* labels, int width, int W,
                         int H) {
    for (ComponentRecord* c = group->firstChild; c;) {
        ComponentRecord* d = c->next;
        bool drop;
        // Specks under a fifth of both sizes go. A piece narrower than a third of W also needs a
        // following component that starts within W of its right edge, so a narrow last component
        // is dropped.
        if (5 * c->height() < H && 5 * c->width() < W)
            drop = true;
        else
            drop = !(3 * c->width() >= W || (d && absi(d->xMin - c->xMax) <= W));
        if (drop) DeleteComponent(pool, c);
        c = d;
    }
    // Deleting does not shrink the group's box, so this height still includes the pieces dropped
    // above.
    const int gh = group->yMax - group->yMin + 1;
    for (ComponentRecord* p = group->firstChild; p; p = p->next)
        for (int absorbed = 0; absorbed < 2; ++absorbed) {
            ComponentRecord* q = p->next;
            if (!q) break;
            int left = p->xMin < q->xMin ? p->xMin : q->xMin;
            int right = p->xMax > q->xMax ? p->xMax : q->xMax;
            if (right - left + 1 >= H) break;
            if (absorbed == 0 && p->height() >= H) break;
            if (q->width() >= W) break;
            // The follower must look like a fragment: either short, or more than twice as tall as
            // it is wide.
            if (!(q->height() < H && 4 * q->height() < 3 * gh) && q->height() <= 2 * q->width()) break;
            AbsorbComponent(pool, p, q, labels, width);
        }
}

void SortLineGroup(ComponentPool* pool, ComponentRecord* group) {
    // Extraction leaves the group's box at zero, and moves can only lower a minimum. Starting both
    // minimums at the largest 16-bit value lets the sort settle them on the real edges.
    group->xMin = 32767;
    group->yMin = 32767;
    SortComponentsByX(pool, group);
}

void JoinComponentParts(ComponentRecord* group, ComponentPool* pool, bool slant, std::uint16_t* labels,
                        int width, int W, int H, std::uint32_t N, StackedJoin stacked, int narrowNum,
                        int narrowDen) {
    JoinOptions options;
    options.stacked = stacked;
    options.narrowNum = narrowNum;
    options.narrowDen = narrowDen;
    JoinComponentParts(group, pool, slant, labels, width, W, H, N, options);
}

void JoinComponentParts(ComponentRecord* group, ComponentPool* pool, bool slant, std::uint16_t* labels,
                        int width, int W, int H, std::uint32_t N, const JoinOptions& options) {
    const int narrowNum = options.narrowNum, narrowDen = options.narrowDen;
    // One hundredth of a character cell, but at least 3 pixels: H = 40 and W = 30 give 12.
    const std::uint32_t P = H * W / 100 > 3 ? static_cast<std::uint32_t>(H * W / 100) : 3;
    if (N >= 3)
        for (ComponentRecord* c = group->firstChild; c;) {
            ComponentRecord* next = c->next;
            if (c->width() > 7 * W || (c->width() > 2 * W && c->width() > 10 * c->height()))
                DeleteComponent(pool, c);
            c = next;
        }
    for (ComponentRecord* a = group->firstChild; a; a = a->next) {
        for (ComponentRecord* b = a->next; b;) {
            int ovL = a->xMin > b->xMin ? a->xMin : b->xMin;
            int ovR = a->xMax < b->xMax ? a->xMax : b->xMax;
            // With the list in x order, every later component starts at least as far right, so the
            // scan for this A can end.
            if (ovR + W < ovL) break;
            bool rowsOverlap = a->yMin <= b->yMax && b->yMin <= a->yMax;
            const int join =
                ovR + 1 >= ovL && rowsOverlap
                    ? decideOverlapping(a, b, ovL, ovR, slant, labels, width, W, H, narrowNum, narrowDen)
                    : decideApart(a, b, ovL, ovR, rowsOverlap, slant, group, W, H, P, options);
            if (join == kJoinIntoPrevious) {
                // A itself disappears here, so the outer loop must carry on from the component
                // that took it in; B is then tested against that one.
                ComponentRecord* into = a->previous;
                AbsorbComponent(pool, into, a, labels, width);
                into->joined = 1;
                a = into;
                b = a->next;
            } else if (join) {
                // Read before B is absorbed, because B's next pointer is no longer a sibling link
                // afterwards.
                ComponentRecord* third = join == 2 ? b->next : nullptr;
                AbsorbComponent(pool, a, b, labels, width);
                if (third) AbsorbComponent(pool, a, third, labels, width);
                if (options.markEveryJoin) a->joined = 1;
                // Back to A's first follower: pieces that were kept apart from the smaller A are
                // tested again against its new box. Each join removes a record, so this ends.
                b = a->next;
            } else {
                b = b->next;
            }
        }
    }
    if (options.beforeSmallPiecesGo) options.beforeSmallPiecesGo(pool, group, labels, width, W, H);
    for (ComponentRecord* c = group->firstChild; c;) {
        ComponentRecord* next = c->next;
        bool drop = c->pixelCount <= P;
        // With P = 12, up to 12 pixels go, 37 or more stay, and 13 to 36 stay only below the
        // group's top row and beside a neighbour that shares rows with them.
        if (!drop && c->pixelCount <= 3 * P) {
            auto overlapsRows = [&](const ComponentRecord* o) {
                return o && o->yMin < c->yMax && o->yMax > c->yMin;
            };
            bool keep = c->yMax != group->yMax && (overlapsRows(c->previous) || overlapsRows(c->next));
            drop = !keep;
        }
        if (drop) DeleteComponent(pool, c);
        c = next;
    }
}

bool BuildGlyphBitmaps(ComponentRecord* group, const std::uint16_t* labels, ocr::OcrImage image) {
    if (!group || !group->firstChild) return false;
    const int width = image.header->biWidth;
    for (ComponentRecord* c = group->firstChild; c; c = c->next) {
        const int w = c->width(), h = c->height();
        // One byte per pixel, 0 for ink and 0xFF for background. The record owns the buffer and
        // the pool releases it with free, so it has to come from malloc.
        auto* bitmap = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w) * h));
        // Components handled before the failure keep their new bitmaps.
        if (!bitmap) return false;
        std::memset(bitmap, 0xFF, static_cast<std::size_t>(w) * h);
        const std::uint16_t label = static_cast<std::uint16_t>(c->label);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (labels[static_cast<std::size_t>(c->yMin + y) * width + c->xMin + x] == label)
                    bitmap[static_cast<std::size_t>(y) * w + x] = 0;
        std::free(c->bitmap);
        c->bitmap = bitmap;
    }
    return true;
}

}  // namespace alphaline

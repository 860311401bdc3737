// Cuts of the components that span two characters, made on the label image before classification.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "alphaline/components.h"
#include "alphaline/glyph_splitting.h"
#include "alphaline_thai/thai_cluster_components.h"

namespace alphaline::thai {

namespace {

// Finds components of a text line that cover two characters and cuts each in two at a column.
// CutSpanningComponents walks the line and cutOne compares each component with its neighbours: a
// flat wide one lying over two letters goes to CutComponentAtDip, a very tall one that overlaps a
// letter to CutComponentAtOverlap. Both measure column profiles from the label image, choose a
// column and leave the change to SplitComponentAtColumn, which edits the label image and the
// component list together. Those two must agree, since bitmaps and box trimming are read back from
// the labels.
int heightOf(const ComponentRecord* c) {
    const int d = c->yMax - c->yMin;
    return (d < 0 ? -d : d) + 1;
}

bool tall(const ComponentRecord* c, int H) {
    return 2 * heightOf(c) > H;
}

int overlap(const ComponentRecord* a, const ComponentRecord* b) {
    return std::min(a->xMax, b->xMax) - std::max(a->xMin, b->xMin);
}

int absi(int v) {
    return v < 0 ? -v : v;
}

// The component's pixels as a glyph bitmap (0 ink, bottom row first) read off the label image.
std::vector<std::uint8_t> labelledBitmap(const ComponentRecord* c, const std::uint16_t* labels,
                                         int imageWidth) {
    const int w = c->width(), h = heightOf(c);
    std::vector<std::uint8_t> bitmap(static_cast<std::size_t>(w) * h, 0xFF);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (labels[static_cast<std::size_t>(c->yMin + y) * imageWidth + c->xMin + x] == c->label)
                bitmap[static_cast<std::size_t>(y) * w + x] = 0;
    return bitmap;
}

// Column profiles of one component for a cut: counts, spans, lowest and highest ink rows.
struct Columns {
    std::vector<std::uint16_t> counts, extents;
    const std::uint16_t* spans() const { return extents.data(); }
    // The offset is the component's width, taken from counts, so counts and extents must be sized
    // together as measureColumns does.
    const std::uint16_t* lows() const { return extents.data() + counts.size(); }
    const std::uint16_t* highs() const { return extents.data() + 2 * counts.size(); }
};

bool measureColumns(const ComponentRecord* c, const std::uint16_t* labels, int imageWidth, Columns* out) {
    // The vectors can run out of memory; the callers take false as "leave the component whole".
    try {
        const std::vector<std::uint8_t> bitmap = labelledBitmap(c, labels, imageWidth);
        const int w = c->width(), h = heightOf(c);
        out->counts.assign(static_cast<std::size_t>(w), 0);
        out->extents.assign(3 * static_cast<std::size_t>(w), 0);
        ColumnInkCounts(bitmap.data(), w, h, out->counts.data());
        ColumnInkExtents(bitmap.data(), w, h, out->extents.data());
    } catch (...) {
        return false;
    }
    return true;
}

// The cut column of a step search over the lower outline, relative to the component; -1 without one.
int overlapCandidate(const Columns& k, int w, int h) {
    const std::uint16_t* lo = k.lows();
    const std::uint16_t* hi = k.highs();
    const std::uint16_t* s = k.spans();
    int d = w / 2;
    // Looks in the right half for the last column with ink in more than 0.4 of the height, then
    // follows that dense stretch to its left edge d. If there is none, d stays at the middle.
    for (int c = w - 1; 2 * c > w; --c)
        if (10 * k.counts[c] > 4 * h) {
            d = c;
            while (d > 0 && 10 * k.counts[d - 1] >= 4 * h)
                --d;
            break;
        }
    // Starts a little left of the stretch: with w = 40 and d = 30 the search begins at 30 - 10 / 5
    // = 28.
    const int start = d - (w - d) / 5;
    if (start < 2) return -1;
    int step = -1, p = -1;
    // Going left, p marks where the lower outline, already above half the height, begins to rise.
    // A step is a column c that lies at least 3 rows above p, with the outline falling at least 3
    // rows again further left. Lows of 12 at p, 16 at c and 9 at the foot x qualify.
    for (int c = start; c >= 2; --c) {
        int q = p;
        if (p < 0) q = 2 * lo[c] > h && lo[c] < lo[c - 1] ? c : -1;
        p = q;
        if (q <= 0 || lo[c] <= lo[c - 1]) continue;
        // A rise that is still too small moves p right to the low point of the outline, though not
        // past d, so that the height is measured from there.
        if (lo[c] - lo[q] < 3)
            while (p < d && lo[p + 1] <= lo[p])
                ++p;
        int x = c - 1;
        while (x > 0 && lo[x - 1] <= lo[x])
            --x;
        if (lo[c] - lo[p] >= 3 && lo[c] > lo[x] + 2) {
            step = c;
            break;
        }
    }
    int choice = -1;
    if (step >= 0) {
        choice = step;
        for (int x = step; 2 * x > step && x >= 1; --x) {
            // Moves the cut left to where the upper outline drops by 3 rows or more and the column
            // span falls to less than half. The search ends once the upper outline rises again.
            if (hi[x] - hi[x - 1] >= 3 && s[x] > 2 * s[x - 1]) choice = x;
            if (hi[x] < hi[x - 1]) break;
        }
    } else {
        for (int x = start; x >= 2; --x) {
            if (hi[x] - hi[x - 1] >= 3) choice = x;
            if (choice >= 0 && hi[x] < hi[x - 1]) break;
        }
    }
    // The chosen column begins the right-hand piece, and SplitComponentAtColumn leaves its column
    // with the left one, hence the 1 less.
    return choice >= 0 ? choice - 1 : -1;
}

// Step 1 of the pass: the nearest tall component to the left, or the first one well left of r.
ComponentRecord* leftNeighbour(ComponentRecord* r, int H) {
    for (ComponentRecord* c = r->previous; c; c = c->previous)
        if (tall(c, H) || c->xMax < r->xMin - H) return c;
    return nullptr;
}

// Steps 4 and 5 of the pass for one component; true when it was cut.
bool cutOne(ComponentRecord* r, ComponentPool* pool, std::uint16_t* labels, ocr::OcrImage image, int W,
            int H) {
    ComponentRecord* L = leftNeighbour(r, H);
    ComponentRecord* from = r->next;
    ComponentRecord* q = r->next;
    // The next record in the list can serve as left neighbour if it is tall, lies wholly below r
    // and starts before the first fifth of r's width, provided that L is absent or shares less
    // than a tenth of its own width with r. R is then looked for behind it.
    if (q && (!L || 10 * overlap(L, r) + 10 < L->width()) && tall(q, H) && q->yMax < r->yMin &&
        q->xMin < r->xMin + r->width() / 5) {
        L = q;
        from = q->next;
    }
    ComponentRecord* R = nullptr;
    for (ComponentRecord* c = from; c; c = c->next)
        if (tall(c, H) || c->xMin > r->xMax) {
            R = c;
            break;
        }
    const int w = r->width(), h = heightOf(r);
    // Describes a flat component, more than twice as wide as high, that lies above L and above the
    // middle of R.
    if (L && R && r->yMin > L->yMax && 2 * r->yMin > R->yMin + R->yMax && w > 2 * h) {
        const bool neighbourAsWide = (L->width() >= w || R->width() >= w) && w <= H;
        const int a = 10 * overlap(L, r) + 10, b = 10 * (overlap(R, r) + 1);
        // Both neighbours must share more than 3/10 of their width with r; for a neighbour wider
        // than H, 3/10 of H is enough. With L 20 wide and overlap() 6, a is 70 against 60.
        const bool covered = (a > 3 * L->width() && b > 3 * R->width()) ||
                             (a > 3 * L->width() && R->width() > H && b > 3 * H) ||
                             (L->width() > H && a > 3 * H && b > 3 * R->width());
        if (!neighbourAsWide && covered) return CutComponentAtDip(r, pool, labels, image, W) == 1;
    }
    // From here on only components higher than 1.5 H count: with H = 40, a height of 61 passes and
    // 60 does not.
    if (10 * h <= 15 * H) return false;
    // t is a letter that r rises above by more than 0.4 H and extends past on the right, while
    // they share more than 0.4 of t's width and more than half of H in rows.
    auto fits = [&](const ComponentRecord* t) {
        return tall(t, H) && 10 * (r->yMax - t->yMax) > 4 * H && t->xMax < r->xMax &&
               10 * (t->xMax - std::max(t->xMin, r->xMin)) + 10 > 4 * t->width() &&
               2 * (std::min(r->yMax, t->yMax) - std::max(r->yMin, t->yMin)) + 2 > H;
    };
    // The first neighbour that fits settles the matter, even if its cut fails. The search reaches
    // H columns to the left, and on the right as far as boxes that start within r.
    for (ComponentRecord* t = r->previous; t && t->xMax >= r->xMin - H; t = t->previous)
        if (fits(t)) return CutComponentAtOverlap(r, t, pool, labels, image) == 1;
    for (ComponentRecord* t = r->next; t && t->xMin <= r->xMax; t = t->next)
        if (fits(t)) return CutComponentAtOverlap(r, t, pool, labels, image) == 1;
    return false;
}

}  // namespace

// Reads the box columns and label of c, so both must be final before the call.
void ShrinkComponentRows(ComponentRecord* c, const std::uint16_t* labels, int imageWidth) {
    auto rowHolds = [&](int y) {
        const std::uint16_t* row = labels + static_cast<std::size_t>(y) * imageWidth;
        for (int x = c->xMin; x <= c->xMax; ++x)
            if (row[x] == c->label) return true;
        return false;
    };
    int low = c->yMin, high = c->yMax;
    while (low <= high && !rowHolds(low))
        ++low;
    while (high >= low && !rowHolds(high))
        --high;
    if (low > high) return;  // no pixel of its label: the box stays
    c->yMin = static_cast<std::int16_t>(low);
    c->yMax = static_cast<std::int16_t>(high);
}

bool SplitComponentAtColumn(ComponentPool* pool, ComponentRecord* c, int x, std::uint16_t* labels,
                            int imageWidth) {
    ComponentRecord* root = FirstLineRecord(pool);
    // Column x stays with the left piece: a box 10..30 cut at 20 becomes 10..20 and 21..30. A cut
    // at the last column would leave the right piece empty.
    if (!root || x <= c->xMin || x >= c->xMax) return false;
    // Labels are 16 bits in the label image: a line whose labels are all taken keeps the component whole.
    if (root->label >= 0xFFFF) return false;
    ComponentRecord* piece = AddComponent(pool, c->parent, c, c->next, c->box());
    if (!piece) return false;
    // The first record of the line holds the highest label in use. It is raised after AddComponent
    // has succeeded, so a failed cut uses up no label.
    piece->label = ++root->label;
    piece->xMin = static_cast<std::int16_t>(x + 1);
    std::uint32_t moved = 0;
    // Relabels before c->xMax is moved, because the loop needs the old right edge, and before the
    // rows are trimmed, because trimming looks for each piece's own label.
    for (int y = c->yMin; y <= c->yMax; ++y) {
        std::uint16_t* row = labels + static_cast<std::size_t>(y) * imageWidth;
        for (int col = x + 1; col <= c->xMax; ++col)
            if (row[col] == c->label) {
                row[col] = static_cast<std::uint16_t>(piece->label);
                ++moved;
            }
    }
    piece->pixelCount = moved;
    c->pixelCount = c->pixelCount > moved ? c->pixelCount - moved : 0;
    c->xMax = static_cast<std::int16_t>(x);
    ShrinkComponentRows(c, labels, imageWidth);
    ShrinkComponentRows(piece, labels, imageWidth);
    return true;
}

int CutComponentAtDip(ComponentRecord* c, ComponentPool* pool, std::uint16_t* labels, ocr::OcrImage image,
                      int W) {
    const int w = c->width(), h = heightOf(c);
    if (w < 1 || h < 1) return 0;
    const int imageWidth = image.header->biWidth;
    Columns k;
    if (!measureColumns(c, labels, imageWidth, &k)) return 0;
    std::uint16_t cuts[100];
    int n = 0;
    try {
        n = FindCutColumnsBeyond(cuts, c, W, k.counts.data(), k.spans(), W / 8);
    } catch (...) {
        return 0;
    }
    const int middle = (c->xMin + c->xMax) / 2 - c->xMin;
    int cut = middle;
    // Takes the proposed column nearest the middle, within the middle third, or the middle itself
    // if none lies there. For a box from 100 with w = 60 the middle is 29, so of 15, 24 and 33 the
    // last wins and the cut falls at column 133.
    for (int i = 0, best = -1; i < n; ++i)
        if (cuts[i] >= w / 3 && cuts[i] <= 2 * w / 3 && (best < 0 || absi(cuts[i] - middle) < best)) {
            best = absi(cuts[i] - middle);
            cut = cuts[i];
        }
    return SplitComponentAtColumn(pool, c, c->xMin + cut, labels, imageWidth) ? 1 : 0;
}

int CutComponentAtOverlap(ComponentRecord* c, const ComponentRecord* t, ComponentPool* pool,
                          std::uint16_t* labels, ocr::OcrImage image) {
    const int w = c->width(), h = heightOf(c);
    if (w < 1 || h < 1) return 0;
    const int imageWidth = image.header->biWidth;
    Columns k;
    if (!measureColumns(c, labels, imageWidth, &k)) return 0;
    const int candidate = overlapCandidate(k, w, h);
    int x = t->xMax;
    // The outline's column replaces the right edge of t only when it is less than a fifth of t's
    // width away: for a width of 25, 4 columns off is accepted and 5 is not.
    if (candidate >= 0 && absi(c->xMin + candidate - t->xMax) < t->width() / 5) x = c->xMin + candidate;
    return SplitComponentAtColumn(pool, c, x, labels, imageWidth) ? 1 : 0;
}

bool CutSpanningComponents(LineRecognitionContext*, ComponentRecord* line, ComponentPool* pool, int,
                           std::uint16_t* labels, ocr::OcrImage image, int W, int H) {
    for (ComponentRecord* r = line->firstChild; r;) {
        // The pieces of a cut are not looked at again.
        ComponentRecord* next = r->next;
        // After a cut r->next is the new right-hand piece, so the walk resumes with the record
        // behind it.
        if (cutOne(r, pool, labels, image, W, H)) next = r->next ? r->next->next : nullptr;
        r = next;
    }
    return true;
}

}  // namespace alphaline::thai

// Slices, bands and rows of text of a Thai line, and the removal of what lies off the chosen row.
#include "alphaline_thai/thai_line_slices.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "alphaline/components.h"

namespace alphaline::thai {

namespace {

int heightOf(const ComponentRecord* c) {
    const int d = c->yMax - c->yMin;
    return (d < 0 ? -d : d) + 1;
}

bool overlapsColumns(const ComponentRecord* a, const ComponentRecord* b) {
    return a->xMax >= b->xMin && b->xMax >= a->xMin;
}

bool overlapsRows(const ComponentRecord* a, const ComponentRecord* b) {
    return a->yMin <= b->yMax && b->yMin <= a->yMax;
}

// A slice's components: those the walk took (`from` .. `to` - 1 of the line's list) and, before them, the
// earlier ones stepped back over (`back` .. `from` - 1), which count in its profile only.
struct Slice {
    int start = 0, end = 0;  // columns start .. end - 1 of the line image
    int back = 0, from = 0, to = 0;
};

// Rows of ink of one slice, relative to the line's lower row bound: each component adds its width to the
// rows from its lower row bound up to, not including, its upper row bound.
void sliceProfile(const std::vector<ComponentRecord*>& all, const Slice& s, int base, int rows,
                  std::int32_t* profile) {
    std::fill(profile, profile + rows, 0);
    for (int i = s.back; i < s.to; ++i) {
        const ComponentRecord* c = all[i];
        if (!c || c->space || c->width() * heightOf(c) < 7) continue;
        for (int r = std::max(c->yMin - base, 0); r < std::min(c->yMax - base, rows); ++r)
            profile[r] += c->width();
    }
}

struct Band {
    int lo, hi;
};

// The bands of a slice: the long runs of ink rows, narrowed to the rows that hold the run's most frequent
// value above H/2.
void sliceBands(const std::int32_t* profile, int rows, int H, std::vector<Band>* bands) {
    for (int r = 0; r < rows;) {
        if (profile[r] == 0) {
            ++r;
            continue;
        }
        const int a = r;
        while (r < rows && profile[r] != 0)
            ++r;
        if (10 * (r - a) <= 6 * H) continue;
        int counts[256] = {};
        for (int i = a; i < r; ++i)
            if (2 * profile[i] > H) ++counts[std::min(profile[i], 255)];
        int m = 0;
        for (int v = 1; v < 255; ++v)
            if (counts[v] > counts[m]) m = v;
        int first = a, last = r - 1;
        while (first <= last && profile[first] < m)
            ++first;
        while (last >= first && profile[last] < m)
            --last;
        if (first <= last && 10 * (last - first) + 10 > 6 * H) bands->push_back(Band{first, last});
    }
}

// The lower and upper limits of the text around a band of a slice; -1 where none applies. A component
// whose upper row bound is at or below the lower limit, or whose lower row bound is at or above the upper
// limit, lies off the text.
void bandLimits(const std::int32_t* profile, int rows, int H, Band b, int* lower, int* upper) {
    *lower = *upper = -1;
    int gap = 0;
    for (int r = b.lo - 1; r >= 0; --r) {
        if (profile[r] == 0) {
            ++gap;
            continue;
        }
        if (100 * gap >= 30 * H || 10 * r < 10 * b.lo - 8 * H) {
            // A component's top row adds nothing to the profile: its ink starts one row higher.
            *lower = r + 1;
            break;
        }
        gap = 0;
    }
    gap = 0;
    for (int r = b.hi + 1; r < rows; ++r) {
        if (profile[r] == 0) {
            ++gap;
            continue;
        }
        if (100 * gap >= 33 * H || 10 * r > 10 * b.hi + 14 * H) {
            *upper = r;
            break;
        }
        gap = 0;
    }
}

// A slice without a band of the chosen row: its lowest or its topmost ink run goes when it is small, at
// the image's edge and well apart from the rest.
void ownProfileLimits(const std::int32_t* profile, int rows, int H, int* lower, int* upper) {
    *lower = *upper = -1;
    int a = 0;
    while (a < rows && profile[a] == 0)
        ++a;
    if (a >= rows) return;
    int b = a;
    while (b < rows && profile[b] != 0)
        ++b;
    int c = b;
    while (c < rows && profile[c] == 0)
        ++c;
    if (c < rows && 8 * a < rows && b - a < rows - c && 100 * (c - b) >= 30 * H && 10 * (b - a) < 4 * rows) {
        *lower = b;
        return;
    }
    int t = rows - 1;
    while (t >= 0 && profile[t] == 0)
        --t;
    int u = t;
    while (u >= 0 && profile[u] != 0)
        --u;
    int v = u;
    while (v >= 0 && profile[v] == 0)
        --v;
    if (u >= 0 && v >= 0 && t - u < v && 8 * (rows - t) < rows && 100 * (u - v) >= 33 * H &&
        10 * (t - u) < 4 * rows)
        *upper = u;
}

// The chosen row's band over the component's columns: the one of the slice holding its middle column,
// else the first that shares a column with it.
const ComponentRecord* bandUnder(const ComponentRecord* row, const ComponentRecord* c, int x0) {
    const int middle = (c->xMin + c->xMax) / 2 - x0;
    const ComponentRecord* shared = nullptr;
    for (const ComponentRecord* b = row->firstChild; b; b = b->next) {
        if (b->xMin <= middle && middle <= b->xMax) return b;
        if (!shared && b->xMax >= c->xMin - x0 && b->xMin <= c->xMax - x0) shared = b;
    }
    return shared;
}

// The final sweep's test of one component against the chosen row.
bool liesOffRow(const ComponentRecord* c, const ComponentRecord* band, int base, int pass, int H) {
    bool neighbour = false;
    int g = 0;
    auto consider = [&](const ComponentRecord* n) {
        if (n->space) return true;
        if (overlapsRows(c, n)) return false;
        const int gap = c->yMin > n->yMax ? c->yMin - n->yMax : n->yMin - c->yMax;
        if (!neighbour || gap < g) g = gap;
        neighbour = true;
        return true;
    };
    for (const ComponentRecord* p = c->previous; p; p = p->previous) {
        if (overlapsColumns(p, c)) {
            if (!consider(p)) return false;
        } else if (!(pass == 0 && c->xMin - p->xMax < H)) {
            break;
        }
    }
    for (const ComponentRecord* n = c->next; n && n->xMin <= c->xMax; n = n->next)
        if (overlapsColumns(n, c) && !consider(n)) return false;
    const int bandLow = base + band->yMin, bandHigh = base + band->yMax;
    if (pass == 1) {
        if (!neighbour) return false;
        return (c->yMin > bandHigh && 100 * g >= 33 * H) || (c->yMax < bandLow && 100 * g >= 30 * H);
    }
    const int above = c->yMin - bandHigh;
    if (100 * above >= 95 * H) return true;
    if (neighbour && 100 * above >= 33 * H && 100 * g >= 33 * H) return true;
    return 100 * (bandLow - c->yMax) >= 30 * H;
}

// The work pool of one call: the holder of the rows of text, whose members are the rows, whose members are
// their bands (box: the slice's columns from the line's left column, the band's rows from its lower row
// bound; label: the slice's number).
class RowPool {
  public:
    ~RowPool() { FreeComponentPool(&pool_); }
    bool start() {
        if (!InitComponentPool(&pool_, 100, 50)) return false;
        holder_ = AddLine(&pool_, nullptr, nullptr, Box{});
        return holder_ != nullptr;
    }
    // Joins the band to the row it overlaps most among those whose latest band ends less than 3H before
    // the slice's start, or opens a row. False when the pool is exhausted.
    bool add(Band band, int sliceFrom, int sliceTo, int slice, int H) {
        ComponentRecord* best = nullptr;
        ComponentRecord* lastBand = nullptr;
        int bestOverlap = 0;
        ComponentRecord* lastRow = nullptr;
        for (ComponentRecord* row = holder_->firstChild; row; row = row->next) {
            lastRow = row;
            ComponentRecord* latest = row->firstChild;
            while (latest && latest->next)
                latest = latest->next;
            if (!latest || sliceFrom - latest->xMax >= 3 * H) continue;
            const int overlap = std::min<int>(band.hi, row->yMax) - std::max<int>(band.lo, row->yMin) + 1;
            if (overlap >= 1 && overlap > bestOverlap) {
                best = row;
                bestOverlap = overlap;
                lastBand = latest;
            }
        }
        const Box box{static_cast<std::int16_t>(sliceFrom), static_cast<std::int16_t>(band.hi),
                      static_cast<std::int16_t>(sliceTo), static_cast<std::int16_t>(band.lo)};
        if (!best) {
            best = AddGroup(&pool_, holder_, lastRow, nullptr, box);
            if (!best) return false;
        }
        ComponentRecord* b = AddComponent(&pool_, best, lastBand, nullptr, box);
        if (!b) return false;
        b->label = static_cast<std::uint32_t>(slice);
        best->xMin = std::min(best->xMin, box.xMin);
        best->xMax = std::max(best->xMax, box.xMax);
        best->yMin = std::min(best->yMin, box.yMin);
        best->yMax = std::max(best->yMax, box.yMax);
        return true;
    }
    // The widest row, replaced by one more than half as wide as the line whose mean band height is
    // nearer to H.
    const ComponentRecord* choose(int lineWidth, int H) const {
        const ComponentRecord* chosen = nullptr;
        for (const ComponentRecord* row = holder_->firstChild; row; row = row->next)
            if (!chosen || row->width() > chosen->width()) chosen = row;
        if (!chosen) return nullptr;
        auto nearness = [&](const ComponentRecord* row) {
            std::uint16_t mean = 0;
            MeanComponentHeight(row, &mean);
            return std::abs(static_cast<int>(mean) - H);
        };
        for (const ComponentRecord* row = holder_->firstChild; row; row = row->next)
            if (row != chosen && 2 * row->width() > lineWidth && nearness(row) < nearness(chosen))
                chosen = row;
        return chosen;
    }

  private:
    ComponentPool pool_;
    ComponentRecord* holder_ = nullptr;
};

}  // namespace

void MeanComponentHeight(const ComponentRecord* row, std::uint16_t* mean) {
    std::uint32_t sum = 0, n = 0;
    for (const ComponentRecord* c = row->firstChild; c; c = c->next)
        if (heightOf(c) >= 5) {
            sum += heightOf(c);
            ++n;
        }
    const std::uint32_t first = n ? sum / n : 1;
    sum = n = 0;
    for (const ComponentRecord* c = row->firstChild; c; c = c->next) {
        const std::uint32_t h = heightOf(c);
        if (2 * h > first && h < 3 * first) {
            sum += h;
            ++n;
        }
    }
    *mean = static_cast<std::uint16_t>(n ? sum / n : first);
}

bool SliceLineZones(ComponentPool* pool, ComponentRecord* line, int pass, int H) {
    if (!line || !line->firstChild) return false;
    const int x0 = line->xMin, base = line->yMin;
    const int width = line->xMax - line->xMin + 1, rows = line->yMax - line->yMin + 1;
    if (width < 1 || rows < 1) return false;
    std::vector<ComponentRecord*> all;
    for (ComponentRecord* c = line->firstChild; c; c = c->next)
        all.push_back(c);
    const int count = static_cast<int>(all.size());
    const int S = std::max(width >> 7, 2);
    std::vector<Slice> slices(static_cast<std::size_t>(S));
    int cursor = 0;
    for (int s = 0; s < S; ++s) {
        Slice& slice = slices[s];
        slice.start = x0 + static_cast<int>(static_cast<std::int64_t>(s) * width / S);
        slice.end = x0 + static_cast<int>(static_cast<std::int64_t>(s + 1) * width / S);
        slice.back = slice.from = cursor;
        if (cursor < count && cursor > 0) {
            const ComponentRecord* first = all[cursor];
            const ComponentRecord* before = all[cursor - 1];
            // A piece hanging over the slice's first component belongs to its text too.
            if (overlapsColumns(first, before) && !overlapsRows(first, before))
                while (slice.back > 0 && all[slice.back - 1]->xMax >= first->xMin - H / 2)
                    --slice.back;
        }
        while (cursor < count && (s == S - 1 || all[cursor]->xMax < slice.end))
            ++cursor;
        slice.to = cursor;
    }
    std::vector<std::int32_t> profiles;
    try {
        profiles.resize(static_cast<std::size_t>(S) * rows);
    } catch (...) {
        return false;
    }
    RowPool work;
    if (!work.start()) return false;
    bool anyBand = false;
    std::vector<Band> bands;
    for (int s = 0; s < S; ++s) {
        std::int32_t* profile = &profiles[static_cast<std::size_t>(s) * rows];
        sliceProfile(all, slices[s], base, rows, profile);
        bands.clear();
        sliceBands(profile, rows, H, &bands);
        const int from = s == 0 ? 0 : slices[s - 1].end - x0;
        for (const Band& b : bands) {
            if (!work.add(b, from, slices[s].end - x0 - 1, s, H)) return false;
            anyBand = true;
        }
    }
    if (!anyBand) return false;
    const ComponentRecord* chosen = work.choose(width, H);
    std::vector<const ComponentRecord*> bandOf(static_cast<std::size_t>(S), nullptr);
    for (const ComponentRecord* b = chosen->firstChild; b; b = b->next)
        if (!bandOf[b->label]) bandOf[b->label] = b;
    for (int s = 0; s < S; ++s) {
        const std::int32_t* profile = &profiles[static_cast<std::size_t>(s) * rows];
        int lower = -1, upper = -1;
        if (const ComponentRecord* b = bandOf[s])
            bandLimits(profile, rows, H, Band{b->yMin, b->yMax}, &lower, &upper);
        else
            ownProfileLimits(profile, rows, H, &lower, &upper);
        if (lower < 0 && upper < 0) continue;
        for (int i = slices[s].from; i < slices[s].to; ++i) {
            ComponentRecord* c = all[i];
            if (!c) continue;
            if ((lower >= 0 && c->yMax - base <= lower) || (upper >= 0 && c->yMin - base >= upper)) {
                DeleteComponent(pool, c);
                all[i] = nullptr;
            }
        }
    }
    for (ComponentRecord* c = line->firstChild; c;) {
        ComponentRecord* next = c->next;
        const ComponentRecord* band = bandUnder(chosen, c, x0);
        if (!c->space && band && liesOffRow(c, band, base, pass, H)) DeleteComponent(pool, c);
        c = next;
    }
    return true;
}

}  // namespace alphaline::thai

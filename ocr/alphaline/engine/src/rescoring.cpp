// Shape rules that settle the classifier's close calls between look-alike letters.
#include <cstdlib>
#include <vector>

#include "alphaline/classifier.h"
#include "alphaline/glyph_features.h"

namespace alphaline {

namespace {

enum : std::uint16_t {
    kc = 2,
    ke = 4,
    kA = 26,
    kC = 28,
    kE = 30,
    kF = 31,
    kG = 32,
    kH = 33,
    kO = 40,
    kQ = 42,
    kR = 43
};

int positionOf(const CandidateBlock& b, std::uint16_t k) {
    for (int i = 0; i < b.count; ++i)
        if (b.classes[i] == k) return i;
    return b.count;
}

bool closeEnough(const CandidateBlock& b, int k, std::uint32_t factor) {
    return static_cast<std::uint32_t>(b.distances[0]) * factor >=
           static_cast<std::uint32_t>(b.distances[k]) * 10;
}

bool inkAt(const GlyphDescriptor& d, int x, int y) {
    return d.bitmap[static_cast<std::size_t>(y) * d.width + x] == 0;
}

std::vector<int> rowExtents(const GlyphDescriptor& d) {
    std::vector<int> e(d.height, 0);
    for (int y = 0; y < d.height; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < d.width; ++x)
            if (inkAt(d, x, y)) {
                if (first < 0) first = x;
                last = x;
            }
        e[y] = first < 0 ? 0 : last - first + 1;
    }
    return e;
}

std::vector<int> columnExtents(const GlyphDescriptor& d) {
    std::vector<int> e(d.width, 0);
    for (int x = 0; x < d.width; ++x) {
        int low = -1, high = -1;
        for (int y = 0; y < d.height; ++y)
            if (inkAt(d, x, y)) {
                if (low < 0) low = y;
                high = y;
            }
        e[x] = low < 0 ? 0 : high - low + 1;
    }
    return e;
}

bool hasNotch(const std::vector<int>& e) {
    int n = static_cast<int>(e.size());
    int x = 0;
    for (; x < n - 1; ++x)
        if (e[x + 1] - e[x] <= -3 && e[x + 1] >= 3) break;
    if (x >= n - 1) return false;
    for (int x2 = x; x2 < n - 1; ++x2)
        if (e[x2 + 1] - e[x2] >= 3 && e[x2] >= 3) return true;
    return false;
}

// Rule 1: the bar of an e shows as a second ink run in the upper half of many columns. A gap of one or two
// rows joins two pieces into one run; `bridgeAfterTopRow` false leaves a run that ended on row 0 unjoined.
bool barOfE(const std::uint8_t* grid, bool bridgeAfterTopRow) {
    int columns = 0;
    for (int x = 5; x <= 58; ++x) {
        int runs = grid[x] ? 1 : 0;
        bool ink = grid[x] != 0;
        int blankFrom = -100;
        for (int r = 1; r <= 32 && runs < 2; ++r) {
            bool now = grid[r * kGridSize + x] != 0;
            if (ink && !now) blankFrom = r;
            if (!ink && now) {
                int gap = r - blankFrom;
                const bool joins =
                    blankFrom >= 0 && gap >= 1 && gap <= 2 && (bridgeAfterTopRow || blankFrom > 1);
                if (!joins) ++runs;
            }
            ink = now;
        }
        if (runs >= 2) ++columns;
    }
    return columns >= 11;
}

}  // namespace

void PromoteCandidate(std::uint16_t* classes, std::uint16_t* distances, int k) {
    if (k <= 0) return;
    std::uint16_t c = classes[k], d = distances[k];
    for (int i = k; i > 0; --i) {
        classes[i] = classes[i - 1];
        distances[i] = distances[i - 1];
    }
    classes[0] = c;
    distances[0] = d;
}

namespace {

// What the builds' rescoring forms differ in.
struct RescoreForm {
    std::uint32_t cFactor;  // the c rule's distance factor
    bool rReaches;          // R when a top row's ink reaches (not exceeds) four fifths of the width
    bool aAgainstH;         // the A against H rule after the R rule
    bool keepZeroBest;      // a C taken at best distance 0 keeps 0 rather than wrapping
    bool wrapSums;          // the Q and F rules' sums wrap as signed 16-bit values
    // G against C: C when 0 < lower - upper and gShare x (lower - upper) < gOf x upper.
    int gShare = 51, gOf = 10;
    bool hAgainstR = false;         // an H with a close, poorly matched R whose top is closed reads R
    bool aAllRows = false;          // the A rule's span walk takes the last row's step too
    bool bridgeAfterTopRow = true;  // the c rule joins a run that ended on row 0 across a short gap
};

// The top of an H stays open between its stems; an R's bowl closes it. Background pixels from the top row
// down to the first ink, over the inner columns and the upper half of the glyph bitmap (row 0 the bottom).
bool closedTop(const GlyphDescriptor& d) {
    const int w = d.width, h = d.height;
    int S = 0;
    for (int x = w / 8; x <= w - w / 8 - 1; ++x)
        for (int y = h - 1; y > h / 2 && !inkAt(d, x, y); --y)
            ++S;
    return S < 2 * w;
}

void rescore(const std::uint8_t* grid, const GlyphDescriptor& d, CandidateBlock* b, const RescoreForm& form) {
    if (b->count == 0) return;
    const std::uint16_t t = b->classes[0];
    auto promote = [&](int k) { PromoteCandidate(b->classes, b->distances, k); };
    // Rule 1: c or C against e.
    if (t == kc || t == kC) {
        int k = positionOf(*b, ke);
        if (k >= b->count || !closeEnough(*b, k, form.cFactor)) return;
        if (barOfE(grid, form.bridgeAfterTopRow)) {
            promote(k);
            return;
        }
    }
    // Rule 2: G against C (and c).
    if (t == kG) {
        int kC_ = positionOf(*b, kC), kc_ = positionOf(*b, kc);
        int nearer = kC_ < kc_ ? kC_ : kc_;
        if (nearer != 1 || b->count < 2 || !closeEnough(*b, 1, 13)) return;
        int upper = 0, lower = 0;
        for (int r = 0; r < 64; ++r)
            for (int c = 32; c < 64; ++c)
                (r < 32 ? upper : lower) += grid[r * kGridSize + c];
        if (lower - upper > 0 && (lower - upper) * form.gShare < upper * form.gOf && kC_ < b->count) {
            promote(kC_);
            const std::uint16_t old = b->distances[1];
            b->distances[0] = form.keepZeroBest && old == 0 ? 0 : static_cast<std::uint16_t>(old - 1);
        }
        return;
    }
    if (t == kH && form.hAgainstR) {
        const int k = positionOf(*b, kR);
        if (k >= b->count || !closeEnough(*b, k, 13) || b->distances[0] < 1900 || b->distances[k] > 3000)
            return;
        if (closedTop(d)) promote(k);
        return;
    }
    // Rules 3 and 4: A against R, then A against H.
    if (t == kA) {
        int k = positionOf(*b, kR);
        if (k >= b->count || !closeEnough(*b, k, 13)) return;
        if (d.height <= 2) return;
        std::vector<int> e = rowExtents(d);
        int h = d.height, w = d.width;
        bool rising = false, before = false;
        int turns = 0;
        const int lastStep = form.aAllRows ? h - 2 : h - 3;
        for (int i = 0; i <= lastStep; ++i) {
            int delta = e[i + 1] - e[i];
            before = rising;
            if (delta > 0 || (delta == 0 && i == 0))
                rising = true;
            else if (delta < 0)
                rising = false;
            if (i >= 1 && rising != before) ++turns;
        }
        if (turns < 2) return;
        bool promoted = false;
        for (int y = h - 1; y > (5 * h) / 6; --y) {
            int count = 0;
            for (int x = 0; x < w; ++x)
                count += inkAt(d, x, y);
            if (form.rReaches ? count >= (4 * w) / 5 : count > (4 * w) / 5) {
                promote(k);
                promoted = true;
                break;
            }
        }
        if (promoted || !form.aAgainstH) return;
        int kH_ = positionOf(*b, kH);
        if (kH_ >= b->count || !closeEnough(*b, kH_, 12)) return;
        int open = 0;
        for (int x = 8; x <= 55; ++x) {
            bool blank = true;
            for (int r = 0; r <= 15; ++r)
                if (grid[r * kGridSize + x]) blank = false;
            open += blank;
        }
        if (open >= 13) promote(kH_);
        return;
    }
    // Rule 5: Q against O. Glyphs narrower than 2 or lower than 3 pixels end the pass unchanged.
    if (t == kQ) {
        int k = positionOf(*b, kO);
        if (k >= b->count || !closeEnough(*b, k, 13)) return;
        int w = d.width, h = d.height;
        if (w < 2 || h < 3) return;
        std::vector<int> columns(w, 0), rows(h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (inkAt(d, x, y)) {
                    ++columns[x];
                    ++rows[y];
                }
        int left = 0, right = 0;
        for (int x = 0; x < w / 2; ++x)
            left += columns[x];
        for (int x = (w % 2) ? w / 2 + 1 : w / 2; x < w; ++x)
            right += columns[x];
        if (form.wrapSums) {
            left = static_cast<std::int16_t>(left);
            right = static_cast<std::int16_t>(right);
        }
        if (std::abs(right - left) > left / (w / 2)) return;
        int bottom = 0, top = 0;
        for (int y = 0; y < h / 2; ++y)
            bottom += rows[y];
        for (int y = (h % 2) ? h / 2 + 1 : h / 2; y < h; ++y)
            top += rows[y];
        if (form.wrapSums) {
            bottom = static_cast<std::int16_t>(bottom);
            top = static_cast<std::int16_t>(top);
        }
        if (std::abs(bottom - top) > top / (h / 3)) return;
        if (!hasNotch(columnExtents(d)) && !hasNotch(rowExtents(d))) promote(k);
        return;
    }
    // Rule 6: F against E.
    if (t == kF) {
        int k = positionOf(*b, kE);
        if (k > 2 || k >= b->count || b->distances[k] > 2100 || !closeEnough(*b, k, 13)) return;
        int w = d.width, h = d.height;
        int n = (2 * w) / 3;
        if (n == 0 || (h < 3 && !form.wrapSums)) return;
        int sum = 0;
        for (int x = 0; x < n; ++x) {
            int lowest = h;
            for (int y = 0; y < h; ++y)
                if (inkAt(d, x, y)) {
                    lowest = y;
                    break;
                }
            sum += lowest;
        }
        if (form.wrapSums) sum = static_cast<std::int16_t>(sum);
        if (sum / n < h / 6) promote(k);
    }
}

}  // namespace

void RescoreCandidates(const std::uint8_t* grid, const GlyphDescriptor& d, CandidateBlock* b, int strict) {
    rescore(grid, d, b, RescoreForm{strict ? 11u : 13u, false, true, false, false});
}

void RescoreSecondCandidates(const std::uint8_t* grid, const GlyphDescriptor& d, CandidateBlock* b) {
    rescore(grid, d, b, RescoreForm{13u, true, false, true, true});
}

void RescoreWesternCandidates(const std::uint8_t* grid, const GlyphDescriptor& d, CandidateBlock* b) {
    RescoreForm form{13u, false, false, true, true};
    form.gShare = 9;
    form.gOf = 2;
    form.hAgainstR = true;
    rescore(grid, d, b, form);
}

void RescoreVietnameseCandidates(const std::uint8_t* grid, const GlyphDescriptor& d, CandidateBlock* b) {
    RescoreForm form{13u, false, false, true, false};
    form.gShare = 9;
    form.gOf = 2;
    form.hAgainstR = true;
    form.aAllRows = true;
    form.bridgeAfterTopRow = false;
    rescore(grid, d, b, form);
}

void PromotePiToSecond(const Profile& profile, CandidateBlock* b) {
    if (b->count < 3 || b->classes[0] != profile.codeToClass[0xD0]) return;
    const std::uint16_t pi = profile.codeToClass[0xF0];
    for (int k = 2; k < b->count; ++k)
        if (b->classes[k] == pi) {
            const std::uint16_t c = b->classes[k], dist = b->distances[k];
            for (int i = k; i > 1; --i) {
                b->classes[i] = b->classes[i - 1];
                b->distances[i] = b->distances[i - 1];
            }
            b->classes[1] = c;
            b->distances[1] = dist;
            return;
        }
}

void RescoreGreekCandidates(const Profile& profile, const std::uint8_t* grid, const GlyphDescriptor& d,
                            CandidateBlock* b) {
    RescoreSecondCandidates(grid, d, b);
    if (b->count == 0) return;
    const std::uint16_t code = profile.classToCode[b->classes[0]];
    const int w = d.width, h = d.height;
    auto present = [&](std::uint8_t promoted) {
        const int k = positionOf(*b, profile.codeToClass[promoted]);
        return k < b->count && closeEnough(*b, k, 13) ? k : -1;
    };
    auto runs = [&](int y) {
        int n = 0;
        for (int x = 0; x < w; ++x)
            if (inkAt(d, x, y) && (x == 0 || !inkAt(d, x - 1, y))) ++n;
        return n;
    };
    if (code == 0xFB || code == 0xFA) {
        // The dieresis over an upsilon or iota stands apart from an acute: an empty row near the top.
        const int k = present(code == 0xFB ? 0xFD : 0xC0);
        if (k < 0) return;
        int empty = -1;
        for (int y = h - 1; y > (2 * h) / 3 && empty < 0; --y)
            if (runs(y) == 0) empty = y;
        if (empty < 0) return;
        if (code == 0xFB) {
            bool single = true;
            for (int y = empty + 1; y < h; ++y)
                if (runs(y) > 1) single = false;
            if (empty == h - 1 || single) PromoteCandidate(b->classes, b->distances, k);
            return;
        }
        if (empty >= h - 1) return;
        for (int y = h - 1; y > empty; --y)
            if (runs(y) >= 3) {
                PromoteCandidate(b->classes, b->distances, k);
                return;
            }
        return;
    }
    if (code == 0xFC) {
        // An alpha with tonos reaches further right at its widest row than at the body's first row.
        const int k = present(0xDC);
        if (k < 0 || h < 3) return;
        std::vector<int> spans = rowExtents(d);
        int F = -1;
        for (int y = h - 2; y >= 1 && F < 0; --y)
            if (2 * spans[y] >= w) F = y;
        if (F < 0) return;
        int M = h - 1;
        for (int y = h - 1; y >= 0; --y)
            if (spans[y] > spans[M]) M = y;
        auto first = [&](int y) {
            for (int x = 0; x <= w - 2; ++x)
                if (inkAt(d, x, y)) return x;
            return w - 1;
        };
        auto last = [&](int y) {
            for (int x = w - 1; x >= 0; --x)
                if (inkAt(d, x, y)) return x;
            return 0;
        };
        if (2 * (last(M) - last(F)) <= first(F) - first(M)) PromoteCandidate(b->classes, b->distances, k);
    }
}

}  // namespace alphaline

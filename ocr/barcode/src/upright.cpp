// The upright test.
#include "upright.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace ocr::barcode {

namespace {

constexpr int kSteps = 4;       // rows looked at on each side: 1 to 4 half reaches away
constexpr int kDarkSteps = 2;   // ... of which at least this many must be dark, so that a gap in print passes
constexpr double kLean = 0.47;  // the slack a row further, for bars leaning up to 25 degrees (tan 25)

// Any dark pixel of `row` in [from, to).
bool DarkBetween(const RowImage& image, std::int32_t row, std::int32_t from, std::int32_t to) {
    const std::uint8_t* pixels = image.row(row);
    for (std::int32_t x = std::max(from, 0); x < std::min(to, image.width); ++x)
        if (image.dark(pixels, x)) return true;
    return false;
}

constexpr double kAddOnHeightShare = 0.5;  // an add-on bar's height against its symbol's bars, at least
constexpr double kAddOnBarMost = 6;        // modules: an add-on's widest bar, perhaps run into the next
constexpr double kAddOn2Modules = 20;      // a 2-digit add-on's width, modules, whole inside the picture
constexpr int kBarBreakRows = 2;           // rows without the bar that end it (fewer are specks of noise)

// The pixel column where run `i` of the row's runs begins, counted as BarcodeRowRuns counts them.
std::int64_t RunStart(const RowImage& image, std::int32_t row, const std::uint32_t* runs, int i) {
    const std::uint8_t* pixels = image.row(row);
    std::int64_t x = 0;
    while (x < image.width && image.blank(pixels, static_cast<std::int32_t>(x)))
        ++x;
    for (int k = 0; k < i; ++k)
        x += runs[k];
    return x;
}

struct BarSpan {
    std::int64_t from = 0, to = 0;
};

// Follows a bar at `start` of `row` one row at a time toward `side` (-1 or 1) to the dark pixels within a
// pixel of where it was, until kBarBreakRows rows in a row show none or `most` rows were walked. Answers
// how many rows it goes on; `last` receives where it was in the last row it was seen.
int FollowBar(const RowImage& image, std::int32_t row, BarSpan start, int side, std::int64_t most,
              BarSpan* last = nullptr) {
    const std::int64_t width = start.to - start.from;
    BarSpan at = start;
    int rows = 0, misses = 0;
    for (std::int64_t r = row + side, walked = 1;
         r >= 0 && r < image.height && misses < kBarBreakRows && walked <= most; r += side, ++walked) {
        const std::uint8_t* pixels = image.row(static_cast<std::int32_t>(r));
        std::int64_t first = -1, end = -1;
        for (std::int64_t x = std::max<std::int64_t>(at.from - 1, 0);
             x < std::min<std::int64_t>(at.to + 1, image.width); ++x)
            if (image.dark(pixels, static_cast<std::int32_t>(x))) {
                if (first < 0) first = x;
                end = x + 1;
            }
        if (first < 0) {
            ++misses;
            continue;
        }
        rows += misses + 1;
        misses = 0;
        at = {first, end};
        if (at.to - at.from > width + 2) {  // ran into a neighbour: keep the bar's width about the middle
            at.from = (at.from + at.to) / 2 - width / 2;
            at.to = at.from + width;
        }
    }
    if (last) *last = at;
    return rows;
}

int BarHeight(const RowImage& image, std::int32_t row, BarSpan bar) {
    return 1 + FollowBar(image, row, bar, -1, image.height) + FollowBar(image, row, bar, 1, image.height);
}

}  // namespace

namespace {

// The tallest bar of `row`, at most kAddOnBarMost modules wide, that begins kAddOnGapLeast to kAddOnGapMost
// modules past the edge of `bar` in the direction `step` (so a speck in the gap does not hide the add-on
// behind it): its height in rows, 0 when none; `gap` receives its distance in modules.
int TallestBarBeside(const RowImage& image, std::int32_t row, BarSpan bar, int step, double module,
                     double* gap) {
    const std::uint8_t* pixels = image.row(row);
    auto inside = [&](std::int64_t q) { return q >= 0 && q < image.width; };
    auto dark = [&](std::int64_t q) { return image.dark(pixels, static_cast<std::int32_t>(q)); };
    std::int64_t p = step > 0 ? bar.to : bar.from - 1;
    while (inside(p) && dark(p))  // the bar as it is in this row, perhaps run into others
        p += step;
    const std::int64_t edge = p;
    const auto least = static_cast<std::int64_t>(std::ceil(kAddOnGapLeast * module));
    const auto most = static_cast<std::int64_t>(std::floor(kAddOnGapMost * module));
    int tallest = 0;
    std::int64_t start = -1;  // the add-on's first dark pixel
    *gap = 0;
    for (; inside(p) && std::abs(p - edge) <= most; p += step) {
        if (!dark(p)) continue;
        std::int64_t q = p;
        while (inside(q + step) && dark(q + step))
            q += step;
        // A bar of an add-on, narrow, with the whole add-on inside the picture: one cut off by the
        // picture's edge leaves the symbol read without it, and a dark stretch up to the edge is no bar.
        const double width = static_cast<double>(std::abs(q - p) + 1) / module;
        if (std::abs(p - edge) >= least && start < 0) start = p;
        // The add-on whole inside the picture: one cut off by the edge leaves its symbol read without it.
        const std::int64_t addOnEnd =
            p + step * static_cast<std::int64_t>(std::ceil(kAddOn2Modules * module));
        if (start >= 0 && width <= kAddOnBarMost && inside(addOnEnd)) {
            const int h = BarHeight(image, row, {std::min(p, q), std::max(p, q) + 1});
            if (h > tallest) {
                tallest = h;
                *gap = static_cast<double>(std::abs(p - edge)) / module;
            }
        }
        p = q;
    }
    return tallest;
}

std::string Heights(double gap, int addOn, int main) {
    char text[96];
    std::snprintf(text, sizeof text, "a bar of %d rows %.1f modules beside one of %d", addOn, gap, main);
    return text;
}

}  // namespace

bool AddOnStandsBeside(const RowImage& image, std::int32_t row, const std::uint32_t* runs, std::int32_t count,
                       int mainBar, int addOnBar, double module, std::string* why) {
    if (mainBar < 0 || mainBar >= count || module <= 0) return false;
    const std::int64_t x = RunStart(image, row, runs, mainBar);
    const BarSpan bar{x, x + runs[mainBar]};
    const int main = BarHeight(image, row, bar);
    double gap = 0;
    const int addOn = TallestBarBeside(image, row, bar, addOnBar > mainBar ? 1 : -1, module, &gap);
    if (why) *why = Heights(gap, addOn, main);
    return addOn >= kAddOnHeightShare * main;
}

bool AddOnBesideSymbol(const RowImage& image, std::int32_t row, const std::uint32_t* runs, std::int32_t count,
                       RunRange symbol, int modules, std::string* why) {
    if (symbol.low < 0 || symbol.high >= count || symbol.low >= symbol.high || modules <= 0) return false;
    const std::int64_t left = RunStart(image, row, runs, symbol.low);
    const std::int64_t right = RunStart(image, row, runs, symbol.high) + runs[symbol.high];
    const double module = static_cast<double>(right - left) / modules;
    const int last = symbol.backward ? symbol.low : symbol.high;
    const std::int64_t x = RunStart(image, row, runs, last);
    const BarSpan bar{x, x + runs[last]};
    // The middle of the symbol's last bar, where an add-on's shorter bars stand beside it.
    const int up = FollowBar(image, row, bar, -1, image.height);
    const int down = FollowBar(image, row, bar, 1, image.height);
    const int main = 1 + up + down;
    const int toMiddle = (down - up) / 2;
    BarSpan middle = bar;
    if (toMiddle != 0) FollowBar(image, row, bar, toMiddle > 0 ? 1 : -1, std::abs(toMiddle), &middle);
    double gap = 0;
    const int addOn = TallestBarBeside(image, row + toMiddle, middle, symbol.backward ? -1 : 1, module, &gap);
    if (why) *why = Heights(gap, addOn, main);
    return addOn >= kAddOnHeightShare * main;
}

bool SymbolStandsUp(const RowImage& image, std::int32_t row, const std::uint32_t* runs, std::int32_t count,
                    RunRange symbol, std::string* why) {
    if (symbol.low < 0 || symbol.high >= count || symbol.low > symbol.high) return false;
    // The runs start at the row's first pixel that is not blank, as BarcodeRowRuns counts them.
    const std::uint8_t* pixels = image.row(row);
    std::int64_t x = 0;
    while (x < image.width && image.blank(pixels, static_cast<std::int32_t>(x)))
        ++x;
    std::int64_t lowX = 0, highX = 0;
    for (std::int32_t i = 0; i <= symbol.high; ++i) {
        if (i == symbol.low) lowX = x;
        if (i == symbol.high) highX = x;
        x += runs[i];
    }
    const std::int64_t width = x - lowX;
    const int reach =
        std::max(2, static_cast<int>(std::lround(2.0 * width / (symbol.high - symbol.low + 1))));
    const std::int64_t bars[2][2] = {{lowX, lowX + runs[symbol.low]}, {highX, highX + runs[symbol.high]}};
    bool standing = true;
    for (const auto& bar : bars)
        for (int side : {-1, 1}) {
            int dark = 0;
            for (int step = 1; step <= kSteps; ++step) {
                const int distance = (step * reach + 1) / 2;
                const std::int64_t r = static_cast<std::int64_t>(row) + side * distance;
                const auto slack = static_cast<std::int64_t>(std::ceil(kLean * distance)) + 1;
                if (r < 0 || r >= image.height ||
                    DarkBetween(image, static_cast<std::int32_t>(r),
                                static_cast<std::int32_t>(bar[0] - slack),
                                static_cast<std::int32_t>(bar[1] + slack)))
                    ++dark;
            }
            if (why) why->append(std::to_string(dark));
            if (dark < kDarkSteps) {
                if (!why) return false;
                standing = false;
            }
        }
    return standing;
}

}  // namespace ocr::barcode

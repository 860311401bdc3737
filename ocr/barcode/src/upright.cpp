// The upright test.
#include "upright.h"

#include <algorithm>
#include <cmath>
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

}  // namespace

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

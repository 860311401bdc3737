// POSTNET: digits in bar heights. A row's bars are found, each bar's height traced up and down the image,
// tall and short told apart against the mean, the sequence rebuilt from the tall bars' spacing and decoded
// in either reading; two of three passes over the rows must agree.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "bar_heights.h"
#include "row_passes.h"
#include "run_decoders.h"

namespace ocr {

namespace {

using barcode::BarHeights;
using barcode::RowImage;

constexpr std::int32_t kDigits[10] = {22111, 11122, 11212, 11221, 12112, 12121, 12211, 21112, 21121, 21211};
constexpr int kMaxBars = 420;
constexpr int kMaxSequence = 62;
// How far, in bar pitches, the gap between two tall bars may lie from a whole number of pitches: the
// standard prints every bar at one pitch, so the gaps of a symbol's tall bars are whole pitches but for a
// pixel of rounding, while the tall bars of another kind of print fall anywhere between.
constexpr double kPitchMisfit = 0.3;

// A bar beside a frame bar: a column 0.75 to 1.25 pitches off it, outside the symbol, dark for at least this
// share of the rows the frame bar covers. The standard leaves a clear zone around the symbol, so a row whose
// tall bars end with such a bar beside them crossed only part of a symbol (one skewed across the rows).
constexpr double kBesideFrom = 0.75, kBesideTo = 1.25;
constexpr double kBesideRunShare = 0.25;
// Where the short bars stand: every short bar of a symbol stands on the tall bars' baseline. A gap between
// two tall bars gives a vote for each of its short bars, the lower or the upper rows of the tall bars' span,
// from the longest dark run in the columns of its place (from one pixel before the place to half a pitch
// after it) whose middle lies more than this share of the span off the span's middle.
constexpr double kShortOffMiddle = 0.1;
// The baseline is known when one side has at least this many votes and this many times the other side's.
constexpr int kBaselineVotes = 3;
constexpr int kBaselineMajority = 3;

struct Size {
    int bars, tall, intervals, maxFlagBars;
};
constexpr Size kSizes[3] = {{32, 14, 31, 19}, {52, 22, 51, 31}, {62, 26, 61, 34}};

// The digits of one reading of the data bars; false when a group or the check digit fails.
bool Decode(const int* sequence, int count, bool reversed, char* text) {
    const int m = count - 2;
    const int d = m / 5;
    int digits[kMaxSequence / 5];
    for (int i = 0; i < d; ++i) {
        int pattern = 0;
        for (int j = 0; j < 5; ++j) {
            const int e = 5 * i + j;
            pattern = pattern * 10 + sequence[reversed ? m - e : 1 + e];
        }
        digits[i] = -1;
        for (int v = 0; v < 10; ++v)
            if (kDigits[v] == pattern) digits[i] = v;
        if (digits[i] < 0) return false;
    }
    int sum = 0;
    for (int i = 0; i < d - 1; ++i)
        sum += digits[i];
    if ((10 - sum % 10) % 10 != digits[d - 1]) return false;
    for (int i = 0; i < d - 1; ++i)
        text[i] = static_cast<char>('0' + digits[i]);
    text[d - 1] = '\0';
    return true;
}

// The rows a bar at (x, y) covers, following it as the height trace does: lowest and highest.
struct Span {
    std::int32_t low, high;
};

Span BarSpan(const RowImage& image, std::int32_t x, std::int32_t y) {
    return {y - static_cast<std::int32_t>(barcode::TraceBar(image, x, y, -1)),
            y + static_cast<std::int32_t>(barcode::TraceBar(image, x, y, 1))};
}

// The longest run of dark pixels in column c between rows low and high (both included): its first and last
// row, and its length (0 for none, or a column outside the image).
struct Run {
    std::int32_t first = 0, last = -1;
    std::int32_t length() const { return last - first + 1; }
};

Run LongestDarkRun(const RowImage& image, std::int32_t c, std::int32_t low, std::int32_t high) {
    Run best, current;
    if (c < 0 || c >= image.width) return best;
    low = std::max<std::int32_t>(low, 0);
    high = std::min<std::int32_t>(high, image.height - 1);
    bool inRun = false;
    for (std::int32_t y = low; y <= high; ++y) {
        if (!image.dark(image.row(y), c)) {
            inRun = false;
            continue;
        }
        if (!inRun) current.first = y;
        inRun = true;
        current.last = y;
        if (current.length() > best.length()) best = current;
    }
    return best;
}

// Whether a bar stands beside the frame bar at column x (side -1: left of it, +1: right of it) within the
// rows the frame bar covers.
bool BarBeside(const RowImage& image, std::int32_t x, Span span, double pitch, int side) {
    const std::int32_t near = static_cast<std::int32_t>(std::lround(kBesideFrom * pitch));
    const std::int32_t far = static_cast<std::int32_t>(std::lround(kBesideTo * pitch));
    const double need = kBesideRunShare * (span.high - span.low + 1);
    for (std::int32_t d = near; d <= far; ++d)
        if (LongestDarkRun(image, x + side * d, span.low, span.high).length() >= need) return true;
    return false;
}

// The side the short bars stand on, from the tall bars at columns tall[0..count) of row y: -1 the lower
// rows, +1 the upper rows, 0 unknown.
int ShortBarSide(const RowImage& image, const std::int32_t* tall, int count, std::int32_t y, double pitch) {
    int lower = 0, upper = 0;
    Span previous = BarSpan(image, tall[0], y);
    for (int i = 1; i < count; ++i) {
        const Span next = BarSpan(image, tall[i], y);
        const double gap = tall[i] - tall[i - 1];
        const int g = static_cast<int>(std::lround(gap / pitch));
        for (int k = 1; k < g; ++k) {
            const double t = static_cast<double>(k) / g;
            const std::int32_t x = tall[i - 1] + static_cast<std::int32_t>(std::lround(t * gap));
            const double low = previous.low + t * (next.low - previous.low);
            const double high = previous.high + t * (next.high - previous.high);
            const auto from = static_cast<std::int32_t>(std::lround(low));
            const auto to = static_cast<std::int32_t>(std::lround(high));
            Run best;
            const std::int32_t last = x + std::max<std::int32_t>(1, static_cast<std::int32_t>(pitch / 2));
            for (std::int32_t c = x - 1; c <= last; ++c) {
                const Run run = LongestDarkRun(image, c, from, to);
                if (run.length() > best.length()) best = run;
            }
            if (best.length() <= 0) continue;
            const double off = 0.5 * (best.first + best.last) - 0.5 * (low + high);
            if (off < -kShortOffMiddle * (high - low)) ++lower;
            if (off > kShortOffMiddle * (high - low)) ++upper;
        }
        previous = next;
    }
    if (lower >= kBaselineVotes && lower >= kBaselineMajority * upper) return -1;
    if (upper >= kBaselineVotes && upper >= kBaselineMajority * lower) return 1;
    return 0;
}

// One row of one pass (1, 2 or 3): the text and the data bar count when the row reads.
bool ReadRow(const RowImage& image, BarHeights& heights, std::int32_t y, int pass, char* text,
             std::uint32_t* score) {
    const std::uint8_t* pixels = image.row(y);
    std::int32_t left[kMaxBars];
    std::uint32_t height[kMaxBars];
    int bars = 0;
    // The bars' left columns first, then the heights of a row with bars enough.
    if (image.bitsPerPixel == 1) {
        // A bar starts at a dark pixel whose left neighbour (or the row's start) is light: eight whole bytes
        // at a time as one number, first pixel highest, then a byte at a time.
        unsigned lightBefore = 1;
        std::int32_t j = 0;
        for (; (j + 8) * 8 <= image.width && bars < kMaxBars; j += 8) {
            const std::uint64_t word = barcode::BigEndianWord(pixels + j);
            std::uint64_t starts = ~word & ((word >> 1) | (static_cast<std::uint64_t>(lightBefore) << 63));
            lightBefore = static_cast<unsigned>(word & 1u);
            while (starts && bars < kMaxBars) {
                const int bit = std::countl_zero(starts);
                left[bars++] = j * 8 + bit;
                starts &= ~(std::uint64_t{1} << (63 - bit));
            }
        }
        for (; j * 8 < image.width && bars < kMaxBars; ++j) {
            const unsigned b = pixels[j];
            unsigned starts = ((b >> 1) | (lightBefore << 7)) & ~b & 0xFFu;
            if ((j + 1) * 8 > image.width) starts &= (0xFFu << (8 - (image.width - j * 8))) & 0xFFu;
            lightBefore = b & 1u;
            while (starts && bars < kMaxBars) {
                const int bit = std::countl_zero(static_cast<std::uint8_t>(starts));
                const std::int32_t x = j * 8 + bit;
                left[bars] = x;
                ++bars;
                starts &= ~(0x80u >> bit);
            }
        }
    } else {
        std::int32_t x = 0;
        while (x < image.width && image.blank(pixels, x))
            ++x;
        if (x == image.width) return false;
        bool previousLight = true;
        for (; x < image.width && bars < kMaxBars; ++x) {
            const bool dark = image.dark(pixels, x);
            if (dark && previousLight) left[bars++] = x;
            previousLight = !dark;
        }
    }
    if (bars < 14) return false;
    heights.Heights(left, bars, y, height);
    // The heights summed as whole numbers: below 2 to the 53rd, each partial sum is what a running double
    // sum holds, so the mean is the same double.
    std::uint64_t total = 0;
    for (int i = 0; i < bars; ++i)
        total += height[i];
    const double mean = static_cast<double>(total) / bars;
    // A bar is tall at 0.8 times the mean or more: for a whole-number height, at the ceiling of that or more.
    const auto tallFrom = static_cast<std::uint32_t>(std::ceil(0.8 * mean));
    int tallCount = 0;
    for (int i = 0; i < bars; ++i)
        tallCount += height[i] >= tallFrom;
    const Size* size = nullptr;
    for (const Size& s : kSizes)
        if (s.tall == tallCount) size = &s;
    if (!size) return false;
    const bool tallOnly = bars <= size->maxFlagBars;
    std::int32_t tall[kMaxSequence];
    int tallSeen = 0;
    for (int i = 0; i < bars; ++i)
        if (height[i] >= tallFrom) tall[tallSeen++] = left[i];
    const std::int32_t firstTall = tall[0], lastTall = tall[tallSeen - 1];
    const std::int32_t pitch = (lastTall - firstTall) / size->intervals;
    if (pitch == 0) return false;
    const double exactPitch = static_cast<double>(lastTall - firstTall) / size->intervals;
    int sequence[kMaxSequence + 1];
    int count = 0;
    std::int32_t previous = -1;
    for (int i = 0; i < tallSeen; ++i) {
        if (previous >= 0) {
            const double pitches = static_cast<double>(tall[i] - previous) / exactPitch;
            if (std::fabs(pitches - std::round(pitches)) > kPitchMisfit) return false;
            const int g = static_cast<int>(static_cast<double>(tall[i] - previous) / pitch + 0.5);
            for (int s = 1; s < g; ++s) {
                if (count == kMaxSequence) return false;
                sequence[count++] = 1;
            }
        }
        if (count == kMaxSequence) return false;
        sequence[count++] = 2;
        previous = tall[i];
    }
    if (count != 32 && count != 52 && count != 62) return false;
    // A bar beside either frame bar: the row crossed part of a larger symbol.
    if (BarBeside(image, firstTall, BarSpan(image, firstTall, y), exactPitch, -1) ||
        BarBeside(image, lastTall, BarSpan(image, lastTall, y), exactPitch, 1))
        return false;
    bool reversedFirst = pass == 2 ? !tallOnly : tallOnly;
    char other[kBarcodeResultSize] = {};
    const bool first = Decode(sequence, count, reversedFirst, text);
    const bool second = Decode(sequence, count, !reversedFirst, first ? other : text);
    if (!first && !second) return false;
    if (first && second) {
        // Both readings hold their check digit: the short bars' baseline says which way up the symbol
        // stands (on the lower rows the forward reading); unknown, the order above stands.
        const int side = ShortBarSide(image, tall, tallSeen, y, exactPitch);
        if (side != 0 && (side > 0) != reversedFirst) std::memcpy(text, other, kBarcodeResultSize);
    }
    *score = static_cast<std::uint32_t>(count - 2);
    return true;
}

}  // namespace

bool BarcodeScan25(const RowImage& image, char* text, std::uint32_t* score, BarcodeMode mode,
                   const std::int32_t* transitions) {
    if (!(mode & kBarcodePostnet)) return false;
    char texts[3][kBarcodeResultSize] = {};
    std::uint32_t scores[3] = {};
    BarHeights heights(image);
    // A row that failed is noted: the row beside it, when its pixels are the same, fails too. Each bar's
    // trace steps from one row into the other in the same column, so every bar covers the same rows from
    // either, and the row is read alike (and it fails in either reading, whatever the pass).
    std::int32_t failed = -2;
    // A row of fewer than 26 changes has fewer than the 14 bars a row must have, and is passed over unread.
    auto read = [&](std::int32_t y, int pass) {
        if (transitions && transitions[y] < 26) return false;
        const bool beside = y == failed + 1 || y + 1 == failed;
        if (!beside || std::memcmp(image.row(y), image.row(failed), image.stride) != 0)
            if (ReadRow(image, heights, y, pass, texts[pass - 1], &scores[pass - 1])) return true;
        failed = y;
        return false;
    };
    std::int32_t a = -1, b = -1;
    for (std::int32_t y = 0; y < image.height && a < 0; ++y)
        if (read(y, 1)) a = y;
    if (a < 0) return false;
    for (std::int32_t y = image.height - 1; y > a && b < 0; --y)
        if (read(y, 2)) b = y;
    if (b >= 0) barcode::VisitMiddleOut(a, b, [&](std::int32_t y) { return read(y, 3); });
    auto agree = [&](int i, int j) { return scores[i] && scores[j] && std::strcmp(texts[i], texts[j]) == 0; };
    int chosen = agree(2, 1) || agree(2, 0) ? 2 : agree(1, 0) ? 1 : -1;
    if (chosen < 0) return false;
    std::memcpy(text, texts[chosen], kBarcodeResultSize);
    *score = scores[chosen];
    return true;
}

}  // namespace ocr

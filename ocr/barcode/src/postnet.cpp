// POSTNET: digits in bar heights. A row's bars are found, each bar's height traced up and down the image,
// tall and short told apart against the mean, the sequence rebuilt from the tall bars' spacing and decoded
// in either reading; two of three passes over the rows must agree.
#include <cstring>

#include "row_passes.h"
#include "run_decoders.h"

namespace ocr {

namespace {

using barcode::RowImage;

constexpr std::int32_t kDigits[10] = {22111, 11122, 11212, 11221, 12112, 12121, 12211, 21112, 21121, 21211};
constexpr int kMaxBars = 420;
constexpr int kMaxSequence = 62;

struct Size {
    int bars, tall, intervals, maxFlagBars;
};
constexpr Size kSizes[3] = {{32, 14, 31, 19}, {52, 22, 51, 31}, {62, 26, 61, 34}};

// Rows covered while the bar at column x continues from `row` in direction `dy`, moving one column aside
// where it slants.
std::uint32_t Trace(const RowImage& image, std::int32_t x, std::int32_t row, int dy) {
    std::uint32_t covered = 0;
    std::int32_t c = x;
    for (std::int32_t y = row + dy; y >= 0 && y < image.height; y += dy) {
        const std::uint8_t* pixels = image.row(y);
        if (image.dark(pixels, c)) {
        } else if (c + 1 < image.width && image.dark(pixels, c + 1)) {
            ++c;
        } else if (c >= 1 && image.dark(pixels, c - 1)) {
            --c;
        } else {
            break;
        }
        ++covered;
    }
    return covered;
}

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

// One row of one pass (1, 2 or 3): the text and the data bar count when the row reads.
bool ReadRow(const RowImage& image, std::int32_t y, int pass, char* text, std::uint32_t* score) {
    const std::uint8_t* pixels = image.row(y);
    std::int32_t x = 0;
    while (x < image.width && image.blank(pixels, x))
        ++x;
    if (x == image.width) return false;
    std::int32_t left[kMaxBars];
    std::uint32_t height[kMaxBars];
    int bars = 0;
    bool previousLight = true;
    for (; x < image.width && bars < kMaxBars; ++x) {
        const bool dark = image.dark(pixels, x);
        if (dark && previousLight) {
            left[bars] = x;
            height[bars] = Trace(image, x, y, 1) + Trace(image, x, y, -1) + 1;
            ++bars;
        }
        previousLight = !dark;
    }
    if (bars < 14) return false;
    double mean = 0;
    for (int i = 0; i < bars; ++i)
        mean += height[i];
    mean /= bars;
    int tallCount = 0;
    for (int i = 0; i < bars; ++i)
        if (height[i] >= 0.8 * mean) ++tallCount;
    const Size* size = nullptr;
    for (const Size& s : kSizes)
        if (s.tall == tallCount) size = &s;
    if (!size) return false;
    const bool tallOnly = bars <= size->maxFlagBars;
    std::int32_t firstTall = -1, lastTall = -1;
    for (int i = 0; i < bars; ++i)
        if (height[i] >= 0.8 * mean) {
            if (firstTall < 0) firstTall = left[i];
            lastTall = left[i];
        }
    const std::int32_t pitch = (lastTall - firstTall) / size->intervals;
    if (pitch == 0) return false;
    int sequence[kMaxSequence + 1];
    int count = 0;
    std::int32_t previous = -1;
    for (int i = 0; i < bars; ++i) {
        if (!(height[i] >= 0.8 * mean)) continue;
        if (previous >= 0) {
            const int g = static_cast<int>(static_cast<double>(left[i] - previous) / pitch + 0.5);
            for (int s = 1; s < g; ++s) {
                if (count == kMaxSequence) return false;
                sequence[count++] = 1;
            }
        }
        if (count == kMaxSequence) return false;
        sequence[count++] = 2;
        previous = left[i];
    }
    if (count != 32 && count != 52 && count != 62) return false;
    const bool reversedFirst = pass == 2 ? !tallOnly : tallOnly;
    if (!Decode(sequence, count, reversedFirst, text) && !Decode(sequence, count, !reversedFirst, text))
        return false;
    *score = static_cast<std::uint32_t>(count - 2);
    return true;
}

}  // namespace

bool BarcodeScan25(const RowImage& image, char* text, std::uint32_t* score, BarcodeMode mode) {
    if (!(mode & kBarcodePostnet)) return false;
    char texts[3][kBarcodeResultSize] = {};
    std::uint32_t scores[3] = {};
    std::int32_t a = -1, b = -1;
    for (std::int32_t y = 0; y < image.height && a < 0; ++y)
        if (ReadRow(image, y, 1, texts[0], &scores[0])) a = y;
    if (a < 0) return false;
    for (std::int32_t y = image.height - 1; y > a && b < 0; --y)
        if (ReadRow(image, y, 2, texts[1], &scores[1])) b = y;
    if (b >= 0)
        barcode::VisitMiddleOut(a, b,
                                [&](std::int32_t y) { return ReadRow(image, y, 3, texts[2], &scores[2]); });
    auto agree = [&](int i, int j) { return scores[i] && scores[j] && std::strcmp(texts[i], texts[j]) == 0; };
    int chosen = agree(2, 1) || agree(2, 0) ? 2 : agree(1, 0) ? 1 : -1;
    if (chosen < 0) return false;
    std::memcpy(text, texts[chosen], kBarcodeResultSize);
    *score = scores[chosen];
    return true;
}

}  // namespace ocr

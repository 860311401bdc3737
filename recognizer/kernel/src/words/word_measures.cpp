// Measures of words and strokes beside the plain sentence path: word boxes of a cut, a shape cost of a
// set of boxes, and the strokes that look like a mark written after a letter, low in the line.
#include "word_measures.h"

#include <algorithm>
#include <cstdlib>

#include "word_bridge.h"

HWR_NAMESPACE_BEGIN
namespace {

constexpr float kMeasureNarrowRatio = 1.2f;  // a box narrower than 1.2 times its height is narrow
constexpr int kMeasureTallTenths = 6;        // a stroke at least 0.6 of the writing size high is tall
constexpr int kMeasureMarkGap = 4;  // a gap above this many units parts a mark from the stroke before

struct MeasureBox {
    int left, top, right, bottom;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

MeasureBox measure_box(const int16_t* boxes, int i) {
    const int16_t* b = boxes + 4 * i;
    return {b[0], b[1], b[2], b[3]};
}

int measure_overlap(const MeasureBox& a, const MeasureBox& b) {
    return std::min(a.right, b.right) - std::max(a.left, b.left);
}

void insert_stroke_number(int16_t* list, int16_t* count, int value) {
    int at = 0;
    while (at < *count && list[at] < value)
        ++at;
    if (at < *count && list[at] == value) return;
    for (int i = *count; i > at; --i)
        list[i] = list[i - 1];
    list[at] = static_cast<int16_t>(value);
    ++*count;
}

}  // namespace

void GetWordBoxInfo(const int16_t* strokeBoxes, int n, const int16_t* ends, int wordCount, int16_t* wordBoxes,
                    int16_t total[4]) {
    total[0] = 0x7FFF, total[1] = 0x7FFF, total[2] = 0, total[3] = 0;
    int stroke = 0;
    for (int w = 0; w < wordCount; ++w) {
        int16_t word[4] = {0x7FFF, 0x7FFF, 0, 0};
        for (; stroke <= ends[w] && stroke < n; ++stroke) {
            const int16_t* b = strokeBoxes + 4 * stroke;
            word[0] = std::min(word[0], b[0]);
            word[1] = std::min(word[1], b[1]);
            word[2] = std::max(word[2], b[2]);
            word[3] = std::max(word[3], b[3]);
        }
        std::copy(word, word + 4, wordBoxes + 4 * w);
        total[0] = std::min(total[0], word[0]);
        total[1] = std::min(total[1], word[1]);
        total[2] = std::max(total[2], word[2]);
        total[3] = std::max(total[3], word[3]);
    }
}

float GetWordBoxCost(const int16_t* boxes, int count, int size, int value) {
    int counted = 0, narrow = 0;
    float ratios = 0;
    for (int i = 0; i < count; ++i) {
        const MeasureBox b = measure_box(boxes, i);
        if (2 * b.width() < size && 2 * b.height() < size) continue;
        ++counted;
        const float ratio = static_cast<float>(b.width()) / static_cast<float>(b.height());
        if (ratio < kMeasureNarrowRatio) ++narrow;
        ratios += ratio;
    }
    if (2 * value > size) return 4 * narrow > 3 * counted ? -1.0f : 10.0f;
    if (2 * narrow > counted) return -1.0f;
    if (3 * narrow > counted && narrow > 1) return -1.0f;
    return ratios;
}

void FindSymbolStroke(HWRData* handle, const int16_t* strokeBoxes, int n, const int16_t lines[4], int size,
                      int16_t* list, int16_t* count) {
    for (int j = 1; j < n; ++j) {
        const MeasureBox b = measure_box(strokeBoxes, j), prev = measure_box(strokeBoxes, j - 1);
        if (std::abs(b.top - lines[2]) >= std::abs(b.top - lines[1])) continue;
        const int w = b.width();
        const bool tall = 10 * b.height() >= kMeasureTallTenths * size;
        if (tall) continue;
        int16_t ends[4], prevEnds[4];
        if (GetStrokeStartEndZorvik(handle, static_cast<int16_t>(j), ends) == 0 ||
            GetStrokeStartEndZorvik(handle, static_cast<int16_t>(j - 1), prevEnds) == 0)
            continue;
        const bool topToBottom = ends[1] == b.top && ends[3] == b.bottom;
        if (!topToBottom) continue;
        bool mark = false;
        if (size >= 3 * w) {
            mark = measure_overlap(prev, b) < 0 && ends[0] < ends[2] &&
                   (prevEnds[3] < b.top || prev.height() < 3 * prev.width() ||
                    b.left - prev.right - 1 > kMeasureMarkGap);
            if (mark && j + 1 < n) {
                const MeasureBox next = measure_box(strokeBoxes, j + 1);
                if (measure_overlap(b, next) >= 0 && ends[1] < next.top + (next.top + next.bottom) / 2)
                    mark = false;
            }
        }
        if (!mark && 3 * w < size) mark = ends[2] < ends[0] && 2 * measure_overlap(prev, b) < w;
        if (!mark) continue;
        insert_stroke_number(list, count, j - 1);
        insert_stroke_number(list, count, j);
    }
}

HWR_NAMESPACE_END

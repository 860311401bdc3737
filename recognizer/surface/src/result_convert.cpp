// Kernel result buffers to intermediate records, and intermediate records to result lists.
#include "qzrecognizer/result_convert.h"

#include <algorithm>
#include <cstdlib>

#include "record_alloc.h"

namespace recognizer {

namespace {

constexpr std::uint16_t kNoResultCode = 0xFF1F;
constexpr std::uint16_t kSequenceMark = 0xFFFF;

// Fills one unit whose three arrays hold a single value each (kinds 3 and 4 with one code).
void fillSingleValueUnit(WordRecogResult& u, std::int32_t kind, std::int16_t counter, std::int16_t ai,
                         std::uint16_t type) {
    u.taskType = kind;
    u.counter = counter;
    u.word = allocBlock<std::uint16_t>(static_cast<std::size_t>(std::max<int>(counter, 1)));
    u.AI = allocBlock<std::int16_t>(1);
    u.type = allocBlock<std::uint16_t>(1);
    u.AI[0] = ai;
    u.type[0] = type;
}

RecogResultStructEx* newRecord(std::int32_t units) {
    auto* rec = allocBlock<RecogResultStructEx>(1);
    rec->count = static_cast<std::int16_t>(units);
    rec->results = allocBlock<WordRecogResult>(static_cast<std::size_t>(units));
    return rec;
}

}  // namespace

std::uint16_t filterGesture(std::uint16_t code) {
    switch (code) {
        case 13:
        case 8:
        case 32:
        case 16:
            return code;
        default:
            return 0;
    }
}

void ConvertCodeArray2RecogResultStruct(const std::int16_t* pairs, std::size_t words,
                                        RecogResultStruct* out) {
    if (!pairs || !out || words < 2) return;
    const auto first = static_cast<std::uint16_t>(pairs[0]);
    const std::int16_t firstScore = pairs[1];
    std::size_t i = 0;
    if (first == kNoResultCode) {
        // the kernel's "nothing recognised": an ordinary candidate
    } else if (first == kSequenceMark && firstScore == -1) {
        out->flag = kResultCodeSequence;
        i = 2;
    } else if (firstScore == -1) {
        out->flag = kResultGesture;
    }
    int n = 0;
    for (; i + 1 < words && n < kResultWords; i += 2) {
        if (pairs[i] == 0 && pairs[i + 1] == 0) break;
        out->codes[n] = static_cast<std::uint16_t>(pairs[i]);
        if (n < 6) out->scores[n] = pairs[i + 1];
        ++n;
    }
    out->count = static_cast<std::int16_t>(n);
}

void ConvertLineTimeRecog(const std::int16_t* page, std::size_t words, SegmentResultStruct* out) {
    // line count, then the first line's kind, box and character count
    constexpr std::size_t kFirstLineChars = 6;
    if (!page || !out || words <= kFirstLineChars || page[0] <= 0) return;
    const int chars = page[kFirstLineChars];
    if (chars <= 0) return;

    std::size_t pos = kFirstLineChars + 1;
    std::size_t w = 0;  // next free word of out->items
    int converted = 0;
    int strokes = 0;
    while (converted < chars && converted < kSplitSlots) {
        if (pos + 5 > words) break;  // box and count word
        pos += 4;
        const std::int16_t c = page[pos++];
        const bool sequence = c < 0;
        const std::size_t n =
            sequence ? (static_cast<std::uint16_t>(c) & 0x7FFF) : static_cast<std::size_t>(c);
        const std::size_t data = 2 * n;
        if (pos + data + 1 > words) break;  // the pairs and the stroke count
        if (!sequence && n > 0 && filterGesture(static_cast<std::uint16_t>(page[pos])) != 0) {
            // A gesture is kept as a one-candidate item, so that items after it still read as items.
            if (w + 3 > kResultWords) break;
            out->items[w++] = 1;
            out->items[w++] = filterGesture(static_cast<std::uint16_t>(page[pos]));
            out->items[w++] = static_cast<std::uint16_t>(page[pos + 1]);
            out->flag = kResultGesture;
        } else {
            if (w + 1 + data > kResultWords) break;
            out->items[w++] = static_cast<std::uint16_t>(c);
            for (std::size_t j = 0; j < data; ++j)
                out->items[w++] = static_cast<std::uint16_t>(page[pos + j]);
        }
        pos += data;
        const std::int16_t k = page[pos++];
        if (k < 0 || pos + static_cast<std::size_t>(k) > words) break;
        pos += static_cast<std::size_t>(k);
        strokes += k;
        out->splitIndex[converted] = static_cast<std::uint16_t>(strokes);
        ++converted;
    }
    out->count = static_cast<std::int16_t>(converted);
}

void SegmentResultFromItems(const std::int16_t* result, std::size_t words, const tagStructBoundBox* bound,
                            SegmentResultStruct* out) {
    if (!result || !out || words == 0) return;
    const std::size_t copied = std::min<std::size_t>(words - 1, kResultWords);
    for (std::size_t i = 0; i < copied; ++i)
        out->items[i] = static_cast<std::uint16_t>(result[i + 1]);
    const int items = std::min<int>(result[0], HWR_BOUND_BOXES);
    out->count = static_cast<std::int16_t>(items);
    out->flag = (items == 1 && copied > 0 && out->items[0] == 1) ? kResultGesture : 0;
    for (int i = 0; i < items && bound; ++i)
        out->splitIndex[i] = static_cast<std::uint16_t>(bound[i].last_stroke);
}

void GetRecogResultExFormat(RecogResultStructEx** out, const RecogResultStruct* single,
                            const point_type* points, std::int32_t pointCount) {
    if (!out || !single) return;
    RecogResultStructEx* rec = newRecord(1);
    WordRecogResult& u = rec->results[0];
    const int n = std::clamp<int>(single->count, 0, kResultWords);
    if (single->count == 1 && single->flag == kResultGesture) {
        fillSingleValueUnit(u, kTaskGesture, 1, 0, kResultGesture);
        u.word[0] = single->codes[0];
    } else if (single->flag == kResultCodeSequence) {
        fillSingleValueUnit(u, kTaskCodeSequence, static_cast<std::int16_t>(n), -1, kResultCodeSequence);
        std::copy(single->codes, single->codes + n, u.word);
    } else {
        u.taskType = kTaskSingleCharacter;
        u.counter = static_cast<std::int16_t>(n);
        u.word = allocBlock<std::uint16_t>(static_cast<std::size_t>(n));
        u.AI = allocBlock<std::int16_t>(static_cast<std::size_t>(n));
        u.type = allocBlock<std::uint16_t>(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            u.word[i] = single->codes[i];
            u.AI[i] = i < 6 ? single->scores[i] : 0;
            u.type[i] = single->flag;
        }
    }
    PTTYPE2StrokesResult(rec, points, pointCount, nullptr, 1);
    *out = rec;
}

void GetRecogResultExFormat(RecogResultStructEx** out, const SegmentResultStruct* segment,
                            const point_type* points, std::int32_t pointCount) {
    if (!out || !segment) return;
    if (segment->count == 1 && segment->flag == kResultGesture) {
        RecogResultStructEx* rec = newRecord(1);
        fillSingleValueUnit(rec->results[0], kTaskGesture, 1, 0, kResultGesture);
        rec->results[0].word[0] = segment->items[1];
        PTTYPE2StrokesResult(rec, points, pointCount, nullptr, 1);
        *out = rec;
        return;
    }

    const int items = std::clamp<int>(segment->count, 0, kSplitSlots);
    RecogResultStructEx* rec = newRecord(items);
    std::size_t pos = 0;
    int units = 0;
    for (; units < items && pos < kResultWords; ++units) {
        const std::uint16_t countWord = segment->items[pos];
        const bool sequence = (countWord & 0x8000) != 0;
        const int n = countWord & 0x7FFF;
        if (pos + 1 + 2 * static_cast<std::size_t>(n) > kResultWords) break;
        const std::uint16_t* pairs = segment->items + pos + 1;
        WordRecogResult& u = rec->results[units];
        if (sequence) {
            fillSingleValueUnit(u, kTaskCodeSequence, static_cast<std::int16_t>(n), 0, 0);
            for (int j = 0; j < n; ++j)
                u.word[j] = pairs[2 * j];
        } else {
            u.taskType = kTaskSegmentedCharacter;
            u.counter = static_cast<std::int16_t>(n);
            u.word = allocBlock<std::uint16_t>(static_cast<std::size_t>(n));
            u.AI = allocBlock<std::int16_t>(static_cast<std::size_t>(n));
            u.type = allocBlock<std::uint16_t>(static_cast<std::size_t>(n));
            for (int j = 0; j < n; ++j) {
                u.word[j] = pairs[2 * j];
                u.AI[j] = static_cast<std::int16_t>(pairs[2 * j + 1]);
                u.type[j] = segment->flag;
            }
        }
        pos += 1 + 2 * static_cast<std::size_t>(n);
    }
    rec->count = static_cast<std::int16_t>(units);
    PTTYPE2StrokesResult(rec, points, pointCount, segment->splitIndex, units);
    *out = rec;
}

void freeStrokeResult(tagStrokeResult strokes) {
    for (std::int32_t i = 0; i < strokes.iCount && strokes.strokes; ++i)
        std::free(strokes.strokes[i].points);
    std::free(strokes.strokes);
}

void freeRecogResultEx(RecogResultStructEx* record) {
    if (!record) return;
    for (std::int16_t i = 0; i < record->count && record->results; ++i) {
        WordRecogResult& u = record->results[i];
        std::free(u.word);
        std::free(u.AI);
        std::free(u.type);
        freeStrokeResult(u.recogStrokes);
    }
    std::free(record->results);
    std::free(record);
}

}  // namespace recognizer

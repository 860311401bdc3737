// The phrase in a span and the phrases of a rectangle, with the binarisation that picks double size for
// small print.
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "ocrcore/engine_services.h"
#include "ocrcore/ocr_language.h"
#include "ocrcore/phrase_entries.h"
#include "ocrcore/phrase_words.h"
#include "ocrlayout/doc_analysis.h"
#include "page_internal.h"

namespace ocr {

namespace {

constexpr std::uint32_t kLineRecords = 512;
constexpr std::int64_t kAutoPixelLimit = 5099999;

bool IsOpening(std::uint16_t c, bool cjk) {
    static constexpr std::uint16_t kCjk[] = {0x300C, 0x300E, 0x201D, '{', '[',    '<',
                                             '"',    '$',    '\'',   '(', 0xFE35, 0xFE41};
    static constexpr std::uint16_t kAlpha[] = {'{', '"', '$', '\'', '(', '<', '['};
    return cjk ? std::find(std::begin(kCjk), std::end(kCjk), c) != std::end(kCjk)
               : std::find(std::begin(kAlpha), std::end(kAlpha), c) != std::end(kAlpha);
}

bool IsClosing(std::uint16_t c, bool cjk) {
    static constexpr std::uint16_t kCjk[] = {0x3002, 0x3005, 0x300D, 0x300F, 0x201D, '}',   ']',
                                             '!',    '"',    '%',    '\'',   ')',    ',',   '.',
                                             ';',    '>',    '?',    0xFF0C, 0xFE42, 0xFE36};
    static constexpr std::uint16_t kAlpha[] = {'}', '!', '"', '%', '\'', ')', ',', '.', ';', '>', '?', ']'};
    return cjk ? std::find(std::begin(kCjk), std::end(kCjk), c) != std::end(kCjk)
               : std::find(std::begin(kAlpha), std::end(kAlpha), c) != std::end(kAlpha);
}

int RecordCount(const OcrCharResult* records) {
    int n = 0;
    while (n < static_cast<int>(kLineRecords) && !IsRecordListEnd(records[n]))
        ++n;
    return n;
}

int WithBrackets(int index, const OcrCharResult* records, bool isStart, bool cjk) {
    const int n = RecordCount(records);
    if (isStart && index > 0 && IsOpening(records[index - 1].candidates[0], cjk)) return index - 1;
    if (!isStart && index + 1 < n && IsClosing(records[index + 1].candidates[0], cjk)) return index + 1;
    return index;
}

std::int32_t SpanOverlap(int lowA, int highA, int lowB, int highB) {
    return std::min(highA, highB) - std::max(lowA, lowB) + 1;
}

// A new engine image of the clip at `scale`, binarised with interpolation at 2.
int BinariseClip(int width, int height, int bits, const std::uint8_t* pixels, BinarizePoint lt,
                 BinarizePoint rb, int scale, OcrImage* image) {
    return BinarisedImage(width, height, bits, pixels, ImageRect{lt.x, lt.y, rb.x, rb.y}, scale, image);
}

// Line finding into a new context: 0, -1 (size query or memory), or the fill's code.
int FindLines(OcrImage image, OcrModeMask mode, DaContext** tree) {
    LineBox boxes[kMaxLineBoxes];
    std::int32_t count = 0;
    const std::uint16_t direction = DirectionCodeOfMode(mode);
    const auto code = static_cast<std::uint16_t>(LanguageOfMode(mode));
    const std::int32_t size = GetLine_Skew(image, nullptr, direction, &count, boxes, kMaxLineBoxes, code);
    auto* context =
        size >= 1 ? static_cast<DaContext*>(std::malloc(static_cast<std::size_t>(size))) : nullptr;
    if (context == nullptr) return -1;
    const std::int32_t found = GetLine_Skew(image, context, direction, &count, boxes, kMaxLineBoxes, code);
    if (found < 0) {
        std::free(context);
        return found;
    }
    *tree = context;
    return 0;
}

// The engine image of a clip for the span and rectangle entries: a 1-bit picture copied, others through
// the automatic choice of scale. Sets the scale and, when line finding already ran, the tree.
int PhraseImage(int width, int height, int bits, const std::uint8_t* pixels, BinarizePoint lt,
                BinarizePoint rb, OcrModeMask mode, OcrImage* image, DaContext** tree, int* scale) {
    *scale = 1;
    if (bits == 1) {
        if (OcrImageFill(width, height, 1, pixels, image, ImageRect{lt.x, lt.y, rb.x, rb.y})) return 0;
        OcrImageRelease(image);
        return -1;
    }
    const int chosen = OcrBinarizeAuto(width, height, bits, pixels, lt, rb, mode, image, tree);
    if (chosen <= 0) return chosen;
    *scale = chosen == 1 ? 2 : 1;
    return BinariseClip(width, height, bits, pixels, lt, rb, *scale, image);
}

}  // namespace

int OcrBinarizeAuto(int width, int height, int bitsPerPixel, const std::uint8_t* pixels,
                    BinarizePoint leftTop, BinarizePoint rightBottom, OcrModeMask mode, OcrImage* image,
                    DaContext** tree) {
    if (static_cast<std::int64_t>(width) * height > kAutoPixelLimit) return 2;
    OcrImage made{};
    const int binarised = BinariseClip(width, height, bitsPerPixel, pixels, leftTop, rightBottom, 1, &made);
    if (binarised != 0) return binarised;
    LineBox boxes[kMaxLineBoxes];
    std::int32_t count = 0;
    const std::uint16_t direction = DirectionCodeOfMode(mode);
    const auto code = static_cast<std::uint16_t>(LanguageOfMode(mode));
    const std::int32_t size = GetLine_Skew(made, nullptr, direction, &count, boxes, kMaxLineBoxes, code);
    auto* context =
        size >= 1 ? static_cast<DaContext*>(std::malloc(static_cast<std::size_t>(size))) : nullptr;
    if (context == nullptr) {
        OcrImageRelease(&made);
        return -1;
    }
    if (GetLine_Skew(made, context, direction, &count, boxes, kMaxLineBoxes, code) < 0) {
        std::free(context);
        OcrImageRelease(&made);
        return -3;
    }
    // The sizes are summed in 32 bits: a 16-bit sum wraps on a page of many lines and picks the wrong scale.
    std::uint32_t sum = 0;
    for (std::int32_t k = 0; k < count; ++k) {
        const LineBox& b = boxes[k];
        const int h = b.bottom - b.top + 1, w = b.right - b.left + 1;
        const int s = direction == 16 ? h : (direction == 32 ? w : std::min(h, w));
        if (s <= 300) sum += static_cast<std::uint32_t>(s);
    }
    if (count == 0 || sum == 0 || sum > 45u * static_cast<std::uint32_t>(count)) {
        *image = made;
        *tree = context;
        return 0;
    }
    std::free(context);
    OcrImageRelease(&made);
    return 1;
}

int SpanLines(const OcrNodeList* tree, std::uint16_t direction, std::uint32_t language, std::int32_t* x1,
              std::int32_t* y1, std::int32_t* x2, std::int32_t* y2,
              const foundation::tagBITMAPINFOHEADER* header, int* list) {
    int a = LineNearPoint(tree, *x1, *y1, header);
    int b = LineNearPoint(tree, *x2, *y2, header);
    if (a < 0 || b < 0) return 0;
    const OcrNode* firstLine = LineOfIndex(tree, a);
    if (direction == 0) direction = firstLine->orient == 1 ? 32 : 16;
    bool swap = b < a;
    if (a == b) {
        if (language == kOcrArabic) {
            swap = *x1 < *x2;
        } else {
            swap = direction == 32 ? *y2 < *y1 : *x2 < *x1;
        }
    }
    if (swap) {
        std::swap(*x1, *x2);
        std::swap(*y1, *y2);
    }
    if (b < a) std::swap(a, b);
    const OcrNode* first = LineOfIndex(tree, a);
    const OcrNode* last = LineOfIndex(tree, b);
    const int bandLow = std::min(first->box.bottom, last->box.bottom);
    const int bandHigh = std::max(first->box.top, last->box.top);
    const int extentLeft = std::min(first->box.left, last->box.left);
    const int extentRight = std::max(first->box.right, last->box.right);
    int count = 0, index = -1;
    for (const OcrNode* g = tree->firstGroup; g != nullptr; g = g->next) {
        for (const OcrNode* line = g->firstChild; line != nullptr && count < static_cast<int>(kLineRecords);
             line = line->next) {
            ++index;
            if (line->orient != first->orient) continue;
            const PackedRect& r = line->box;
            if (3 * SpanOverlap(r.bottom, r.top, bandLow, bandHigh) <= 2 * (r.top - r.bottom) + 2) continue;
            const int across = SpanOverlap(r.left, r.right, extentLeft, extentRight);
            if (3 * across <= 2 * (r.right - r.left) + 2 && 3 * across <= 2 * (extentRight - extentLeft) + 2)
                continue;
            if (index > b && r.left > last->box.right) continue;
            if (index < a && r.right < first->box.left) continue;
            list[count++] = index;
        }
    }
    return count;
}

int CjkCharAtPoint(std::uint16_t direction, std::uint32_t language, const OcrNode* line, std::int32_t x,
                   std::int32_t y, const OcrCharResult* records, bool isStart) {
    const bool vertical = direction == 32;
    const int at = vertical ? y : x;
    const int h = line->box.top + 1 - line->box.bottom;
    const int n = RecordCount(records);
    int index = -1;
    for (int i = 0; i < n && index < 0; ++i) {
        const int start = vertical ? records[i].top : records[i].left;
        const int end = vertical ? records[i].bottom : records[i].right;
        if (end < at) continue;
        if (start <= at) {
            index = i;
            break;
        }
        const int toThis = start - at;
        const int toPrev = i > 0 ? at - (vertical ? records[i - 1].bottom : records[i - 1].right) : 1 << 30;
        if (toThis >= h && toPrev >= h) return 0;
        index = toPrev < toThis ? i - 1 : i;
    }
    if (index < 0) return 0;
    if (language == kOcrKorean) {
        auto hangul = [&](int k) { return OcrLanguage().isEngNumSymbolChar(records[k].candidates[0]) == 0; };
        if (isStart) {
            while (index > 0 && hangul(index - 1))
                --index;
        } else {
            while (index + 1 < n && hangul(index + 1))
                ++index;
        }
    }
    return WithBrackets(index, records, isStart, true);
}

int AlphaCharAtPoint(int height, std::uint32_t language, const OcrNode* line, std::int32_t x, int maxGap,
                     const OcrCharResult* records, bool isStart) {
    const int h = line->box.top + 1 - line->box.bottom;
    const bool rightToLeft = language == kOcrArabic;
    std::uint16_t text[kLineRecords];
    int start = 0;
    for (;;) {
        WordBox box;
        int first = 0, next = 0;
        const int length =
            NextWord(height, language, maxGap, records, start, text, kLineRecords, &box, &first, &next);
        if (length == 0) return -1;
        const int ahead = rightToLeft ? x - box.x1 : box.x0 - x;
        const int behind = rightToLeft ? box.x0 - x : x - box.x1;
        bool take = false;
        if (ahead >= h) return -3;
        if (ahead > 0 || (box.x0 <= x && x <= box.x1)) {
            take = true;
        } else {
            int toNext = 9999;
            for (int i = next; !IsRecordListEnd(records[i]); ++i) {
                if (!IsWordLetter(records[i].candidates[0], language)) continue;
                toNext = rightToLeft ? x - records[i].right : records[i].left - x;
                break;
            }
            take = behind < toNext && behind < 2 * h;
        }
        if (!take) {
            start = next;
            continue;
        }
        int index = isStart ? first : next - 1;
        if (!isStart && length == 1) {
            int after = 0, afterNext = 0;
            WordBox afterBox;
            if (NextWord(height, language, maxGap, records, next, text, kLineRecords, &afterBox, &after,
                         &afterNext) > 0)
                index = afterNext - 1;
        }
        return WithBrackets(index, records, isStart, false);
    }
}

int SpanToPhrases(OcrNodeList* tree, const int* list, int count, std::int32_t x1, std::int32_t y1,
                  std::int32_t x2, OcrImage image, int interpolated, std::int32_t y2, OcrModeMask mode,
                  std::uint16_t* out, std::uint32_t capacity) {
    if (out == nullptr || capacity < 1) return -1;
    *out = 0xFFFE;
    if (tree == nullptr || list == nullptr || count < 0 || image.header == nullptr) return -1;
    auto* records = static_cast<OcrCharResult*>(std::calloc(kLineRecords + 1, sizeof(OcrCharResult)));
    if (records == nullptr) return -1;
    const int height = image.header->biHeight;
    const std::uint32_t language = LanguageOfMode(mode);
    std::uint32_t used = 0;
    for (int k = 0; k < count && used + 1 < capacity; ++k) {
        OcrNode* line = LineOfIndex(tree, list[k]);
        if (line == nullptr) continue;
        records[0] = OcrCharResult{-1, -1, -1, -1, 0xFFFF, {}};
        if (OcrLineReading().OcrRecogLineChars(tree, line, mode, records, kLineRecords, image) < 0) continue;
        records[kLineRecords] = OcrCharResult{-1, -1, -1, -1, 0xFFFF, {}};
        const std::uint16_t direction = line->orient == 1 ? 32 : 16;
        const int maxGap = SpaceGapLimit(records);
        auto charAt = [&](std::int32_t x, std::int32_t y, bool isStart) {
            return language < kOcrEnglish
                       ? CjkCharAtPoint(direction, language, line, x, y, records, isStart)
                       : AlphaCharAtPoint(height, language, line, x, maxGap, records, isStart);
        };
        const int start = k == 0 ? charAt(x1, y1, true) : 0;
        const int end = k == count - 1 ? charAt(x2, y2, false) : 9999;
        if (start < 0 || end < start) continue;
        if (used + 7 >= capacity) break;
        const int n = RecordCount(records);
        const int last = std::min(end, n - 1);
        std::int32_t box[4] = {32767, 32767, 0, 0};
        for (int i = start; i <= last; ++i) {
            box[0] = std::min(box[0], records[i].left);
            box[1] = std::min(box[1], records[i].top);
            box[2] = std::max(box[2], records[i].right);
            box[3] = std::max(box[3], records[i].bottom);
        }
        for (std::int32_t v : box)
            out[used++] = static_cast<std::uint16_t>(interpolated ? v / 2 : v);
        for (int i = start; i <= last && used < capacity - 3; ++i)
            out[used++] = records[i].candidates[0];
        out[used++] = 0;
        out[used++] = 0xFFFF;
    }
    out[std::min(used, capacity - 1)] = 0xFFFE;
    std::free(records);
    return 0;
}

int OcrRecogPhraseInSpan(int width, int height, int bitsPerPixel, const std::uint8_t* pixels, std::int32_t x1,
                         std::int32_t y1, std::int32_t x2, std::int32_t y2, int, OcrModeMask mode,
                         std::uint16_t* out, std::uint32_t capacity) {
    if (out == nullptr || capacity < 1) return -1;
    if (pixels == nullptr || width <= 0 || height <= 0) return -1;
    OcrImage image{};
    DaContext* context = nullptr;
    int scale = 1;
    int status = PhraseImage(width, height, bitsPerPixel, pixels, BinarizePoint{0, 0},
                             BinarizePoint{width - 1, height - 1}, mode, &image, &context, &scale);
    if (status < 0) return status;
    x1 *= scale;
    y1 *= scale;
    x2 *= scale;
    y2 *= scale;
    if (context == nullptr) status = FindLines(image, mode, &context);
    if (status == 0) {
        int list[kLineRecords];
        const int lines = SpanLines(&context->list, DirectionCodeOfMode(mode), LanguageOfMode(mode), &x1, &y1,
                                    &x2, &y2, image.header, list);
        if (lines < 1) {
            status = -3;
        } else if (OcrLanguage().OcrLoadLanguage(mode) == 0) {
            status = -2;
        } else {
            OcrSetLineImageFrame(OcrImageFrame{0, 0, scale});
            status = SpanToPhrases(&context->list, list, lines, x1, y1, x2, image, scale == 2 ? 1 : 0, y2,
                                   mode, out, capacity);
            OcrLanguage().OcrUnloadLanguage();
        }
    }
    std::free(context);
    OcrImageRelease(&image);
    return status;
}

int RectToPhrases(BinarizePoint origin, OcrNodeList* tree, int interpolated, OcrModeMask mode,
                  std::uint16_t* out, std::uint32_t capacity, OcrImage image) {
    if (out == nullptr || capacity < 1) return -1;
    *out = 0xFFFE;
    if (tree == nullptr) return -1;
    auto* records = static_cast<OcrCharResult*>(std::calloc(kLineRecords + 1, sizeof(OcrCharResult)));
    if (records == nullptr) return -1;
    std::uint32_t used = 0;
    for (OcrNode* g = tree->firstGroup; g != nullptr; g = g->next) {
        for (OcrNode* line = g->firstChild; line != nullptr; line = line->next) {
            if (used + 1 >= capacity) break;
            const OcrModeMask lineMode =
                (mode & ~kModeDirectionBits) | (line->orient == 1 ? kModeVertical : kModeHorizontal);
            records[0] = OcrCharResult{-1, -1, -1, -1, 0xFFFF, {}};
            if (OcrLineReading().OcrRecogLineChars(tree, line, lineMode, records, kLineRecords, image) < 0)
                continue;
            records[kLineRecords] = OcrCharResult{-1, -1, -1, -1, 0xFFFF, {}};
            if (used + 7 >= capacity) continue;
            const std::uint32_t boxAt = used;
            used += 4;
            std::int32_t box[4] = {32767, 32767, 0, 0};
            for (int i = 0; !IsRecordListEnd(records[i]) && used < capacity - 3; ++i) {
                out[used++] = records[i].candidates[0];
                box[0] = std::min(box[0], records[i].left);
                box[1] = std::min(box[1], records[i].top);
                box[2] = std::max(box[2], records[i].right);
                box[3] = std::max(box[3], records[i].bottom);
            }
            for (int v = 0; v < 4; ++v) {
                const std::int32_t value = interpolated ? box[v] / 2 : box[v];
                out[boxAt + v] = static_cast<std::uint16_t>(value + (v % 2 == 0 ? origin.x : origin.y));
            }
            out[used++] = 0;
            out[used++] = 0xFFFF;
        }
    }
    out[std::min(used, capacity - 1)] = 0xFFFE;
    std::free(records);
    return 0;
}

int OcrRecogPhrase(int width, int height, int bitsPerPixel, const std::uint8_t* pixels, BinarizePoint leftTop,
                   BinarizePoint rightBottom, int, OcrModeMask mode, std::uint16_t* out,
                   std::uint32_t capacity) {
    if (out == nullptr || capacity < 1) return -1;
    if (pixels == nullptr || width <= 0 || height <= 0) return -1;
    leftTop.x = std::max(leftTop.x, 0);
    leftTop.y = std::max(leftTop.y, 0);
    rightBottom.x = std::min(rightBottom.x, width - 1);
    rightBottom.y = std::min(rightBottom.y, height - 1);
    if (rightBottom.x < leftTop.x || rightBottom.y < leftTop.y) return -1;
    OcrImage image{};
    DaContext* context = nullptr;
    int scale = 1;
    int status = PhraseImage(width, height, bitsPerPixel, pixels, leftTop, rightBottom, mode, &image,
                             &context, &scale);
    if (status < 0) return status;
    if (context == nullptr) {
        status = FindLines(image, mode, &context);
        if (status < -1) status = -3;
    }
    if (status == 0) {
        if (OcrLanguage().OcrLoadLanguage(mode) == 0) {
            status = -2;
        } else {
            OcrSetLineImageFrame(OcrImageFrame{leftTop.x, leftTop.y, scale});
            status = RectToPhrases(leftTop, &context->list, scale == 2 ? 1 : 0, mode, out, capacity, image);
            OcrLanguage().OcrUnloadLanguage();
        }
    }
    std::free(context);
    OcrImageRelease(&image);
    return status;
}

}  // namespace ocr

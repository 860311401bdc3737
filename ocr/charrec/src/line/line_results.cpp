// Turning a recognised line into result records or a byte string, and an alphabetic build's result buffer
// into character nodes or records.
#include <algorithm>
#include <cstring>

#include "langres/code_pages.h"
#include "ocrcharrec/line_driver.h"
#include "ocrcharrec/line_recognizers.h"
#include "ocrcore/ocr_language.h"

namespace ocr {

namespace {

int ResultsOrientation(const OcrNode* node) {
    return static_cast<std::int16_t>(node->orient);
}
std::int16_t PageWidth(const OcrImage& page) {
    return page.header != nullptr ? static_cast<std::int16_t>(page.header->biWidth & 0xFFFF) : 0;
}
std::int16_t PageHeight(const OcrImage& page) {
    return page.header != nullptr ? static_cast<std::int16_t>(page.header->biHeight & 0xFFFF) : 0;
}
std::int16_t S16(int v) {
    return static_cast<std::int16_t>(v);
}

bool WideEntries(int language) {
    return IsUnicodeCodedLanguage(language);
}

// One entry of a build's result buffer.
struct AlphaEntry {
    std::uint16_t code;
    std::uint16_t confidence;
    int x1, x2, y1, y2;
};

int EntryCount(const std::uint8_t* result, int language) {
    const int count = result[0] | (result[1] << 8);
    return std::min(count, language == kOcrArabic ? kArabicResultEntries : kLineResultEntries);
}

std::uint16_t U16At(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

AlphaEntry EntryAt(const std::uint8_t* result, int language, int i) {
    AlphaEntry e{};
    if (WideEntries(language)) {
        const std::uint8_t* p = result + 2 + 12 * i;
        e = {U16At(p), U16At(p + 2), U16At(p + 4), U16At(p + 6), U16At(p + 8), U16At(p + 10)};
    } else {
        const std::uint8_t* p = result + 2 + 10 * i;
        e = {p[0], p[1], U16At(p + 2), U16At(p + 4), U16At(p + 6), U16At(p + 8)};
    }
    return e;
}

OcrCharResult RecordOf(PackedRect box) {
    OcrCharResult r{};
    r.left = box.left;
    r.top = box.top;
    r.right = box.right;
    r.bottom = box.bottom;
    return r;
}

}  // namespace

int OcrOutputScript(const RecogOptions* options) {
    if (!IsChineseLanguage(options->language)) return 0;
    const bool own = (options->outputScript & options->charsetFlags) != 0;
    if (options->language == kOcrChineseTraditional) return own ? 0x10 : 0x20;
    return own ? 0x20 : 0x10;
}

void OcrSortReadingOrder(OcrNode* line, const RecogOptions* options) {
    const int o = ResultsOrientation(line);
    const int d = options->readingDirection;
    if ((o == 1 && (d == 1 || d == 2)) || (o == 0 && (d == 2 || d == 3))) SortCharacter(line, 0);
}

int OcrLineToCharResults(OcrNode* line, OcrImage page, const RecogOptions* options, OcrCharResult* results,
                         std::uint32_t capacity) {
    if (results == nullptr || capacity == 0) return 0;
    if (line == nullptr || options == nullptr) {
        results[0] = kEndRecord;
        return 0;
    }
    OcrSortReadingOrder(line, options);
    const std::int16_t w = PageWidth(page);
    const std::int16_t h = PageHeight(page);
    const int script = OcrOutputScript(options);
    std::uint32_t written = 0;
    const OcrNode* c = line->firstChild;
    for (; c != nullptr && written + 1 < capacity; c = c->next) {
        PackedRect box = c->box;
        if (ResultsOrientation(line) == 1) deRotationRECT(&box, 1, h, w);
        OcrCharResult& r = results[written++];
        r = OcrCharResult{box.left, h - 1 - box.top, box.right, h - 1 - box.bottom, 0, {}};
        r.count = std::min<std::uint16_t>(c->cand.count, kMaxCandidates);
        for (int i = 0; i < r.count; ++i)
            r.candidates[i] = langres::EngineCodeToUnicode(c->cand.codes[i], options->language, script);
    }
    results[written] = kEndRecord;
    // Only a character left out makes the conversion fail; a line that exactly fills the room fitted.
    return c == nullptr ? 1 : 0;
}

int OcrLineToByteString(OcrNode* line, const RecogOptions* options, std::uint8_t* bytes,
                        std::uint32_t capacity) {
    if (line == nullptr || bytes == nullptr || capacity == 0) return 0;
    if (options != nullptr) OcrSortReadingOrder(line, options);
    std::uint32_t n = 0;
    auto put = [&](std::uint8_t b) {
        bytes[n++] = b;
        if (n >= capacity - 1) {
            bytes[n - 1] = 0;
            return false;
        }
        return true;
    };
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        const std::uint16_t code = c->cand.codes[0];
        if (!put(static_cast<std::uint8_t>(code & 0xFF))) return 0;
        if ((code >> 8) != 0 && !put(static_cast<std::uint8_t>(code >> 8))) return 0;
    }
    bytes[n] = 0;
    return 1;
}

void OcrAlphaResultToNodesInImage(OcrImage page, const RecogOptions* options, OcrNodeList* list,
                                  OcrNode* line, const std::uint8_t* result, int cutWidth, int cutHeight) {
    if (options == nullptr || line == nullptr || result == nullptr) return;
    const int language = options->language;
    const int rotation = OcrAlphaCutRotation(ResultsOrientation(line), options->readingDirection);
    const std::int16_t w = PageWidth(page);
    const std::int16_t h = PageHeight(page);
    const PackedRect lb = line->box;
    int xOffset = lb.left;
    int yBase = lb.top;
    if (rotation == 2) {
        xOffset = w - 1 - lb.right;
        yBase = h - 1 - lb.bottom;
    } else if (rotation == 1) {
        xOffset = h - 1 - lb.right;
        yBase = w - 1 - lb.bottom;
    }
    while (line->firstChild != nullptr)
        ReturnCharacter(list, line->firstChild);
    PackedRect box{32767, 0, 0, 32767};
    const int count = EntryCount(result, language);
    for (int i = 0; i < count; ++i) {
        AlphaEntry e = EntryAt(result, language, i);
        // A build's coordinates are kept within the line image it was given.
        if (cutWidth > 0 && cutHeight > 0) {
            e.x1 = std::min(e.x1, cutWidth - 1);
            e.x2 = std::min(e.x2, cutWidth - 1);
            e.y1 = std::min(e.y1, cutHeight - 1);
            e.y2 = std::min(e.y2, cutHeight - 1);
        }
        PackedRect b{S16(e.x1 + xOffset), S16(yBase - e.y1), S16(e.x2 + xOffset), S16(yBase - e.y2)};
        if (rotation == 2) deRotationRECT(&b, 2, w, h);
        if (rotation == 1) deRotationRECT(&b, 2, h, w);
        OcrNode* c = RequestCharacter(list, line, nullptr, line->firstChild, b, 0);
        if (c == nullptr) break;
        c->level = NODE_CHARACTER;
        c->state = 1;
        c->cand.count = 1;
        if (e.code < 32) {
            c->cand.codes[0] = 127;
            c->cand.distances[0] = 255;
        } else {
            c->cand.codes[0] = e.code;
            c->cand.distances[0] = e.confidence;
        }
        box.left = std::min(box.left, b.left);
        box.right = std::max(box.right, b.right);
        box.top = std::max(box.top, b.top);
        box.bottom = std::min(box.bottom, b.bottom);
    }
    line->box = box;
    line->state = 1;
    if (language != kOcrArabic) SortCharacter(line, 1);
}

void OcrAlphaResultToNodes(OcrImage page, const RecogOptions* options, OcrNodeList* list, OcrNode* line,
                           const std::uint8_t* result) {
    OcrAlphaResultToNodesInImage(page, options, list, line, result, 0, 0);
}

int OcrAlphaResultToBytes(const std::uint8_t* result, std::uint8_t* bytes, std::uint32_t capacity) {
    if (result == nullptr || bytes == nullptr || capacity == 0) return 0;
    const int count = std::min<int>(EntryCount(result, 0), static_cast<int>(capacity - 1));
    for (int i = 0; i < count; ++i)
        bytes[i] = result[2 + 10 * i];
    bytes[count] = 0;
    return 1;
}

int OcrAlphaResultToCharResults(const std::uint8_t* result, OcrImage page, const RecogOptions* options,
                                OcrNode* line, OcrCharResult* results, std::uint32_t capacity) {
    if (results == nullptr || capacity == 0) return 0;
    if (line == nullptr || result == nullptr || options == nullptr) {
        results[0] = kEndRecord;
        return 0;
    }
    OcrSortReadingOrder(line, options);
    const std::int16_t w = PageWidth(page);
    const std::int16_t h = PageHeight(page);
    const int d = options->readingDirection;
    const PackedRect lb = line->box;
    int xo = lb.left;
    int yo = h - 1 - lb.top;
    if (d == 1) {
        xo = h - 1 - lb.right;
        yo = lb.bottom;
    } else if (d == 2) {
        xo = w - 1 - lb.right;
        yo = lb.bottom;
    } else if (d == 3) {
        yo = w - 1 - lb.top;
    }
    const int count = EntryCount(result, 0);
    const int written = std::min<int>(count, static_cast<int>(capacity - 1));
    for (int i = 0; i < written; ++i) {
        const AlphaEntry e = EntryAt(result, 0, i);
        PackedRect b{S16(e.x1 + xo), S16(e.y1 + yo), S16(e.x2 + xo), S16(e.y2 + yo)};
        auto flip = [](PackedRect* r, int size) {
            *r = PackedRect{r->left, S16(size - 1 - r->top), r->right, S16(size - 1 - r->bottom)};
        };
        if (d == 2) {
            flip(&b, h);
            deRotationRECT(&b, 2, w, h);
            flip(&b, h);
        } else if (d == 1 || d == 3) {
            flip(&b, w);
            deRotationRECT(&b, static_cast<std::uint16_t>(4 - d), h, w);
            flip(&b, h);
        }
        OcrCharResult r = RecordOf(b);
        r.count = 1;
        r.candidates[0] = options->language >= kOcrTurkish
                              ? langres::EngineCodeToUnicode(e.code, options->language, 0)
                              : e.code;
        results[i] = r;
    }
    results[written] = kEndRecord;
    return count < static_cast<int>(capacity) ? 1 : 0;
}

}  // namespace ocr

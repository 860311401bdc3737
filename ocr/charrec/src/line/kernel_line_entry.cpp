// The line entry of the line-image kernel: a line read in the direction a hint asks for, or in the better
// of two directions by its mean distance, packed into 16-bit words.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "ocrcharrec/kernel_line_entry.h"
#include "ocrcharrec/line_driver.h"
#include "ocrcharrec/mixed_lines.h"
#include "ocrcharrec/post_process.h"
#include "ocrcore/char_classes.h"
#include "ocrcore/engine_services.h"
#include "ocrcore/ocr_language.h"
#include "ocrcore/recog_options.h"

namespace ocr {

namespace {

constexpr std::uint16_t kBig5Simple[] = {0xB3A1, 0x51A4, 0x7CA1, 0x7BA1, 0x7AA1, 0x79A1, 0x78A1, 0x77A1,
                                         0x76A1, 0x75A1, 0x74A1, 0x73A1, 0x72A1, 0x71A1, 0x70A1, 0x6FA1,
                                         0x6EA1, 0x6DA1, 0x6CA1, 0x6BA1, 0x6AA1, 0x69A1, 0x66A4, 0x60A1,
                                         0x5FA1, 0x5EA6, 0x54A4, 0x47A4, 0x40A4};
constexpr std::uint16_t kSjisSimple[] = {0xFB8C, 0xF193, 0xF189, 0xEA88, 0xDD81, 0xDC81, 0x7681, 0x7581,
                                         0x6A83, 0x6281, 0x5C8F, 0x5B81, 0x5A81, 0x4F8E, 0x4281, 0x4181};
constexpr std::uint16_t kKscSimple[] = {0xE9EC, 0xDEFC, 0xDBA1, 0xD3A1, 0xD2A1, 0xB2DF,
                                        0xA8E4, 0xA3EC, 0xA3A1, 0xA2CF, 0xA2A1};
constexpr char kBig5SimpleBytes[] = "#()*+,.0Oo`";
constexpr char kGbSimpleBytes[] = "#*+,.0Oo`";
constexpr char kMarkSimpleBytes[] = "#'()*+,-.01IOlo_`|";

template <std::size_t N>
bool EntryIn(const std::uint16_t (&table)[N], std::uint16_t code) {
    return std::find(std::begin(table), std::end(table), code) != std::end(table);
}
bool InBytes(const char* bytes, std::uint16_t code) {
    return code != 0 && code < 128 && std::strchr(bytes, static_cast<char>(code)) != nullptr;
}

// The kept reading of the direction trial.
struct Reading {
    OcrNode* copy = nullptr;
    RecogOptions options{};
    int recognised = 0;
    std::uint32_t score = 0xFFFFFFFF;
};

Reading ReadCopy(OcrNodeList* list, OcrNode* line, OcrModeMask mode, OcrImage page) {
    Reading r;
    OcrDecodeRecogOptions(mode, &r.options);
    r.copy = OcrCloneLine(list, line);
    if (r.copy == nullptr) return r;
    r.recognised = OcrRecogLineCjk(list, &r.options, r.copy, r.options.language, page);
    std::uint32_t count = 0;
    r.score = OcrLineMeanDistance(r.options.language, r.copy, &count);
    return r;
}

void EntryRelease(OcrNodeList* list, OcrNode* copy) {
    if (copy != nullptr) ReturnGroup(list, copy->parent);
}

}  // namespace

int IsSimpleShapeChinese(int language, std::uint16_t code) {
    if (language == kOcrChineseTraditional)
        return EntryIn(kBig5Simple, code) || InBytes(kBig5SimpleBytes, code);
    return InBytes(kGbSimpleBytes, code);
}
int IsSimpleShapeJapanese(std::uint16_t code) {
    return EntryIn(kSjisSimple, code) || InBytes(kMarkSimpleBytes, code);
}
int IsSimpleShapeKorean(std::uint16_t code) {
    return EntryIn(kKscSimple, code) || InBytes(kMarkSimpleBytes, code);
}

std::uint32_t OcrLineMeanDistance(std::uint16_t language, const OcrNode* line, std::uint32_t* count) {
    std::uint32_t n = 0;
    std::uint64_t sum = 0;
    if (line != nullptr && IsCjkLanguage(language)) {
        for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
            if (c->cand.count == 0) continue;
            const std::uint16_t code = c->cand.codes[0];
            const bool simple = language <= kOcrChineseSimplified ? IsSimpleShapeChinese(language, code)
                                : language == kOcrJapanese        ? IsSimpleShapeJapanese(code)
                                                                  : IsSimpleShapeKorean(code);
            if (simple) continue;
            sum += c->cand.distances[0];
            ++n;
        }
    }
    if (count != nullptr) *count = n;
    return n == 0 ? 0xFFFFFFFF : static_cast<std::uint32_t>(sum / n);
}

std::int32_t OcrRecogLineAutoDirection(OcrNodeList* list, OcrNode* line, OcrModeMask mode,
                                       OcrCharResult* results, std::uint32_t capacity, std::uint8_t* hint,
                                       OcrImage page) {
    const std::uint8_t h = hint != nullptr ? *hint : 0;
    const OcrLanguageId language = LanguageOfMode(mode);
    if (language >= kOcrEnglish) {
        if (hint != nullptr) *hint = h == 2 ? 2 : 0;
        return OcrRecogLineChars(list, line, mode, results, capacity, page);
    }
    if (h != 35 && h != 19) {
        const std::uint8_t d = h == 33 ? 1 : h == 17 ? 3 : 0;
        if (hint != nullptr) *hint = d;
        return OcrRecogLineChars(list, line, (static_cast<OcrModeMask>(d) << 14) | mode, results, capacity,
                                 page);
    }
    if (line == nullptr) return -3;
    if (results == nullptr || capacity == 0) return -1;
    const std::uint8_t alternative = (h >> 4) == 2 ? 1 : 3;
    Reading first = ReadCopy(list, line, mode, page);
    Reading second = ReadCopy(list, line, (static_cast<OcrModeMask>(alternative) << 14) | mode, page);
    const bool takeSecond =
        first.score != 0xFFFFFFFF && second.score != 0xFFFFFFFF && first.score > second.score;
    Reading& kept = takeSecond ? second : first;
    EntryRelease(list, takeSecond ? first.copy : second.copy);
    (takeSecond ? first : second).copy = nullptr;
    *hint = takeSecond ? alternative : 0;
    if (kept.copy == nullptr) return -4;
    // A kept reading whose recognizer failed is no result (a mixed line may still be read in Latin).
    if (kept.recognised == 0 && (kept.options.charsetFlags & RECOG_CJK_MIXED) == 0) {
        EntryRelease(list, kept.copy);
        return -4;
    }
    // Whether the CJK reading is usable is decided by the kept copy's own recognizer result.
    if (kept.options.charsetFlags & RECOG_CJK_MIXED) {
        bool cjk = kept.recognised != 0;
        bool merge = true;
        if (cjk) {
            SortCharacter(kept.copy, 1);
            int flag = 0;
            const int width = page.header != nullptr ? page.header->biWidth : 0;
            if (CheckLineSpacing(kept.copy, kept.options.language, width, &flag) == 0) merge = false;
        }
        if (merge && std::min(line->box.right - line->box.left, line->box.top - line->box.bottom) < 19)
            merge = false;
        if (merge) {
            RecogOptions latinOptions = kept.options;
            if (latinOptions.verticalText == 0 &&
                (latinOptions.readingDirection == 1 || latinOptions.readingDirection == 3))
                latinOptions.readingDirection = 0;
            OcrNode* latin = OcrCloneLine(list, line);
            if (latin != nullptr && OcrRecogLineAlpha(&latinOptions, list, latin, 7, page) == 0) {
                EntryRelease(list, latin);
                latin = nullptr;
            }
            if (latin != nullptr && line->parent != nullptr) latin->parent->weight = line->parent->weight;
            if (!cjk && latin == nullptr) {
                EntryRelease(list, kept.copy);
                return -4;
            }
            if (cjk) {
                if (latin != nullptr) {
                    if (*hint == 0 || *hint == 2) {
                        OcrMergeLatinHorizontal(list, kept.copy->parent, latin->parent, &kept.options);
                    } else {
                        OcrMergeLatinVertical(list, kept.copy->parent, latin->parent, &kept.options);
                    }
                }
            } else {
                CopyLine(list, kept.copy, latin);
            }
            EntryRelease(list, latin);
        }
    }
    OcrPostProcessLine(page, &kept.options, list, kept.copy);
    const int fitted = OcrLineToCharResults(kept.copy, page, &kept.options, results, capacity);
    EntryRelease(list, kept.copy);
    return fitted;
}

std::int32_t OcrRecogTextLine(OcrImage page, OcrNodeList* list, const KernelParams* params,
                              std::uint8_t* hint, int /*reserved*/, std::uint16_t* output,
                              std::uint32_t capacity) {
    const OcrModeMask mode = params != nullptr ? KernelParamsToModeMask(params) : 0;
    const LanguageServices& s = OcrLanguage();
    if (s.OcrLoadLanguage(mode) == 0) return -2;
    OcrNode* group = list != nullptr ? FirstGroup(list) : nullptr;
    OcrNode* line = group != nullptr ? group->firstChild : nullptr;
    if (line == nullptr) {
        s.OcrUnloadLanguage();
        return -3;
    }
    constexpr std::uint32_t kRecords = 500;
    auto* records = static_cast<OcrCharResult*>(std::calloc(kRecords, sizeof(OcrCharResult)));
    if (records == nullptr) {
        s.OcrUnloadLanguage();
        return -1;
    }
    std::uint8_t direction = hint != nullptr ? *hint : 0;
    const std::int32_t result =
        OcrRecogLineAutoDirection(list, line, mode, records, kRecords, &direction, page);
    if (hint != nullptr) *hint = direction;
    if (result >= 0 && output != nullptr && capacity > 0) {
        std::uint32_t total = 0;
        std::uint32_t n = 0;
        for (const OcrCharResult* r = records; r < records + kRecords && r->left != -1; ++r) {
            const std::uint32_t words = r->count + 5u;
            if (total + words >= capacity - 1) break;
            total += words;
            output[n++] = static_cast<std::uint16_t>(r->left);
            output[n++] = static_cast<std::uint16_t>(r->top);
            output[n++] = static_cast<std::uint16_t>(r->right);
            output[n++] = static_cast<std::uint16_t>(r->bottom);
            output[n++] = r->count;
            for (int i = 0; i < r->count; ++i)
                output[n++] = r->candidates[i];
        }
        output[n] = 0xFFFF;
    }
    std::free(records);
    s.OcrUnloadLanguage();
    return result;
}

void OcrDumpLine(const OcrNode* line, const char* path, const char* title) {
    if (line == nullptr || path == nullptr) return;
    std::FILE* f = std::fopen(path, "a");
    if (f == nullptr) return;
    if (title != nullptr) std::fprintf(f, "*****%s*****\n", title);
    int i = 1;
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next, ++i) {
        const std::uint16_t code = c->cand.codes[0];
        const char high = (code >> 8) != 0 ? static_cast<char>(code >> 8) : ' ';
        std::fprintf(f, "%2d %c%c(%4d %4d %4d %4d)\n", i, static_cast<char>(code & 0xFF), high, c->box.left,
                     c->box.right, c->box.top, c->box.bottom);
    }
    std::fprintf(f, "\n\n");
    std::fclose(f);
}

}  // namespace ocr

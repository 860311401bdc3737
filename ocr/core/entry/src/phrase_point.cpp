// The phrase at a point: binarise, find the lines, pick the one under the point, recognise only that line
// and write the word with a longer phrase around it.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ocrcore/binarize.h"
#include "ocrcore/engine_services.h"
#include "ocrcore/ocr_language.h"
#include "ocrcore/phrase_entries.h"
#include "ocrcore/phrase_words.h"
#include "ocrcore/recog_options.h"
#include "ocrlayout/da_context.h"
#include "ocrlayout/doc_analysis.h"

namespace ocr {

namespace {

using Text = std::vector<std::uint16_t>;

struct Word {
    Text text;
    WordBox box;
    int next = 0;
    bool Exists() const { return !text.empty(); }
};

constexpr std::size_t kWordCapacity = 512;

Word CutWord(int height, std::uint32_t language, int maxGap, const OcrCharResult* records, int start) {
    Word w;
    std::uint16_t text[kWordCapacity];
    int first = 0;
    const int n =
        NextWord(height, language, maxGap, records, start, text, kWordCapacity, &w.box, &first, &w.next);
    w.text.assign(text, text + n);
    return w;
}

void Grow(WordBox* a, const WordBox& b) {
    a->x0 = std::min(a->x0, b.x0);
    a->y0 = std::max(a->y0, b.y0);
    a->x1 = std::max(a->x1, b.x1);
    a->y1 = std::min(a->y1, b.y1);
}

Text Joined(const Text& a, const Text& b) {
    Text t = a;
    t.push_back(' ');
    t.insert(t.end(), b.begin(), b.end());
    return t;
}

// Writes one record at `pos` (the 0xFFFE of the sequence so far) and ends the sequence again; returns the
// position of the new 0xFFFE.
std::uint32_t WriteRecord(std::uint16_t* out, std::uint32_t capacity, std::uint32_t pos, const WordBox& box,
                          const Text& text, int height, int interpolated, std::int32_t* rect) {
    std::int32_t v[4] = {box.x0, height - 1 - box.y0, box.x1, height - 1 - box.y1};
    if (interpolated)
        for (std::int32_t& c : v)
            c /= 2;
    if (rect != nullptr)
        for (int k = 0; k < 4; ++k)
            rect[k] = v[k];
    const bool withBox = capacity >= 8 && pos + 8 < capacity;
    if (withBox)
        for (int k = 0; k < 4; ++k)
            out[pos++] = static_cast<std::uint16_t>(v[k]);
    if (pos + text.size() < capacity - 3 || (!withBox && pos + text.size() + 2 <= capacity))
        for (std::uint16_t c : text)
            out[pos++] = c;
    if (withBox) out[pos++] = 0;
    if (pos + 1 < capacity) {
        out[pos++] = 0xFFFF;
        out[pos] = 0xFFFE;
    } else if (pos < capacity) {
        out[pos] = 0xFFFE;
    }
    return pos;
}

}  // namespace

int SpaceGapLimit(const OcrCharResult* records) {
    int narrowest = -1;
    for (int i = 0; !IsRecordListEnd(records[i]); ++i) {
        if (records[i].candidates[0] != ' ') continue;
        const int w = std::max(records[i].right - records[i].left, 0);
        if (narrowest < 0 || w < narrowest) narrowest = w;
    }
    if (narrowest < 0) narrowest = 9999;
    return 4 * narrowest < 10 ? 2 : static_cast<int>(0.4 * narrowest);
}

namespace {

// The word mode's choice among the line's words, or -4.
int PickWord(const OcrCharResult* records, int height, std::uint32_t language, int maxGap, std::int32_t x,
             std::int32_t y, bool near, int lineHeight, Word* taken) {
    const bool rightToLeft = language == kOcrArabic;
    int start = 0;
    for (;;) {
        Word w = CutWord(height, language, maxGap, records, start);
        if (!w.Exists()) return -4;
        const WordBox& b = w.box;
        const bool after = rightToLeft ? b.x1 < x : b.x0 > x;
        const bool holdsX = b.x0 <= x && x <= b.x1;
        if (!near) {
            if (holdsX && b.y1 <= y && y <= b.y0) {
                *taken = std::move(w);
                return 0;
            }
            if (after) return -4;
        } else {
            if (holdsX) {
                *taken = std::move(w);
                return 0;
            }
            if (after) {
                const int ahead = rightToLeft ? x - b.x1 : b.x0 - x;
                if (ahead < lineHeight) {
                    *taken = std::move(w);
                    return 0;
                }
                return -4;
            }
            // The point lies after the word: take it when it is nearer than the next letter.
            const int behind = rightToLeft ? b.x0 - x : x - b.x1;
            int toNext = 9999;
            for (int i = w.next; !IsRecordListEnd(records[i]); ++i) {
                if (!IsWordLetter(records[i].candidates[0], language)) continue;
                toNext = rightToLeft ? x - records[i].right : records[i].left - x;
                break;
            }
            if (behind < toNext && behind < 2 * lineHeight) {
                *taken = std::move(w);
                return 0;
            }
        }
        start = w.next;
    }
}

int RangePhrase(const OcrCharResult* records, int height, std::uint32_t language, std::int32_t x,
                std::int32_t x2, int interpolated, std::uint16_t* out, std::uint32_t capacity) {
    std::vector<int> takenIdx;
    for (int i = 0; !IsRecordListEnd(records[i]); ++i) {
        const OcrCharResult& r = records[i];
        if (r.left > x2) break;
        const int overlap = std::min(x2, r.right) - std::max(x, r.left);
        if (2 * (overlap + 1) > std::min(x2 - x, r.right - r.left) + 1)
            takenIdx.push_back(i);
        else if (!takenIdx.empty())
            takenIdx.push_back(i);
    }
    Text text;
    WordBox box;
    for (std::size_t k = 0; k < takenIdx.size(); ++k) {
        const OcrCharResult& r = records[takenIdx[k]];
        const std::uint16_t c = r.candidates[0];
        bool add = IsWordLetter(c, language) != 0;
        if (!add && (c == ' ' || c == '-') && k > 0 &&
            IsWordLetter(records[takenIdx[k - 1]].candidates[0], language)) {
            for (std::size_t j = k + 1; j < takenIdx.size() && !add; ++j)
                add = IsWordLetter(records[takenIdx[j]].candidates[0], language) != 0;
        }
        if (!add) continue;
        text.push_back(c);
        if (c == ' ') continue;
        WordBox one{static_cast<std::int16_t>(r.left), static_cast<std::int16_t>(height - 1 - r.top),
                    static_cast<std::int16_t>(r.right), static_cast<std::int16_t>(height - 1 - r.bottom)};
        Grow(&box, one);
    }
    if (text.size() < 2) return -4;
    WriteRecord(out, capacity, 0, box, text, height, interpolated, nullptr);
    return 0;
}

}  // namespace

int AlphaPhraseAtPoint(OcrNodeList* tree, int lineIndex, std::int32_t x, std::int32_t x2, std::int32_t y,
                       int interpolated, OcrImage image, OcrModeMask mode, std::uint16_t* out,
                       std::uint32_t capacity, std::int32_t* rect) {
    if (out == nullptr || capacity < 1) return -1;
    *out = 0xFFFE;
    if (tree == nullptr || image.header == nullptr) return -1;
    const std::uint32_t language = LanguageOfMode(mode);
    if (IsCjkLanguage(language)) return -2;
    OcrNode* line = LineOfIndex(tree, lineIndex);
    if (line == nullptr) return -3;
    auto* records = static_cast<OcrCharResult*>(std::calloc(kWordCapacity + 1, sizeof(OcrCharResult)));
    if (records == nullptr) return -1;
    records[0] = OcrCharResult{-1, -1, -1, -1, 0xFFFF, {}};
    const std::int32_t recognised = OcrLineReading().OcrRecogLineChars(tree, line, mode, records, 512, image);
    records[kWordCapacity] = OcrCharResult{-1, -1, -1, -1, 0xFFFF, {}};
    if (recognised < 0) {
        std::free(records);
        return recognised;
    }
    const int height = image.header->biHeight;
    int status = 0;
    if (x2 >= x) {
        status = RangePhrase(records, height, language, x, x2, interpolated, out, capacity);
    } else {
        const bool near = IsNearMarker(x2);
        const int maxGap = SpaceGapLimit(records);
        const int lineHeight = line->box.top - line->box.bottom + 1;
        Word w1;
        status = PickWord(records, height, language, maxGap, x, height - 1 - y, near, lineHeight, &w1);
        if (status == 0) {
            const Word w2 = CutWord(height, language, maxGap, records, w1.next);
            Word w3;
            if (w2.Exists() && (w1.text.size() == 1 || w2.text.size() == 1))
                w3 = CutWord(height, language, maxGap, records, w2.next);
            Text textA = w1.text;
            WordBox boxA = w1.box;
            Text suffix;
            WordBox suffixBox;
            const bool joined = w1.text.size() == 1 && w2.Exists();
            if (joined) {
                textA = Joined(w1.text, w2.text);
                Grow(&boxA, w2.box);
                suffix = w3.text;
                suffixBox = w3.box;
            } else if (w2.text.size() == 1 && w3.Exists()) {
                suffix = Joined(w2.text, w3.text);
                suffixBox = w2.box;
                Grow(&suffixBox, w3.box);
            } else {
                suffix = w2.text;
                suffixBox = w2.box;
            }
            std::uint32_t pos = WriteRecord(out, capacity, 0, boxA, textA, height, interpolated, rect);
            if (!suffix.empty()) {
                WordBox boxB = boxA;
                Grow(&boxB, suffixBox);
                WriteRecord(out, capacity, pos, boxB, Joined(textA, suffix), height, interpolated, nullptr);
            }
            status = recognised;
        }
    }
    std::free(records);
    return status;
}

int CjkPhraseAtPoint(OcrNodeList* tree, int lineIndex, OcrModeMask mode, std::int32_t x, std::int32_t x2,
                     std::int32_t y, OcrImage image, int interpolated, std::uint16_t* out,
                     std::uint32_t capacity, std::int32_t* rect) {
    if (tree == nullptr) return -1;
    auto* context = reinterpret_cast<DaContext*>(tree);
    context->scratchPtr = context->scratch;
    OcrNode* line = LineOfIndex(tree, lineIndex);
    if (line == nullptr) return -3;
    const LineReading& s = OcrLineReading();
    RecogOptions options{};
    OcrDecodeRecogOptions(mode, &options);
    OcrNode* clone = s.OcrCloneLine(tree, line);
    if (clone == nullptr) return -4;
    const std::uint32_t language = LanguageOfMode(mode);
    int recognised;
    bool post = true;
    if (IsCjkLanguage(language) && (options.charsetFlags & RECOG_CJK_MIXED) != 0) {
        recognised = s.OcrRecogLineMixed(tree, &options, clone, image);
    } else if ((options.charsetFlags & (RECOG_CJK_BIG5 | RECOG_CJK_GB)) != 0) {
        recognised = s.OcrRecogLineCjk(tree, &options, clone, static_cast<std::uint16_t>(language), image);
    } else {
        recognised = s.OcrRecogLineAlpha(&options, tree, clone, options.charsetFlags, image);
        post = false;
    }
    // The line recognisers answer non-zero on success.
    if (recognised == 0) {
        ReturnGroup(tree, clone->parent);
        return -4;
    }
    if (post) s.OcrPostProcessLine(image, &options, tree, clone);
    const int extracted = OcrLanguage().PhraseExtractAtPoint(image, tree, clone, mode, x, x2, y, interpolated,
                                                             out, capacity, rect);
    ReturnGroup(tree, clone->parent);
    return extracted != 0 ? 0 : -4;
}

int CjkPhraseAtPointChecked(OcrNodeList* tree, int lineIndex, OcrModeMask mode, std::int32_t x,
                            std::int32_t x2, std::int32_t y, OcrImage image, int interpolated,
                            std::uint16_t* out, std::uint32_t capacity, std::int32_t* rect) {
    if (!IsCjkPhraseLanguage(LanguageOfMode(mode))) return -2;
    if (tree == nullptr) return -1;
    return CjkPhraseAtPoint(tree, lineIndex, mode, x, x2, y, image, interpolated, out, capacity, rect);
}

int OcrRecogPhraseAtPoint(int width, int height, int bitsPerPixel, const std::uint8_t* pixels, std::int32_t x,
                          std::int32_t x2, std::int32_t y, int interpolate, OcrModeMask mode,
                          std::uint16_t* out, std::uint32_t capacity, std::int32_t* rect) {
    if (out == nullptr || capacity < 1) return -1;
    if (pixels == nullptr || width <= 0 || height <= 0) return -1;
    OcrImage image{};
    int scale = 1;
    if (bitsPerPixel == 1) {
        if (!OcrImageFill(width, height, 1, pixels, &image, ImageRect{0, 0, width - 1, height - 1})) {
            OcrImageRelease(&image);
            return -1;
        }
    } else {
        scale = interpolate >= 1 ? 2 : 1;
        if (x2 >= 1) x2 *= scale;
        const BinarizePoint lt{0, 0}, rb{width - 1, height - 1};
        const int flag = scale == 2 ? 1 : 0;
        const std::int32_t size =
            OcrBinarize(width, height, bitsPerPixel, pixels, nullptr, nullptr, lt, rb, flag);
        if (size < 1) return -1;
        if (!OcrImageCreate(&image, width * scale, height * scale, 1, kDefaultDpi, kDefaultDpi)) return -1;
        auto* work = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(size), 1));
        if (work == nullptr) {
            OcrImageRelease(&image);
            return -1;
        }
        const std::int32_t filled =
            OcrBinarize(width, height, bitsPerPixel, pixels, &image, work, lt, rb, flag);
        std::free(work);
        if (filled < 0) {
            OcrImageRelease(&image);
            return filled;
        }
        x *= scale;
        y *= scale;
    }
    const std::uint16_t direction = DirectionCodeOfMode(mode);
    const auto code = static_cast<std::uint16_t>(LanguageOfMode(mode));
    LineBox boxes[kMaxLineBoxes];
    std::int32_t count = 0;
    const std::int32_t size = GetLine_Skew(image, nullptr, direction, &count, boxes, kMaxLineBoxes, code);
    auto* context =
        size >= 1 ? static_cast<DaContext*>(std::malloc(static_cast<std::size_t>(size))) : nullptr;
    if (context == nullptr) {
        OcrImageRelease(&image);
        return -1;
    }
    int status = GetLine_Skew(image, context, direction, &count, boxes, kMaxLineBoxes, code);
    if (status >= 0) {
        OcrNodeList* tree = &context->list;
        const int index = IsNearMarker(x2) ? LineNearPoint(tree, x, y, image.header)
                                           : LineAtPoint(tree, x, y, image.header);
        if (index < 0) {
            status = -3;
        } else if (OcrLanguage().OcrLoadLanguage(mode) == 0) {
            status = -2;
        } else {
            OcrSetLineImageFrame(OcrImageFrame{0, 0, scale});
            const int interpolated = scale == 2 ? 1 : 0;
            status = IsCjkPhraseLanguage(code) ? CjkPhraseAtPoint(tree, index, mode, x, x2, y, image,
                                                                  interpolated, out, capacity, rect)
                                               : AlphaPhraseAtPoint(tree, index, x, x2, y, interpolated,
                                                                    image, mode, out, capacity, rect);
            if (status >= 0) {
                const OcrNode* line = LineOfIndex(tree, index);
                status = line->box.top - line->box.bottom + 1;
            }
            OcrLanguage().OcrUnloadLanguage();
        }
    }
    std::free(context);
    OcrImageRelease(&image);
    return status;
}

}  // namespace ocr

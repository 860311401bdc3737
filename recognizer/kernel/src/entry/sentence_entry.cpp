// The English sentence entry: the ink of a whole sentence is cleaned, cut into lines and words by the
// page services, normalised line by line, and each word is recognised on its own by the English word
// recogniser; the words' readings, boxes and stroke indexes go into one sentence result.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "beautify/word_ink_tree.h"
#include "words/sentence_state.h"

#if HWR_IS_ENGLISH
namespace hwr {
namespace eng {
namespace {

constexpr int kSentenceWords = 8192;
constexpr int kWordResultWords = 1024;
constexpr int kUpDownPerStroke = 10;

// The per-sentence tables live only while the entry runs.
struct SentenceTables {
    ~SentenceTables() { release(); }
    bool allocate(int words, int strokes, int points) {
        words = std::max(words, 1);
        // Every turning point is a point of the ink: room for all of them, and never less than ten a
        // stroke. A word written in one cursive stroke has two for each of its letters' down strokes.
        const int upDown = std::max(std::max(strokes, 1) * kUpDownPerStroke, points + 1);
        pBaseLine_Char = new (std::nothrow) int16_t[static_cast<size_t>(words) * kLineEntryWords]();
        pHalfLine_Char = new (std::nothrow) int16_t[static_cast<size_t>(words) * kLineEntryWords]();
        pUpDownPoint = new (std::nothrow) int16_t[static_cast<size_t>(upDown) * kUpDownEntryWords]();
        if (!pBaseLine_Char || !pHalfLine_Char || !pUpDownPoint) return false;
        LineEntryCapacity = words;
        UpDownPointCapacity = upDown;
        return true;
    }
    void release() {
        delete[] pBaseLine_Char;
        delete[] pHalfLine_Char;
        delete[] pUpDownPoint;
        pBaseLine_Char = pHalfLine_Char = pUpDownPoint = nullptr;
        LineEntryCapacity = UpDownPointCapacity = 0;
    }
};

struct PageGuard {
    PageParam page{};
    bool set = false;
    ~PageGuard() {
        if (set) FreeMemPage(&page);
    }
};

// Writes into the sentence result, refusing to pass its fixed size.
struct Writer {
    int16_t* out;
    int at = 1;
    bool full = false;
    bool put(int16_t v) {
        if (at >= kSentenceWords) return !(full = true);
        out[at++] = v;
        return true;
    }
};

// The word's ink from the normalised copy, in the order of its stroke nodes.
std::unique_ptr<point_type[]> word_ink(const PageParam& page, const point_type* copy, const bListNode* word) {
    size_t n = 0;
    for (const bListNode* s = word->firstChild; s; s = s->next) {
        const int k = static_cast<int16_t>(s->key);
        if (k >= 0 && k < page.strokeCount)
            n += static_cast<size_t>(page.strokeEnd[k] - (k == 0 ? 0 : page.strokeEnd[k - 1]));
    }
    std::unique_ptr<point_type[]> ink(new (std::nothrow) point_type[n + 1]);
    if (!ink) return ink;
    size_t w = 0;
    for (const bListNode* s = word->firstChild; s; s = s->next) {
        const int k = static_cast<int16_t>(s->key);
        if (k < 0 || k >= page.strokeCount) continue;
        for (int i = k == 0 ? 0 : page.strokeEnd[k - 1]; i < page.strokeEnd[k] - 1; ++i)
            ink[w++] = copy[i];
        ink[w++] = {-1, -1};
    }
    if (w == 0) ink[w++] = {-1, -1};
    ink[w - 1] = {-1, 0};
    return ink;
}

// Marks the sentence entry as running for as long as it runs.
struct RunningGuard {
    RunningGuard() { bSentenceRunning = 1; }
    ~RunningGuard() { bSentenceRunning = 0; }
};

uint16_t recognise(HWRData* handle, point_type* points, int16_t mode, int16_t* out) {
    const RunningGuard running;
    const bool lineFinder = mode == 1;
    QZHWRRemoveFlyPoint_eng(points);
    SentenceTables tables;
    bAllowDiff = 0;
    bItalicLine = 0;
    // The word recogniser reads the ink before the sentence's own stroke sizes are known (the word gaps
    // the dictionary settles), as the single-word road reads, not by the last sentence's sizes.
    Avg_Stroke_Width = Avg_Stroke_Height = 0;
    out[0] = 0;

    PageGuard guard;
    PageParam& page = guard.page;
    if (SetParamPage(&page, handle, 4101, points, 1) != 1) {
        FreeMemPage(&page);
        return HWR_ERR_FAILED;
    }
    guard.set = true;
    GetInkInfo(&page);
    if (Build_Blist_Without_RecogResult(handle, &page, 4101, points, lineFinder ? 1 : 0, mode) != 0)
        return HWR_ERR_FAILED;

    const size_t slots = static_cast<size_t>(std::max(page.pointSlots, 1));
    std::unique_ptr<point_type[]> copy(new (std::nothrow) point_type[slots]);
    if (!copy) return HWR_ERR_FAILED;
    std::copy(points, points + page.pointSlots, copy.get());
    bListNode* group = page.tree.firstGroup;
    int words = 0;
    for (bListNode* l = group ? group->firstChild : nullptr; l; l = l->next)
        for (bListNode* w = l->firstChild; w; w = w->next)
            ++words;
    if (!tables.allocate(words, page.strokeCount, page.pointSlots)) return HWR_ERR_FAILED;
    CurrCharIndex = 0;

    WordNormalizationState state{};
    for (bListNode* l = group ? group->firstChild : nullptr; l; l = l->next)
        if (BeautifyLineInkWord_Pellam(&page, handle, l, copy.get(), &state) != 0) return HWR_ERR_FAILED;

    int64_t sumW = 0, sumH = 0;
    for (bListNode* l = group ? group->firstChild : nullptr; l; l = l->next)
        for (bListNode* w = l->firstChild; w; w = w->next)
            for (bListNode* s = w->firstChild; s; s = s->next) {
                sumW += s->right - s->left + 1;
                sumH += s->top - s->bottom + 1;
            }
    if (page.strokeCount > 0) {
        Avg_Stroke_Width = static_cast<int32_t>(sumW / page.strokeCount);
        Avg_Stroke_Height = static_cast<int32_t>(sumH / page.strokeCount);
    }
    CurrCharIndex = 0;
    bAllowDiff = 1;
    if (group == nullptr || group->firstChild == nullptr) return HWR_OK;

    const int H = page.maxY;
    Writer o{out};
    std::unique_ptr<int16_t[]> local(new (std::nothrow) int16_t[kWordResultWords]);
    if (!local) return HWR_ERR_FAILED;
    for (bListNode* l = group->firstChild; l; l = l->next) {
        o.put(l->left);
        o.put(static_cast<int16_t>(H - l->top));
        o.put(l->right);
        o.put(static_cast<int16_t>(H - l->bottom));
        int wordCount = 0;
        for (const bListNode* w = l->firstChild; w; w = w->next)
            ++wordCount;
        o.put(static_cast<int16_t>(wordCount));
        for (bListNode* w = l->firstChild; w; w = w->next) {
            std::fill(local.get(), local.get() + kWordResultWords, int16_t{0});
            CurrChar_StrokeIndexBeg = w->firstChild ? static_cast<int16_t>(w->firstChild->key) : 0;
            std::unique_ptr<point_type[]> ink = word_ink(page, copy.get(), w);
            if (!ink) return HWR_ERR_FAILED;
            RectTop_Word = static_cast<int16_t>(H - w->top);
            RectBottom_Word = static_cast<int16_t>(H - w->bottom);
            o.put(w->left);
            o.put(RectTop_Word);
            o.put(w->right);
            o.put(RectBottom_Word);
            int strokes = 0;
            for (const bListNode* s = w->firstChild; s; s = s->next)
                ++strokes;
            o.put(static_cast<int16_t>(strokes));
            for (const bListNode* s = w->firstChild; s; s = s->next)
                o.put(static_cast<int16_t>(s->key));
            if (QZHWRProcessStrokes_for_Alpha_eng(handle, ink.get(), local.get()) != 0) return HWR_ERR_FAILED;
            if (QZHWRFinalProcess_for_Alpha_eng(handle, local.get()) != 0) return HWR_ERR_FAILED;
            // The word result up to its end mark, within the local buffer; without one the word has no
            // reading.
            int end = 0;
            while (end < kWordResultWords && local[end] != -1)
                ++end;
            if (end == 0 || end == kWordResultWords) {
                o.put(0);
            } else {
                for (int i = 0; i < end; ++i)
                    o.put(local[i]);
            }
            if (o.full) return HWR_ERR_FAILED;
            ++CurrCharIndex;
        }
        if (o.full) return HWR_ERR_FAILED;
        ++out[0];
    }
    return HWR_OK;
}

}  // namespace
}  // namespace eng
}  // namespace hwr

extern "C" uint16_t QZHWRRecogSentence_Eng(HWRData* handle, point_type* points, int16_t mode, int16_t* out) {
    if (handle == nullptr || handle->pPrivate == nullptr || points == nullptr || out == nullptr)
        return HWR_ERR_FAILED;
    return hwr::eng::recognise(handle, points, mode, out);
}
#endif

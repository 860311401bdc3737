// The word drivers: connected writing (Segment) and writing in boxes (SegmentByBox) run the fixed stages
// of word recognition over the handle's word area, which keeps its content between the calls of one
// word.
#include "cursive.h"
#include "sentence_state.h"
#include "word_stages.h"

HWR_NAMESPACE_BEGIN
namespace {

constexpr int kMaxDriverStroke = 78;  // a word has at most 79 strokes
constexpr int kMaxBoxes = kSegColumns;

#if HWR_IS_ENGLISH
// A word read on its own through the word API (outside the sentence mode: alone, or by the sentence
// entry's page services weighing a doubtful word gap, which its Part has read through the word API) has
// its blocks, paths and dictionary words read as the sentence entry reads each word of a sentence: the
// structure recogniser's second opinion and the detail matching in every block and the stroke-count
// surcharges in the path costs, with the mean stroke box of the word's own strokes for the sentence's.
// Read without them, the dictionary step found no word for most real words whose letters it read close
// to right: real words through the word API read 0.11 top-1 against the sentence road's 0.25, where both
// cut the strokes alike, and 0.20 with them. The confusable-letter retry stays the sentence's: on the
// same real words it read one word more of 420 (four data builds) and put three more right words in the
// lists, at 1.5 to 1.75 times the word's time. The cutting before and the case check, resort and list
// output after keep the word API's own settings; there are no writing lines, so no height penalty is
// added.
class AloneWordReading {
  public:
    AloneWordReading(HWRData* handle, int strokes) {
        if (bAllowDiff != 0) return;
        active_ = true;
        savedWidth_ = Avg_Stroke_Width;
        savedHeight_ = Avg_Stroke_Height;
        int64_t width = 0, height = 0;
        int counted = 0;
        for (int k = 0; k < strokes; ++k) {
            int16_t b[4];
            if (GetBoundBoxZorvik(handle, static_cast<int16_t>(k), 1, b) != 1) continue;
            width += b[2] - b[0] + 1;
            height += b[3] - b[1] + 1;
            ++counted;
        }
        if (counted > 0) {
            Avg_Stroke_Width = static_cast<int32_t>(width / counted);
            Avg_Stroke_Height = static_cast<int32_t>(height / counted);
        }
        bAllowDiff = 1;
        bWordAlone = 1;
    }
    ~AloneWordReading() {
        if (!active_) return;
        bAllowDiff = 0;
        bWordAlone = 0;
        Avg_Stroke_Width = savedWidth_;
        Avg_Stroke_Height = savedHeight_;
    }
    AloneWordReading(const AloneWordReading&) = delete;
    AloneWordReading& operator=(const AloneWordReading&) = delete;

  private:
    bool active_ = false;
    int32_t savedWidth_ = 0, savedHeight_ = 0;
};

// What a finished sentence leaves set for the next (its mode, mean stroke box and italic flag) is not a
// sentence: a word read through the word API while no sentence runs is cut, read and written (the list
// form) as before any sentence, and the values are put back as the sentence left them.
class FinishedSentenceSetAside {
  public:
    FinishedSentenceSetAside() {
        if (bSentenceRunning != 0) return;
        active_ = true;
        allowDiff_ = bAllowDiff, italic_ = bItalicLine;
        width_ = Avg_Stroke_Width, height_ = Avg_Stroke_Height;
        bAllowDiff = bItalicLine = 0;
        Avg_Stroke_Width = Avg_Stroke_Height = 0;
    }
    ~FinishedSentenceSetAside() {
        if (!active_) return;
        bAllowDiff = allowDiff_, bItalicLine = italic_;
        Avg_Stroke_Width = width_, Avg_Stroke_Height = height_;
    }
    FinishedSentenceSetAside(const FinishedSentenceSetAside&) = delete;
    FinishedSentenceSetAside& operator=(const FinishedSentenceSetAside&) = delete;

  private:
    bool active_ = false;
    int32_t allowDiff_ = 0, italic_ = 0, width_ = 0, height_ = 0;
};
#endif

}  // namespace

uint16_t SetParam(WordSegParam& param, HWRData* handle, int strokeCount) {
    param = WordSegParam{};
    WordArea* area = word_area(handle);
    param.handle = handle;
    if (area != nullptr) {
        param.blocks = area->blocks;
        param.symbolBlock = &area->blocks[kSymbolBlock];
        param.candidates = area->candidates;
        param.dpMatrix = area->dpMatrix;
        param.bestPaths = area->bestPaths;
        param.multiLetterStrings = area->multiLetterStrings;
        param.blockState = area->blockState;
        param.pointInfo = area->pointInfo;
        param.crossMap = area->crossMap;
        param.recogResult = reinterpret_cast<int16_t*>(area->recogResult);
        param.pathOrder = area->pathOrder;
        param.workString = area->workString;
        param.strokeCuts = area->strokeCuts;
        param.segments = area->segments;
        param.strokeDone = area->strokeDone;
        param.deferStrokes = area->deferStrokes;
    }
    param.strokeCount = static_cast<int16_t>(strokeCount);
    param.dpColumns = kSegColumns;
    param.dpRows = kDPRows;
    param.filterResults = kEnglishBuild ? 0 : 1;
    uint32_t type = 0;
    const uint16_t status = HWR_EXPORT(QZHWRGetType)(handle, &type);
    param.recogType = static_cast<int32_t>(type);
    return status;
}

int16_t Segment(HWRData* handle, int16_t first, int16_t last, int16_t* out) {
    if (last < first || last > kMaxDriverStroke || first < 0) return 0;
    if (GetSegMemPointer(handle) == nullptr || out == nullptr) return 0;
#if HWR_IS_ENGLISH
    const FinishedSentenceSetAside setAside;
#endif
    WordSegParam param;
    SetParam(param, handle, last + 1);
    SegmentCursiveStroke(param, first, last);
#if HWR_IS_ENGLISH
    {
        const AloneWordReading alone(handle, last + 1);
        GetCandidateStr(param, 0, 0);
    }
#else
    GetCandidateStr(param, 0, 0);
#endif
    CheckUpperLower(param);
    ResortResult(param);
    RecogSymbol(param);
#if HWR_IS_ENGLISH
    return DumpResult(param, out, bAllowDiff != 0 ? 1 : 0);
#else
    return DumpResult(param, out);
#endif
}

int16_t SegmentByBox(HWRData* handle, const int16_t* boxes, int16_t firstChanged, int16_t current,
                     int16_t* out) {
    if (current < firstChanged || boxes == nullptr || out == nullptr) return 0;
    if (GetSegMemPointer(handle) == nullptr) return 0;
    int strokes = 0, count = 0;
    for (; count < kMaxBoxes && boxes[count] != -1; ++count) {
        // Each box is one block of one to four strokes, and the block matrix has room for 80 segments.
        if (boxes[count] < 1 || boxes[count] > kBlockRows) return 0;
        strokes += boxes[count];
    }
    if (count == kMaxBoxes) return 0;
    // Every stroke is one segment, and a word has at most 79.
    if (current >= count || strokes > kSegColumns - 1) return 0;
    WordSegParam param;
    SetParam(param, handle, strokes);
    GetCandidateStrByBox(param, boxes, firstChanged);
    CheckUpperLower(param);
    ResortResult(param);
    RecogSymbol(param);
    return DumpResult(param, out);
}

HWR_NAMESPACE_END

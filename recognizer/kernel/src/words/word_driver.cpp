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
    WordSegParam param;
    SetParam(param, handle, last + 1);
    SegmentCursiveStroke(param, first, last);
    GetCandidateStr(param, 0, 0);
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

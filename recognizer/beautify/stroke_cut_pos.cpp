// Cut positions and turning points of the strokes of a line, for the word normalisation: the word
// segmentation's cutting over a view of the segmentation memory, with one record per stroke of the line
// and the lead-in crossing test on the given points of the stroke before. Kept apart from the page
// records: this file sees the word segmentation's records only.
#include <algorithm>
#include <cstddef>

#include "beautify/stroke_cut_view.h"
#include "words/cursive.h"

HWR_NAMESPACE_BEGIN

static_assert(kStrokeCutMax == kMaxCuts, "one bound of cut lists");

namespace {
WordSegParam view_of(const WordInkParam& p) {
    WordSegParam seg{};
    seg.handle = p.handle;
    seg.pointInfo = static_cast<PointInfo*>(p.segments);
    seg.crossMap = static_cast<point_type*>(p.pointScratch);
    seg.recogResult = static_cast<int16_t*>(p.bitmap);
    seg.strokeCuts = static_cast<StrokeCutInfo*>(p.records);
    seg.strokeCount = p.strokeCount;
    return seg;
}
}  // namespace

int SetParam_Pellam(WordInkParam* param, HWRData* handle, int n) {
    if (param == nullptr || handle == nullptr || n < 0) return -1;
    WordArea* area = word_area(handle);
    if (area == nullptr) return -1;
    *param = WordInkParam{};
    param->handle = handle;
    param->segments = area->pointInfo;
    param->pointScratch = area->crossMap;
    param->bitmap = area->recogResult;
    param->records = area->strokeCuts;
    // The records may use the memory from their place to its end: nothing else of the word
    // segmentation is in use while a line is normalised.
    param->recordCapacity =
        static_cast<int32_t>((kSegMemSize - offsetof(WordArea, strokeCuts)) / sizeof(StrokeCutInfo));
    param->strokeCount = static_cast<int16_t>(n);
    param->limits[0] = 80;
    param->limits[1] = 41;
    param->mode = 0x10000;
    if (n + 1 > param->recordCapacity) return -1;
    StrokeCutInfo* records = area->strokeCuts;
    records[n] = StrokeCutInfo{};
    records[n].totalLength = static_cast<int16_t>(n);
    return 0;
}

int16_t GetStrokeCutPos_Pellam(WordInkParam* param, int stroke, const point_type* previous) {
    if (param == nullptr || stroke < 0 || stroke >= param->strokeCount) return 0;
    WordSegParam seg = view_of(*param);
    StrokeCutInfo& info = seg.strokeCuts[stroke];
    info = StrokeCutInfo{};
    return CutStrokeInBuffer(seg, stroke, info, false, previous, false);
}

void GetStrokeCutPoints(const WordInkParam* param, int stroke, StrokeCutPoints* out) {
    *out = StrokeCutPoints{};
    if (param == nullptr || stroke < 0 || stroke >= param->strokeCount) return;
    const StrokeCutInfo& info = static_cast<const StrokeCutInfo*>(param->records)[stroke];
    out->cutCount = static_cast<int16_t>(std::clamp<int>(info.cutCount, 0, kStrokeCutMax));
    out->turnCount = static_cast<int16_t>(std::clamp<int>(info.turnCount, 0, kStrokeCutMax));
    std::copy(info.cutPoint, info.cutPoint + out->cutCount, out->cutPoint);
    std::copy(info.cutKind, info.cutKind + out->cutCount, out->cutKind);
    std::copy(info.turnPoint, info.turnPoint + out->turnCount, out->turnPoint);
    std::copy(info.turnType, info.turnType + out->turnCount, out->turnKind);
}

int QSortCompare_CutPoint(const void* a, const void* b) {
    const int16_t ka = *static_cast<const int16_t*>(a), kb = *static_cast<const int16_t*>(b);
    return ka < kb ? -1 : ka > kb ? 1 : 0;
}

HWR_NAMESPACE_END

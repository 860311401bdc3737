// The document analysis entry: checks and copies the caller's ink, resamples it, sets up the page, runs
// the tables, shapes and text stages the mode asks for, collects the free strokes, and reports progress.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include <hwrkernel/hwr_api.h>

#include "docanalysis/analysis_page.h"

HWR_NAMESPACE_BEGIN

void AdvanceProgress(AnalysisProgress progress, int step) {
    if (progress == nullptr) return;
    wProgress = static_cast<uint16_t>(wProgress + step);
    progress(wProgress);
}

namespace {

// Ink the analysis can take: 1 .. 15,000 strokes, each with at least one point, no negative coordinate
// (the point lists keep negative values for their end marks). A stroke of more points than the page's
// stroke buffer holds is thinned as it is copied (thinStroke); the result's stroke entries, copies of the
// caller's, still hold every point.
bool acceptable(const AnalysisInk* ink) {
    if (ink->strokeCount < 1 || ink->strokeCount > kMaxAnalysisStrokes || ink->strokes == nullptr)
        return false;
    for (int s = 0; s < ink->strokeCount; ++s) {
        const StrokeRef& r = ink->strokes[s];
        if (r.count < 1 || r.points == nullptr) return false;
        for (int i = 0; i < r.count; ++i)
            if (r.points[i].x < 0 || r.points[i].y < 0) return false;
    }
    return true;
}

// The points a stroke keeps in the copied list: all of them up to the page's limit, else the limit.
int32_t thinnedCount(const StrokeRef& r) {
    return std::min<int32_t>(r.count, kMaxStrokePoints);
}

double segmentLength(point_type a, point_type b) {
    return std::hypot(static_cast<double>(b.x - a.x), static_cast<double>(b.y - a.y));
}

// Writes the n points of `in` to `out` (which may be `in`, or lie before it) and answers how many: all of
// them when they fit the page's stroke buffer, else kMaxStrokePoints of them spread evenly along the path,
// the first and the last among them. A long stroke (a signature, a slow underline, a scribble) keeps its
// shape where the resampling and the stages could not take it whole.
int32_t thinStroke(const point_type* in, int32_t n, point_type* out) {
    if (n <= kMaxStrokePoints) {
        if (out != in) std::copy(in, in + n, out);
        return n;
    }
    double total = 0;
    for (int32_t i = 1; i < n; ++i)
        total += segmentLength(in[i - 1], in[i]);
    const double spacing = total / (kMaxStrokePoints - 1);
    const point_type last = in[n - 1];
    point_type previous = in[0];
    out[0] = previous;
    int32_t placed = 1;  // the last point is placed after the loop
    double along = 0;
    for (int32_t i = 1; i < n - 1 && placed < kMaxStrokePoints - 1; ++i) {
        const point_type p = in[i];
        along += segmentLength(previous, p);
        previous = p;
        if (along >= placed * spacing) out[placed++] = p;
    }
    out[placed++] = last;
    return placed;
}

void Get_Ink_Trace(const AnalysisInk* ink, point_type* out) {
    int32_t k = 0;
    for (int s = 0; s < ink->strokeCount; ++s) {
        k += thinStroke(ink->strokes[s].points, ink->strokes[s].count, out + k);
        out[k++] = point_type{-1, -1};
    }
    out[k - 1] = point_type{-1, 0};
}

// The resampling places a point every fortieth of a stroke's diagonal, so a stroke whose path is far longer
// than its box (a scribble) can come out with more points than the stages' stroke buffer holds: such a
// stroke is thinned in place along its path. The list keeps its strokes and end marks.
void boundResampledStrokes(point_type* list) {
    int32_t read = 0, written = 0;
    for (;;) {
        int32_t n = 0;
        while (list[read + n].x != -1)
            ++n;
        const point_type end = list[read + n];
        written += thinStroke(list + read, n, list + written);
        list[written++] = end;
        read += n + 1;
        if (end.y == 0) return;
    }
}

// Owns what one call allocates besides the result.
struct Scratch {
    point_type* copied = nullptr;
    point_type* resampled = nullptr;
    void* strokeBlock = nullptr;
    int16_t* attributes = nullptr;
    AnalysisPage* page = nullptr;
    ~Scratch() {
        std::free(copied);
        std::free(resampled);
        std::free(strokeBlock);
        std::free(attributes);
        if (page != nullptr) bListDestructor(&page->tree);
        delete page;
    }
};

int16_t SetParmBeautyPage(AnalysisPage* page, point_type* points, void** block) {
    int strokes = 0;
    for (int32_t i = 0;; ++i)
        if (points[i].x == -1) {
            ++strokes;
            if (points[i].y == 0 || strokes >= kMaxAnalysisStrokes) break;
        }
    const int32_t nodes = strokes * 2 + 1000;
    if (bListConstructor(new (std::nothrow) bListNode[static_cast<size_t>(nodes)], &page->tree, nodes, 0,
                         100) == 0)
        return 254;
    *block = std::calloc(static_cast<size_t>(strokes), sizeof(StrokeInfo) + sizeof(int32_t));
    if (*block == nullptr) return 254;
    page->strokeInfo = static_cast<StrokeInfo*>(*block);
    page->strokeEnd = reinterpret_cast<int32_t*>(page->strokeInfo + strokes);
    page->points = points;
    page->strokeCount = static_cast<int16_t>(strokes);
    return 0;
}

void SetStrokeInfo(AnalysisPage* page) {
    page->ink[0] = page->ink[1] = INT32_MAX;
    page->ink[2] = page->ink[3] = INT32_MIN;
    int s = 0;
    int32_t* r = page->strokeInfo[0].rect;
    r[0] = r[1] = INT32_MAX, r[2] = r[3] = INT32_MIN;
    for (int32_t i = 0; s < page->strokeCount; ++i) {
        const point_type p = page->points[i];
        if (p.x == -1) {
            page->strokeEnd[s++] = i + 1;
            if (p.y == 0 || s >= page->strokeCount) break;
            r = page->strokeInfo[s].rect;
            r[0] = r[1] = INT32_MAX, r[2] = r[3] = INT32_MIN;
            continue;
        }
        r[0] = std::min<int32_t>(r[0], p.x), r[1] = std::min<int32_t>(r[1], p.y);
        r[2] = std::max<int32_t>(r[2], p.x), r[3] = std::max<int32_t>(r[3], p.y);
        page->ink[0] = std::min(page->ink[0], r[0]), page->ink[1] = std::min(page->ink[1], r[1]);
        page->ink[2] = std::max(page->ink[2], r[2]), page->ink[3] = std::max(page->ink[3], r[3]);
    }
}

int16_t Extract_FreeStrokes(const AnalysisInk* ink, const int16_t* attributes, int strokeCount,
                            AnalysisResult* result) {
    std::vector<int> free;
    for (int s = 0; s < strokeCount; ++s)
        if (attributes[s] == kAttrNone || attributes[s] == kAttrFree) free.push_back(s);
    result->freeCount = 0;
    result->freeStrokes = nullptr;
    if (free.empty()) return 0;
    result->freeStrokes = CopyStrokeRefs(ink, free.data(), static_cast<int>(free.size()));
    if (result->freeStrokes == nullptr) return 254;
    result->freeCount = static_cast<int16_t>(free.size());
    return 0;
}

uint16_t analyse(HWRData* handle, const AnalysisInk* ink, uint32_t mode, AnalysisResult* result,
                 AnalysisProgress progress) {
    wProgress = 0;
    const bool text = (mode & HWR_ANALYSIS_TEXT) != 0, tables = (mode & HWR_ANALYSIS_TABLES) != 0;
    const bool shapes = (mode & HWR_ANALYSIS_SHAPES) != 0;
    const int stages = int(text) + int(tables) + int(shapes);
    const int imposed = shapes ? static_cast<int>(mode & HWR_ANALYSIS_KIND_MASK) : 0;
    if (ink == nullptr || result == nullptr || !acceptable(ink)) return HWR_ANALYSIS_FAILED;

    Scratch scratch;
    int32_t N = ink->strokeCount;
    for (int s = 0; s < ink->strokeCount; ++s)
        N += thinnedCount(ink->strokes[s]);
    scratch.copied = static_cast<point_type*>(std::calloc(static_cast<size_t>(N), sizeof(point_type)));
    if (scratch.copied == nullptr) return HWR_ANALYSIS_FAILED;
    Get_Ink_Trace(ink, scratch.copied);
    HWR_EXPORT(QZHWRRemoveFlyPoint)(scratch.copied);
    const int32_t needed = ReSampledSize(scratch.copied);
    if (needed < 0) return HWR_ANALYSIS_FAILED;
    const int32_t capacity = std::max<int32_t>(10 * N, needed + 1);
    scratch.resampled =
        static_cast<point_type*>(std::calloc(static_cast<size_t>(capacity), sizeof(point_type)));
    if (scratch.resampled == nullptr || ReSample_Ink(scratch.copied, scratch.resampled, capacity) < 0)
        return HWR_ANALYSIS_FAILED;
    boundResampledStrokes(scratch.resampled);

    scratch.page = new (std::nothrow) AnalysisPage{};
    if (scratch.page == nullptr) return HWR_ANALYSIS_FAILED;
    AnalysisPage* page = scratch.page;
    if (SetParmBeautyPage(page, scratch.resampled, &scratch.strokeBlock) != 0) return HWR_ANALYSIS_FAILED;
    SetStrokeInfo(page);
    scratch.attributes =
        static_cast<int16_t*>(std::calloc(static_cast<size_t>(page->strokeCount), sizeof(int16_t)));
    if (scratch.attributes == nullptr) return HWR_ANALYSIS_FAILED;
    int16_t* attributes = scratch.attributes;

    if (progress != nullptr) {
        wProgress = static_cast<uint16_t>(wProgress + 9);
        wProgress_Remaing = static_cast<uint16_t>(stages > 0 ? (99 - wProgress) / stages : 0);
        progress(wProgress);
    }
    // A stage that fails ends the analysis with 253, and what the stages stored until then (tables, shapes,
    // the text lines already made) stays in the result for the caller to use and release: a page whose
    // shapes cannot all be made keeps its tables, one whose text cannot be segmented its shapes.
    if (tables && Process_Table_Object(page, attributes, ink, result, text, shapes, progress) != 0)
        return HWR_ANALYSIS_FAILED;
    const bool big = SetStrokeAvgInfo(page, attributes);
    if (shapes && Process_Shape_Object(page, imposed, text, attributes, ink, result, scratch.resampled, big,
                                       progress) != 0)
        return HWR_ANALYSIS_FAILED;
    if (text && Process_Section_Object(handle, page, tables, shapes, ink, scratch.copied, scratch.resampled,
                                       attributes, result, capacity, progress) != 0)
        return HWR_ANALYSIS_FAILED;
    if (Extract_FreeStrokes(ink, attributes, page->strokeCount, result) != 0) return HWR_ANALYSIS_FAILED;
    if (progress != nullptr) {
        if (wProgress < 99) wProgress = 99;
        progress(wProgress);
    }
    return 0;
}

}  // namespace

HWR_NAMESPACE_END

extern "C" uint16_t HWR_EXPORT(QZHWRDocAnalysis)(HWRData* handle, const AnalysisInk* ink, uint32_t mode,
                                                 AnalysisResult* result, AnalysisProgress progress) {
    try {
        return hwr::HWR_BUILD_NS::analyse(handle, ink, mode, result, progress);
    } catch (const std::bad_alloc&) {  // the stages' work lists
        HWR_EXPORT(QZHWRFreeAnalysisResult)(result);
        return HWR_ANALYSIS_FAILED;
    }
}

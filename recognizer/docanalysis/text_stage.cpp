// The text stage: the strokes no earlier stage claimed are cut into lines by the page segmentation; with
// tables or shapes analysed before, the lines correct those stages (shapes that are handwriting, free
// groups that lie in lines, oversized strokes) before the lines become the result's text lines.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <hwrkernel/hwr_api.h>

#include "docanalysis/analysis_page.h"

HWR_NAMESPACE_BEGIN

int32_t Make_Text_Stroke_RawData(const point_type* copied, point_type* out, const int16_t* attributes,
                                 int strokeCount) {
    int32_t written = 0, texts = 0;
    const point_type* p = copied;
    for (int s = 0; s < strokeCount; ++s) {
        int n = 0;
        while (p[n].x != -1)
            ++n;
        if (attributes[s] == kAttrNone) {
            std::memcpy(out + written, p, static_cast<size_t>(n) * sizeof(point_type));
            written += n;
            out[written++] = point_type{-1, -1};
            ++texts;
        }
        p += n + 1;
    }
    if (written > 0) out[written - 1] = point_type{-1, 0};
    return texts;
}

void Get_Text_Stroke_Index(const int16_t* attributes, int strokeCount, int16_t* map) {
    int k = 0;
    for (int s = 0; s < strokeCount; ++s)
        if (attributes[s] == kAttrNone) map[k++] = static_cast<int16_t>(s);
}

bool FillSection(const AnalysisInk* ink, const TextLine& line, const int16_t* map, SectionRecord& block) {
    std::vector<int> strokes;
    for (int i = 0; i < line.count; ++i)
        strokes.push_back(map[line.strokes[i]]);
    block.rect = AnalysisRect{line.rect[0], line.rect[1], line.rect[2], line.rect[3]};
    block.strokes = CopyStrokeRefs(ink, strokes.data(), line.count);
    if (line.count > 0 && block.strokes == nullptr) return false;
    block.strokeCount = line.count;
    return true;
}

int16_t Make_Stroke_Sections(const AnalysisInk* ink, const int16_t* lines, int32_t length,
                             AnalysisResult* result, const int16_t* map, int textCount, int16_t* attributes) {
    int count = 0;
    ForEachTextLine(lines, length, textCount, [&](const TextLine&) { ++count; });
    result->lines = static_cast<SectionRecord*>(
        std::calloc(static_cast<size_t>(std::max(count, 1)), sizeof(SectionRecord)));
    if (result->lines == nullptr) return 254;
    result->lineCount = 0;
    bool failed = false;
    ForEachTextLine(lines, length, textCount, [&](const TextLine& line) {
        if (failed) return;
        SectionRecord& rec = result->lines[result->lineCount];
        if (!FillSection(ink, line, map, rec)) {
            failed = true;
            return;
        }
        rec.orientation = line.orientation;
        rec.lineFlag = 1;
        for (int i = 0; i < line.count; ++i)
            attributes[map[line.strokes[i]]] = kAttrText;
        ++result->lineCount;
    });
    return failed ? 254 : 0;
}

void Get_Free_Strokes(AnalysisPage* page, int16_t* attributes) {
    const int a = page->typicalWidth, b = page->typicalHeight;
    bListNode* top = page->tree.firstGroup;
    for (bListNode* g = top ? top->firstChild : nullptr; g; g = g->next) {
        const int code = GroupCode(g);
        if (code == 4 || code == 5 || code == 6) continue;
        int n = 0, large = 0;
        for (bListNode* s = g->firstChild; s; s = s->next) {
            const int32_t* r = page->strokeInfo[StrokeOf(s)].rect;
            ++n;
            large += (r[2] - r[0] + 1 > 3 * a || r[3] - r[1] + 1 > 3 * b);
        }
        if (n == 0 || n > 7 || large < 0.66 * n) continue;
        SetGroupCode(g, 8);
        for (bListNode* s = g->firstChild; s; s = s->next)
            if (attributes[StrokeOf(s)] == kAttrNone) attributes[StrokeOf(s)] = kAttrFree;
    }
}

bool PostProcess_FreeStrokes(const AnalysisPage* page, const int16_t* lines, int32_t length,
                             const int16_t* map, int textCount, int16_t* attributes) {
    const int32_t W = page->ink[2] - page->ink[0] + 1, H = page->ink[3] - page->ink[1] + 1;
    const double e = W >= 12510 ? W / 10 : 1250, f = H >= 12510 ? H / 10 : 1250;
    bool freed = false;
    ForEachTextLine(lines, length, textCount, [&](const TextLine& line) {
        const int32_t w = line.rect[2] - line.rect[0] + 1, h = line.rect[3] - line.rect[1] + 1;
        const bool wide = (line.count < 15 && w > e && h > f) || (w > 1.5 * e && h > 1.5 * f);
        for (int i = 0; i < line.count; ++i) {
            const int s = map[line.strokes[i]];
            const int32_t* r = page->strokeInfo[s].rect;
            if (wide || (r[2] - r[0] + 1 >= 600 && r[3] - r[1] + 1 >= 600)) {
                if (attributes[s] != kAttrFree) freed = true;
                attributes[s] = kAttrFree;
            }
        }
    });
    return freed;
}

void DeleteShapeByIndex(AnalysisResult* result, int index) {
    if (index < 0 || index >= result->shapeCount) return;
    FreeShape(&result->shapes[index]);
    for (int i = index; i + 1 < result->shapeCount; ++i)
        result->shapes[i] = result->shapes[i + 1];
    result->shapes[result->shapeCount - 1] = ShapeRecord{};
    if (--result->shapeCount == 0) {
        std::free(result->shapes);
        result->shapes = nullptr;
    }
}

bool Filter_ErrorShapeandFreeStroke(AnalysisPage* page, AnalysisResult* result, const int16_t* lines,
                                    int32_t length, int16_t* attributes) {
    const int lineCount = length > 0 ? lines[0] : 0;
    if (page->strokeCount <= 299 && lineCount <= 4) return false;
    const int a = page->typicalWidth, b = page->typicalHeight;
    const int32_t m0 = std::min(page->ink[2] - page->ink[0] + 1, page->ink[3] - page->ink[1] + 1) / 14;
    const int32_t X = std::max(3 * a, m0), Y = std::max(3 * b, m0);
    std::vector<AnalysisRect> grown;
    ForEachTextLine(lines, length, INT16_MAX, [&](const TextLine& line) {
        grown.push_back(AnalysisRect{
            std::max(line.rect[0] - X / 2, page->ink[0]), std::max(line.rect[1] - Y / 2, page->ink[1]),
            std::min(line.rect[2] + X / 2, page->ink[2]), std::min(line.rect[3] + Y / 2, page->ink[3])});
    });
    auto inLine = [&](int stroke) {
        const int32_t start = stroke == 0 ? 0 : page->strokeEnd[stroke - 1];
        for (int32_t i = start; i < page->strokeEnd[stroke] - 1; ++i) {
            const point_type p = page->points[i];
            for (const AnalysisRect& r : grown)
                if (p.x > r.left && p.x < r.right && p.y > r.top && p.y < r.bottom) return true;
        }
        return false;
    };
    bool changed = false;
    bListNode* top = page->tree.firstGroup;
    for (bListNode* g = top ? top->firstChild : nullptr; g; g = g->next) {
        const int code = GroupCode(g);
        if (code == 4 || code == 5 || code == 6) {
            bool small = (g->key & 0xF0u) != 0;
            for (bListNode* s = g->firstChild; s && small; s = s->next) {
                const int32_t* r = page->strokeInfo[StrokeOf(s)].rect;
                small = !(r[2] - r[0] > X || r[3] - r[1] > Y);
            }
            int index = -1;
            for (int i = 0; i < result->shapeCount && index < 0; ++i)
                if (result->shapes[i].rect.left == g->left && result->shapes[i].rect.top == g->top) index = i;
            if (index < 0) continue;
            bool touches = false;
            for (bListNode* s = g->firstChild; s && !touches; s = s->next)
                touches = inLine(StrokeOf(s));
            const ShapeRecord& shape = result->shapes[index];
            bool remove;
            if (shape.kind == ShapeKindPolygon)
                remove = shape.vertexCount > 9 && (small || touches);
            else if (shape.kind == ShapeKindPolyline)
                remove = small || touches;
            else
                remove = small && touches;
            if (!remove) continue;
            DeleteShapeByIndex(result, index);
            SetGroupCode(g, 0);
            for (bListNode* s = g->firstChild; s; s = s->next)
                attributes[StrokeOf(s)] = kAttrNone;
            changed = true;
        } else if (code == 8) {
            bool touches = false;
            for (bListNode* s = g->firstChild; s && !touches; s = s->next)
                touches = inLine(StrokeOf(s));
            if (!touches) continue;
            for (bListNode* s = g->firstChild; s; s = s->next)
                attributes[StrokeOf(s)] = kAttrNone;
            changed = true;
        }
    }
    return changed;
}

namespace {

// The text point list, its index map and the line list of one segmentation.
struct Segmentation {
    std::vector<int16_t> map;
    std::vector<int16_t> lines;
    int textCount = 0;
};

// 0 with lines, 1 when there is no text stroke, 254 on failure.
int segment(HWRData* handle, AnalysisPage* page, const point_type* copied, point_type* scratch,
            int32_t scratchCapacity, const int16_t* attributes, Segmentation* out) {
    std::memset(scratch, 0, static_cast<size_t>(scratchCapacity) * sizeof(point_type));
    out->textCount = Make_Text_Stroke_RawData(copied, scratch, attributes, page->strokeCount);
    if (out->textCount == 0) return 1;
    out->map.assign(static_cast<size_t>(out->textCount), 0);
    Get_Text_Stroke_Index(attributes, page->strokeCount, out->map.data());
    // Every line takes six words and one per stroke, so this holds all lines of any segmentation.
    const size_t length = std::max<size_t>(1 + 7 * static_cast<size_t>(out->textCount),
                                           static_cast<size_t>(out->textCount) + 2561);
    out->lines.assign(length, 0);
    const uint16_t status = HWR_EXPORT(QZHWRProcessPageBR)(
        handle, 1, scratch, nullptr, nullptr, out->lines.data(), static_cast<int32_t>(length), 3);
    return status == 0 ? 0 : 254;
}

}  // namespace

int16_t Process_Section_Object(HWRData* handle, AnalysisPage* page, bool tables, bool shapes,
                               const AnalysisInk* ink, const point_type* copied, point_type* scratch,
                               int16_t* attributes, AnalysisResult* result, int32_t scratchCapacity,
                               AnalysisProgress progress) {
    if (shapes) Get_Free_Strokes(page, attributes);
    Segmentation seg;
    int status = segment(handle, page, copied, scratch, scratchCapacity, attributes, &seg);
    if (status != 0) return status == 1 ? 0 : 254;
    const int share = wProgress_Remaing;
    auto length = [&] { return static_cast<int32_t>(seg.lines.size()); };
    if (tables || shapes) {
        AdvanceProgress(progress, share / 3);
        if (Filter_ErrorShapeandFreeStroke(page, result, seg.lines.data(), length(), attributes)) {
            status = segment(handle, page, copied, scratch, scratchCapacity, attributes, &seg);
            if (status != 0) return status == 1 ? 0 : 254;
        }
        if (PostProcess_FreeStrokes(page, seg.lines.data(), length(), seg.map.data(), seg.textCount,
                                    attributes)) {
            status = segment(handle, page, copied, scratch, scratchCapacity, attributes, &seg);
            if (status != 0) return status == 1 ? 0 : 254;
        }
        AdvanceProgress(progress, share / 3);
        if (Make_Stroke_Sections(ink, seg.lines.data(), length(), result, seg.map.data(), seg.textCount,
                                 attributes) != 0)
            return 254;
        AdvanceProgress(progress, share / 3);
    } else {
        AdvanceProgress(progress, share / 2);
        if (Make_Stroke_Sections(ink, seg.lines.data(), length(), result, seg.map.data(), seg.textCount,
                                 attributes) != 0)
            return 254;
        AdvanceProgress(progress, share / 2);
    }
    return 0;
}

HWR_NAMESPACE_END

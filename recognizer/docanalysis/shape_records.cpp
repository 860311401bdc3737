// The shape records of a page: corners of every shape stroke, one classified record per shape group with
// the vertices its kind calls for, its strokes, and the text written inside a closed shape.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "docanalysis/analysis_page.h"

// Turns the groups that the grouping stage left with a shape code into records in the result.
// FindCornerPoints drives the work: it first collects the corners of the strokes marked
// kAttrShape, then walks the groups in tree order, has them classified, fills their vertices and
// copies their strokes. A closed kind may then claim strokes lying inside it, which changes both
// the shared attributes array and the page tree. A failure ends the run with 254 and leaves the
// records made so far attached to the result.
HWR_NAMESPACE_BEGIN

namespace {

// GetGroupEntropy gives these codes to the groups it accepts: 6 for a former 2, 5 for a former 1
// and 4 for the rest.
bool isShapeGroup(const bListNode* g) {
    const int code = GroupCode(g);
    return code == 4 || code == 5 || code == 6;
}

bool isOpenKind(int kind) {
    return kind == ShapeKindPolyline || kind == ShapeKindArrowToStart || kind == ShapeKindArrowToEnd ||
           kind == ShapeKindDoubleArrow;
}

point_type* vertexList(std::initializer_list<point_type> points) {
    point_type* v = static_cast<point_type*>(std::calloc(points.size(), sizeof(point_type)));
    if (v != nullptr) std::copy(points.begin(), points.end(), v);
    return v;
}

template <typename T>
point_type* vertexListOf(const T* corners, int n) {
    // An empty list gives null, which fillVertices does not take for a failure because the count
    // is then 0 too.
    if (n <= 0) return nullptr;
    point_type* v = static_cast<point_type*>(std::calloc(static_cast<size_t>(n), sizeof(point_type)));
    if (v != nullptr)
        for (int i = 0; i < n; ++i)
            v[i] = point_type{corners[i].x, corners[i].y};
    return v;
}

// Strokes written inside a closed shape become its text block.
int16_t collectText(AnalysisPage* page, bListNode* group, ShapeRecord* shape, int16_t* attributes,
                    const AnalysisInk* ink) {
    const int32_t gw = group->right - group->left, gh = group->bottom - group->top;
    std::vector<int> taken;
    for (int s = 0; s < page->strokeCount; ++s) {
        const int16_t a = attributes[s];
        // Strokes already claimed are passed over, so a stroke inside two overlapping shapes goes
        // to the group that comes first in the tree.
        if (a == kAttrTableFrame || a == kAttrInCell || a == kAttrShape || a == kAttrInShape) continue;
        const int32_t* r = page->strokeInfo[s].rect;
        // The centre of the box decides, borders included: a stroke from x 90 to 130 has its
        // centre at 110 and still belongs to a shape that starts at 100.
        const int32_t cx = (r[0] + r[2]) / 2, cy = (r[1] + r[3]) / 2;
        if (cx < shape->rect.left || cx > shape->rect.right || cy < shape->rect.top ||
            cy > shape->rect.bottom)
            continue;
        if (!(r[2] - r[0] < gw && r[3] - r[1] < gh)) continue;
        attributes[s] = kAttrInShape;
        if (AddStrokeNode(page, group, s) == nullptr) return 254;
        taken.push_back(s);
    }
    if (taken.empty()) return 0;
    SectionRecord* text = static_cast<SectionRecord*>(std::calloc(1, sizeof(SectionRecord)));
    if (text == nullptr) return 254;
    // The block is hooked into the record before its strokes are copied, so it stays reachable
    // from the result if the copy fails.
    shape->texts = text;
    shape->textCount = 1;
    text->strokes = CopyStrokeRefs(ink, taken.data(), static_cast<int>(taken.size()));
    if (text->strokes == nullptr) return 254;
    text->strokeCount = static_cast<int16_t>(taken.size());
    // The rectangle starts inside out, so the first stroke sets all four sides.
    text->rect = AnalysisRect{32767, 32767, -32768, -32768};
    for (int s : taken) {
        const int32_t* r = page->strokeInfo[s].rect;
        text->rect.left = std::min(text->rect.left, r[0]), text->rect.top = std::min(text->rect.top, r[1]);
        text->rect.right = std::max(text->rect.right, r[2]),
        text->rect.bottom = std::max(text->rect.bottom, r[3]);
    }
    return 0;
}

// With againstImposed set, the caller wanted another kind than the one found, so the corners may
// not suit it and most kinds get vertices made from the group's box instead. A box from 100 to 300
// across gives an imposed arrow a vertical line at x = 200.
int16_t fillVertices(AnalysisPage* page, ShapeRecord* shape, bListNode* group, int kind, bool againstImposed,
                     const GroupCorner* listA, int nA, int itemCount, Corner* items) {
    const int16_t l = group->left, t = group->top, r = group->right, b = group->bottom;
    const int16_t cx = static_cast<int16_t>((l + r) / 2);
    switch (kind) {
        case ShapeKindEllipse:
            return Confirm_Circle_or_Ellipse(page, listA, shape, group, nA, againstImposed);
        case ShapeKindArrowToStart:
        case ShapeKindArrowToEnd:
        case ShapeKindDoubleArrow:
            if (againstImposed) {
                shape->vertices = vertexList({{cx, t}, {cx, b}});
                shape->vertexCount = 2;
            } else {
                if (itemCount > 2)
                    std::qsort(items, static_cast<size_t>(itemCount), sizeof(Corner), QSortCompare_Corner);
                shape->vertices = vertexListOf(items, itemCount);
                shape->vertexCount = static_cast<int16_t>(itemCount);
            }
            break;
        case ShapeKindSquare:
        case ShapeKindRectangle:
        case ShapeKindDiamond:
        case ShapeKindParallelogram:
            // Two opposite corners of the box stand for all four-sided kinds, so a diamond or
            // parallelogram keeps no corners of its own here.
            shape->vertices = vertexList({{l, t}, {r, b}});
            shape->vertexCount = 2;
            break;
        case ShapeKindTriangle:
            if (againstImposed) {
                shape->vertices = vertexList({{cx, t}, {l, b}, {r, b}});
                shape->vertexCount = 3;
                break;
            }
            [[fallthrough]];
        case ShapeKindPolygon:
            // A triangle that was really classified falls through here and takes its own corners
            // below. An imposed polygon does the same once it has at least three corners, and
            // becomes the plain box otherwise.
            if (kind == ShapeKindPolygon && againstImposed && nA <= 2) {
                shape->vertices = vertexList({{l, t}, {l, b}, {r, b}, {r, t}});
                shape->vertexCount = 4;
                break;
            }
            [[fallthrough]];
        default:
            shape->vertices = vertexListOf(listA, nA);
            shape->vertexCount = static_cast<int16_t>(nA);
            break;
    }
    // A null list is an error only when vertices were expected.
    return shape->vertexCount > 0 && shape->vertices == nullptr ? 254 : 0;
}

}  // namespace

int16_t FindCornerPoints(AnalysisPage* page, bool text, int imposed, const point_type* points,
                         int16_t* attributes, AnalysisResult* result, const AnalysisInk* ink) {
    bListNode* top = page->tree.firstGroup;
    int shapeStrokes = 0, shapeGroups = 0;
    for (bListNode* g = top ? top->firstChild : nullptr; g; g = g->next)
        if (isShapeGroup(g)) shapeStrokes += ChildCount(g), ++shapeGroups;
    // This also covers a missing top group, so top can be used without a check further down.
    if (shapeGroups == 0) return 0;

    // Corners of every shape stroke, stroke by stroke.
    std::vector<GroupCorner> pageCorners;
    pageCorners.reserve(static_cast<size_t>(shapeStrokes) * kMaxCorners);
    for (int s = 0; s < page->strokeCount; ++s) {
        const int32_t start = s == 0 ? 0 : page->strokeEnd[s - 1];
        // strokeEnd holds running totals: with ends 10 and 25, stroke 1 starts at 10 and has 15
        // entries, 14 points and the end mark. Strokes with fewer than two points give no corners.
        const int32_t n = page->strokeEnd[s] - start;  // points and end mark
        if (attributes[s] != kAttrShape || n - 1 < 2) continue;
        std::vector<point_type> copy(points + start, points + start + n);
        Corner corners[kMaxCorners];
        const int count = GetCorners(page, s, copy.data(), corners, n, imposed == ShapeKindPolyline);
        if (count < 0) return 254;
        for (int k = 0; k < count; ++k)
            pageCorners.push_back(
                GroupCorner{static_cast<int16_t>(s), corners[k].index, corners[k].x, corners[k].y});
    }

    result->shapes =
        static_cast<ShapeRecord*>(std::calloc(static_cast<size_t>(shapeGroups), sizeof(ShapeRecord)));
    if (result->shapes == nullptr) return 254;
    result->shapeCount = 0;
    std::vector<Corner> items(kMaxCorners);
    for (bListNode* g = top->firstChild; g; g = g->next) {
        if (!isShapeGroup(g)) continue;
        SortCharacter_By_StrokeIndex(g);
        // The count grows as a record is begun, so after a failure it includes the unfinished one,
        // whose unset fields are still zero.
        ShapeRecord* shape = &result->shapes[result->shapeCount++];
        shape->rect = AnalysisRect{g->left, g->top, g->right, g->bottom};
        const int gw = g->right - g->left, gh = g->bottom - g->top;
        std::vector<int> strokes;
        int big = 0;
        for (bListNode* s = g->firstChild; s; s = s->next) {
            const int32_t* r = page->strokeInfo[StrokeOf(s)].rect;
            strokes.push_back(StrokeOf(s));
            // A stroke is big when it spans at least a quarter of the group in either direction,
            // for instance 50 of 200.
            if ((r[3] - r[1]) * 4 >= gh || (r[2] - r[0]) * 4 >= gw) ++big;
        }
        std::vector<GroupCorner> listB, listA;
        for (int stroke : strokes)
            for (const GroupCorner& c : pageCorners)
                if (c.stroke == stroke) listB.push_back(c);
        // listB keeps all corners, while listA loses those that Remove_Stk_End_Corners marks with
        // a negative stroke. For a single stroke or an imposed polyline nothing is marked and the
        // two lists are equal.
        std::vector<GroupCorner> marked = listB;
        if (strokes.size() > 1 && imposed != ShapeKindPolyline)
            Remove_Stk_End_Corners(marked.data(), static_cast<int>(marked.size()), g,
                                   static_cast<int>(strokes.size()));
        for (const GroupCorner& c : marked)
            if (c.stroke >= 0) listA.push_back(c);
        const int nA = static_cast<int>(listA.size()), nB = static_cast<int>(listB.size());
        if (nA > 2 && big > 1) {
            Sort_PolyGon_Vertices(page, g, listA.data(), nA);
            Sort_PolyGon_Vertices(page, g, listB.data(), nB);
        }
        int itemCount = 0;
        const int classified =
            DecideShapeType(page, imposed, listA.data(), listB.data(), g, static_cast<int>(strokes.size()),
                            nA, nB, big, &itemCount, items.data());
        if (classified < 0) return 254;
        // An imposed kind wins over the classified one, but the disagreement is remembered because
        // it changes where the vertices come from.
        const bool againstImposed = imposed != 0 && classified != imposed;
        const int kind = againstImposed ? imposed : classified;
        shape->kind = kind;
        g->key |= static_cast<uint32_t>(kind);
        if (fillVertices(page, shape, g, kind, againstImposed, listA.data(), nA, itemCount, items.data()) !=
            0)
            return 254;
        // The list was gathered before collectText adds nodes to the group, so the record's
        // strokes hold the outline without the text.
        shape->strokes = CopyStrokeRefs(ink, strokes.data(), static_cast<int>(strokes.size()));
        if (shape->strokes == nullptr) return 254;
        shape->strokeCount = static_cast<int16_t>(strokes.size());
        if (!isOpenKind(kind) && text && collectText(page, g, shape, attributes, ink) != 0) return 254;
    }
    return 0;
}

HWR_NAMESPACE_END

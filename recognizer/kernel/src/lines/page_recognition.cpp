// Page recognition: a page's ink is cut into groups and lines, every line is recognised (or read word by
// word when the page is not Chinese or Japanese text), optionally kept to a region and written as
// beautified ink, and the result goes into one of the page result layouts; with the kernel API entries.
#include <algorithm>

#include "segment.h"

// Takes a full point list through one pass: build the page record and its tree, cut it into lines,
// drop lines outside the region, recognise, drop characters outside it, then write beautified ink
// and the result. The steps share the page record, whose node tree they edit in place, and each
// needs the one before to have succeeded. Recognition first breaks the lines back into one
// character per stroke. The on-line entry skips the line cutting and reads everything as one line.
// The exported functions check their arguments and turn the outcome into a status code.
HWR_NAMESPACE_BEGIN
namespace {

struct Region {
    TreeRect plain;
    TreeRect turned;
};

// Turns a region in ink coordinates, y growing downwards, into tree coordinates, y growing upwards
// from the lowest ink: with maxY 1000, top 200 and bottom 300 become 800 and 700, and an edge
// below the ink becomes 0. It needs maxX and maxY, so InitGroup has to run first. The turned form
// is the one compared with vertical groups.
Region tree_region(const PageParam& page, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Region r;
    r.plain = TreeRect{static_cast<int16_t>(left), static_cast<int16_t>(std::max(0, page.maxY - top)),
                       static_cast<int16_t>(right), static_cast<int16_t>(std::max(0, page.maxY - bottom))};
    r.turned = r.plain;
    deRotationRECT(&r.turned, 3, page.maxX, page.maxY);
    return r;
}

// One less than the number of shared columns, as edges are inclusive: 0 still shares one column, a
// negative value none.
int x_overlap(TreeRect R, const bListNode* n) {
    return std::min<int>(R.right, n->right) - std::max<int>(R.left, n->left);
}
int y_overlap(TreeRect R, const bListNode* n) {
    return std::min<int>(R.top, n->top) - std::max<int>(R.bottom, n->bottom);
}

// Lines less than about half inside the region go back. Returns the lines given back.
int filter_lines(bList* tree, bListNode* group, TreeRect R) {
    int dropped = 0;
    for (bListNode* l = group->firstChild; l;) {
        bListNode* next = l->next;
        const int o = y_overlap(R, l);
        // Across, touching is enough; in height at least half the rows must be shared. A line of
        // 40 rows stays with o = 19 (2000 < 2000 fails) and goes with o = 18 (1900 < 2000).
        if (x_overlap(R, l) < 0 || 100 * o + 100 < 50 * (l->top - l->bottom) + 50) {
            ReturnLine(tree, l);
            ++dropped;
        }
        l = next;
    }
    return dropped;
}

// Characters not wholly inside the region go back, and the lines left empty.
void filter_characters(bList* tree, bListNode* group, TreeRect R) {
    for (bListNode* l = group->firstChild; l;) {
        bListNode* nextLine = l->next;
        for (bListNode* c = l->firstChild; c;) {
            bListNode* next = c->next;
            // The overlap cannot exceed the character, so its area falls short as soon as some
            // part sticks out. The products are 64-bit because two spans of 16-bit coordinates can
            // multiply past int.
            const int A = x_overlap(R, c), B = y_overlap(R, c);
            if (A < 0 || B < 0 ||
                static_cast<int64_t>(A + 1) * (B + 1) <
                    static_cast<int64_t>(c->right - c->left + 1) * (c->top - c->bottom + 1))
                ReturnCharacter(tree, c);
            c = next;
        }
        if (!l->firstChild) ReturnLine(tree, l);
        l = nextLine;
    }
}

void drop_empty_groups(bList* tree) {
    for (bListNode* g = tree->firstGroup; g;) {
        bListNode* next = g->next;
        if (!g->firstChild) ReturnGroup(tree, g);
        g = next;
    }
}

// Undoes the grouping into characters: a line of {s0, s1}, {s2} becomes {s0}, {s1}, {s2} in the
// same order, placed in front of the old line, which is then returned. On false the tree is left
// half rebuilt, so the caller has to give the page up.
bool rebuild_single_strokes(bList* tree, bListNode* group) {
    for (bListNode* l = group->firstChild; l;) {
        bListNode* fresh = RequestLine(tree, group, l->prev, l, l->rect());
        if (!fresh) return false;
        bListNode* last = nullptr;
        // The old line and its characters are returned once emptied, so the characters are re-bounded
        // only if the pool runs out part way.
        for (bListNode* c = l->firstChild; c; c = c->next)
            for (bool taken = false; bListNode* s = c->firstChild; taken = true) {
                bListNode* nc = RequestCharacter(tree, fresh, last, nullptr, s->rect());
                if (!nc) {
                    if (taken) AdjustCharacterData(tree, c);
                    return false;
                }
                // Takes the head stroke off c; the inner loop depends on this to reach the next
                // stroke and to end.
                TakeStroke(tree, c, s, nc);
                last = nc;
            }
        bListNode* next = l->next;
        ReturnLine(tree, l);
        l = next;
    }
    return true;
}

// region, beautified and buffer may each be null, which leaves that step out. A region that ends
// up without text counts as a failure here. The record is freed on success and failure alike.
int segment_page(HWRData* handle, uint32_t mode, point_type* points, const int32_t* region,
                 point_type* beautified, int16_t* buffer, int capacity, int resultType) {
    PageParam page;
    int ok = SetParamPage(&page, handle, mode, points, resultType) == 1 && InitGroup(&page) == 1 &&
             GetLine(&page) == 1 && page.tree.firstGroup != nullptr;
    Region R{};
    if (ok && region) {
        R = tree_region(page, region[0], region[1], region[2], region[3]);
        // Lines go before recognition, so no work is spent on them; characters have to wait until
        // recognition has formed them.
        for (bListNode* g = page.tree.firstGroup; g; g = g->next)
            page.lineCount = static_cast<int16_t>(
                page.lineCount - filter_lines(&page.tree, g, hwr::is_vertical_group(g) ? R.turned : R.plain));
        drop_empty_groups(&page.tree);
        ok = page.tree.firstGroup != nullptr;
    }
    // With resultType 3 the lines are dumped as cut, without being recognised.
    if (ok && resultType != 3) ok = RecogLinePage(&page) == 1;
    if (ok && region) {
        for (bListNode* g = page.tree.firstGroup; g; g = g->next)
            filter_characters(&page.tree, g, hwr::is_vertical_group(g) ? R.turned : R.plain);
        drop_empty_groups(&page.tree);
        ok = page.tree.firstGroup != nullptr;
    }
    if (ok && beautified) {
        // The input first, so that strokes in no line keep their ink in the output.
        for (int i = 0; i < page.pointSlots; ++i) {
            beautified[i] = points[i];
            if (is_list_end(points[i])) break;
        }
        // Goes by the mode alone, whereas RecogLinePage also chooses the word path by recognition
        // type.
        const bool words = page_kind(mode) >= 5;
        for (bListNode* g = page.tree.firstGroup; g && ok; g = g->next)
            for (bListNode* l = g->firstChild; l && ok; l = l->next)
                ok = (words ? BeautifyLineInkWord(&page, l, beautified)
                            : BeautifyLineInkChar(&page, l, beautified)) >= 0;
    }
    if (ok && buffer) DumpResultPage(&page, buffer, capacity);
    FreeMemPage(&page);
    return ok ? 1 : -1;
}

// The first failing test decides the code, so a null handle is reported even when the list is null
// too.
uint16_t page_status(HWRData* handle, const point_type* points, const int16_t* buffer) {
    if (handle == nullptr) return HWR_ERR_NO_HANDLE;
    if (points == nullptr) return HWR_ERR_NO_INPUT;
    if (buffer == nullptr) return HWR_ERR_NO_OUTPUT;
    return handle_status(handle);
}

}  // namespace

// Returns 1 for a page without groups, and -1 at the first line that fails. A type of capitals and
// small letters alone takes the word path at any page kind; digits alone take it only when the
// kind is above 4. SetParamPage reserves the word area under a wider condition than english, so
// the area is there whenever this path is taken.
int RecogLinePage(PageParam* page) {
    bList* tree = &page->tree;
    if (tree->firstGroup == nullptr) return 1;
    const EngineState& st = *state_of(page->handle);
    // Lines of a type with letters but no Chinese or general characters are read word by word; a type
    // without letters (digits, kana, symbols alone) goes through the line's own cutting, whose block
    // recognition keeps to the type, since the word recogniser cuts such characters into letter pieces.
    const uint32_t type = st.f.recogType;
    const bool english = page_kind(page->mode) > 4 || ((type & (HWR_TYPE_CHINESE | HWR_TYPE_GENERAL)) == 0 &&
                                                       (type & (HWR_TYPE_LOWER | HWR_TYPE_UPPER)) != 0);
    for (bListNode* g = tree->firstGroup; g; g = g->next) {
        if (!rebuild_single_strokes(tree, g)) return -1;
        for (bListNode* l = g->firstChild; l; l = l->next)
            if ((english ? RecogLineEng(page, l) : RecogLine(page, l)) != 1) return -1;
    }
    return 1;
}

int16_t SegmentPage(HWRData* handle, int mode, point_type* points, const int32_t* region,
                    point_type* beautified, int16_t* buffer, int capacity, int resultType) {
    return static_cast<int16_t>(segment_page(handle, static_cast<uint32_t>(mode), points, region, beautified,
                                             buffer, capacity, resultType));
}

// Reads the whole list anew on each call: page.onLineState stays null, so the line work area is
// cleared rather than resumed. InitGroup already puts the strokes in one line, which is why
// GetLine is not run and lineCount is set by hand. The unnamed parameters have no effect.
int16_t SegmentOnLineTime(HWRData* handle, int mode, point_type* points, int, void*, int16_t* buffer,
                          int capacity, int resultType) {
    PageParam page;
    int ok = SetParamPage(&page, handle, static_cast<uint32_t>(mode) | 0x100000, points, resultType) == 1 &&
             InitGroup(&page) == 1 && page.tree.firstGroup && page.tree.firstGroup->firstChild;
    if (ok) {
        if (!kEnglishBuild) page.lineCount = 1;
        ok = RecogLine(&page, page.tree.firstGroup->firstChild) == 1;
    }
    if (ok) DumpResultPage(&page, buffer, capacity);
    FreeMemPage(&page);
    return ok ? 1 : -1;
}

HWR_NAMESPACE_END

using namespace hwr::HWR_BUILD_NS;

extern "C" uint16_t HWR_EXPORT(QZHWRProcessPageSRF)(HWRData* handle, uint32_t mode, point_type* points,
                                                    int16_t* buffer, int32_t capacity, int16_t resultType) {
    if (uint16_t s = page_status(handle, points, buffer)) return s;
    return segment_page(handle, mode, points, nullptr, nullptr, buffer, capacity, resultType) < 0
               ? HWR_ERR_FAILED
               : HWR_OK;
}

extern "C" uint16_t HWR_EXPORT(QZHWRProcessPage)(HWRData* handle, uint32_t mode, point_type* points,
                                                 int16_t* buffer, int32_t capacity) {
    return HWR_EXPORT(QZHWRProcessPageSRF)(handle, mode, points, buffer, capacity, 0);
}

extern "C" uint16_t HWR_EXPORT(QZHWRProcessPageBR)(HWRData* handle, uint32_t mode, point_type* points,
                                                   const int32_t* region, point_type* beautified,
                                                   int16_t* buffer, int32_t capacity, int16_t resultType) {
    if (uint16_t s = page_status(handle, points, buffer)) return s;
    return segment_page(handle, mode, points, region, beautified, buffer, capacity, resultType) < 0
               ? HWR_ERR_FAILED
               : HWR_OK;
}

// Unlike QZHWRProcessPageBR, this works on the first group with the unturned region, and a region
// without text is a success that sets buffer[0] to 0 if there is room.
extern "C" uint16_t HWR_EXPORT(QZHWRProcessPageRect)(HWRData* handle, uint32_t mode, point_type* points,
                                                     const int32_t* leftTop, const int32_t* rightBottom,
                                                     int16_t* buffer, int32_t capacity, int16_t resultType) {
    // The API leaves its arguments unchecked; a missing one fails rather than crashes.
    if (page_status(handle, points, buffer) || leftTop == nullptr || rightBottom == nullptr)
        return HWR_ERR_FAILED;
    PageParam page;
    if (SetParamPage(&page, handle, mode, points, resultType) != 1 || InitGroup(&page) != 1 ||
        GetLine(&page) != 1) {
        FreeMemPage(&page);
        return HWR_ERR_FAILED;
    }
    bListNode* first = page.tree.firstGroup;
    const Region R = tree_region(page, leftTop[0], leftTop[1], rightBottom[0], rightBottom[1]);
    if (first) filter_lines(&page.tree, first, R.plain);
    if (!first || !first->firstChild) {
        if (capacity > 0) buffer[0] = 0;
        FreeMemPage(&page);
        return HWR_OK;
    }
    if (RecogLinePage(&page) != 1) {
        FreeMemPage(&page);
        return HWR_ERR_FAILED;
    }
    first = page.tree.firstGroup;
    if (first) filter_characters(&page.tree, first, R.plain);
    if (first && first->firstChild)
        DumpResultPage(&page, buffer, capacity);
    else if (capacity > 0)
        buffer[0] = 0;
    FreeMemPage(&page);
    return HWR_OK;
}

extern "C" uint16_t HWR_EXPORT(QZHWRProcessOnLineTime)(HWRData* handle, uint32_t mode, point_type* points,
                                                       int32_t, void*, int16_t* buffer, int32_t capacity,
                                                       int16_t resultType) {
    if (uint16_t s = page_status(handle, points, buffer)) return s;
    return SegmentOnLineTime(handle, static_cast<int>(mode), points, 0, nullptr, buffer, capacity,
                             resultType) < 0
               ? HWR_ERR_FAILED
               : HWR_OK;
}

// The exported page beautification entries over a page whose recognition the caller already knows: the
// page's tree is built from the caller's character list (or, in word modes, without recognition), cut
// into lines, its loose strokes rescued, and its ink tidied, sized to a font height or a grid, checked
// against a writing area, or laid on a grid of cells.
#include <algorithm>
#include <cstring>

#include "char_layout.h"
#include "grid_align.h"
#include "line_normalize.h"
#include "lines/lines.h"
#include "setup/setup.h"
#include "stroke_rescue.h"
#include "word_ink_tree.h"

#include <hwrkernel/hwr_api.h>

// Three exported calls share one path: the arguments are checked, set_up builds the page's tree
// and its lines, copy_input duplicates the points, and the later steps are given that copy to
// edit. The first call tidies and resizes on request, the second also reports font sizes and, in
// character modes, counts a grid, and the third goes straight to the cells. Each call keeps its
// page record in an EntryPage on the stack, so early returns need no cleanup of their own.
HWR_NAMESPACE_BEGIN

namespace {

enum class Entry { BeautifyR, CheckBoundary, GridAlignment };

// Looks only at the low seven bits, so direction bits such as 0x1000 and 0x2000 do not matter
// here.
bool char_mode(uint32_t mode) {
    return (mode & 0x7F) < 5;
}

// The page record of one entry call, released (and the character list forgotten) on every return.
struct EntryPage {
    PageParam page{};
    // Becomes true only once SetParamPage has succeeded; its failure path frees the page itself,
    // and the destructor must not do so again.
    bool set = false;
    ~EntryPage() {
        SetPageCharList(nullptr, nullptr, 0);
        if (set) FreeMemPage(&page);
    }
};

// Negative when the ranges are apart, 0 when they touch: 10 to 20 against 15 to 30 gives 5,
// against 26 to 30 gives -6.
int overlap(int lo1, int hi1, int lo2, int hi2) {
    return std::min(hi1, hi2) - std::max(lo1, lo2);
}

// Builds one line of the caller's characters; counts the pairs that run across and down, and the stroke
// indexes taken. A stroke index outside the page, or a node that cannot be had: false.
bool build_characters(PageParam* page, const uint16_t* list, int* across, int* down, int* taken) {
    bList* t = &page->tree;
    const int H = page->maxY;
    bListNode* group = RequestGroup(t, nullptr, nullptr, TreeRect{0, 0, 0, 0});
    bListNode* line = group ? RequestLine(t, group, nullptr, nullptr, TreeRect{0, 0, 0, 0}) : nullptr;
    if (line == nullptr) return false;
    int32_t at = 0;
    // The list opens with the character count. Each character then has left, top, right, bottom, a
    // stroke count, the stroke indexes, a candidate count and the candidates. One character with
    // two strokes and one candidate makes a list of 10 values.
    const int n = list[at++];
    bListNode* prev = nullptr;
    for (int i = 0; i < n; ++i) {
        const int16_t l = static_cast<int16_t>(list[at]), tp = static_cast<int16_t>(list[at + 1]);
        const int16_t r = static_cast<int16_t>(list[at + 2]), b = static_cast<int16_t>(list[at + 3]);
        at += 4;
        // The list counts y downwards and the tree upwards: with H = 1000, a top of 200 and a
        // bottom of 260 become 800 and 740.
        const TreeRect rect{l, static_cast<int16_t>(H - tp), r, static_cast<int16_t>(H - b)};
        bListNode* c = RequestCharacter(t, line, prev, nullptr, rect);
        if (c == nullptr) return false;
        const int k = list[at++];
        bListNode* lastStroke = nullptr;
        for (int j = 0; j < k; ++j) {
            const int s = list[at++];
            if (s >= page->strokeCount) return false;
            const int32_t* sr = page->strokeRect[s];
            const TreeRect srect{static_cast<int16_t>(sr[0]), static_cast<int16_t>(H - sr[1]),
                                 static_cast<int16_t>(sr[2]), static_cast<int16_t>(H - sr[3])};
            lastStroke = RequestStroke(t, c, lastStroke, nullptr, srect);
            if (lastStroke == nullptr) return false;
            lastStroke->key = static_cast<uint32_t>(s);
            ++*taken;
        }
        // With score 0, a character that has a single candidate does not meet the -1 test in
        // BeautifyLineInkChar, which would place it as a low mark.
        c->candScore[0] = 0;
        c->candCount = list[at];
        // The key holds the list position of the candidate count, from which the candidates can be
        // found again.
        c->key = static_cast<uint32_t>(at);
        at += 1 + list[at];
        if (prev != nullptr) {
            const int v = overlap(c->bottom, c->top, prev->bottom, prev->top);
            // A diagonal step can pass both this test and the one for down, which leaves the
            // comparison of the two counts unchanged.
            if (v >= 0 && v <= 32766 && prev->left < c->left && prev->right < c->right) ++*across;
            const int h = overlap(c->left, c->right, prev->left, prev->right);
            if (h >= 0 && h <= 32766 && c->top < prev->top && c->bottom < prev->bottom) ++*down;
        }
        prev = c;
    }
    AdjustLineData(t, line);
    group->set_rect(line->rect());
    SetPageCharList(page, list, at);
    return true;
}

// Cuts the one building line into lines where the writing turns back or steps down, then joins lines
// that lie side by side.
void split_lines(PageParam* page, bListNode* group, Entry entry) {
    bList* t = &page->tree;
    bListNode* building = group->firstChild;
    if (building == nullptr || building->firstChild == nullptr) return;
    const int S = std::max(100, AvgMaxCharHeight(building));
    bListNode *cur = nullptr, *p = nullptr;
    TreeRect bounds = EmptyBounds();
    for (bListNode* c = building->firstChild; c;) {
        // Read first, because AppendCharacter links c into another line.
        bListNode* next = c->next;
        bool fresh = cur == nullptr || c->left < p->left;
        // Lying below the line is not enough: the next character must lie below p too, and one of
        // the two must be tall, so a lone low mark does not open a line. With S = 100 a height of
        // 50 passes (102) and 49 does not (100).
        if (!fresh && c->top < cur->bottom && next != nullptr && next->top < p->bottom &&
            (2 * (c->top - c->bottom) + 2 > S || 2 * (next->top - next->bottom) + 2 > S))
            fresh = true;
        if (!fresh && entry == Entry::CheckBoundary && c->left - p->right > 3 * S) fresh = true;
        if (fresh) {
            cur = RequestLine(t, group, cur ? cur : building, nullptr, c->rect());
            if (cur == nullptr) return;
            bounds = EmptyBounds();
            p = nullptr;
        }
        AppendCharacter(c, cur, p, &bounds);
        p = c;
        c = next;
    }
    ReturnLine(t, building);

    for (bListNode* q = group->firstChild; q && q->next;) {
        bListNode* l = q->next;
        const int lh = l->top - l->bottom, qh = q->top - q->bottom;
        const int v = std::min(l->top, q->top) - std::max(l->bottom, q->bottom) + 1;
        // The shared height must exceed half of the lower line's height: with inclusive heights of
        // 80 and 120, an overlap of 41 joins and 40 does not. The right-hand line may reach back
        // over q by less than S.
        bool join = std::min(lh, qh) + 1 < 2 * v && l->left > q->right - S;
        if (join && entry == Entry::CheckBoundary && l->left - q->right > 3 * S) join = false;
        if (!join) {
            q = l;
            continue;
        }
        // After a join q is not advanced, so the joined line is tested against its new neighbour
        // as well.
        InsertLine(t, l, q);
        ProjectLine(t, q, 1);
        UpdateLineRange(q, true);
        ReturnLine(t, l);
    }
}

// Steps shared by the three entries: the page's tree, its direction, its lines and its rescued strokes.
uint16_t set_up(EntryPage& ep, HWRData* handle, uint32_t mode, point_type* points, const uint16_t* list,
                Entry entry) {
    PageParam* page = &ep.page;
    if (SetParamPage(page, handle, mode, points, 1) < 0) {
        FreeMemPage(page);
        return HWR_ERR_FAILED;
    }
    ep.set = true;
    GetInkInfo(page);
    int across = 0, down = 0, taken = 0;
    if (char_mode(mode)) {
        if (!build_characters(page, list, &across, &down, &taken)) return HWR_ERR_FAILED;
    } else {
        // The cells are filled from the caller's characters, so word modes are refused here.
        if (entry == Entry::GridAlignment) return HWR_ERR_FAILED;
        const int32_t separate = entry == Entry::CheckBoundary ? 1 : 0;
#if HWR_IS_ENGLISH
        const int16_t r = Build_Blist_Without_RecogResult(handle, page, mode, points, separate, 1);
#else
        const int16_t r = Build_Blist_Without_RecogResult(handle, page, mode, points, separate);
#endif
        if (r != 0) return HWR_ERR_FAILED;
    }
    bListNode* group = page->tree.firstGroup;
    if (group == nullptr) return HWR_ERR_FAILED;
    // Bit 0x2000 forces vertical, and 0x1000 alone forces horizontal. Otherwise the pair counts
    // decide, and a tie such as 2 and 2 stays horizontal. Word modes count no pairs, so without
    // 0x2000 they are horizontal.
    if ((mode & 0x2000) != 0 || ((mode & 0x1000) == 0 && across < down)) {
        group->key = kVerticalGroup << 16;
        // Comes before split_lines, whose tests take the text to run from left to right.
        TranslateXY(page->maxX, page->maxY, &page->tree, 3);
    } else {
        group->key = kHorizontalGroup << 16;
    }
    if (char_mode(mode)) {
        split_lines(page, group, entry);
        if (taken < page->strokeCount && RecoverDeleteChar(page) < 0) return HWR_ERR_FAILED;
    }
    return HWR_OK;
}

uint16_t check_arguments(HWRData* handle, const point_type* points, const void* output, const void* list,
                         uint32_t mode) {
    if (handle == nullptr) return HWR_ERR_NO_HANDLE;
    if (points == nullptr || output == nullptr || (char_mode(mode) && list == nullptr))
        return HWR_ERR_NO_INPUT;
    if (state_of(handle) == nullptr) return HWR_ERR_NO_WORK_MEMORY;
    // The entries test this result as a flag, so HWR_OK has to be zero.
    return HWR_OK;
}

// Needs set_up to have run, since pointSlots comes from the page record filled there.
void copy_input(const PageParam* page, const point_type* points, point_type* output) {
    std::copy(points, points + page->pointSlots, output);
}

// Every line's characters (or words) tidied into the output list.
bool beautify_lines(PageParam* page, HWRData* handle, bListNode* group, point_type* output) {
    WordNormalizationState state{};
    for (bListNode* l = group->firstChild; l; l = l->next) {
        if (char_mode(page->mode)) {
            // The two routines signal failure differently: a negative result here, any nonzero one
            // for words. A line without characters gives -1 and so fails the whole call.
            if (BeautifyLineInkChar(page, l, output) < 0) return false;
        } else if (BeautifyLineInkWord_Pellam(page, handle, l, output, &state) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

HWR_NAMESPACE_END

extern "C" uint16_t HWR_EXPORT(QZHWRBeautifyInkR)(HWRData* handle, uint32_t mode, int32_t beautify,
                                                  int32_t grid, int32_t refW, int32_t refH, uint16_t W,
                                                  uint16_t Hb, uint16_t target, point_type* points,
                                                  const uint16_t* result, point_type* output) {
    using namespace hwr::HWR_BUILD_NS;
    if (const uint16_t bad = check_arguments(handle, points, output, result, mode)) return bad;
    EntryPage ep;
    if (const uint16_t r = set_up(ep, handle, mode, points, result, Entry::BeautifyR)) return r;
    PageParam* page = &ep.page;
    bListNode* group = page->tree.firstGroup;
    copy_input(page, points, output);
    if (beautify && !beautify_lines(page, handle, group, output)) return HWR_ERR_FAILED;
    // A target of 0 skips the sizing; if beautify is 0 as well, the output is a plain copy of the
    // input.
    if (target > 0) {
        if (grid)
            NormalzedLineInk_Grid(page, target, refW, refH, W, Hb, group, output, 0);
        else
            NormalzedLineInk(page, W, Hb, target, group, output, 0);
    }
    return HWR_OK;
}

extern "C" uint16_t HWR_EXPORT(QZHWRCheckBoundary)(HWRData* handle, uint32_t mode, int32_t W, int32_t Hb,
                                                   point_type* points, const uint16_t* result,
                                                   FontSizeInfo* info, point_type* output) {
    using namespace hwr::HWR_BUILD_NS;
    if (const uint16_t bad = check_arguments(handle, points, output, result, mode)) return bad;
    if (info == nullptr) return HWR_ERR_NO_OUTPUT;
    EntryPage ep;
    if (const uint16_t r = set_up(ep, handle, mode, points, result, Entry::CheckBoundary)) return r;
    PageParam* page = &ep.page;
    bListNode* group = page->tree.firstGroup;
    bListNode* first = group->firstChild;
    if (first == nullptr) return HWR_ERR_FAILED;
    for (bListNode* l = first; l; l = l->next)
        AdjustLineData(&page->tree, l);
    if (Check_Unreasonable_Line(page, first) == 1) return HWR_ERR_FAILED;
    copy_input(page, points, output);
    if (!beautify_lines(page, handle, group, output)) return HWR_ERR_FAILED;
    const FontSizeClass& mean = FontSize_Mapping[Get_Normalize_FontSize_Index(first)];
    // The structure is filled step by step, so a failure further down leaves the earlier fields
    // written.
    info->fontSize = static_cast<int16_t>(mean.points);
    NormalzedLineInk(page, W, Hb, mean.height, group, output, 1);
    const int m = GetMaxWH_By_Boundary(page, W, Hb, group, output, 1);
    if (m < 0) return HWR_ERR_FAILED;
    info->maxFontSize = static_cast<int16_t>(FontSize_Mapping[Get_UpperBound_FontSize_Index1(m)].points);
    // The reported size is capped by what the area allows: 24 with a maximum of 18 becomes 18. The
    // ink was already scaled to mean.height and is not scaled again here.
    info->fontSize = std::min(info->fontSize, info->maxFontSize);
    if (!char_mode(mode)) return HWR_OK;
    return CountGridSize(page, group, mean.height, W, Hb, output, info) == 0 ? HWR_OK : HWR_ERR_FAILED;
}

extern "C" uint16_t HWR_EXPORT(QZHWRGridAlignment)(HWRData* handle, uint32_t mode, int32_t cellW,
                                                   int32_t cellH, point_type* points, const uint16_t* result,
                                                   point_type* output) {
    using namespace hwr::HWR_BUILD_NS;
    if (const uint16_t bad = check_arguments(handle, points, output, result, mode)) return bad;
    EntryPage ep;
    if (const uint16_t r = set_up(ep, handle, mode, points, result, Entry::GridAlignment)) return r;
    PageParam* page = &ep.page;
    bListNode* group = page->tree.firstGroup;
    if (group->firstChild == nullptr) return HWR_ERR_FAILED;
    // This entry does not call beautify_lines, so the cells receive the ink as it was written.
    copy_input(page, points, output);
    PushLine2Grid(page, group, static_cast<int16_t>(cellW), static_cast<int16_t>(cellH), output);
    return HWR_OK;
}

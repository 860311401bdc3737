// Character and word beautification of a page's lines: every character moved onto its line's centre
// line (punctuation, quotes and small kana keeping their low or high place, Latin letters placed by their
// zones), gaps evened out, and the moved ink written into the output list; and the kernel entry that
// recognises a page and writes its beautified ink.
#include <algorithm>
#include <vector>

#include "char_layout.h"
#include "lines/lines.h"
#include "setup/setup.h"

#include <hwrkernel/hwr_api.h>

// Evens out the characters of a line: a line routine picks each character's vertical offset, then
// Placer clamps it, adds a share of the horizontal gaps, shifts the ink and rewrites the
// rectangle. Tree rectangles have y pointing up (top is the larger value) while ink y points down,
// so offsets change sign on their way to the points. The line's own rectangle stays unchanged
// until its last character is placed, because the centre and the clamps are taken from it. The
// exported entry leaves its work to SegmentPage and turns the result into a status.
HWR_NAMESPACE_BEGIN

namespace {

uint16_t first_code(const PageParam* page, const bListNode* c, bool* has) {
    uint16_t code = 0;
    *has = CharResultCodes(page, c, &code, 1) > 0;
    return code;
}

bool is_vertical_line(const bListNode* line) {
    return line->parent != nullptr && (line->parent->key >> 16) == kVerticalGroup;
}

// Sum of the positive gaps and the number of neighbouring pairs, before anything moves.
void gap_share(const bListNode* line, int* G, int* n) {
    *G = 0;
    *n = 0;
    // An overlapping pair adds nothing to G but still counts in n, so it receives a share of the
    // space too.
    for (const bListNode* c = line->firstChild; c && c->next; c = c->next) {
        *G += std::max(0, c->next->left - c->right);
        ++*n;
    }
}

// Places the characters with their vertical offsets: horizontal even gaps, clamps, output ink.
struct Placer {
    const PageParam* page;
    bListNode* line;
    point_type* points;
    int G = 0, n = 0, k = 0, prevNewRight = 0;
    TreeRect span{};

    // Clamps v into the line, computes the horizontal share, writes the ink and moves the rectangle;
    // the applied vertical offset.
    int place(bListNode* c, int v) {
        // A positive v moves up. With a line from 100 to 200 and a character from 110 to 150, v =
        // -20 would put the bottom at 90, so v becomes -10.
        if (c->bottom + v < line->bottom)
            v = line->bottom - c->bottom;
        else if (c->top + v > line->top)
            v = line->top - c->top;
        int u = 0;
        if (k > 0 && n > 0) {
            const int gap = c->left - prevNewRight;
            // A positive distance to the moved predecessor is closed first, an overlap is kept,
            // and then the share is added. Subtracting two rounded-down products spreads the
            // remainder, so the shares add up to exactly G: with G = 10 and n = 3 they are 3, 3
            // and 4.
            u = (gap >= 0 ? -gap : 0) + k * G / n - (k - 1) * G / n;
            if (c->left + u < line->left)
                u = line->left - c->left;
            else if (c->right + u > line->right)
                u = line->right - c->right;
        }
        UpdateCharStrokeXY(page, c, u, -v, points);
        c->left = static_cast<int16_t>(c->left + u);
        c->right = static_cast<int16_t>(c->right + u);
        c->top = static_cast<int16_t>(c->top + v);
        c->bottom = static_cast<int16_t>(c->bottom + v);
        prevNewRight = c->right;
        if (k == 0) {
            span = c->rect();
        } else {
            span.left = std::min(span.left, c->left);
            span.right = std::max(span.right, c->right);
            span.top = std::max(span.top, c->top);
            span.bottom = std::min(span.bottom, c->bottom);
        }
        ++k;
        return v;
    }
    void finish() { line->set_rect(span); }
};

}  // namespace

int GetCharCenterC(const PageParam* page, const bListNode* c) {
    bool has = false;
    const uint16_t code = first_code(page, c, &has);
    if (has && isEng(code)) return GetCharCenterE(5, page, c, 1, 4);
    return (c->top + c->bottom) / 2;
}

int GetCharCenter(int type, const PageParam* page, const bListNode* c, int mode, int zones) {
    (void)mode;
    (void)zones;
    uint16_t codes[32];
    const int n = CharResultCodes(page, c, codes, 32);
    int tz = 99, bz = 0;
    for (int i = 0; i < n; ++i) {
        int16_t t = 0, b = 0;
        if (GetCodePos(type, codes[i], &t, &b) == 0) continue;
        tz = std::min<int>(tz, t);
        bz = std::max<int>(bz, b);
    }
    const int h = c->top - c->bottom + 1;
    // For top 139 and bottom 100, h is 40: zones 1 to 3 give 110, zones 2 to 4 give 129, and the
    // plain middle is 119. If no code has a zone, tz and bz keep 99 and 0 and the middle is used.
    if (tz == 1 && bz == 3) return c->bottom + h / 4;
    if (tz == 2 && bz == 4) return c->top - h / 4;
    return (c->top + c->bottom) / 2;
}

int16_t BeautifyLineInkChar(PageParam* page, bListNode* line, point_type* points) {
    if (line == nullptr || line->firstChild == nullptr) return -1;
    const int C = (line->top + line->bottom) / 2;
    Placer pl{page, line, points};
    gap_share(line, &pl.G, &pl.n);
    const bool vertical = is_vertical_line(line);
    const int smallLimit = static_cast<int16_t>(line->key);
    int pending = 0, prevApplied = 0;
    int prevOldRight = 0;
    bool first = true;
    for (bListNode* c = line->firstChild; c; c = c->next) {
        bool has = false;
        const uint16_t code = first_code(page, c, &has);
        int own = (c->top + c->bottom) / 2;
        if (has && isEng(code)) own = GetCharCenterE(5, page, c, 1, 4);
        const int o = C - own;
        int kind = 0;
        // In a vertical line the marks get no special place. A character is small when twice its
        // longer side plus 2 stays under the limit: with a limit of 60, a side of 28 gives 58 and
        // is small, while 29 gives 60 and is not.
        if (has && !vertical) {
            const bool small =
                smallLimit > 0 && 2 * std::max(c->right - c->left, c->top - c->bottom) + 2 < smallLimit;
            uint16_t partner = 0;
            int form = 0;
            if (code == 0x300C) {
                kind = 1;
            } else if (code == 0x002C || code == 0x3001 || code == 0x3002 || code == 0x300D ||
                       (page->pageType == 3 && IS_SmallKana(code, &partner, &form) > 0 && form)) {
                kind = 2;
            } else if (code == 0x0022 || code == 0x0027 || code == 0x0060 || small) {
                // Such a mark goes with its nearer neighbour: 4 follows the previous character, 3
                // the next, and equal gaps favour the previous one. Both gaps are measured between
                // unmoved positions.
                if (c->next == nullptr)
                    kind = 4;
                else if (first)
                    kind = 3;
                else
                    kind = c->next->left - c->right >= c->left - prevOldRight ? 4 : 3;
            }
        }
        // Overrides the choice above, also in vertical lines and for characters without a code.
        if (c->candCount == 1 && c->candScore[0] == -1) kind = 2;
        int v = o;
        if (kind == 1 || kind == 3) {
            if (c->next) {
                // The next character has not moved yet, so this is the offset that plain centring
                // would give it, before any clamp.
                v = C - GetCharCenterC(page, c->next);
                pending = v;
            } else {
                v = first ? pending : prevApplied;
            }
        } else if (kind == 2 || kind == 4) {
            const int r = !first ? prevApplied : c->next ? C - GetCharCenterC(page, c->next) : pending;
            // Kind 2 takes the lower of the two offsets, so a low mark is not lifted to the centre
            // line: with o = 12 and r = 3 it rises by 3, as its neighbour does.
            v = kind == 2 ? std::min(o, r) : r;
            pending = r;
        }
        // Has to be saved before place() overwrites the rectangle.
        prevOldRight = c->right;
        prevApplied = pl.place(c, v);
        first = false;
    }
    pl.finish();
    return 1;
}

int16_t BeautifyLineInkWord(PageParam* page, bListNode* line, point_type* points) {
    if (line == nullptr || line->firstChild == nullptr) return -1;
    const int C = (line->top + line->bottom) / 2;
    const int type = static_cast<int>(page->mode & 0x7F);
    Placer pl{page, line, points};
    gap_share(line, &pl.G, &pl.n);
    int upper = 99, lower = 0;
    for (const bListNode* c = line->firstChild; c; c = c->next) {
        uint16_t codes[32];
        const int n = CharResultCodes(page, c, codes, 32);
        for (int i = 0; i < n; ++i) {
            int16_t t = 0, b = 0;
            if (GetCodePos(type, codes[i], &t, &b) == 0) continue;
            upper = std::min<int>(upper, t);
            lower = std::max<int>(lower, b);
        }
    }
    // Without any zoned code the limits stay 99 and 0, so the line counts as not zoned: its ink
    // goes out with zero offsets, its rectangles are kept and the result is 0.
    const bool zoned = upper < lower;
    int prevApplied = 0;
    bool first = true;
    for (bListNode* c = line->firstChild; c; c = c->next) {
        int v = 0;
        if (zoned) {
            bool has = false;
            first_code(page, c, &has);
            if (has) {
                v = C - GetCharCenter(type, page, c, 1, 4);
            } else if (first) {
                // A first character without result takes its neighbour's zone centre; without one either, 0.
                bool nextHas = false;
                if (c->next) first_code(page, c->next, &nextHas);
                v = nextHas ? C - GetCharCenter(type, page, c->next, 1, 4) : 0;
            } else {
                v = prevApplied;
            }
        }
        if (zoned) {
            prevApplied = pl.place(c, v);
        } else {
            UpdateCharStrokeXY(page, c, 0, 0, points);
        }
        first = false;
    }
    if (zoned) pl.finish();
    return zoned ? 1 : 0;
}

HWR_NAMESPACE_END

extern "C" uint16_t HWR_EXPORT(QZHWRBeautifyInk)(HWRData* handle, uint32_t mode, point_type* points,
                                                 point_type* output, int16_t* result, int32_t resultSize,
                                                 int32_t option) {
    using namespace hwr::HWR_BUILD_NS;
    if (handle == nullptr) return HWR_ERR_NO_HANDLE;
    if (points == nullptr || output == nullptr) return HWR_ERR_NO_INPUT;
    if (state_of(handle) == nullptr) return HWR_ERR_NO_WORK_MEMORY;
    const int16_t r =
        SegmentPage(handle, static_cast<int>(mode), points, nullptr, output, result, resultSize, option);
    return r < 0 ? HWR_ERR_FAILED : HWR_OK;
}

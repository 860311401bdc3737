// Entry points that use the page machinery for other ends than text: the ink of a point list cut into
// exactly two characters, the ink (or its stroke indexes) given back grouped by the lines that line
// extraction finds, and a segmentation made by the caller written out as a page result.
#include <algorithm>
#include <vector>

#include "segment.h"

// Runs the page machinery on a caller's points and writes the outcome into the caller's buffers.
// Each entry point sets up a local PageParam, builds or extracts lines, characters and strokes in
// its tree, writes the result, and frees the page on failure as well as success. The tree has y
// growing upwards and the input downwards, so rectangles are flipped through maxY on the way in
// and out. The exported functions check their pointers and turn a negative result into an error
// code. ReOrderLineByStrokeIndex stands apart: it rearranges the lines of a page that its caller
// owns.
HWR_NAMESPACE_BEGIN
namespace {

int reorder_width_of(const bListNode* c) {
    return c->right - c->left;
}

// Merges characters whose x ranges overlap by more than half the narrower one, pass after pass.
void merge_overlapping(bList* tree, bListNode* line) {
    for (bool merged = true; merged;) {
        merged = false;
        for (bListNode* c = line->firstChild; c; c = c->next) {
            for (bListNode* p = c->prev; p; p = p->prev) {
                const int ov = std::min(c->right, p->right) - std::max(c->left, p->left);
                // Widths are right minus left, hence the added ones. Ranges 0 to 20 and 10 to 40
                // overlap by 10, and 22 > 21 merges them; starting the second at 12 gives 18 > 21
                // and they stay apart.
                if (2 * (ov + 1) > std::min(reorder_width_of(c), reorder_width_of(p)) + 1) {
                    MergeChar(tree, p, c);
                    // c has been folded into p, so the walk resumes from p. The wider box may now
                    // overlap a character already passed, which is why another pass follows.
                    c = p;
                    merged = true;
                    break;
                }
            }
        }
    }
    AdjustLineData(tree, line);
}

// Recognises `n` characters from `first` as one; when they cannot be read, merges them with the single
// candidate '?'.
void read_as_one(LineParam& rec, bListNode* first, int n) {
    if (MergeCharR(rec, first, n, 0)) return;
    // first->next is a new neighbour after each merge, so the loop takes the following n - 1
    // characters in turn. With n = 1 nothing is merged and the character just gets the '?'.
    for (int i = 1; i < n && first->next; ++i)
        MergeChar(rec.tree, first, first->next);
    first->candCount = 1;
    first->candCode[0] = 0x3F;
    first->candScore[0] = 0;
    first->candAux[0] = 0;
}

// Collects the stroke indexes of all characters in a line in ascending order, dropping the
// grouping by character.
std::vector<int16_t> sorted_stroke_keys(const bListNode* line) {
    std::vector<int16_t> keys;
    for (const bListNode* c = line->firstChild; c; c = c->next)
        for (const bListNode* s = c->firstChild; s; s = s->next)
            keys.push_back(static_cast<int16_t>(s->key));
    std::stable_sort(keys.begin(), keys.end());
    return keys;
}

// The line's rectangle in the input frame (y down).
void input_rect(const PageParam& page, const bListNode* line, int16_t out[4]) {
    // With maxY 100, a top of 80 in the tree becomes 20 here.
    out[0] = line->left;
    out[1] = static_cast<int16_t>(page.maxY - line->top);
    out[2] = line->right;
    out[3] = static_cast<int16_t>(page.maxY - line->bottom);
}

// Cuts the first line into two characters and writes them out as a page result. Returns -1 when
// setup fails or fewer than two characters remain after overlapping ones are merged.
int split_char(HWRData* handle, uint32_t mode, point_type* points, int16_t* buffer, int capacity,
               int resultType) {
    PageParam page;
    if (SetParamPage(&page, handle, mode, points, resultType) != 1) {
        FreeMemPage(&page);
        return -1;
    }
    int ok = InitGroup(&page) == 1 && page.tree.firstGroup && page.tree.firstGroup->firstChild;
    if (ok) {
        bListNode* group = page.tree.firstGroup;
        bListNode* line = group->firstChild;
        // The upper half of the group's key holds the writing direction. The horizontal test comes
        // first, so it wins when both mode bits are set.
        if (page.pageType > 4 || (mode & 0x1000))
            group->key = hwr::kHorizontalGroup << 16;
        else if (mode & 0x2000)
            group->key = hwr::kVerticalGroup << 16;
        else
            group->key = 0;
        TranslateXY(page.maxX, page.maxY, &page.tree, 3);
        SortChar(&page.tree, line, 1);
        merge_overlapping(&page.tree, line);
        const int n = ChildCount(line);
        ok = n >= 2;
        LineParam rec;
        if (ok) ok = SetParamLine(&page, &rec, line) == 1;
        if (ok) {
            // s is the index of the last character on the left side: with n = 5 and s = 1 the
            // first two characters are read as one and the last three as the other.
            const int s = n == 2 ? 0 : FindSplitIndex(line);
            read_as_one(rec, line->firstChild, s + 1);
            // The left part has shrunk to one node by now, so the right part starts at its
            // neighbour.
            if (line->firstChild->next) read_as_one(rec, line->firstChild->next, n - s - 1);
            // The saved line goes back to the page's tree while that tree still exists, and the
            // pointer is cleared so that it is not used again.
            if (rec.savedLine) {
                ReturnLine(&page.tree, rec.savedLine);
                rec.savedLine = nullptr;
            }
            DumpResultPage(&page, buffer, capacity);
            FreeMemLine(&rec);
        }
    }
    FreeMemPage(&page);
    return ok ? 0 : -1;
}

// A rectangle of the input frame (left, top, right, bottom; y down) in the tree's frame.
template <typename T>
TreeRect tree_rect(const PageParam& page, const T* r) {
    // The inverse of input_rect: y values are flipped through maxY, x values kept.
    return TreeRect{static_cast<int16_t>(r[0]), static_cast<int16_t>(page.maxY - r[1]),
                    static_cast<int16_t>(r[2]), static_cast<int16_t>(page.maxY - r[3])};
}

// Builds the caller's lines and characters under the page's group: -1 on a node shortage or a bad record.
int build_segmentation(PageParam& page, bListNode* group, const int16_t* seg, bool withCodes) {
    // The record is a line count, then for each line four rectangle words and a character count,
    // then for each character four rectangle words, a stroke count, the stroke indexes, a code
    // count and the codes. One line with one character of one stroke and one code takes 14 words.
    // No total length is given, so the counts must agree with the contents.
    bList* t = &page.tree;
    int at = 0;
    const int lines = seg[at++];
    if (lines < 0) return -1;
    bListNode* prevLine = nullptr;
    for (int l = 0; l < lines; ++l) {
        bListNode* line = RequestLine(t, group, prevLine, nullptr, tree_rect(page, seg + at));
        if (line == nullptr) return -1;
        const int chars = seg[at + 4];
        at += 5;
        if (chars < 0) return -1;
        bListNode* prevChar = nullptr;
        for (int c = 0; c < chars; ++c) {
            bListNode* ch = RequestCharacter(t, line, prevChar, nullptr, tree_rect(page, seg + at));
            if (ch == nullptr) return -1;
            const int strokes = seg[at + 4];
            at += 5;
            if (strokes < 0) return -1;
            bListNode* prevStroke = nullptr;
            for (int k = 0; k < strokes; ++k) {
                const int index = seg[at++];
                // The index is checked before it is used to fetch the stroke's rectangle and
                // stored as the node's key.
                if (index < 0 || index >= page.strokeCount) return -1;
                prevStroke =
                    RequestStroke(t, ch, prevStroke, nullptr, tree_rect(page, page.strokeRect[index]));
                if (prevStroke == nullptr) return -1;
                prevStroke->key = static_cast<uint32_t>(index);
            }
            const int codes = seg[at++];
            if (codes < 0) return -1;
            if (withCodes) {
                // A node keeps ten codes at most, but the position below advances by the full
                // count, so the next character is still read from its proper place.
                ch->candCount = static_cast<uint16_t>(std::min(codes, 10));
                for (int m = 0; m < ch->candCount; ++m) {
                    ch->candCode[m] = static_cast<uint16_t>(seg[at + m]);
                    ch->candScore[m] = 0;
                    ch->candAux[m] = 0;
                }
            }
            at += codes;
            prevChar = ch;
        }
        prevLine = line;
    }
    return 0;
}

int transfer_result(HWRData* handle, uint32_t mode, point_type* points, const int16_t* seg, int16_t* buffer,
                    int capacity) {
    PageParam page;
    if (SetParamPage(&page, handle, mode, points, 1) != 1) {
        FreeMemPage(&page);
        return -1;
    }
    GetInkInfo(&page);
    bListNode* group = RequestGroup(&page.tree, nullptr, nullptr, TreeRect{0, 0, 0, 0});
    // Codes are taken over for page kinds below 5; for the others they are stepped over and the
    // characters get none from the record.
    int ok = group != nullptr && build_segmentation(page, group, seg, page_kind(mode) < 5) == 0;
    if (ok) DumpResultPage0(&page, buffer, capacity);
    FreeMemPage(&page);
    return ok ? 0 : -1;
}

}  // namespace

// Returns the index of the last character on the left side. Characters must be in left-to-right
// order. Above nine the middle is taken unmeasured: n = 10 gives 5, which puts six characters left
// and four right.
int FindSplitIndex(const bListNode* line) {
    std::vector<const bListNode*> c;
    for (const bListNode* x = line->firstChild; x; x = x->next)
        c.push_back(x);
    const int n = static_cast<int>(c.size());
    if (n > 9 || n < 2) return n / 2;
    int64_t best = 0, worst = 0;
    int bestAt = -1, worstAt = -1;
    int leftRight = -32768;
    for (int i = 0; i + 1 < n; ++i) {
        // An earlier character may reach further right than a later one, so each side's right edge
        // is a maximum over its characters.
        leftRight = std::max<int>(leftRight, c[i]->right);
        int rightRight = -32768;
        for (int j = i + 1; j < n; ++j)
            rightRight = std::max<int>(rightRight, c[j]->right);
        const int64_t wl = leftRight - c[0]->left + 1;
        const int64_t wr = rightRight - c[i + 1]->left + 1;
        int64_t g = c[i + 1]->left - leftRight;
        if (g <= 0) g = -1;
        // Favours a wide gap with wide parts on both sides. Boxes 0 to 10, 20 to 30 and 32 to 40
        // score 11 * 21 * 10 = 2310 after the first and 31 * 9 * 2 = 558 after the second, so the
        // cut follows the first. The product needs 64 bits.
        const int64_t score = wl * wr * g;
        if (score > 0 && (bestAt < 0 || score > best)) {
            best = score;
            bestAt = i;
        }
        if (worstAt < 0 || score < worst) {
            worst = score;
            worstAt = i;
        }
    }
    // Without a real gap each g is -1, so the lowest score marks the cut with the largest product
    // of widths.
    return bestAt >= 0 ? bestAt : worstAt;
}

// table receives the line count and then three 32-bit words per line: the start of its ink and a
// rectangle packed as four 16-bit values. capacity counts 16-bit words, so 14 holds two lines. out
// has no capacity of its own and must have room for the strokes copied.
int ReOrderInk(HWRData* handle, point_type* points, point_type* out, int32_t* table, int capacity) {
    PageParam page;
    int ok = SetParamPage(&page, handle, 0, points, 0) == 1 && InitGroup(&page) == 1 && GetLine(&page) == 1 &&
             page.tree.firstGroup != nullptr;
    if (ok) {
        table[0] = page.lineCount;
        int lines = 0, slots = 0;
        point_type* lastEnd = nullptr;
        for (const bListNode* l = page.tree.firstGroup->firstChild; l; l = l->next) {
            // The count word pair and the 6-word records so far, with this one, must fit.
            if (2 + 6 * (lines + 1) > capacity) break;
            int32_t* rec = table + 1 + 3 * lines;
            // The start counts two values per point: a line beginning at slot 12 stores 24.
            rec[0] = 2 * slots;
            input_rect(page, l, reinterpret_cast<int16_t*>(rec + 1));
            for (const int16_t key : sorted_stroke_keys(l)) {
                if (key < 0 || key >= page.strokeCount) continue;
                const int from = key == 0 ? 0 : page.strokeEnd[key - 1];
                const int to = page.strokeEnd[key] - 1;  // the stroke's terminator slot
                // The source terminator is left out and a fresh stroke end written, since the
                // input's last one marks the end of the ink and may now fall in the middle.
                for (int i = from; i < to; ++i)
                    out[slots++] = points[i];
                out[slots] = {-1, -1};
                lastEnd = &out[slots++];
            }
            ++lines;
        }
        if (lastEnd) lastEnd->y = 0;
        // Replaces the number of lines found with the number that fitted.
        table[0] = lines;
    }
    FreeMemPage(&page);
    return ok ? 0 : -1;
}

// out receives the line count and then, per line, four rectangle words, a stroke count and the
// ascending stroke indexes.
int ReOrderInkIndex(HWRData* handle, uint32_t mode, point_type* points, int16_t* out, int capacity) {
    PageParam page;
    int ok = SetParamPage(&page, handle, mode | 0x100000, points, 0) == 1 && InitGroup(&page) == 1 &&
             GetLine(&page) == 1 && page.tree.firstGroup != nullptr;
    if (ok) {
        if (capacity > 0) out[0] = page.lineCount;
        int lines = 0, used = 0, at = 1;
        for (const bListNode* l = page.tree.firstGroup->firstChild; l; l = l->next) {
            const std::vector<int16_t> keys = sorted_stroke_keys(l);
            const int n = static_cast<int>(keys.size());
            // A record is taken only if a word would still be free after it: a first line of three
            // strokes fills 9 words and needs a capacity of 10.
            if (6 + used + n >= capacity) break;
            input_rect(page, l, out + at);
            out[at + 4] = static_cast<int16_t>(n);
            std::copy(keys.begin(), keys.end(), out + at + 5);
            at += 5 + n;
            used += n + 5;
            ++lines;
        }
        if (capacity > 0) out[0] = static_cast<int16_t>(lines);
    }
    FreeMemPage(&page);
    return ok ? 0 : -1;
}

void ReOrderLineByStrokeIndex(PageParam* page) {
    bListNode* group = page->tree.firstGroup;
    if (group == nullptr || group->firstChild == nullptr || group->firstChild->next == nullptr) return;
    std::vector<bListNode*> lines;
    for (bListNode* l = group->firstChild; l; l = l->next) {
        const std::vector<int16_t> keys = sorted_stroke_keys(l);
        // The key is the middle stroke index, so a late addition hardly shifts it: strokes 0, 1,
        // 2, 3 and 20 give 2.
        l->key = keys.empty() ? 0u : static_cast<uint32_t>(static_cast<int32_t>(keys[keys.size() / 2]));
        lines.push_back(l);
    }
    // Each line in turn moves back to just after the nearest earlier line of a smaller key.
    for (size_t i = 1; i < lines.size(); ++i) {
        bListNode* line = lines[i];
        size_t j = i;
        // Keys 5, 9, 3, 7 become 3, 5, 9, 7 and then 3, 5, 7, 9. A line also passes earlier ones
        // with an equal key.
        while (j > 0 && !(lines[j - 1]->key < line->key))
            --j;
        if (j == i) continue;
        // lines mirrors the order in the tree; the new predecessor must be looked up before the
        // vector is changed.
        MoveLine(&page->tree, line, group, j == 0 ? nullptr : lines[j - 1]);
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(j), line);
    }
}

HWR_NAMESPACE_END

using namespace hwr::HWR_BUILD_NS;

extern "C" uint16_t HWR_EXPORT(QZHWRSplitChar)(HWRData* handle, uint32_t mode, point_type* points,
                                               int16_t* buffer, int32_t capacity, int16_t resultType) {
    if (handle == nullptr) return HWR_ERR_NO_HANDLE;
    if (handle->pPrivate == nullptr) return HWR_ERR_NO_WORK_MEMORY;
    if (points == nullptr) return HWR_ERR_NO_INPUT;
    if (buffer == nullptr) return HWR_ERR_NO_OUTPUT;
    return split_char(handle, mode, points, buffer, capacity, resultType) < 0 ? HWR_ERR_FAILED : HWR_OK;
}

// The second argument is ignored: ReOrderInk sets the page up with mode 0.
extern "C" uint16_t HWR_EXPORT(QZHWRReOrderInk)(HWRData* handle, int32_t, point_type* points, point_type* out,
                                                int32_t* table, int32_t capacity) {
    if (handle == nullptr) return HWR_ERR_NO_HANDLE;
    if (points == nullptr || out == nullptr) return HWR_ERR_NO_INPUT;
    if (table == nullptr) return HWR_ERR_NO_OUTPUT;
    if (handle->pPrivate == nullptr) return HWR_ERR_NO_WORK_MEMORY;
    return ReOrderInk(handle, points, out, table, capacity) < 0 ? HWR_ERR_FAILED : HWR_OK;
}

extern "C" uint16_t HWR_EXPORT(QZHWRReOrderInkIndex)(HWRData* handle, uint32_t mode, point_type* points,
                                                     int16_t* out, int32_t capacity) {
    if (handle == nullptr) return HWR_ERR_NO_HANDLE;
    if (points == nullptr) return HWR_ERR_NO_INPUT;
    if (out == nullptr) return HWR_ERR_NO_OUTPUT;
    if (handle->pPrivate == nullptr) return HWR_ERR_NO_WORK_MEMORY;
    return ReOrderInkIndex(handle, mode, points, out, capacity) < 0 ? HWR_ERR_FAILED : HWR_OK;
}

extern "C" uint16_t HWR_EXPORT(TransferMSResult)(HWRData* handle, uint32_t mode, point_type* points,
                                                 const int16_t* segmentation, int16_t* buffer,
                                                 int32_t capacity) {
    if (handle == nullptr) return HWR_ERR_NO_HANDLE;
    if (handle->pPrivate == nullptr) return HWR_ERR_NO_WORK_MEMORY;
    if (points == nullptr || segmentation == nullptr) return HWR_ERR_NO_INPUT;
    if (buffer == nullptr) return HWR_ERR_NO_OUTPUT;
    return transfer_result(handle, mode, points, segmentation, buffer, capacity) < 0 ? HWR_ERR_FAILED
                                                                                     : HWR_OK;
}

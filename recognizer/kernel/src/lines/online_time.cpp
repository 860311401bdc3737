// On-line-time recognition: deciding after each stroke whether enough new ink has come to recognise again,
// recognising all ink as one line while reusing the work kept in the segmentation memory, and the
// bookkeeping of blocks between calls.
#include <algorithm>
#include <cstring>

#include "segment.h"

// Lets a caller feed growing ink stroke by stroke: one entry walks the strokes added since its
// last call and answers whether another pass is worth making, another makes that pass over the ink
// as a single line. Both keep their progress in the handle's segmentation memory, in separate
// records. The block helpers compare the present blocks with the saved stroke ranges, clear
// results that depend on changed ones, then save the new ranges. Comparison and backup have to
// come before the save, which overwrites the values they test against.
HWR_NAMESPACE_BEGIN
namespace {

RecogTrigger* trigger_of(HWRData* handle) {
    return reinterpret_cast<RecogTrigger*>(GetSegMemPointer(handle) + segmem::kTrigger);
}

void add_box(int32_t mn[2], int32_t mx[2], const int32_t smn[2], const int32_t smx[2]) {
    mn[0] = std::min(mn[0], smn[0]);
    mn[1] = std::min(mn[1], smn[1]);
    mx[0] = std::max(mx[0], smx[0]);
    mx[1] = std::max(mx[1], smx[1]);
}

// Resumes behind the last stroke end seen, so a stroke is judged once however often this is
// called. lastStroke is a zero-based index: with 4, the walk goes on until five strokes are
// counted. A stroke that has no end yet is left out, and its points are read again next time.
int16_t is_recog_ink(HWRData* handle, const point_type* points, int lastStroke) {
    RecogTrigger& t = *trigger_of(handle);
    if (t.walkedStrokes > lastStroke) return 0;
    int32_t mn[2] = {32767, 32767}, mx[2] = {0, 0};
    if (t.walkedStrokes != 0) {
        mn[0] = t.boxMinX;
        mn[1] = t.boxMinY;
        mx[0] = t.boxMaxX;
        mx[1] = t.boxMaxY;
    }
    int16_t answer = 0;
    int32_t smn[2] = {32767, 32767}, smx[2] = {0, 0};
    int i = std::max<int>(t.resumePoint, 0);
    // The list ended where the last walk stopped.
    if (i > 0 && points[i - 1].x == -1 && points[i - 1].y == 0) return 0;
    for (; i < 32767; ++i) {
        const point_type p = points[i];
        if (p.x == -2 && p.y == -2) break;
        if (!is_stroke_end(p)) {
            smn[0] = std::min<int32_t>(smn[0], p.x);
            smn[1] = std::min<int32_t>(smn[1], p.y);
            smx[0] = std::max<int32_t>(smx[0], p.x);
            smx[1] = std::max<int32_t>(smx[1], p.y);
            continue;
        }
        const int w = t.walkedStrokes;
        if (mn[0] == 32767) {
            add_box(mn, mx, smn, smx);
            // A stroke that stays within the growing character extends it; one that starts a new character is
            // a split.
        } else if (!isSplitStrokeOnlineTime(handle, t, mn, mx, smn, smx)) {
            add_box(mn, mx, smn, smx);
        } else {
            ++t.splitCount;
            // Measured before the box is replaced, so maxExtent covers finished characters and not
            // the one being written. Edges are inclusive: x from 10 to 49 is 40 wide.
            const int extent = std::max(mx[0] - mn[0] + 1, mx[1] - mn[1] + 1);
            t.maxExtent = static_cast<int16_t>(std::clamp<int>(std::max<int>(t.maxExtent, extent), 0, 32767));
            mn[0] = smn[0];
            mn[1] = smn[1];
            mx[0] = smx[0];
            mx[1] = smx[1];
            // After the second character has begun, and three strokes since the last pass, the line is worth
            // reading again.
            if (t.splitCount >= 2 && w + 1 - t.triggerStroke >= 3) {
                // If strokes 2 and 3 both split, splitCount is 2 and 3 - 0 >= 3, so stroke 3 asks
                // for a pass. splitCount is not reset here, so after that a single split from
                // stroke 6 on is enough.
                t.triggerStroke = static_cast<int16_t>(w + 1);
                answer = 1;
            }
        }
        // Ten strokes without a pass are read anyway, so long characters still show.
        if (answer != 1 && w + 1 - t.triggerStroke >= 10) {
            t.triggerStroke = static_cast<int16_t>(w + 1);
            answer = 1;
        }
        ++t.walkedStrokes;
        // The slot after the terminator, kept within the 16-bit index it is stored in.
        t.resumePoint = static_cast<int16_t>(std::min(i + 1, 32767));
        smn[0] = smn[1] = 32767;
        smx[0] = smx[1] = 0;
        if (t.walkedStrokes > lastStroke || p.y == 0) break;
    }
    t.boxMinX = mn[0];
    t.boxMinY = mn[1];
    t.boxMaxX = mx[0];
    t.boxMaxY = mx[1];
    return answer;
}

}  // namespace

// Returns 1 when the stroke starts a new character, either right of the box or far back to the
// left on another row. On the right it splits unless it is both small and low: with maxExtent 100
// and a box from y 0 to 100, a stroke spanning 10 by 10 from y 80 gives 22 < 100 and 160 > 100, so
// it stays with the character, as a full stop would.
int isSplitStrokeOnlineTime(HWRData* handle, const RecogTrigger& trigger, const int32_t boxMin[2],
                            const int32_t boxMax[2], const int32_t strokeMin[2], const int32_t strokeMax[2]) {
    const int maxExtent = trigger.maxExtent;
    if (strokeMin[0] > boxMax[0]) {
        const int sw = strokeMax[0] - strokeMin[0], sh = strokeMax[1] - strokeMin[1];
        if (2 * (sw + 1) >= maxExtent || 2 * (sh + 1) >= maxExtent ||
            2 * strokeMin[1] <= boxMin[1] + boxMax[1])
            return 1;
    }
    const EngineState& st = *state_of(handle);
    const int T = GetThDistByResolution(handle, 0);
    const int R = std::max<int>(90, static_cast<int>(st.resHeight / 5));
    const int A = maxExtent / 2 >= R / 2 ? maxExtent : R;
    const int gap = boxMin[0] - strokeMax[0];
    if (gap <= 0) return 0;
    // With T at 20 and maxExtent 100 the limit is 2 * max(20, 70) = 140; a shorter step back to
    // the left stays in the character.
    if (gap <= 2 * std::max(T, maxExtent * 7 / 10)) return 0;
    const int o = std::min(strokeMax[1], boxMax[1]) - std::max(strokeMin[1], boxMin[1]) + 1;
    if (o >= 0) return 0;
    // -o is the number of empty rows between stroke and box; with A at 100, more than 50 are
    // needed.
    return -o > A / 2 ? 1 : 0;
}

// Records a block as its first and last stroke index, taking its keys to run on without gaps:
// first key 4 with three strokes gives 4 to 6.
void InitSegmentInfo(LineParam& rec) {
    if (rec.tree->firstGroup == nullptr || rec.line == nullptr || rec.blockRanges == nullptr) return;
    const bListNode* line = kEnglishBuild ? rec.tree->firstGroup->firstChild : rec.line;
    int i = 0;
    for (const bListNode* c = line ? line->firstChild : nullptr; c && i < kMaxBlocks; c = c->next, ++i) {
        const int first = c->firstChild ? static_cast<int16_t>(c->firstChild->key) : 0;
        rec.blockRanges[i][0] = static_cast<uint16_t>(first);
        rec.blockRanges[i][1] = static_cast<uint16_t>(first + ChildCount(c) - 1);
    }
}

// Row r holds merges of r + 1 blocks, indexed by their first block. Entries starting at from or
// later are cleared up to n, and so are earlier ones that reach over it: for from 5 in row 2,
// starts 3 and 4 go, since blocks 3 to 5 include the changed one.
void ResetFlagOnLineTime(LineParam& rec, int n, int from) {
    if (from < 0 || from >= kMaxBlocks) return;
    rec.blocks[0][from].cost = 0;
    n = std::min(n, kMaxBlocks);
    for (int r = 0; r < kMergeRows; ++r)
        for (int b = from; b < n; ++b)
            rec.blockStatus[r][b] = 0;
    for (int r = 1; r < kMergeRows; ++r)
        for (int k = 1; k <= r; ++k)
            if (from - k >= 0) rec.blockStatus[r][from - k] = 0;
}

// Finds the first block whose stroke range changed, so that results lying wholly before it can be
// reused. If six saved blocks all match and a seventh is new, c is 6 and the merges that would
// reach block 6 are cleared.
void CheckSegmentInfoDiffOnLineTime(LineParam& rec) {
    const OnLineTimeState* s = rec.onLineState;
    if (!s || s->savedBlockCount == 0) return;
    if (!kEnglishBuild && rec.strokeCount <= s->savedStrokeCount) return;
    const int m = std::min<int>(rec.blockCount, s->savedBlockCount);
    int c = 0;
    while (c < m &&
           (rec.blockRanges[c][0] == s->savedRanges[c][0] && rec.blockRanges[c][1] == s->savedRanges[c][1]))
        ++c;
    if (c < kMaxBlocks) ResetFlagOnLineTime(rec, s->savedBlockCount, c);
}

void BackupMergeResult(LineParam& rec, int toBackup) {
    if (!rec.onLineState || rec.backupBlocks == nullptr) return;
    if (toBackup == 1) {
        if (!kEnglishBuild && rec.strokeCount <= rec.onLineState->savedStrokeCount) return;
        rec.backedUp = 1;
    } else if (!rec.backedUp) {
        // Restore what this recognition backed up; the saved counters may already be up to date.
        return;
    }
    for (int r = 0; r < kMergeRows; ++r)
        for (int b = 0; b < rec.blockCount && b < kMaxBlocks; ++b) {
            if (toBackup == 1)
                rec.backupBlocks[r][b] = rec.blocks[r][b];
            else
                rec.blocks[r][b] = rec.backupBlocks[r][b];
        }
}

void SaveInfoOnLineTime(LineParam& rec) {
    OnLineTimeState* s = rec.onLineState;
    // The counters move on only when strokes were added. SetParamPageR resumes at savedPointSlots,
    // so a pass that fails before this save has its strokes copied again by the next call.
    if (!s || rec.strokeCount <= s->savedStrokeCount) return;
    s->savedStrokeCount = rec.strokeCount;
    s->savedPointSlots = static_cast<int16_t>(rec.pointSlots);
    s->savedBlockCount = rec.blockCount;
    s->savedCacheCount = rec.cacheCount;
    for (int i = 0; i < rec.blockCount && i < kMaxBlocks; ++i) {
        s->savedRanges[i][0] = rec.blockRanges[i][0];
        s->savedRanges[i][1] = rec.blockRanges[i][1];
    }
}

int SegmentOnLineTimeR(HWRData* handle, uint32_t mode, const point_type* points, int lastStroke,
                       int16_t* buffer, int capacity, int resultType) {
    PageParam page;
    if (SetParamPageR(&page, handle, mode | 0x100000, points, lastStroke, resultType) != 1) {
        FreeMemPageR(&page);
        return -1;
    }
    int ok = InitGroup(&page) == 1 && page.tree.firstGroup && page.tree.firstGroup->firstChild;
    if (ok) {
        if (!kEnglishBuild) page.lineCount = 1;
        for (bListNode* l = page.tree.firstGroup->firstChild; l && ok; l = l->next) {
            ok = RecogLine(&page, l) == 1;
            if (kEnglishBuild) break;
        }
    }
    if (ok) DumpResultPage(&page, buffer, capacity);
    FreeMemPageR(&page);
    return ok ? 1 : -1;
}

HWR_NAMESPACE_END

using namespace hwr::HWR_BUILD_NS;

extern "C" int16_t HWR_EXPORT(QZHWRIsRecogInk)(HWRData* handle, const point_type* points,
                                               int16_t lastStroke) {
    if (handle == nullptr) return HWR_ERR_NO_HANDLE;
    if (points == nullptr) return HWR_ERR_NO_INPUT;
    if (uint16_t s = handle_status(handle)) return static_cast<int16_t>(s);
    return is_recog_ink(handle, points, lastStroke);
}

extern "C" uint16_t HWR_EXPORT(QZHWRProcessOnLineTimeR)(HWRData* handle, int16_t mode,
                                                        const point_type* points, int16_t lastStroke,
                                                        int16_t* buffer, int32_t capacity,
                                                        int16_t resultType) {
    if (handle == nullptr) return HWR_ERR_NO_HANDLE;
    if (points == nullptr) return HWR_ERR_NO_INPUT;
    if (buffer == nullptr) return HWR_ERR_NO_OUTPUT;
    if (uint16_t s = handle_status(handle)) return s;
    // The uint16_t cast keeps a negative mode from spreading ones into the upper bits, where
    // 0x100000 is added. A call without new ink also yields -1 and so reports HWR_ERR_FAILED.
    const int r = SegmentOnLineTimeR(handle, static_cast<uint16_t>(mode), points, lastStroke, buffer,
                                     capacity, resultType);
    return r < 0 ? HWR_ERR_FAILED : HWR_OK;
}

extern "C" uint16_t HWR_EXPORT(QZHWRFinalProcessOnLineTimeR)(HWRData* handle) {
    if (uint16_t s = handle_status(handle)) return s;
    ResetSegment(handle);
    return HWR_OK;
}

// Page and line work records: the builders over a point list (whole page, and on-line-time over the copy
// kept in the segmentation memory), the first ink tree of one character per stroke, the line work area,
// and the small stroke functions that read through them.
#include <hwrfeature/geometry.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "segment.h"

// Lays out the memory that page and line recognition work in. A page record is built either over
// the caller's points with its own allocation, or over a growing copy in the segmentation memory;
// InitGroup then measures the strokes and makes the first tree, and the line setup points each
// line record at the shared page arrays and a work area. Stroke indices tie it together: a tree
// stroke's key selects its slots and rectangle. The free functions must match the builder used,
// and lines are released before their page.
HWR_NAMESPACE_BEGIN
namespace {

constexpr int kEnglishAreaInk = kWordInkPoints * 4;
constexpr int kEnglishAreaStatus = 512;

int page_type_for(const EngineState& st, uint32_t mode) {
    const int kind = page_kind(mode);
    if (kind > 2) return kind;
    return (st.modeClass == 1 || st.modeClass == 4) ? 2 : 1;
}

// InitGroup needs one group, one line and two nodes a stroke, so 30 strokes use 62 of 1060 nodes;
// the rest serve lines and characters requested later. The pool is handed over to page->tree.
bool make_tree(PageParam* page, int strokes) {
    const int n = strokes * 2 + 1000;
    bListNode* pool = new (std::nothrow) bListNode[n];
    if (pool == nullptr) return false;
    std::memset(static_cast<void*>(pool), 0, sizeof(bListNode) * static_cast<size_t>(n));
    return bListConstructor(pool, &page->tree, n, n, 100) == 1;
}

// Has to stop where GetInkInfo stops, since SetParamPage sizes the stroke arrays by this count and
// GetInkInfo fills them. Points behind the last stroke end make no stroke.
int count_strokes(const point_type* points) {
    int strokes = 0;
    for (int i = 0;; ++i) {
        const point_type p = points[i];
        if (p.x == -2 && p.y == -2) break;
        if (p.x == -1 && (p.y == -1 || p.y == 0)) {
            ++strokes;
            if (p.y == 0 || strokes > kMaxPageStrokes - 1) break;
        }
    }
    return strokes;
}

// Four (0, 0) slots in a row are taken as the end of the ink, while a single one may be a point.
// Reading stops at the first slot that is not zero.
bool zero_slots(const point_type* p, int i) {
    for (int k = 0; k < 4; ++k)
        if (p[i + k].x != 0 || p[i + k].y != 0) return false;
    return true;
}

// What every line record of a page shares with the page, in both the character and the word path.
void take_page_fields(PageParam& page, bListNode* line, LineParam* rec) {
    rec->handle = page.handle;
    rec->points = page.points;
    rec->strokeEnd = page.strokeEnd;
    rec->strokeRect = page.strokeRect;
    rec->tree = &page.tree;
    rec->line = line;
    rec->mode = page.mode;
    rec->pointSlots = page.pointSlots;
    rec->maxX = page.maxX;
    rec->maxY = page.maxY;
    rec->strokeCount = page.strokeCount;
    rec->resultType = page.resultType;
    rec->lineCount = page.lineCount;
    rec->maxBlocks = kMaxBlocks;
    rec->pathLimit = kPathLimit;
    rec->recogType = state_of(page.handle)->f.recogType;
}

}  // namespace

// On -1 the tree may already exist, so FreeMemPage has to follow a failure as well.
int SetParamPage(PageParam* page, HWRData* handle, uint32_t mode, point_type* points, int resultType) {
    std::memset(static_cast<void*>(page), 0, sizeof(PageParam));
    EngineState& st = *state_of(handle);
    const int strokes = count_strokes(points);
    if (!make_tree(page, strokes)) return -1;

    // The arrays take 26 bytes a stroke: 16 for the rectangle, 4 for the end and 2 for each of
    // three dump arrays. Then come 200 bytes for dumpLineChars and, outside the English build,
    // 32768 for seqBuf. The remaining 3 and the mask round up to a multiple of 4: three strokes in
    // the English build give 281, then 280.
    int32_t size = kEnglishBuild ? 26 * strokes + 203 : 26 * strokes + 32971;
    size &= ~3;
    int32_t total = size;
    // The English line path also serves pages whose type reads no Chinese, whatever their kind: give it
    // its own area then too, never one over the page's arrays.
    const bool wordPath =
        page_kind(mode) >= 5 || (st.f.recogType & (HWR_TYPE_CHINESE | HWR_TYPE_GENERAL)) == 0;
    // SetParamLine applies this offset to the segmentation memory, not to the allocation made
    // here; for lower kinds it stays 0.
    if (page_kind(mode) >= 5) page->workOffset = size;
    if (wordPath) total += kEnglishLineArea;
    uint8_t* a = new (std::nothrow) uint8_t[static_cast<size_t>(total)]();
    if (a == nullptr) return -1;
    page->allocation = a;
    page->strokeRect = reinterpret_cast<int32_t(*)[4]>(a);
    page->strokeEnd = reinterpret_cast<int32_t*>(a + 16 * strokes);
    page->dumpCharStrokes = reinterpret_cast<int16_t*>(a + 20 * strokes);
    page->dumpStrokeOrder = reinterpret_cast<int16_t*>(a + 22 * strokes);
    page->dumpCharCodes = reinterpret_cast<int16_t*>(a + 24 * strokes);
    page->dumpLineChars = reinterpret_cast<int16_t*>(a + 26 * strokes);
    page->seqBuf = kEnglishBuild ? nullptr : reinterpret_cast<int16_t*>(a + 26 * strokes + 200);
    page->englishArea = wordPath ? a + size : nullptr;
    page->onLineState = nullptr;
    page->handle = handle;
    page->points = points;
    page->mode = mode;
    page->resultType = static_cast<int16_t>(resultType);
    page->pageType = static_cast<int16_t>(page_type_for(st, mode));
    return 1;
}

// Continues from the last call, with resume indexing both the caller's list and the copy. With 3
// strokes saved and lastStroke 4, strokes 3 and 4 are appended and the page has five. The arrays
// lie in the segmentation memory, so page->allocation stays null and FreeMemPageR is the matching
// release.
int SetParamPageR(PageParam* page, HWRData* handle, uint32_t mode, const point_type* points, int lastStroke,
                  int resultType) {
    std::memset(static_cast<void*>(page), 0, sizeof(PageParam));
    EngineState& st = *state_of(handle);
    uint8_t* seg = GetSegMemPointer(handle);
    page->workOffset = page_kind(mode) > 4 ? segmem::kOnLineWorkWords : segmem::kOnLineWork;
    auto* state = reinterpret_cast<OnLineTimeState*>(seg + segmem::kOnLineState);
    auto* copy = reinterpret_cast<point_type*>(seg + segmem::kPoints);
    int16_t* seqBuf = kEnglishBuild ? nullptr : reinterpret_cast<int16_t*>(seg + segmem::kSeqBuf);

    // A state that another user of the memory left behind cannot be resumed: start over.
    if (state->savedStrokeCount < 0 || state->savedPointSlots < 0 ||
        state->savedPointSlots >= kOnLinePointSlots || state->savedStrokeCount > kMaxOnLineStrokes)
        std::memset(static_cast<void*>(state), 0, sizeof(OnLineTimeState));
    const int saved = state->savedStrokeCount;
    const int resume = state->savedPointSlots;
    // A page started afresh has no learnt strings recorded yet; strokes taken away since the last call cannot
    // be resumed.
    if (saved == 0 && seqBuf) seqBuf[0] = seqBuf[1] = 0;
    if (saved > lastStroke) return -1;
    // Nothing new: the caller's list ended where the last call stopped.
    if (resume > 0 && points[resume - 1].x == -1 && points[resume - 1].y == 0) return -1;
    if (points[resume].x == -2 && points[resume].y == -2) return -1;
    if (zero_slots(points, resume)) return -1;

    // The copy's end of list from the last call becomes a stroke end again, so the new strokes continue the
    // page.
    if (resume > 0 && copy[resume - 1].x == -1 && copy[resume - 1].y == 0) copy[resume - 1].y = -1;

    // New strokes are appended until the caller's list, the stroke limit or the room ends; the copy always
    // closes with an end of list.
    int count = saved;
    int c = resume;  // slots of the copy in use
    bool stopped = false;
    for (int i = resume; i < kMaxPageStrokes && c < kOnLinePointSlots; ++i) {
        const point_type p = points[i];
        if (p.x == -2 && p.y == -2) {
            if (c > 0 && copy[c - 1].x == -1 && copy[c - 1].y == -1) {
                copy[c - 1].y = 0;
            } else {
                copy[c++] = {-1, 0};
                ++count;
            }
            stopped = true;
            break;
        }
        copy[c++] = p;
        if (is_stroke_end(p)) {
            ++count;
            // p.y == 0 is tested before slot i + 1 is read, so nothing behind the caller's end of
            // list is looked at. Whichever test stops the walk, the stroke just counted becomes
            // the last.
            if (count > lastStroke || p.y == 0 || count > kMaxOnLineStrokes - 1 ||
                zero_slots(points, i + 1) || (points[i + 1].x == -2 && points[i + 1].y == -2)) {
                copy[c - 1] = {-1, 0};
                stopped = true;
                break;
            }
        }
    }
    // Out of room: the copy closes at a stroke end just behind it, else at its last point.
    if (!stopped && c > 0) {
        // One or two points of a stroke begun at the very end are dropped; a longer stroke is kept
        // and gives up its last slot to the end mark.
        if (c >= 2 && copy[c - 2].x == -1 && copy[c - 2].y == -1) {
            copy[c - 2].y = 0;
            c -= 1;
        } else if (c >= 3 && copy[c - 3].x == -1 && copy[c - 3].y == -1) {
            copy[c - 3].y = 0;
            c -= 2;
        } else {
            copy[c - 1] = {-1, 0};
            ++count;
        }
    }

    // count just sizes the node pool; InitGroup counts the strokes afresh from the copy.
    if (!make_tree(page, count)) return -1;
    page->points = copy;
    page->strokeRect = reinterpret_cast<int32_t(*)[4]>(seg + segmem::kStrokeRect);
    page->strokeEnd = reinterpret_cast<int32_t*>(seg + segmem::kStrokeEnd);
    page->dumpCharStrokes = reinterpret_cast<int16_t*>(seg + segmem::kDumpCharStrokes);
    page->dumpStrokeOrder = reinterpret_cast<int16_t*>(seg + segmem::kDumpStrokeOrder);
    page->dumpCharCodes = reinterpret_cast<int16_t*>(seg + segmem::kDumpCharCodes);
    page->dumpLineChars = reinterpret_cast<int16_t*>(seg + segmem::kDumpLineChars);
    page->onLineState = state;
    page->seqBuf = seqBuf;
    page->handle = handle;
    page->mode = mode;
    page->resultType = static_cast<int16_t>(resultType);
    page->pageType = static_cast<int16_t>(page_type_for(st, mode));
    return 1;
}

void FreeMemPage(PageParam* page) {
    delete[] page->allocation;
    page->allocation = nullptr;
    page->englishArea = nullptr;
    bListDestructor(&page->tree);
}

// The arrays stay in the segmentation memory for the next call, so the tree is all there is to
// release.
void FreeMemPageR(PageParam* page) {
    bListDestructor(&page->tree);
}

void ResetSegmentPage() {}

// strokeEnd holds the slot just behind a stroke's end mark: strokes of 3 and 2 points give 4 and
// 7, so the last point of stroke s is at strokeEnd[s] - 2 and the next stroke starts at
// strokeEnd[s]. A stroke without points keeps the rectangle 32767, 32767, 0, 0. Points behind the
// last end mark widen the page box but belong to no stroke.
void GetInkInfo(PageParam* page) {
    int32_t pminX = 32767, pminY = 32767, pmaxX = 0, pmaxY = 0;
    int32_t sminX = 32767, sminY = 32767, smaxX = 0, smaxY = 0;
    int s = 0, n = 0;
    int32_t prevEnd = 0;
    page->pointSlots = 0;
    const point_type* pts = page->points;
    for (int i = 0;; ++i) {
        const point_type p = pts[i];
        if (p.x == -2 && p.y == -2) break;
        if (is_stroke_end(p)) {
            page->strokeEnd[s] = n + 1 + prevEnd;
            prevEnd = page->strokeEnd[s];
            page->strokeRect[s][0] = sminX;
            page->strokeRect[s][1] = sminY;
            page->strokeRect[s][2] = smaxX;
            page->strokeRect[s][3] = smaxY;
            page->pointSlots += n + 1;
            ++s;
            n = 0;
            sminX = sminY = 32767;
            smaxX = smaxY = 0;
            if (s > kMaxPageStrokes - 1 || p.y == 0) break;
            continue;
        }
        ++n;
        sminX = std::min<int32_t>(sminX, p.x);
        sminY = std::min<int32_t>(sminY, p.y);
        smaxX = std::max<int32_t>(smaxX, p.x);
        smaxY = std::max<int32_t>(smaxY, p.y);
        pminX = std::min<int32_t>(pminX, p.x);
        pminY = std::min<int32_t>(pminY, p.y);
        pmaxX = std::max<int32_t>(pmaxX, p.x);
        pmaxY = std::max<int32_t>(pmaxY, p.y);
    }
    page->strokeCount = static_cast<int16_t>(s);
    page->minX = static_cast<int16_t>(pminX);
    page->minY = static_cast<int16_t>(pminY);
    page->maxX = static_cast<int16_t>(pmaxX);
    page->maxY = static_cast<int16_t>(pmaxY);
}

// Makes one group and one line with a character per stroke, which later steps regroup. Tree y
// grows upwards from the lowest ink: with maxY 500, a stroke from y 100 to 300 gets top 400 and
// bottom 200. If the pool runs out, the strokes placed so far are kept and 1 is still returned.
int16_t InitGroup(PageParam* page) {
    GetInkInfo(page);
    bList* t = &page->tree;
    bListNode* group = RequestGroup(t, nullptr, nullptr, TreeRect{0, 0, 0, 0});
    if (!group) return -1;
    bListNode* line = RequestLine(t, group, nullptr, nullptr, TreeRect{0, 0, 0, 0});
    if (!line) return -1;
    bListNode* last = nullptr;
    for (int s = 0; s < page->strokeCount; ++s) {
        const int32_t* r = page->strokeRect[s];
        const TreeRect rect{static_cast<int16_t>(r[0]), static_cast<int16_t>(page->maxY - r[1]),
                            static_cast<int16_t>(r[2]), static_cast<int16_t>(page->maxY - r[3])};
        bListNode* c = RequestCharacter(t, line, last, nullptr, rect);
        if (!c) break;
        bListNode* stroke = RequestStroke(t, c, nullptr, nullptr, rect);
        if (!stroke) {
            ReturnCharacter(t, c);
            break;
        }
        // The key is the stroke's index, by which strokeEnd and strokeRect are looked up.
        stroke->key = static_cast<uint32_t>(s);
        last = c;
    }
    const TreeRect whole{page->minX, static_cast<int16_t>(page->maxY - page->minY), page->maxX, 0};
    group->set_rect(whole);
    line->set_rect(whole);
    return 1;
}

int SetParamLine(PageParam* page, LineParam* rec, bListNode* line) {
    std::memset(static_cast<void*>(rec), 0, sizeof(LineParam));
    // For page kinds from 5 up, SetParamPage makes the offset grow by 26 bytes a stroke, so a page
    // with many strokes can be refused here.
    if (page->workOffset + kLineWorkAreaSize > 511999) return -1;
    uint8_t* seg = GetSegMemPointer(page->handle);
    auto* work = reinterpret_cast<LineWorkArea*>(seg + page->workOffset);
    // On-line-time keeps the area between calls; a run that starts afresh starts from a clean area.
    const bool keep =
        is_on_line_time(page->mode) && page->onLineState && page->onLineState->savedStrokeCount > 0;
    // Left in place, the last call's results can be reused for unchanged blocks. SetParamPageR
    // zeroes a state it cannot resume, which leads to a clean area here too.
    if (!keep) std::memset(static_cast<void*>(work), 0, sizeof(LineWorkArea));
    rec->blocks = work->blocks;
    rec->blockStatus = work->blockStatus;
    rec->linePath = work->linePath;
    rec->dpMatrix = work->dpMatrix;
    rec->bestPaths = work->bestPaths;
    rec->pathScratch = work->pathScratch;
    rec->recogOut = &work->recogOut;
    rec->recogCache = work->recogCache;
    rec->blockRanges = work->blockRanges;
    rec->backupBlocks = work->backupBlocks;
    take_page_fields(*page, line, rec);
    rec->onLineState = page->onLineState;
    rec->seqBuf = page->seqBuf;
    rec->pageType = page->pageType;
    rec->savedLine = nullptr;
    rec->cacheCount = page->onLineState ? page->onLineState->savedCacheCount : 0;
    // The saved count comes from memory that other users may have written, so it is forced into
    // the range of a cache index.
    rec->cacheCount = std::clamp<int16_t>(rec->cacheCount, 0, kCacheEntries - 1);
    return 1;
}

// Has to run before the page is freed, as savedLine goes back to the page's tree.
void FreeMemLine(LineParam* rec) {
    if (rec->savedLine) ReturnLine(rec->tree, rec->savedLine);
    rec->savedLine = nullptr;
}

// Without a word area the three word pointers stay null. pageType is the raw page kind here, not
// the mapped one that SetParamLine passes on.
int SetParamLineEng(PageParam* page, LineParam* rec, bListNode* line) {
    std::memset(static_cast<void*>(rec), 0, sizeof(LineParam));
    uint8_t* area = page->englishArea;
    if (area != nullptr) {
        rec->wordInk = reinterpret_cast<point_type*>(area);
        rec->wordStatus = reinterpret_cast<int16_t*>(area + kEnglishAreaInk);
        rec->wordOut = reinterpret_cast<int16_t*>(area + kEnglishAreaInk + kEnglishAreaStatus);
    }
    take_page_fields(*page, line, rec);
    rec->pageType = static_cast<int16_t>(page_kind(page->mode));
    return 1;
}

void FreeMemLineEng() {}

// Adds up the segments between neighbouring points; with stroke ends 4 and 7, stroke 1 has slots 4
// and 5 and so one segment. Fewer than two points give 0.
int16_t GetStrokeLength(const LineParam& rec, int s) {
    if (s < 0 || s >= rec.strokeCount) return 0;
    const int from = s == 0 ? 0 : rec.strokeEnd[s - 1];
    const int last = rec.strokeEnd[s] - 2;
    if (last - from + 1 < 2) return 0;
    int sum = 0;
    for (int i = from; i < last; ++i)
        sum += hwr::length(rec.points[i].x, rec.points[i].y, rec.points[i + 1].x, rec.points[i + 1].y);
    return static_cast<int16_t>(sum);
}

// Compares the path with the straight distance between its end points, in tenths: with the default
// 13 and a distance of 100, a path of 129 passes (1290 < 1300) and 130 does not. A dot or a closed
// stroke has distance 0 and fails.
int isSimilarLineF(const LineParam& rec, int s, int factor) {
    if (s < 0 || s >= rec.strokeCount) return 0;
    const int from = s == 0 ? 0 : rec.strokeEnd[s - 1];
    const int last = rec.strokeEnd[s] - 2;
    const int f = factor == 0 ? 13 : factor;
    const int d = last >= from ? hwr::length(rec.points[from].x, rec.points[from].y, rec.points[last].x,
                                             rec.points[last].y)
                               : 0;
    return GetStrokeLength(rec, s) * 10 < f * d ? 1 : 0;
}

int GetCharStrokeInfo(const bListNode* c, int16_t* keys, int16_t* first, int16_t* last) {
    int n = 0;
    for (const bListNode* s = c ? c->firstChild : nullptr; s && n < 50; s = s->next)
        keys[n++] = static_cast<int16_t>(s->key);
    if (n == 0) {
        *first = *last = -1;
        return 0;
    }
    *first = keys[0];
    *last = keys[n - 1];
    // A last stroke more than 31 behind the first does not count as the end: keys 4, 5, 40 give
    // last = 5, though all three stay in keys and in the count.
    if (n >= 2 && keys[n - 1] - keys[0] > 31) *last = keys[n - 2];
    return n;
}

// Collects the strokes of count neighbouring blocks from b, stopping at the end of the line or at
// 50 keys, so keys needs room for 50.
int GetBlockStrokeInfo(const LineParam& rec, int b, int count, int16_t* keys) {
    int n = 0;
    const bListNode* c = GetChildNodeByIndex(rec.line, b);
    for (int k = 0; k < count && c; ++k, c = c->next)
        for (const bListNode* s = c->firstChild; s && n < 50; s = s->next)
            keys[n++] = static_cast<int16_t>(s->key);
    return n;
}

// An entry is the row times kMaxBlocks plus the first block: 2 * kMaxBlocks + 7 means three blocks
// starting at 7.
int GetPathIndexStrokeInfo(const LineParam& rec, int entry, int16_t* keys) {
    return GetBlockStrokeInfo(rec, entry % kMaxBlocks, entry / kMaxBlocks + 1, keys);
}

int isInsideMyRect(TreeRect a, TreeRect b) {
    return a.left >= b.left && a.bottom >= b.bottom && a.right <= b.right && a.top <= b.top ? 1 : 0;
}

// Puts code at index in a list of at most ten, ranked by rising score. A code already at or before
// index is left alone; one further back moves up and keeps its aux value; a new one gets aux -1.
void InsertCandP(uint16_t* count, uint16_t* codes, int16_t* auxes, int16_t* scores, uint16_t code,
                 int index) {
    if (index < 0 || index > 9) return;
    const int n = std::min<int>(*count, 10);
    for (int i = 0; i < n; ++i) {
        if (codes[i] != code) continue;
        if (i <= index) return;
        const int16_t aux = auxes[i];
        const int16_t keptScore = scores[index];
        for (int k = i; k > index; --k) {
            codes[k] = codes[k - 1];
            auxes[k] = auxes[k - 1];
            scores[k] = scores[k - 1];
        }
        codes[index] = code;
        auxes[index] = aux;
        // Moving the third of scores 10, 20, 30 to the front gives 9, 10, 20; moving it to index 1
        // gives 10, 20, 20.
        scores[index] = index == 0 ? static_cast<int16_t>(scores[1] - 1) : keptScore;
        return;
    }
    const int at = std::min(index, n);
    // With ten entries the last is overwritten, so the shift never writes past slot 9.
    const int end = std::min(n, 9);
    for (int k = end; k > at; --k) {
        codes[k] = codes[k - 1];
        auxes[k] = auxes[k - 1];
        scores[k] = scores[k - 1];
    }
    codes[at] = code;
    auxes[at] = -1;
    // Into scores 10, 20 a new code at index 1 gives 10, 19, 20, and at index 7 it is appended as
    // 10, 20, 21. In an empty list it scores 0.
    const int newCount = std::min(n + 1, 10);
    if (at + 1 < newCount)
        scores[at] = static_cast<int16_t>(scores[at + 1] - 1);
    else if (at > 0)
        scores[at] = static_cast<int16_t>(scores[at - 1] + 1);
    else
        scores[at] = 0;
    *count = static_cast<uint16_t>(newCount);
}

void InsertCandP(bListNode& node, uint16_t code, int index) {
    InsertCandP(&node.candCount, node.candCode, node.candAux, node.candScore, code, index);
}

void InsertCandP(BlockEntry& e, uint16_t code, int index) {
    InsertCandP(&e.candCount, e.candCode, e.candAux, reinterpret_cast<int16_t*>(e.candScore), code, index);
}

// The strokes are sorted again because GetCharStrokeInfo takes first and last by position. from is
// given back to the tree, so the caller must not use it afterwards.
void MergeChar(bList* tree, bListNode* to, bListNode* from) {
    MoveCharacterStrokes(tree, from, nullptr, to);
    SortStroke(tree, to, 1);
    ReturnCharacter(tree, from);
}

HWR_NAMESPACE_END

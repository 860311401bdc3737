// Block recognition: the strokes of a run of one to four blocks are gathered and read by the one-character
// recogniser into the block matrix, with a cache keyed by (first stroke, stroke count), the legality test
// that bounds merged blocks, and the ink gathering of the English word path.
#include <algorithm>
#include <cstring>

#include "segment.h"

// Turns runs of neighbouring blocks into candidate lists and costs. RecogCombBlockLine grows a run
// from each start block while isLegalMergeBlock allows it. RecogBlockLine passes the run to
// RecognizeCharNode, which gathers its stroke keys in ascending order, and RecognizeStrokeAry
// copies their points into the engine's work buffer and calls small_sub. Results come back through
// the one buffer rec.recogOut, so a caller must take what it needs before the next read. A learnt
// string comes back as the marker code 0xFFFF with a reference into rec.seqBuf, which
// sequence_words resolves.
HWR_NAMESPACE_BEGIN
namespace {

constexpr int kMaxArrayStrokes = 50;
constexpr int kMaxNodeStrokes = 32;
constexpr int kSeqRefWords = 4;

// strokeEnd holds running end offsets, so ends of 12 and 30 mean strokes of 12 and 18 points. The
// count includes the stroke's terminator slot.
int stroke_points(const LineParam& rec, int s) {
    const int from = s == 0 ? 0 : rec.strokeEnd[s - 1];
    return rec.strokeEnd[s] - from;
}

void write_out(LineParam& rec, const RecogCacheEntry& e, int n) {
    RecogOut& out = *rec.recogOut;
    TreeRect r{e.left, e.top, e.right, e.bottom};
    // Only the copy r is rotated. The cached box stays in the line's own frame, so a second hit
    // does not rotate it twice.
    if (line_is_vertical(rec)) deRotationRECT(&r, 3, rec.maxX, rec.maxY);
    out.left = r.left;
    out.top = r.top;
    out.right = r.right;
    out.bottom = r.bottom;
    out.count = static_cast<int16_t>(n);
    for (int i = 0; i < n; ++i) {
        out.words[3 * i] = e.candCode[i];
        out.words[3 * i + 1] = e.candScore[i];
        out.words[3 * i + 2] = static_cast<uint16_t>(e.candAux[i]);
    }
    // The string length and its four reference words follow the last triple: with n = 1 they land
    // in words[3] to words[7].
    if (n > 0 && e.candCode[0] == 0xFFFF)
        for (int k = 0; k < 1 + kSeqRefWords; ++k)
            out.words[3 * n + k] = e.candCode[1 + k];
}

}  // namespace

// Resolves a string reference: codes[1] is the length, zero when nothing was stored, and codes[2]
// to codes[5] hold the offset, low word first. Offsets below 2 are refused because the first two
// words of the buffer are its header.
const int16_t* sequence_words(const int16_t* seqBuf, const uint16_t* codes, int* length) {
    *length = 0;
    if (seqBuf == nullptr || codes[1] == 0) return nullptr;
    const uint32_t at = static_cast<uint32_t>(codes[2]) | (static_cast<uint32_t>(codes[3]) << 16);
    if (codes[4] != 0 || codes[5] != 0 || at < 2 || at >= kSeqBufWords) return nullptr;
    // The stored length is cut so that the words after it stay inside the buffer.
    const int n = std::min<int>(seqBuf[at], kSeqBufWords - 1 - static_cast<int>(at));
    if (n <= 0) return nullptr;
    *length = n;
    return seqBuf + at + 1;
}

// The other strokes are not compared, so first stroke and count must be enough to identify a run
// within the line.
int check_in_recog_result_line(const LineParam& rec, int firstStroke, int strokeCount) {
    for (int i = 0; i < rec.cacheCount; ++i)
        if (rec.recogCache[i].firstStroke == firstStroke && rec.recogCache[i].strokeCount == strokeCount)
            return i;
    return -1;
}

// Returns rec.recogOut, or null when the count is outside 1 to 50, no points could be copied, or
// the recogniser gave no candidate. Strokes must come in ascending order for the cache key to
// match between calls.
RecogOut* RecognizeStrokeAry(LineParam& rec, int n, const int16_t* strokes, bool allowGestures) {
    if (n > kMaxArrayStrokes || n <= 0) return nullptr;
    // The line passes ask for the same stroke runs again and again: a run read before is answered from the
    // cache.
    const int hit = check_in_recog_result_line(rec, strokes[0], n);
    if (hit >= 0) {
        const RecogCacheEntry& e = rec.recogCache[hit];
        write_out(rec, e, std::clamp<int>(e.candCount, 0, 10));
        return rec.recogOut;
    }

    EngineState& st = engine(rec);
    // Y grows upwards in this frame, so top collects the maximum and bottom the minimum.
    TreeRect box{32767, 0, 0, 32767};
    int total = 0, w = 0;
    bool cut = false;
    for (int k = 0; k < n; ++k) {
        const int s = strokes[k];
        TreeRect r;
        if (!GetStrokeMyRect(rec.strokeRect, rec.strokeCount, rec.maxY, s, &r)) continue;
        box.left = std::min(box.left, r.left);
        box.top = std::max(box.top, r.top);
        box.right = std::max(box.right, r.right);
        box.bottom = std::min(box.bottom, r.bottom);
        // After the cut the loop goes on just to widen the box, which therefore covers strokes
        // whose points were left out.
        if (cut) continue;
        const int count = stroke_points(rec, s);
        total += count;
        // With a capacity of 1,000, strokes of 600, 300 and 200 points bring the total to 1,100:
        // the third is dropped whole and 900 points are read.
        if (total >= hwr::kWorkPointCapacity) {
            cut = true;
            continue;
        }
        const int from = s == 0 ? 0 : rec.strokeEnd[s - 1];
        for (int i = 0; i < count; ++i)
            st.f.workPoints[w++] = rec.points[from + i];
    }
    // A first stroke of 1,000 points or more leaves nothing to read: the block stays unrecognised.
    if (w == 0) return nullptr;
    // The last slot copied is a stroke's terminator; a y of 0 there turns it into the end of the
    // ink.
    st.f.workPoints[w - 1].y = 0;

    // A piece of a line may be punctuation even where the caller asked for none, and a gesture only where the
    // pass allows one.
    const uint32_t saved = st.f.recogType;
    uint32_t type = saved;
    if (!allowGestures) type &= ~0x80u;
    const bool addSymbols = (rec.recogType & HWR_TYPE_SYMBOL) == 0;
    if (addSymbols) type |= 0x78;
    st.f.recogType = type;
    if (!kEnglishBuild || addSymbols) st.callerType = type;
    small_sub(st);
    // The type was changed in the shared engine state, so it is put back before the early return
    // below.
    st.f.recogType = saved;
    if (kEnglishBuild) st.callerType = saved;

    if (st.candCount == 0) return nullptr;
    RecogCacheEntry e{};
    e.firstStroke = strokes[0];
    e.strokeCount = static_cast<int16_t>(n);
    e.left = box.left;
    e.top = box.top;
    e.right = box.right;
    e.bottom = box.bottom;
    // A learnt string won: its codes go to the line's sequence buffer, and the entry keeps where they are.
    if (st.candCount < 0) {
        const int k = -st.candCount;
        e.candCount = 1;
        e.candCode[0] = 0xFFFF;
        e.candScore[0] = static_cast<uint16_t>(st.cand[0].score);
        e.candAux[0] = st.cand[0].aux;
        if (!kEnglishBuild && rec.seqBuf) {
            // Word 0 is the next free position and word 1 the number of strings. A first string of
            // three codes puts its length at 2 and its codes at 3 to 5, and moves word 0 to 6.
            // Without room candCode[1] stays 0, which sequence_words answers with null.
            int at = rec.seqBuf[0] == 0 ? 2 : rec.seqBuf[0];
            if (at >= 2 && at + k < kSeqBufWords) {
                rec.seqBuf[at] = static_cast<int16_t>(k);
                for (int i = 0; i < k; ++i)
                    rec.seqBuf[at + 1 + i] = static_cast<int16_t>(st.cand[i].code);
                rec.seqBuf[0] = static_cast<int16_t>(at + k + 1);
                ++rec.seqBuf[1];
                e.candCode[1] = static_cast<uint16_t>(k);
                e.candCode[2] = static_cast<uint16_t>(at);
            }
        }
    } else {
        const int m = std::min<int>(st.candCount, 10);
        e.candCount = static_cast<int16_t>(m);
        for (int i = 0; i < m; ++i) {
            e.candCode[i] = st.cand[i].code;
            e.candScore[i] = static_cast<uint16_t>(st.cand[i].score);
            e.candAux[i] = st.cand[i].aux;
        }
    }
    // cacheCount stops at kCacheEntries - 1; from then on each new result overwrites the last
    // slot, which the lookup does not scan.
    const int slot = std::clamp<int>(rec.cacheCount, 0, kCacheEntries - 1);
    rec.recogCache[slot] = e;
    if (rec.cacheCount <= kCacheEntries - 2) ++rec.cacheCount;
    write_out(rec, e, e.candCount);
    return rec.recogOut;
}

RecogOut* RecognizeCharNode(LineParam& rec, bListNode* first, int count, bool allowGestures) {
    int16_t keys[kMaxNodeStrokes];
    int n = 0;
    bListNode* c = first;
    for (int k = 0; k < count; ++k, c = c->next) {
        if (c == nullptr) return nullptr;
        for (const bListNode* s = c->firstChild; s; s = s->next) {
            if (n == kMaxNodeStrokes) return nullptr;
            const int16_t key = static_cast<int16_t>(s->key);
            int i = n++;
            // Insertion sort by key, so that keys[0] is the lowest stroke index, the one the cache
            // is searched by.
            for (; i > 0 && keys[i - 1] > key; --i)
                keys[i] = keys[i - 1];
            keys[i] = key;
        }
    }
    if (n == 0) return nullptr;
    return RecognizeStrokeAry(rec, n, keys, allowGestures);
}

int RecogBlockLine(LineParam& rec, int b, int L, BlockEntry* out) {
    const int maxStrokes = kEnglishBuild ? 3 : 2;
    // A gesture is considered only when the run is the whole of a single line with very few
    // strokes.
    const bool gestures = (rec.recogType & HWR_TYPE_GESTURE) && rec.lineCount == 1 &&
                          rec.strokeCount <= maxStrokes && b == 0 && L == rec.blockCount &&
                          (!kEnglishBuild || rec.resultType == 2);
    bListNode* c = GetChildNodeByIndex(rec.line, b);
    const RecogOut* r = c ? RecognizeCharNode(rec, c, L, gestures) : nullptr;
    int16_t keys[50];
    const bool few = GetBlockStrokeInfo(rec, b, L, keys) < 6;
    if (r == nullptr) {
        out->candCount = 1;
        out->candCode[0] = few ? 0x3001 : 0x9B31;
        out->candScore[0] = 5000;
        out->candAux[0] = -1;
        out->cost = 5000;
        return 0;
    }
    out->left = r->left;
    out->top = r->top;
    out->right = r->right;
    out->bottom = r->bottom;
    int kept = 0;
    const int n = std::min<int>(r->count, 20);
    for (int i = 0; i < n && kept < 10; ++i) {
        const uint16_t code = r->code(i);
        // Codes up to 32 are dropped unless they come first; in the English build such a first
        // code ends the list.
        if (kept > 0 && code <= 32) continue;
        out->candCode[kept] = code;
        out->candScore[kept] = r->score(i);
        out->candAux[kept] = r->aux(i);
        ++kept;
        if (kEnglishBuild && kept == 1 && code <= 32) break;
    }
    out->candCount = static_cast<uint16_t>(kept);
    if (!kEnglishBuild && kept > 0 && out->candCode[0] == 0xFFFF)
        for (int k = 0; k < 1 + kSeqRefWords; ++k)
            out->candCode[1 + k] = r->words[3 * r->count + k];

    const uint16_t top = out->candCode[0];
    // Look-alikes: ± and 土, 釒 and 金, and a j wider than it is high and 二.
    if (top == u'±' && !kEnglishBuild) {
        InsertCandP(*out, 0x571F, 0);
    } else if (top == u'釒') {
        InsertCandP(*out, 0x91D1, 0);
    } else if (top == 'j' && !line_is_vertical(rec) &&
               (rec.recogType & (HWR_TYPE_CHINESE | HWR_TYPE_GENERAL)) &&
               out->top - out->bottom < out->right - out->left) {
        InsertCandP(*out, 0x4E8C, 0);
    } else if (top == u'？') {
        out->candCode[0] = few ? 0x3001 : 0x9B31;
    }
    // Read again because the ？ case may have replaced the first code. If it became U+3001 and
    // symbols were not asked for, a score of 120 costs 420.
    const uint16_t t2 = out->candCode[0];
    const bool cheap = t2 == 0x002E || t2 == 0x005C || t2 == 0x0060 || t2 == 0x3001;
    const int penalty = (rec.recogType & HWR_TYPE_SYMBOL) == 0 && cheap ? 300 : 0;
    out->cost = out->candScore[0] + penalty;
    return 1;
}

// Row L - 1 at column i describes the run of L blocks from i. The legality test reads row 0 boxes
// of blocks this loop has not reached, so they must be set beforehand.
void RecogCombBlockLine(LineParam& rec, int first, int last) {
    for (int i = std::max(first, 0); i <= last && i < kMaxBlocks; ++i) {
        int L = 1;
        for (; L <= kMergeRows; ++L) {
            if (i + L - 1 > last) break;
            if (L > 1 && !isLegalMergeBlock(rec, i, L)) break;
            if (rec.blockStatus[L - 1][i] <= 1) {
                if (RecogBlockLine(rec, i, L, &rec.blocks[L - 1][i]) == 0) break;
                rec.blockStatus[L - 1][i] = 2;
            }
        }
        // A failed read leaves L on the failing row, so that row is reset too and its cost of 5000
        // becomes 30000.
        for (int k = L; k <= kMergeRows; ++k) {
            rec.blockStatus[k - 1][i] = 0;
            rec.blocks[k - 1][i].cost = 30000;
        }
    }
}

bool isLegalMergeBlock(const LineParam& rec, int b, int L) {
    if (b < 0 || b + L > kMaxBlocks) return false;
    int minLeft = 32767, maxRight = -32768, maxTop = -32768, minBottom = 32767, gap = 0;
    for (int k = 0; k < L; ++k) {
        const BlockEntry& e = rec.blocks[0][b + k];
        // Measured against the right edge of the blocks before, so this must precede the update of
        // maxRight.
        if (k > 0) gap = std::max(gap, e.left - maxRight);
        minLeft = std::min<int>(minLeft, e.left);
        maxRight = std::max<int>(maxRight, e.right);
        maxTop = std::max<int>(maxTop, e.top);
        minBottom = std::min<int>(minBottom, e.bottom);
    }
    const int W = maxRight + 1 - minLeft, H = maxTop - minBottom + 1, S = rec.charSize;
    // The factors of ten keep the ratios in integers. With H and charSize both 40, a run 80 wide
    // passes with a gap of 6, but a gap of 10 exceeds a fifth of the height and is refused.
    if (!line_is_vertical(rec) && (10 * W > 21 * H || (10 * W > 18 * H && H < 5 * gap))) return false;
    return 10 * W <= 25 * S && (10 * W <= 18 * S || 5 * gap <= H);
}

// Strokes with a bad index are skipped, and copying stops at the first one that would reach the
// limit. Empty input yields a lone end mark and still returns 1.
int GetStrokeAryInk(const LineParam& rec, const int16_t* strokes, int count, point_type* dest, int limit) {
    int w = 0;
    for (int k = 0; k < count; ++k) {
        const int s = strokes[k];
        if (s < 0 || s >= rec.strokeCount) continue;
        const int n = stroke_points(rec, s);
        if (w + n >= limit) break;
        const int from = s == 0 ? 0 : rec.strokeEnd[s - 1];
        for (int i = 0; i < n; ++i)
            dest[w++] = rec.points[from + i];
    }
    if (w == 0)
        dest[0] = {-1, 0};
    else
        dest[w - 1].y = 0;
    return 1;
}

// Strokes are taken in list order, not sorted; more than 256 of them give 0 and leave wordInk
// untouched.
int GetCharInk(LineParam& rec, const bListNode* c) {
    if (c == nullptr || rec.wordInk == nullptr) return 0;
    int16_t keys[256];
    int n = 0;
    for (const bListNode* s = c->firstChild; s; s = s->next) {
        if (n == 256) return 0;
        keys[n++] = static_cast<int16_t>(s->key);
    }
    return GetStrokeAryInk(rec, keys, n, rec.wordInk, kWordInkPoints);
}

HWR_NAMESPACE_END

// A run of cursive segments recognised as one letter: the first reading, a second one without the
// connecting ink the letter inherits from the letter before it, and the letters that deferred strokes
// (dots, bars) point to. Also the recognition of a ready point list as a letter.
#include <hwrfeature/raw_input.h>

#include <algorithm>

#include "cursive.h"

// Reads a run of segments as a letter and leaves the candidates in the engine's list, st.cand,
// which the steps here share. RecognizeCursive loads the run into the work points and recognises
// it, then may recognise it again with the leading ink removed and merge the two lists. Letters
// backed by deferred strokes are inserted last, and the result is written to param.recogResult.
// RecognizeChar takes the short way: given points, one reading, and the list copied into a block.
HWR_NAMESPACE_BEGIN

namespace {

constexpr int kLetterCandidates = 10;
constexpr int kMaxListed = 100;

// The score is left out, so the same reading found at two distances counts as one candidate.
bool same_candidate(const CandidateEntry& a, const CandidateEntry& b) {
    return a.code == b.code && a.source == b.source && a.aux == b.aux;
}

// The sequence code of a template variant, from the "seq_mapping" table.
int sequence_code(HWRData* handle, int variant) {
    // The table holds two-byte codes, so variant 5 needs bytes 10 and 11; a negative variant or a
    // missing entry gives -1.
    const EngineState& st = *state_of(handle);
    if (variant < 0) return -1;
    return st.seqAltCode.has(2 * static_cast<size_t>(variant), 2) ? st.seqAltCode.word(variant) : -1;
}

// Whether the leading-ink retry applies to the run first..first+count-1 (step 3 of the recognition).
bool wants_retry(WordSegParam& param, int first, int count) {
    const CursiveSegment* seg = param.segments;
    const int S = seg[first].stroke;
    if (first == 0) return false;
    // Inherited ink needs an earlier segment of the same stroke, directly before the run or with
    // one segment of another stroke in between.
    if (seg[first - 1].stroke != S && !(first >= 2 && seg[first - 2].stroke == S)) return false;
    int groups = 1, secondStart = -1;
    for (int i = first + 1; i < first + count && groups < 3; ++i)
        if (seg[i].stroke != seg[i - 1].stroke) {
            if (++groups == 2) secondStart = i;
        }
    if (groups == 1) return true;
    const int lastEntry = first + count - 1;
    // A second stroke is allowed only as the run's single last segment, and the next test makes
    // sure it does not continue past the run.
    if (groups != 2 || secondStart != lastEntry) return false;
    if (lastEntry + 1 < param.segmentCount && seg[lastEntry + 1].stroke == seg[lastEntry].stroke)
        return false;
    int16_t A[4], B[4];
    GetSegmentBoundBox(param, seg[first].stroke, seg[first].piece, count - 1, A);
    GetSegmentBoundBox(param, seg[lastEntry].stroke, seg[lastEntry].piece, 1, B);
    // The mark must end above the middle of the body: for a body from 40 to 100, above 70.
    if (B[1] < A[1] && 2 * B[3] < A[3] + A[1]) return true;
    const int wB = B[2] - B[0] + 1;
    if (wB < 2 * (B[3] - B[1]) + 2 && 3 * (std::min(A[2], B[2]) - std::max(A[0], B[0])) > 2 * wB) {
        int16_t se[4];
        if (!GetSegmentStartEnd(param, seg[lastEntry].stroke, seg[lastEntry].piece, 1, se)) return false;
        // A compact mark over the body also counts when it falls from its right quarter to its
        // left one. For a mark from 100 to 139 it must start right of 129 and end left of 110.
        return se[0] > se[2] && se[1] < se[3] && se[0] > B[2] - wB / 4 && se[2] < B[0] + wB / 4;
    }
    return false;
}

// Whether the segment before piece s of stroke S is an upstroke from its lower left corner (the lead of
// a dotted letter whose run holds two pieces).
bool upstroke_before(WordSegParam& param, int S, int s) {
    int16_t b[4], se[4];
    GetSegmentBoundBox(param, S, s - 1, 1, b);
    if (!GetSegmentStartEnd(param, S, s - 1, 1, se)) return false;
    const int w = b[2] - b[0] + 1, h = b[3] - b[1] + 1;
    // The margins are whole tenths of the box. Under 10 units wide the margin is 0 and the start
    // would have to lie left of its own box, so this test fails.
    if (se[0] < b[0] + w / 10 && se[1] > b[3] - h / 10 && se[3] < b[1] + h / 10) return true;
    if (s != 1) return false;
    int16_t b1[4];
    GetSegmentBoundBox(param, S, 1, 1, b1);
    // Otherwise the stroke's first piece may be a short lead falling to the right, less than half
    // as high as the next piece: at most 20 against 41.
    return se[0] < se[2] && se[1] < se[3] && se[3] == b[3] &&
           10 * (b[3] - b[1] + 1) < 5 * (b1[3] - b1[1] + 1);
}

// Inserts a letter confirmed by a deferred stroke into the engine's list by its distance.
void insert_deferred_letter(EngineState& st, uint16_t code, int distance) {
    int place = 0;
    for (int i = 0; i < st.candCount; ++i)
        if (st.cand[i].score < distance) place = i + 1;
    const bool j = code == 'j';
    // The cap keeps the new letter within the first ten places; 'j' stops one earlier because an
    // 'i' of the same distance follows it.
    place = std::min(place, j ? 8 : 9);
    const int shift = j ? 2 : 1;
    int count = st.candCount;
    // Moves from the end backwards so that no entry is overwritten before it is copied. In a full
    // list of 100 with shift 2 it starts at 97, which lands in the last slot, and the final two
    // drop out.
    for (int i = std::min(count - 1, kMaxListed - 1 - shift); i >= place; --i)
        st.cand[i + shift] = st.cand[i];
    const CandidateEntry entry{code, static_cast<int16_t>(distance), -1, -1, 0x1};
    st.cand[place] = entry;
    if (count < kMaxListed) ++count;
    if (j) {
        st.cand[place + 1] = CandidateEntry{'i', static_cast<int16_t>(distance), -1, -1, 0x1};
        if (count < kMaxListed) ++count;
    }
    st.candCount = static_cast<int16_t>(std::min(count, kMaxListed));
}

void add_deferred_letters(WordSegParam& param, int first, int count) {
    EngineState& st = engine(param);
    const CursiveSegment last = param.segments[first + count - 1];
    // Deferred strokes are matched with a run of one segment, or of two from the same stroke whose
    // first passes upstroke_before.
    if (count > 2 || (count == 2 && param.segments[first].stroke != last.stroke)) return;
    for (int r = 0; r < param.deferCount && r < kMaxDeferRecords; ++r) {
        const DeferStroke& d = param.deferStrokes[r];
        if (d.stroke == 0) break;
        if (d.taken != 1) continue;
        for (int t = 0; t < d.targetCount && t < kDeferTargets; ++t) {
            const DeferTarget& tg = d.targets[t];
            if (tg.stroke != last.stroke || tg.piece != last.piece) continue;
            if (count == 2 && !upstroke_before(param, last.stroke, last.piece)) continue;
            insert_deferred_letter(st, static_cast<uint16_t>(tg.code), tg.distance);
            // One deferred stroke adds at most one letter to a run.
            break;
        }
    }
}

}  // namespace

void MergeKeptCandidates(EngineState& st, const CandidateEntry* kept, int keptCount, int capacity) {
    for (int k = 0; k < keptCount; ++k) {
        const CandidateEntry& c = kept[k];
        const int n = st.candCount;
        int E = n;
        for (int i = 0; i < n; ++i)
            if (st.cand[i].score > c.score) {
                E = i;
                break;
            }
        int same = -1;
        for (int i = 0; i < n && same < 0; ++i)
            if (same_candidate(st.cand[i], c)) same = i;
        if (same >= 0 && same < E) continue;
        if (same >= E) {
            // The identical entry stands at or behind the new place, so only the entries between
            // them move down and the count stays the same.
            for (int i = same; i > E; --i)
                st.cand[i] = st.cand[i - 1];
            st.cand[E] = c;
            continue;
        }
        // Goes on rather than stopping, since a later kept candidate may still replace its
        // identical entry in a full list.
        if (n >= capacity) continue;
        for (int i = n; i > E; --i)
            st.cand[i] = st.cand[i - 1];
        st.cand[E] = c;
        st.candCount = static_cast<int16_t>(n + 1);
    }
}

// Returns null for a range outside the segment list or a run without data. The result lies in
// param.recogResult, so the next call overwrites it.
int16_t* RecognizeCursive(WordSegParam& param, int first, int count) {
    if (first < 0 || count <= 0 || first + count > param.segmentCount) return nullptr;
    if (!get_segment_data(param, first, count)) return nullptr;
    EngineState& st = engine(param);
    FeatureWork& f = st.f;
    point_type saved[kWorkPointCapacity];
    std::copy(f.workPoints, f.workPoints + kWorkPointCapacity, saved);
    const uint32_t type = f.recogType;
    RecognizeWorkPoints(st, kLetterCandidates);
    if (kEnglishBuild) f.recogType = type;
    // Taken from the first reading, because the retry works on shortened ink; it is put back
    // before the output is written so that the box covers the whole run.
    const int16_t box[4] = {f.charLeft, f.charTop, f.charRight, f.charBottom};

    if (wants_retry(param, first, count)) {
        std::copy(saved, saved + kWorkPointCapacity, f.workPoints);
        if (GetDelLeadingInk(param, f.workPoints) > 0) {
            CandidateEntry kept[kLetterCandidates];
            const int keptCount = std::min<int>(st.candCount, kLetterCandidates);
            std::copy(st.cand, st.cand + keptCount, kept);
            RecognizeWorkPoints(st, kLetterCandidates);
            if (kEnglishBuild) f.recogType = type;
            if (st.candCount > 0) {
                const CandidateEntry& best = st.cand[0];
                // Without its lead a letter can shrink to a bare stroke. The retry is then cut to
                // one entry: its first 'c' or 'C' if there is one, otherwise the bar reading with
                // the worst score, which the merge puts behind better kept candidates.
                if (best.code == '1' || best.code == '|' ||
                    (best.code == 'l' && sequence_code(param.handle, best.source) == 31298)) {
                    int c = -1;
                    for (int i = 1; i < st.candCount && c < 0; ++i)
                        if ((st.cand[i].code | 0x20) == 'c') c = i;
                    if (c >= 0)
                        st.cand[0] = st.cand[c];
                    else
                        st.cand[0].score = 32767;
                    st.candCount = 1;
                }
            }
            // Twice the limit gives ten entries from each reading room to be ordered before the
            // cut to ten.
            MergeKeptCandidates(st, kept, keptCount, kLetterCandidates * 2);
            if (st.candCount > kLetterCandidates) st.candCount = kLetterCandidates;
        }
    }

    // Done after that cut, so the inserted letters are not lost to it.
    if (param.deferMultiCount > 0) add_deferred_letters(param, first, count);

    f.charLeft = box[0];
    f.charTop = box[1];
    f.charRight = box[2];
    f.charBottom = box[3];
    WriteRecognitionOutput(st, st.candCount, param.recogResult,
                           static_cast<int>(kRecogResultBytes / sizeof(int16_t)));
    return param.recogResult;
}

// Recognises under type 3 and then restores the caller's type; the early return comes before the
// type is changed.
int RecognizeChar(HWRData* handle, const point_type* points, SegBlock* out) {
    if (handle == nullptr || handle->pPrivate == nullptr || out == nullptr) return 0;
    EngineState& st = *state_of(handle);
    uint32_t type = 0;
    HWR_EXPORT(QZHWRGetType)(handle, &type);
    HWR_EXPORT(QZHWRSetType)(handle, 3);
    int n = 0;
    for (; n < kWorkPointCapacity - 1; ++n) {
        st.f.workPoints[n] = points[n];
        if (points[n].x == -1 && points[n].y == 0) break;
    }
    // The loop copies the end mark along with the points. If none turned up in time, the list is
    // cut here and closed with one.
    if (n == kWorkPointCapacity - 1) st.f.workPoints[n] = {-1, 0};
    RecognizeWorkPoints(st, kLetterCandidates);
    out->left = st.f.charLeft;
    out->top = st.f.charTop;
    out->right = st.f.charRight;
    out->bottom = st.f.charBottom;
    out->candCount = static_cast<uint16_t>(st.candCount);
    for (int i = 0; i < st.candCount; ++i) {
        out->candCode[i] = st.cand[i].code;
        out->candVariant[i] = st.cand[i].source;
        out->candDist[i] = static_cast<uint16_t>(st.cand[i].score);
        out->candRecord[i] = st.cand[i].aux;
    }
    HWR_EXPORT(QZHWRSetType)(handle, type);
    return 1;
}

HWR_NAMESPACE_END

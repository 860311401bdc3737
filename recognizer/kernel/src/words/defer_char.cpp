// A target segment recognised together with a deferred stroke (a dot, a bar, a slash), to confirm that
// the stroke belongs to that letter.
#include <hwrfeature/raw_input.h>

#include <algorithm>

#include "cursive.h"

// A letter piece and a deferred stroke are joined in the engine's work buffer and read as one
// character, and the result goes into a SegBlock. For some kinds the ink is read a second time
// after GetDelLeadingInk has changed it, and both candidate lists are merged. The work buffer, the
// candidate list and the recognition type belong to the shared engine state, so the order of
// saving, reading and restoring matters.
HWR_NAMESPACE_BEGIN
namespace {

constexpr int kLetterCandidates = 10;
constexpr int kMaxListed = 100;

}  // namespace

void get_defer_segment_data(WordSegParam& param, int target, int piece, int stroke) {
    FeatureWork& f = engine(param).f;
    point_type* out = f.workPoints;
    // The target piece and the deferred stroke share the work buffer; two entries stay for the marks.
    constexpr int kRoom = kWorkPointCapacity - 2;
    int w = 0;
    if (target >= 0 && target < kWordStrokes && target < f.rawStrokeCount) {
        get_box_pointer(f, static_cast<int16_t>(target), 1);
        const int F = f.charStartPoint, span = f.charEndPoint - F;
        int start = 0, end = span >= 1000 ? 998 : span - 1;
        const StrokeCutInfo& cut = param.strokeCuts[target];
        if (cut.cutCount > 0) {
            // A piece includes the cut points at both its ends: with two cuts, piece 1 runs from
            // cutPoint[0] to cutPoint[1]. A negative piece takes the whole stroke.
            if (piece > 0) start = cut.cutPoint[std::min(piece, kMaxCuts) - 1];
            if (piece != cut.cutCount && piece >= 0 && piece < kMaxCuts) end = cut.cutPoint[piece];
        }
        end = std::min(end, kRawPointCapacity - 1 - F);
        for (int k = std::max(start, 0); k <= end && w < kRoom; ++k)
            out[w++] = f.rawPoints[F + k];
        // A stroke's tail may already bring its own end mark; a piece ended by a cut does not, and
        // would otherwise run on into the deferred stroke.
        if (w == 0 || out[w - 1].x != -1) out[w++] = {-1, -1};
    }
    if (stroke >= 0 && stroke < f.rawStrokeCount) {
        get_box_pointer(f, static_cast<int16_t>(stroke), 1);
        const int F = f.charStartPoint;
        const int count = std::min({f.charEndPoint - F, 999, kRawPointCapacity - F});
        for (int k = 0; k < count && w < kRoom; ++k)
            out[w++] = f.rawPoints[F + k];
    }
    // The ink must end in {-1, 0}, while {-1, -1} only parts strokes, so a trailing mark is
    // rewritten and not doubled.
    if (w > 0 && out[w - 1].x == -1)
        out[w - 1].y = 0;
    else
        out[w++] = {-1, 0};
}

int RecognizeDeferChar(WordSegParam& param, int target, int piece, int stroke, int kind, SegBlock* out) {
    EngineState& st = engine(param);
    FeatureWork& f = st.f;
    // The type is changed on the shared handle and put back at the end; an early return added in
    // between must restore it as well.
    HWR_EXPORT(QZHWRSetType)(param.handle, 3);
    get_defer_segment_data(param, target, piece, stroke);
    point_type saved[kWorkPointCapacity];
    std::copy(f.workPoints, f.workPoints + kWorkPointCapacity, saved);
    RecognizeWorkPoints(st, kLetterCandidates);
    if (kind & (1 | 2 | 8)) {
        // The second reading starts from the saved ink, whatever the first left in the buffer.
        std::copy(saved, saved + kWorkPointCapacity, f.workPoints);
        if (GetDelLeadingInk(param, f.workPoints) > 0) {
            CandidateEntry kept[kLetterCandidates];
            const int keptCount = std::min<int>(st.candCount, kLetterCandidates);
            // Both readings deliver into st.cand, so the first list is set aside before the second
            // one.
            std::copy(st.cand, st.cand + keptCount, kept);
            RecognizeWorkPoints(st, kLetterCandidates);
            MergeKeptCandidates(st, kept, keptCount, kMaxListed);
        }
    }
    out->left = f.charLeft;
    out->top = f.charTop;
    out->right = f.charRight;
    out->bottom = f.charBottom;
    // A merged list may be longer than ten; only its first ten are stored, and entries of `out`
    // from n on are left untouched.
    const int n = std::min<int>(st.candCount, kLetterCandidates);
    out->candCount = static_cast<uint16_t>(n);
    for (int i = 0; i < n; ++i) {
        out->candCode[i] = st.cand[i].code;
        out->candVariant[i] = st.cand[i].source;
        out->candDist[i] = static_cast<uint16_t>(st.cand[i].score);
        out->candRecord[i] = st.cand[i].aux;
    }
    HWR_EXPORT(QZHWRSetType)(param.handle, static_cast<uint32_t>(param.recogType));
    return 1;
}

HWR_NAMESPACE_END

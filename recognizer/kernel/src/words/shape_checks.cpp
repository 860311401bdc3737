// Shape checks of recognised codes: the cut kinds and turn types inside a run of segments, letters
// whose shape those counts rule out, and whether a run of several segments may be one letter at all.
#include <hwrfeature/geometry.h>
#include <hwrfeature/raw_input.h>

#include "cursive.h"
#include "word_strings.h"

// Judges from the cut kinds and turn types in a run of consecutive segments whether the run can be
// a given letter, or one letter at all. GetCutTypeSeq walks the run and fills two counter arrays
// and an ordered event list; IllegalCodeShape hands these to IllegalCodeCheck with a code, while
// isLegalMergeSegment applies its own limits without one. The answers have opposite senses: 1 from
// IllegalCodeShape rules the letter out, 1 from isLegalMergeSegment lets the run stand. The tests
// for p shapes and y also move the stroke pointers in the engine's shared feature work area.
HWR_NAMESPACE_BEGIN
namespace {

constexpr int kMaxEvents = 30;
constexpr int kKindCounters = 10;
constexpr int kTypeCounters = 20;

bool in7to9(int code) {
    return code >= 7 && code <= 9;
}

}  // namespace

// Adds to kinds and types without clearing them, so callers must pass zeroed arrays. Turns and
// cuts share one type field in the events, so a cut of kind 2 and a turn of type 2 look alike
// there. Beyond kMaxEvents further events are dropped while the counters still go up.
int GetCutTypeSeq(WordSegParam& param, int first, int count, int16_t* kinds, int16_t* types,
                  TurnEntry* events) {
    int n = 0;
    for (int s = first; s < first + count && s < param.segmentCount; ++s) {
        const int f = param.segments[s].stroke, p = param.segments[s].piece;
        if (f < 0 || f >= kWordStrokes) continue;
        const StrokeCutInfo& cut = param.strokeCuts[f];
        // Piece p lies between cuts p - 1 and p, and only turns strictly between them count: with
        // cuts at points 10 and 25, piece 1 takes turns at 11 to 24. The first piece starts at 0
        // and the last runs to pointSlots.
        const int lo = p <= 0 ? 0 : cut.cutPoint[std::min(p, kMaxCuts) - 1];
        const int hi = p >= cut.cutCount ? cut.pointSlots : cut.cutPoint[p];
        for (int t = 0; t < cut.turnCount && t < kMaxCuts; ++t) {
            const int point = cut.turnPoint[t];
            // Stopping here relies on the turn points being stored in rising order.
            if (point >= hi) break;
            if (point <= lo) continue;
            const int type = cut.turnType[t];
            if (type >= 0 && type < kTypeCounters) ++types[type];
            if (n < kMaxEvents)
                events[n++] = {static_cast<int16_t>(type), static_cast<int16_t>(f),
                               static_cast<int16_t>(point), static_cast<int16_t>(p)};
        }
        // Only cuts inside the run count; the cut that closes its last segment is left out.
        if (s < first + count - 1 && p < cut.cutCount) {
            const int kind = cut.cutKind[p];
            if (kind >= 0 && kind < kKindCounters) ++kinds[kind];
            if (n < kMaxEvents)
                events[n++] = {static_cast<int16_t>(kind), static_cast<int16_t>(f), cut.cutPoint[p],
                               static_cast<int16_t>(p)};
        }
    }
    return n;
}

int IllegalCodeCheck(WordSegParam& param, int first, int count, uint16_t code, int variant, const int16_t* k,
                     const int16_t* t, const TurnEntry* events, int eventCount) {
    const CursiveSegment& lastSeg = param.segments[first + count - 1];
    // A stroke with n cuts has pieces 0 to n, so piece == cutCount means the run reaches the end
    // of its stroke.
    const bool atEnd = lastSeg.piece == param.strokeCuts[lastSeg.stroke].cutCount;
    const int lastCode = eventCount > 0 ? events[eventCount - 1].type : -1;
    switch (code) {
        case 'a':
            return t[7] + t[8] + t[9] >= 3;
        case 'b':
            return t[7] + t[10] > 2;
        case 'd':
            return t[7] + t[8] + t[10] >= 3;
        case 'e': {
            if (t[7] + t[10] > 2) return 1;
            // With exactly two turns of types 7 and 10, the letter stands if the stroke ends on a
            // 10, or if the first event 7 is directly followed by a 10. So 7, 10 passes, while 7,
            // 2, 10 in a run that stops before the stroke's end is refused, as are two 10s without
            // a 7 there.
            if (t[7] + t[10] != 2 || (atEnd && lastCode == 10)) return 0;
            for (int i = 0; i < eventCount; ++i)
                if (events[i].type == 7) return !(i + 1 < eventCount && events[i + 1].type == 10);
            return 1;
        }
        case 'f':
            return k[2] + t[2] + k[4] + t[4] > 2 || t[7] + t[8] + t[9] >= 3;
        case 'g':
            return !atEnd && k[5] > 0;
        case 'h':
            return 0;
        case 'k':
            return t[10] > 1 || k[4] > 1;
        case 'm':
            return t[10] > 0;
        default:
            break;
    }
    if (isSameShape(code, 'o')) return 0;
    if (isSameShape(code, 'p')) {
        const int sum = t[7] + t[8] + t[9];
        if (sum <= 2) return 0;
        // Three turns pass only in one pattern: the last event is a 9, a 2 or 11 stands before it,
        // another 9 comes one or two events earlier, and the last 9 lies left of that one. The
        // check for more than four events also keeps the look-back inside the list.
        if (eventCount > 4 && sum == 3 && lastCode == 9) {
            const int beforeLast = events[eventCount - 2].type;
            const bool nineBefore = events[eventCount - 3].type == 9 || events[eventCount - 4].type == 9;
            if ((beforeLast == 2 || beforeLast == 11) && nineBefore) {
                const TurnEntry& ref =
                    events[eventCount - 3].type == 9 ? events[eventCount - 3] : events[eventCount - 4];
                FeatureWork& f = engine(param).f;
                // Event points count from the start of their stroke, so the stroke's start must be
                // looked up first. Using the first segment's stroke for both events needs a run
                // within one stroke, which IllegalCodeShape ensures.
                get_box_pointer(f, param.segments[first].stroke, 1);
                const point_type* pts = &f.rawPoints[f.charStartPoint];
                if (pts[events[eventCount - 1].point].x < pts[ref.point].x) return 0;
            }
        }
        return 1;
    }
    if (code == 'q') return t[4] + k[4] > 2;
    if (isSameShape(code, 's')) return 0;
    if (code == 'I')
        return variant >= 0 && SeqMapping(param, variant) == 52557 && first > 0 && count >= 2 &&
               eventCount > 0 && in7to9(events[0].type);
    if (code == 'y') {
        if (!atEnd && k[5] > 0) return 1;
        const int sum = t[7] + t[8] + t[9];
        if (sum > 3) return 1;
        // Three turns of types 7 to 9 are accepted only when the run reaches the stroke's end and
        // its last event is one of them.
        if (sum == 3 && (!atEnd || !in7to9(lastCode))) return 1;
        const CursiveSegment& s0 = param.segments[first];
        // For a run that starts at a cut, the direction of the first step after that cut decides:
        // a code below 16 rules y out. The x >= 0 test keeps an end mark from being taken as a
        // point.
        if (k[2] == 0 && k[4] == 0 && s0.piece > 0) {
            const StrokeCutInfo& cut = param.strokeCuts[s0.stroke];
            const int at = cut.cutPoint[s0.piece - 1];
            FeatureWork& f = engine(param).f;
            get_box_pointer(f, s0.stroke, 1);
            const point_type* pts = &f.rawPoints[f.charStartPoint];
            if (at + 1 < f.charEndPoint - f.charStartPoint && pts[at + 1].x >= 0 &&
                dir_64(pts[at].x, pts[at].y, pts[at + 1].x, pts[at + 1].y) < 16)
                return 1;
        }
        return 0;
    }
    if (code == 'u') return t[7] + t[8] + t[10] > 3;
    return 0;
}

int IllegalCodeShape(WordSegParam& param, int first, int count, uint16_t code, int variant) {
    // The letter rules are applied only within one stroke; a run over several strokes is never
    // ruled out here.
    for (int s = first + 1; s < first + count; ++s)
        if (param.segments[s].stroke != param.segments[first].stroke) return 0;
    int16_t kinds[kKindCounters] = {}, types[kTypeCounters] = {};
    TurnEntry events[kMaxEvents];
    const int n = GetCutTypeSeq(param, first, count, kinds, types, events);
    return IllegalCodeCheck(param, first, count, code, static_cast<int16_t>(variant), kinds, types, events, n)
               ? 1
               : 0;
}

int isLegalMergeSegment(WordSegParam& param, int first, int count) {
    int16_t k[kKindCounters] = {}, t[kTypeCounters] = {};
    TurnEntry events[kMaxEvents];
    const int n = GetCutTypeSeq(param, first, count, k, t, events);
    // The first test caps each kind alone; the following ones narrow the mixtures. One cut each of
    // kinds 4, 0 and 1 passes, but adding one of kind 2 makes three beside the 4 and is refused.
    if (k[0] > 1 || k[1] > 2 || k[2] > 2 || k[3] > 1 || k[4] > 2 || k[5] > 2) return 0;
    if (k[5] == 2 && (k[0] > 0 || k[1] > 0 || k[2] > 0 || k[3] > 0 || k[4] > 0)) return 0;
    if (k[5] > 0 && (k[0] > 1 || k[1] > 1 || k[2] > 1 || k[3] > 0 || k[4] > 1)) return 0;
    if (k[4] >= 2 && (k[2] > 0 || k[3] > 0)) return 0;
    if (k[4] > 0 && (k[2] + k[3] > 1 || k[0] + k[1] + k[2] + k[3] > 2)) return 0;
    if (k[3] > 0 && (k[0] > 1 || k[1] > 1 || k[2] > 0)) return 0;
    if (k[2] >= 2 && (k[0] > 1 || k[1] > 0)) return 0;
    if (k[2] > 0 && (k[0] > 1 || k[1] > 1)) return 0;
    if ((k[1] >= 2 && k[0] > 0) || (k[1] > 0 && k[0] > 1)) return 0;
    if (t[7] + t[8] + t[9] > 3 || t[10] > 2 || t[11] > 2) return 0;
    // Two or more turns of types 7 and 10 go with a kind 0 cut only if there is just one such cut
    // and the last event has code 0.
    if (t[7] + t[10] >= 2 && k[0] > 0 && !(k[0] == 1 && n > 0 && events[n - 1].type == 0)) return 0;
    if (t[8] + t[9] >= 3 && k[1] > 0) return 0;
    for (int s = first; s + 1 < first + count; ++s) {
        const CursiveSegment &A = param.segments[s], &B = param.segments[s + 1];
        // The two searches have different thresholds: B's result may be 0, A's must be above 0.
        // When both hold, the pair is refused if B's box is taller than A's.
        if (SegmentPatternSearch(param, B.stroke, B.piece, 1, 1, Pattern3_123) < 0) continue;
        if (SegmentPatternSearch(param, A.stroke, A.piece, 1, 2, Pattern3_341) <= 0) continue;
        int16_t boxA[4], boxB[4];
        GetSegmentBoundBox(param, A.stroke, A.piece, 1, boxA);
        GetSegmentBoundBox(param, B.stroke, B.piece, 1, boxB);
        if (boxB[3] - boxB[1] > boxA[3] - boxA[1]) return 0;
    }
    return 1;
}

HWR_NAMESPACE_END

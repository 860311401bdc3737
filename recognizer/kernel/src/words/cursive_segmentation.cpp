// A word's strokes cut into its ordered segment list, stroke by stroke as they arrive: each new stroke
// is cut (the English build first asks whether it reads as one letter), its pieces appended, deferred
// strokes moved to their letters, and the blocks whose segments moved carried along or cleared.
#include <hwrfeature/raw_input.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cursive.h"
#include "sentence_state.h"

HWR_NAMESPACE_BEGIN
namespace {

// A word read on its own: one letter's size in tenths of the height band that holds the middle four
// fifths of its ink. The band of a lower-case word is its small letters' height and a little more; six
// tenths keep two narrow joined letters wider than the one-letter test's width (measured on separately
// written letters of the builder's writers, which read 0.62 at no letter size and 0.68 here, and on
// joined Hershey script, which lost words from seven tenths on).
constexpr int kLetterOfInkBand = 6;
// The cutter's letter of a word read alone, and the bound of a sentence word's, in tenths of the same
// band: the real writer's joined letters stayed uncut at six tenths ("dixieland", "potpourri" alone,
// "fascist" in a sentence), and five kept the joined Hershey script.
constexpr int kCutLetterOfInkBand = 5;

// Appends (k, 0) .. (k, n), stopping after the entry that fills the list.
void append_pieces(WordSegParam& param, int k, int n) {
    for (int p = 0; p <= n && param.segmentCount < kSegColumns; ++p)
        param.segments[param.segmentCount++] =
            CursiveSegment{static_cast<int16_t>(k), static_cast<int16_t>(p)};
}

#if HWR_IS_ENGLISH

void clear_cuts_and_turns(StrokeCutInfo& c) {
    c.cutCount = 0;
    c.turnCount = 0;
    std::memset(c.cutPoint, 0, sizeof(c.cutPoint));
    std::memset(c.cutKind, 0, sizeof(c.cutKind));
    std::memset(c.turnPoint, 0, sizeof(c.turnPoint));
    std::memset(c.turnType, 0, sizeof(c.turnType));
}

int best_distance(const SegBlock& b) {
    return b.candCount > 0 ? b.candDist[0] : 0xFFFF;
}

// The turn point of a stroke whose x lies nearest to `mid` (the first of equals), or -1.
int middle_turn(const StrokeCutInfo& c, const point_type* pts, int last, int mid) {
    int best = -1, bestD = 0;
    for (int t = 0; t < c.turnCount && t < kMaxCuts; ++t) {
        const int p = std::clamp<int>(c.turnPoint[t], 0, last);
        const int d = std::abs(pts[p].x - mid);
        if (best < 0 || d < bestD) {
            best = t;
            bestD = d;
        }
    }
    return best;
}

// What the cutter measures a word's strokes by: the mean stroke box and the size of one letter. The
// sentence entry measures its sentence's strokes before it reads a word, and the line fit gives the
// word's middle zone. A word read on its own has neither (the measures are 0): every stroke was then
// tried as one letter, and every stroke without cuts that read badly was cut at its middle turn, however
// narrow (a t's bar, a short c: a t of five pieces is no letter, and "adjunct" became "adjuncti"). Such
// a word is measured by its own strokes, and its middle zone is taken from its ink's heights: the band
// that holds the middle four fifths of the ink (by length), which a lower-case word's small letters
// fill, less the share that ascenders and descenders add to it. A word of a sentence whose ink spans more
// than kBandWordLetters letters of the sentence's measure is bounded by that band too: the line fit's
// middle zone runs taller than the small letters of a word alone on its line, and its joined letters (a
// looped l and the stroke on from it) were left uncut as one letter. A narrower word, a lone letter among
// them, keeps the sentence's measure.
constexpr int kBandWordLetters = 2;  // in letters

struct StrokeMeasures {
    int width = 0, height = 0;  // the mean stroke box
    int letter = 0;             // one letter's size, 0 when not known
};

// The width of the word's ink, in units.
int ink_width(WordSegParam& param) {
    int left = 32767, right = -1;
    for (int k = 0; k < param.strokeCount; ++k) {
        int16_t b[4];
        if (GetBoundBoxZorvik(param.handle, static_cast<int16_t>(k), 1, b) != 1) continue;
        left = std::min<int>(left, b[0]);
        right = std::max<int>(right, b[2]);
    }
    return right >= left ? right - left + 1 : 0;
}

StrokeMeasures word_measures(WordSegParam& param) {
    StrokeMeasures m;
    if (Avg_Stroke_Width > 0 || Avg_Stroke_Height > 0 || bAllowDiff != 0) {
        m.width = Avg_Stroke_Width;
        m.height = Avg_Stroke_Height;
        m.letter = m.height < m.width / 2 ? m.height : m.width;
        if (bAllowDiff != 0)
            if (const int mid = CurrentWordMidZone(); mid > 0) m.letter = std::min(m.letter, mid);
        if (const int band = WordInkBand(param); band > 0 && ink_width(param) > kBandWordLetters * m.letter)
            m.letter = std::min(m.letter, band * kCutLetterOfInkBand / 10);
        return m;
    }
    int64_t width = 0, height = 0;
    int counted = 0;
    for (int k = 0; k < param.strokeCount; ++k) {
        int16_t b[4];
        if (GetBoundBoxZorvik(param.handle, static_cast<int16_t>(k), 1, b) != 1) continue;
        width += b[2] - b[0] + 1;
        height += b[3] - b[1] + 1;
        ++counted;
    }
    if (counted == 0) return m;
    m.width = static_cast<int>(width / counted);
    m.height = static_cast<int>(height / counted);
    m.letter = m.height < m.width / 2 ? m.height : m.width;
    if (const int band = WordInkBand(param); band > 0)
        m.letter = std::min(m.letter, band * kCutLetterOfInkBand / 10);
    return m;
}

// Cuts stroke k of the English build: returns the number of cuts kept, or -1 when a box query or a
// recognition failed.
int cut_english_stroke(WordSegParam& param, int k) {
    EngineState& st = engine(param);
    FeatureWork& f = st.f;
    StrokeCutInfo& info = param.strokeCuts[k];
    // U stands for one letter's size. The sentence's mean stroke box is one only while its strokes are
    // letters; a word written in joined strokes (alone on its line, or each word in one stroke) makes
    // it a word's, and no stroke of the word would be wide enough to be tried. The word's middle zone
    // bounds it.
    const StrokeMeasures measures = word_measures(param);
    const int U = measures.letter;

    get_box_pointer(f, static_cast<int16_t>(k), 1);
    const int F = f.charStartPoint;
    const int count = std::min({f.charEndPoint - F - 1, kWorkPointCapacity - 2, kRawPointCapacity - F});
    point_type pts[kWorkPointCapacity];
    int np = 0;
    for (int i = 0; i < count && f.rawPoints[F + i].x != -1; ++i)
        pts[np++] = f.rawPoints[F + i];
    pts[np] = {-1, 0};
    if (np == 0) return 0;
    int minX = pts[0].x, maxX = minX, minY = pts[0].y, maxY = minY;
    for (int i = 1; i < np; ++i) {
        minX = std::min<int>(minX, pts[i].x);
        maxX = std::max<int>(maxX, pts[i].x);
        minY = std::min<int>(minY, pts[i].y);
        maxY = std::max<int>(maxY, pts[i].y);
    }
    const int W = maxX - minX + 1;

    int hint = 0;
    bool wide = false;
    if (bAllowDiff != 0 && pUpDownPoint != nullptr) {
        int c = 0;
        for (int e = 0; e < UpDownPointCapacity; ++e) {
            const int16_t* entry = pUpDownPoint + e * kUpDownEntryWords;
            if (entry[6] == 0 && entry[7] == 0) break;
            if (entry[2] == CurrCharIndex && entry[3] == CurrChar_StrokeIndexBeg + k) ++c;
        }
        hint = c / 2;
        info.upDownCount = static_cast<int16_t>(hint);
        wide = (hint >= 2 && 1.5 * U <= W) || 2 * U <= W;
    }

    bool overlapping = false, touching = false;
    if (k > 0) {
        int16_t b[4];
        if (GetBoundBoxZorvik(param.handle, static_cast<int16_t>(k - 1), 1, b) != 1) return -1;
        int inside = 0;
        for (int i = 0; i < np; ++i)
            if (pts[i].x >= b[0] && pts[i].x <= b[2] && pts[i].y >= b[1] && pts[i].y <= b[3]) ++inside;
        overlapping = 5 * inside >= np;
        touching = !overlapping && inside > 0;
    }

    const int n = GetStrokeCutPos(param, k);
    if (n <= 0 && !wide && !overlapping) {
        if (bAllowDiff == 0) clear_cuts_and_turns(info);
        return 0;
    }

    float F1 = hint >= 2 && n == 1 ? 1.5f : n == 1 ? 1.715f : 1.4f;
    int T = 180, M = 0;
    if (bAllowDiff != 0) {
        if (pHalfLine_Char && pBaseLine_Char && CurrCharIndex >= 0 && CurrCharIndex < LineEntryCapacity) {
            const int16_t* half = pHalfLine_Char + CurrCharIndex * kLineEntryWords;
            const int16_t* base = pBaseLine_Char + CurrCharIndex * kLineEntryWords;
            M = ((half[1] + half[3]) / 2 + (base[1] + base[3]) / 2) / 2;
        } else {
            M = RectTop_Word + (RectBottom_Word - RectTop_Word + 1) / 2;
        }
        if (hint < 3) {
            T = n > 0 && hint == 2 && W >= 2 * U ? 170 : 180;
        } else {
            T = 160;
            F1 = n >= 2 ? 1.3f : 1.4f;
        }
        if (overlapping && wide) {
            T = 140;
            F1 = 1.3f;
        }
    }

    const bool tryOne = (n <= 4 || W >= 2 * U) && ((n != 3 && n != 4) || W >= 1.55 * U) &&
                        std::trunc(U * F1) <= W && M <= maxY && pts[0].x < pts[np - 1].x + U / 2 &&
                        (!touching || hint != 0 || n >= 3 || maxY - minY + 1 > 0.7 * Avg_Stroke_Height);
    if (!tryOne) {
        clear_cuts_and_turns(info);
        return 0;
    }

    SegBlock whole;
    if (!RecognizeChar(param.handle, pts, &whole)) return -1;
    auto is = [&](int i, const char* letters) {
        if (i >= whole.candCount) return false;
        const uint16_t c = whole.candCode[i] | 0x20;
        return c < 128 && std::strchr(letters, c) != nullptr;
    };
    if (n >= 2 && (is(0, "mnw") || is(1, "mnw")) && W < 2 * U) T += 20;
    if (is(0, "k") && !(W < (3 * U) / 2)) T -= 20;
    const int best = best_distance(whole);
    if (best < T - 20) {
        clear_cuts_and_turns(info);
        return 0;
    }

    const int mid = minX + (maxX - minX) / 2;
    if (n == 0) {
        if ((7 * std::max(measures.width, measures.height)) / 5 <= maxX - minX && info.turnCount > 0 &&
            best >= 170) {
            const int t = middle_turn(info, pts, np - 1, mid);
            info.cutCount = 1;
            info.cutPoint[0] = info.turnPoint[t];
            info.cutKind[0] = info.turnType[t];
            return 1;
        }
        return 0;
    }
    if (n == 1 && info.turnCount > 0) {
        const int P = std::clamp<int>(info.cutPoint[0], 0, np - 1), s = info.pointSlots;
        const int D = (maxX - minX) / 5;
        const bool nearSide = pts[P].x >= maxX - D || pts[P].x <= minX + D;
        if (nearSide && (P < s / 5 || P >= (3 * s) / 5)) {
            point_type half[kWorkPointCapacity];
            for (int i = 0; i <= P; ++i)
                half[i] = pts[i];
            half[P + 1] = {-1, 0};
            SegBlock left, right;
            if (!RecognizeChar(param.handle, half, &left)) return -1;
            if (!RecognizeChar(param.handle, pts + P, &right)) return -1;
            if (best_distance(left) > 140 || best_distance(right) > 140) {
                const int t = middle_turn(info, pts, np - 1, mid);
                info.cutPoint[0] = info.turnPoint[t];
                info.cutKind[0] = info.turnType[t];
            }
        }
        return 1;
    }
    return n;
}

#endif

// Clears every block that contains segment `segment`, with its state.
void clear_blocks_over(WordSegParam& param, int segment) {
    for (int L = 1; L <= kBlockRows; ++L)
        for (int s = segment; s >= segment - L + 1 && s >= 0; --s) {
            if (s >= kSegColumns) continue;
            const int b = block_index(s, L);
            param.blocks[b] = SegBlock{};
            param.blockState[b] = 0;
        }
}

// Moves the deferred records' target places above `above` down by one.
void renumber_before(WordSegParam& param, int recordIndex, int above) {
    for (int r = 0; r < recordIndex; ++r) {
        DeferStroke& d = param.deferStrokes[r];
        if (d.maxOrder <= above) continue;
        for (int t = 0; t < d.targetCount && t < kDeferTargets; ++t)
            if (d.targets[t].order > above) --d.targets[t].order;
        --d.maxOrder;
        if (d.minOrder > above) --d.minOrder;
    }
}

void insert_at(WordSegParam& param, int at, CursiveSegment e) {
    const int n = std::min<int>(param.segmentCount, kSegColumns - 1);
    for (int i = n; i > at; --i)
        param.segments[i] = param.segments[i - 1];
    if (at < kSegColumns) param.segments[at] = e;
    param.segmentCount = static_cast<int16_t>(n + 1);
}

void remove_at(WordSegParam& param, int at) {
    for (int i = at; i + 1 < param.segmentCount; ++i)
        param.segments[i] = param.segments[i + 1];
    if (param.segmentCount > 0) --param.segmentCount;
}

// The segments of the strokes before `done` (all cut already), with the deferred-stroke records' counts
// set up; -1 when they would overflow the segment list.
int count_done_segments(WordSegParam& param, int done) {
    int j = 0;
    if (done > 0) {
        int count = 0;
        while (count < kMaxDeferRecords && param.deferStrokes[count].stroke != 0)
            ++count;
        param.deferCount = static_cast<int16_t>(count);
        int multi = 0, pairs = 0;
        for (int r = 0; r < count; ++r) {
            const DeferStroke& d = param.deferStrokes[r];
            if (d.targetCount >= 2 && d.stroke < done) ++multi;
            if (r > 0 && param.deferStrokes[r - 1].stroke == d.stroke) ++pairs;
        }
        param.deferMultiCount = static_cast<int16_t>(multi);
        for (int s = 0; s < done; ++s)
            j += param.strokeCuts[s].cutCount + 1;
        j += pairs - multi;
        if (j > kSegColumns - 1) return -1;
    } else {
        param.deferCount = 0;
        param.deferMultiCount = 0;
        param.deferStrokes[0].stroke = 0;
    }
    return j;
}

}  // namespace

#if HWR_IS_ENGLISH
// The heights of the ink by length: each step between two points of a stroke adds its length at the
// height of its middle; the band is the height between the tenth and the ninetieth share.
int WordInkBand(WordSegParam& param) {
    const FeatureWork& f = engine(param).f;
    std::vector<std::pair<int, int>> steps;
    int64_t total = 0;
    for (int i = 1; i < f.lastPoint && i < kRawPointCapacity; ++i) {
        const point_type a = f.rawPoints[i - 1], b = f.rawPoints[i];
        if (a.x < 0 || b.x < 0) continue;
        const int len = std::abs(b.x - a.x) + std::abs(b.y - a.y);
        if (len == 0) continue;
        steps.push_back({(a.y + b.y) / 2, len});
        total += len;
    }
    if (total == 0) return 0;
    std::sort(steps.begin(), steps.end());
    auto at = [&](int64_t share) {
        int64_t run = 0;
        for (const auto& [y, len] : steps)
            if ((run += len) >= share) return y;
        return steps.back().first;
    };
    return std::max(at(total * 9 / 10) - at(total / 10), 0);
}

int WordSmallLetterHeight(WordSegParam& param) {
    if (const int mid = CurrentWordMidZone(); mid > 0) return mid;
    return WordInkBand(param) * kLetterOfInkBand / 10;
}
#endif

int CountCutSegments(WordSegParam& param) {
    int i = 0;
    while (i < kWordStrokes && i < param.strokeCount && param.strokeDone[i])
        ++i;
    const int j = count_done_segments(param, i);
    param.segmentCount = static_cast<int16_t>(std::max(j, 0));
    return j;
}

int SegmentCursiveStroke(WordSegParam& param, int first, int last) {
    if (last < first || first < 0) return 0;
    last = std::min(last, kWordStrokes - 1);
    int i = first;
    while (i <= last && param.strokeDone[i])
        ++i;
    param.lastDoneStroke = static_cast<int16_t>(i - 1);
    const int j = count_done_segments(param, i);
    if (j < 0) return 0;

    param.segmentCount = static_cast<int16_t>(j);
    for (int k = i; k <= last; ++k) {
#if HWR_IS_ENGLISH
        const int n = cut_english_stroke(param, k);
        if (n < 0) return 0;
#else
        const int n = GetStrokeCutPos(param, k);
#endif
        append_pieces(param, k, n);
        param.strokeDone[k] = 1;
        if (param.segmentCount > kSegColumns - 1) break;
    }
    ResortSegmentOrder(param, i, last, j);
    return param.segmentCount < kSegColumns ? 1 : 0;
}

int ResortSegmentOrder(WordSegParam& param, int first, int last, int oldCount) {
    CursiveSegment copy[kSegColumns];
    std::copy(param.segments, param.segments + kSegColumns, copy);
    int s = param.deferCount;
    int l = first;
    const int e = first - 1;
    if (param.deferCount > 0 && param.deferStrokes[param.deferCount - 1].stroke == e && e >= 0) {
        l = first - 1;
        const int ri = param.deferCount - 1;
        DeferStroke& rec = param.deferStrokes[ri];
        const CursiveSegment own{static_cast<int16_t>(e), 0};
        if (rec.taken) {
            insert_at(param, std::min(oldCount, kSegColumns - 1), own);
            --param.deferMultiCount;
        } else if (ri >= 1 && param.deferStrokes[ri - 1].stroke == e) {
            for (int r : {ri, ri - 1})
                renumber_before(param, r, param.deferStrokes[r].minOrder);
            int A = param.deferStrokes[ri - 1].minOrder, B = rec.minOrder;
            if (A > B) std::swap(A, B);
            int before = param.segmentCount;
            for (int k = B + 1; k < param.segmentCount; ++k)
                if (param.segments[k].stroke == first) {
                    before = k;
                    break;
                }
            if (B >= 0 && B < param.segmentCount) remove_at(param, B);
            if (A >= 0 && A < param.segmentCount) remove_at(param, A);
            before -= (B < before) + (A < before);
            insert_at(param, std::clamp(before, 0, static_cast<int>(param.segmentCount)), own);
            --param.deferCount;
        } else {
            const int f = rec.minOrder;
            renumber_before(param, ri, f);
            if (f >= 0 && f < oldCount) {
                for (int k = f; k + 1 < oldCount; ++k)
                    param.segments[k] = param.segments[k + 1];
                param.segments[oldCount - 1] = own;
            }
        }
        const DeferStroke old = rec;
        --param.deferCount;
        param.deferStrokes[param.deferCount].stroke = 0;
        s = param.deferCount;
        FindDeferStroke(param, first - 1, last);
        const DeferStroke& again = param.deferStrokes[s];
        if (s < param.deferCount && again.stroke == old.stroke &&
            again.targets[0].stroke == old.targets[0].stroke &&
            again.targets[0].piece == old.targets[0].piece)
            ++s;
    } else {
        s = param.deferCount;
        FindDeferStroke(param, first, last);
    }

    int g = param.segmentCount;
    for (int k = 0; k < param.segmentCount; ++k)
        if (param.segments[k].stroke != copy[k].stroke || param.segments[k].piece != copy[k].piece) {
            g = k;
            break;
        }
    param.firstMovedSegment = -1;
    if (g < oldCount) {
        // The blocks of the old columns move with their segments.
        SegBlock* savedBlocks = reinterpret_cast<SegBlock*>(param.recogResult);
        int16_t* savedStates = reinterpret_cast<int16_t*>(savedBlocks + kBlockCount);
        for (int L = 0; L < kBlockRows; ++L)
            for (int c = 0; c < oldCount; ++c) {
                savedBlocks[L * kSegColumns + c] = param.blocks[L * kSegColumns + c];
                savedStates[L * kSegColumns + c] = param.blockState[L * kSegColumns + c];
            }
        for (int jdx = 0; jdx < param.segmentCount; ++jdx) {
            int m = -1;
            for (int k = 0; k < oldCount && m < 0; ++k)
                if (copy[k].stroke == param.segments[jdx].stroke &&
                    copy[k].piece == param.segments[jdx].piece)
                    m = k;
            if (m < 0 || m == jdx) continue;
            for (int L = 0; L < kBlockRows; ++L) {
                param.blocks[L * kSegColumns + jdx] = savedBlocks[L * kSegColumns + m];
                param.blockState[L * kSegColumns + jdx] = savedStates[L * kSegColumns + m];
            }
        }
        for (int r = std::max(s, 0); r < param.deferCount; ++r) {
            const DeferStroke& d = param.deferStrokes[r];
            if (!d.taken && d.targetCount > 0 && d.targets[0].order >= 0)
                clear_blocks_over(param, d.targets[0].order);
        }
        clear_blocks_over(param, g);
        param.firstMovedSegment = static_cast<int16_t>(g);
    }
    if (l > 0) {
        for (int r = std::max(s - 1, 0); r < param.deferCount; ++r) {
            const DeferStroke& d = param.deferStrokes[r];
            if (!d.taken || d.stroke < l) continue;
            if (param.firstMovedSegment < 0 || d.minOrder < param.firstMovedSegment)
                param.firstMovedSegment = d.minOrder;
        }
    }
    return 0;
}

HWR_NAMESPACE_END

// Block recognition: a run of one to four segments read as one letter by the cursive recogniser, its
// candidates copied into the block record, the letter rules the template match alone gets wrong, and the
// block's score for the DP. The English build adds rules of single straight strokes, the structure
// recogniser's second opinion, a re-ranking of ambiguous letters and English detail matching.
#include <hwrfeature/geometry.h>
#include <hwrkernel/hwr_api.h>

#include <algorithm>
#include <cstring>

#include "cursive.h"
#include "sentence_state.h"
#include "word_strings.h"

HWR_NAMESPACE_BEGIN
namespace {

constexpr int kCopiedGroups = 20;
constexpr int kTakenCandidates = 10;
#if HWR_IS_ENGLISH
// A one-segment piece cut from a longer stroke whose box is lower and narrower than this share of the
// word's small-letter height (in percent) is the pen's run between two letters, not a letter: each of
// its letters costs kJoinLetterCost distance units more. Read at their own distances, the baseline joins
// of a joined word (about 25 units under small letters 135 tall) made letters of their own and outpriced
// the word ("intent" read "interment": a join as n, another as m). A stroke written on its own, however
// small (a dot, a comma), keeps its distances.
constexpr int kJoinOfSmallLetter = 30;  // percent
constexpr int kJoinLetterCost = 200;    // distance units
#endif

void move_candidate(SegBlock& b, int to, int from) {
    b.candCode[to] = b.candCode[from];
    b.candVariant[to] = b.candVariant[from];
    b.candDist[to] = b.candDist[from];
    b.candRecord[to] = b.candRecord[from];
}

void set_type(HWRData* handle, int32_t type) {
    HWR_EXPORT(QZHWRSetType)(handle, static_cast<uint32_t>(type));
}

[[maybe_unused]] bool code_in(uint16_t c, const char* set) {
    return c != 0 && c < 128 && std::strchr(set, static_cast<char>(c)) != nullptr;
}

// Copies the cursive result's candidates into the record; the multi-letter strings enter the word's table.
void copy_candidates(WordSegParam& param, const int16_t* result, SegBlock& b) {
    const int n = result[4];
    int r = 5, k = 0;
    for (int g = 0; g < n && g < kCopiedGroups && k < kTakenCandidates; ++g) {
        uint16_t code = static_cast<uint16_t>(result[r]);
        const int16_t variant = result[r + 1], distance = result[r + 2], record = result[r + 3];
        r += 4;
        if (code == 0xFFFE) {
            char text[6] = {};
            int len = 0;
            while (result[r] != 0) {
                if (len < 5) text[len++] = static_cast<char>(result[r] & 0xFF);
                ++r;
            }
            ++r;
            if (param.multiLetterCount < kMultiLetterEntries) {
                std::memcpy(param.multiLetterStrings[param.multiLetterCount], text, 6);
                code = static_cast<uint16_t>(256 + param.multiLetterCount);
                ++param.multiLetterCount;
            }
        }
        if (code >= 0x101 && code <= 0x60FF) continue;
        const bool exempt = code == 39 || (kEnglishBuild && code == 1);
        if (!exempt && isSymbol(code)) continue;
        b.candCode[k] = code;
        b.candVariant[k] = variant;
        b.candDist[k] = static_cast<uint16_t>(distance);
        b.candRecord[k] = record;
        ++k;
    }
    b.candCount = static_cast<uint16_t>(k);
}

#if HWR_IS_ENGLISH
// Whether block (first, length) is one piece of a cut stroke, lower and narrower than kJoinOfSmallLetter
// of the word's small-letter height.
bool is_join_piece(WordSegParam& param, int first, int length, const SegBlock& b) {
    if (length != 1 || first < 0 || first >= param.segmentCount) return false;
    const int stroke = param.segments[first].stroke;
    if (stroke < 0 || stroke >= kWordStrokes || param.strokeCuts[stroke].cutCount == 0) return false;
    const int small = WordSmallLetterHeight(param);
    return small > 0 && 100 * (b.bottom - b.top + 1) < kJoinOfSmallLetter * small &&
           100 * (b.right - b.left + 1) < kJoinOfSmallLetter * small;
}
#endif

}  // namespace

int SeqMapping(const WordSegParam& param, int variant) {
    if (variant < 0 || param.handle == nullptr) return -1;
    const EngineState& st = engine(param);
    if (!st.seqAltCode.has(2 * static_cast<size_t>(variant), 2)) return -1;
    return st.seqAltCode.word(static_cast<size_t>(variant));
}

int StrokeRuns(const WordSegParam& param, int first, int count, int16_t* runFirst, int16_t* runLength,
               int maxRuns) {
    int runs = 0;
    for (int i = first; i < first + count && i < kSegColumns; ++i) {
        if (i == first || param.segments[i].stroke != param.segments[i - 1].stroke) {
            if (runs < maxRuns) {
                runFirst[runs] = static_cast<int16_t>(i);
                runLength[runs] = 0;
            }
            ++runs;
        }
        if (runs <= maxRuns) ++runLength[runs - 1];
    }
    return runs;
}

void appendStructureLetters(SegBlock& b, const uint16_t* codes, int count) {
    const bool full = b.candCount >= kBlockCandidates;
    for (int m = 0; m < count && m < 3; ++m) {
        const uint16_t c = codes[m];
        bool present = false;
        for (int i = 0; i < b.candCount; ++i)
            present = present || b.candCode[i] == c;
        if (present) continue;
        if (full) {
            b.candCode[b.candCount - 3 + m] = c;
        } else if (b.candCount < kBlockCandidates) {
            const int k = b.candCount;
            InsertCand(b, c, k);
            // An empty list takes the block's score as the distance.
            b.candDist[k] = static_cast<uint16_t>(k > 0 ? b.candDist[k - 1] + 10 : std::max(b.score, 0));
        }
    }
}

int16_t InsertCand(SegBlock& b, uint16_t code, int pos) {
    const int n = b.candCount;
    pos = std::clamp(pos, 0, std::min(n, kBlockCandidates - 1));
    for (int i = 0; i < n; ++i) {
        if (b.candCode[i] != code) continue;
        if (i <= pos) return static_cast<int16_t>(i);
        const int16_t variant = b.candVariant[i], record = b.candRecord[i];
        // The distances stay in place: each shifted candidate takes the value of its new place.
        for (int j = i; j > pos; --j) {
            b.candCode[j] = b.candCode[j - 1];
            b.candVariant[j] = b.candVariant[j - 1];
            b.candRecord[j] = b.candRecord[j - 1];
        }
        b.candCode[pos] = code;
        b.candVariant[pos] = variant;
        b.candRecord[pos] = record;
        if (pos == 0) b.candDist[0] = b.candDist[1] > 0 ? static_cast<uint16_t>(b.candDist[1] - 1) : 0;
        return static_cast<int16_t>(pos);
    }
    const int last = std::min(n, kBlockCandidates - 1);
    for (int j = last; j > pos; --j)
        move_candidate(b, j, j - 1);
    if (n < kBlockCandidates) ++b.candCount;
    b.candCode[pos] = code;
    b.candVariant[pos] = -1;
    b.candRecord[pos] = -1;
    if (pos + 1 < b.candCount)
        b.candDist[pos] = b.candDist[pos + 1] > 0 ? static_cast<uint16_t>(b.candDist[pos + 1] - 1) : 0;
    else if (pos > 0)
        // Appended last: one more than the candidate before it.
        b.candDist[pos] = static_cast<uint16_t>(std::min(b.candDist[pos - 1] + 1, 65535));
    return static_cast<int16_t>(pos);
}

int16_t InsertCand2(SegBlock& b, uint16_t code, int pos, uint16_t distance) {
    const int at = InsertCand(b, code, pos);
    b.candDist[at] = distance;
    return static_cast<int16_t>(at);
}

void InsertSimChar(SegBlock& b) {
    if (b.candCount == 0) return;
    const uint16_t c = b.candCode[0];
    uint16_t similar = 0;
    if (c == 'O' || c == 'U' || c == 'o') similar = 'c';
    if (c == '6') similar = 'o';
    if (similar == 0) return;
    for (int i = 1; i < b.candCount; ++i)
        if (b.candCode[i] == similar) return;
    if (b.candCount > 13) return;
    const int k = b.candCount++;
    b.candCode[k] = similar;
    b.candVariant[k] = -1;
    b.candRecord[k] = -1;
    b.candDist[k] = b.candDist[k - 1];
}

#if HWR_IS_ENGLISH
int bSeperateStroke_eng(WordSegParam& param, const int16_t box[4], int segment) {
    if (segment < 0 || segment >= param.segmentCount) return 0;
    if (!get_segment_data(param, segment, 1)) return 0;
    const point_type* p = engine(param).f.workPoints;
    int inside = 0, total = 0;
    for (int i = 0; i < kWorkPointCapacity && !(p[i].x == -1 && p[i].y == 0); ++i) {
        if (p[i].x == -1) continue;
        ++total;
        if (p[i].x >= box[0] && p[i].x <= box[2] && p[i].y >= box[1] && p[i].y <= box[3]) ++inside;
    }
    return total > 0 && inside * 5 < total ? 1 : 0;
}
#endif

int RecogBlock(WordSegParam& param, int first, int length, SegBlock* block) {
    SegBlock& b = *block;
    HWRData* handle = param.handle;
    set_type(handle, param.recogType & ~0x80);
    const int16_t* result = RecognizeCursive(param, first, length);
    if (result == nullptr || result[4] <= 0) {
        set_type(handle, param.recogType);
        b.candCount = 0;
        b.candDist[0] = 5000;
        b.score = 5000;
        return 0;
    }
    b.left = result[0];
    b.top = result[1];
    b.right = result[2];
    b.bottom = result[3];
    copy_candidates(param, result, b);
    const int v = b.candCount > 0 ? b.candVariant[0] : -1;
    const int seqV = SeqMapping(param, v);

    int16_t runFirst[4], runLength[4];
    const int runs = StrokeRuns(param, first, length, runFirst, runLength, 4);
    if (runs > 4) {
        set_type(handle, param.recogType);
        return 0;
    }
    const CursiveSegment* seg = param.segments;
    auto first_run_ends = [&](int16_t se[4]) {
        return GetSegmentStartEnd(param, seg[first].stroke, seg[first].piece, runLength[0], se) != 0;
    };

    // Capital I: a first stroke read as '1' or a plain 'l' that starts high.
    if (b.candCount > 1 && first == 0 && runs == 1 &&
        (b.candCode[0] == '1' || (b.candCode[0] == 'l' && v >= 0 && seqV == 31298))) {
        int16_t se[4];
        if (first_run_ends(se) && 2 * se[1] < b.top + b.bottom) {
            const int last = std::min<int>(b.candCount - 1, 8);
            for (int j = last; j >= 1; --j)
                move_candidate(b, j + 1, j);
            b.candCode[1] = 'I';
            b.candVariant[1] = -1;
            b.candRecord[1] = -1;
            b.candDist[1] = b.candDist[0];
        }
    }

    if (param.filterResults) FilterResult(param, first, length, &b);

    int p = 0;
    bool loopL = false;
    if (b.candCount > 0) {
        loopL = b.candCode[0] == 'l' && v >= 0;
        // 'l' drawn as 'e': a loop that starts low.
        if (loopL && (seqV == 52562 || seqV == 31893) && runs == 1) {
            int16_t se[4];
            if (first_run_ends(se) && 2 * se[1] > b.top + b.bottom) {
                const bool tall = (b.bottom - b.top + 1) * 10 > (b.right - b.left + 1) * 12;
                InsertCand(b, 'e', tall ? 1 : 0);
                p = se[3] < b.top + (b.bottom - b.top + 1) / 5 ? 300 : 0;
            }
        }
        // 'c' continuing a stroke.
        if ((b.candCode[0] == 'e' || (loopL && (seqV == 52562 || seqV == 31893))) && length == 1 &&
            first > 0 && seg[first].stroke == seg[first - 1].stroke)
            InsertCand(b, 'c', 1);
    }

#if !HWR_IS_ENGLISH
    b.score = (b.candCount > 0 ? b.candDist[0] : 5000) + p;
    set_type(handle, param.recogType);
    return 1;
#else
    if (b.candCount > 0) {
        // 'i' or 't': a steep, isolated one-segment 'l' inside the word.
        if (b.candCode[0] == 'l' && runs == 1 && first > 0 && length == 1) {
            int16_t se[4];
            if (GetSegmentStartEnd(param, seg[first].stroke, seg[first].piece, 1, se)) {
                const int d = dir_64(se[0], se[1], se[2], se[3]);
                if ((d >= 8 && d <= 24) || (d >= 40 && d <= 56)) {
                    int16_t box[4];
                    GetSegmentBoundBox(param, seg[first].stroke, seg[first].piece, 1, box);
                    if (bSeperateStroke_eng(param, box, first - 1) &&
                        (first == param.segmentCount - 1 || bSeperateStroke_eng(param, box, first + 1))) {
                        InsertCand(b, 'i', 1);
                        InsertCand(b, 't', 2);
                        b.candForced[1] = 1;
                        b.candForced[2] = 1;
                    }
                }
            }
        }
        // A straight downward line.
        if (runs == 1 && length == 1) {
            if (!get_segment_data(param, first, 1)) {
                set_type(handle, param.recogType);
                return 0;
            }
            int16_t se[4];
            if (GetSegmentStartEnd(param, seg[first].stroke, seg[first].piece, 1, se)) {
                const point_type* pts = engine(param).f.workPoints;
                int last = 0;
                while (last + 1 < kWorkPointCapacity && pts[last + 1].x != -1)
                    ++last;
                const int line =
                    DetectLine1(pts, &pts[0], &pts[last], Avg_Stroke_Height, Avg_Stroke_Width, 1);
                const int d = dir_64(se[0], se[1], se[2], se[3]);
                if (IsDirDiffRegion(pts) == 0 && line > 0 && d >= 44 && d <= 52 &&
                    se[3] - se[1] > Avg_Stroke_Height) {
                    InsertCand(b, 'l', 0);
                    b.candForced[0] = 1;
                }
            }
        }
    }
    b.score = (b.candCount > 0 ? b.candDist[0] : 5000) + p;
    if (bAllowDiff == 0) {
        set_type(handle, param.recogType);
        return 1;
    }

    // The structure recogniser's second opinion.
    if (!get_segment_data(param, first, length)) {
        set_type(handle, param.recogType);
        return 0;
    }
    point_type* pts = engine(param).f.workPoints;
    int end = 0;
    while (end < kWorkPointCapacity - 2 && !(pts[end].x == -1 && pts[end].y == 0))
        ++end;
    pts[end] = {-1, -1};
    pts[end + 1] = {-2, -2};
    const StructResult& sr = *hwr::structure::sub_struct(6, 1, pts);
    int t = 0;
    if (sr.count > 0) {
        t = sr.codes[0] >> 8;
        const auto lower = [](int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        b.structMatch = b.candCount > 0 && lower(t) == lower(b.candCode[0]) ? 1 : 0;
        if (b.structMatch) {
            if (code_in(static_cast<uint16_t>(t), "CUcefghlnu")) {
                b.score -= 15;
                b.candDist[0] = static_cast<uint16_t>(b.candDist[0] * 9 / 10);
            } else {
                b.score -= 40;
                b.candDist[0] = static_cast<uint16_t>(b.candDist[0] * 3 / 4);
            }
        }
        uint16_t letters[3];
        const int count = std::min<int>(sr.count, 3);
        for (int m = 0; m < count; ++m)
            letters[m] = static_cast<uint16_t>(sr.codes[m] >> 8);
        appendStructureLetters(b, letters, count);
    } else {
        b.structMatch = 0;
    }

    // Re-ranking of letters ambiguous in isolation, on a one-stroke block whose stroke is one segment and
    // turns neither up nor down. Only a sentence's line normalisation counts a stroke's up and down
    // turns; a word read on its own has no count, and taking that for "no turns" sank every one-stroke
    // d, k, g, p, q, w and f that read above 100 and every a, b, e, h, l and m written upwards (a real
    // word's one-stroke d read 317, third, then 443, out of the first five). Without the count the
    // letters keep their places.
    if (runs == 1 && b.candCount > 0 && pUpDownPoint != nullptr) {
        const int stroke = seg[first].stroke;
        int occurrences = 0;
        for (int i = 0; i < param.segmentCount; ++i)
            occurrences += seg[i].stroke == stroke;
        if (occurrences == 1 && stroke >= 0 && stroke < kWordStrokes &&
            param.strokeCuts[stroke].upDownCount == 0) {
            int16_t se[4];
            const bool rising =
                GetStrokeStartEndZorvik(handle, static_cast<int16_t>(stroke), se) && se[3] < se[1];
            bool moved[kBlockCandidates] = {};
            for (int k = 0; k < b.candCount; ++k) {
                if (moved[k]) continue;
                const uint16_t c = b.candCode[k];
                const bool sink =
                    (code_in(c, "dfgkpqw") && b.candDist[k] >= 100) || (code_in(c, "abehlm") && rising);
                if (!sink) continue;
                b.candDist[k] = static_cast<uint16_t>(b.candDist[k] * 7 / 5);
                int at = k;
                while (at + 1 < b.candCount && b.candDist[at] > b.candDist[at + 1]) {
                    std::swap(b.candCode[at], b.candCode[at + 1]);
                    std::swap(b.candVariant[at], b.candVariant[at + 1]);
                    std::swap(b.candDist[at], b.candDist[at + 1]);
                    std::swap(b.candRecord[at], b.candRecord[at + 1]);
                    std::swap(b.candForced[at], b.candForced[at + 1]);
                    if (moved[at + 1]) moved[at] = true;
                    moved[at + 1] = false;
                    ++at;
                }
                if (at != k) moved[at] = true;
            }
        }
    }

    if (EngHWR_Detail_Matching(param, runs, first, length, &sr, t, &b) == 0) {
        set_type(handle, param.recogType);
        return 0;
    }
    if (is_join_piece(param, first, length, b)) {
        for (int k = 0; k < b.candCount; ++k)
            b.candDist[k] = static_cast<uint16_t>(std::min(b.candDist[k] + kJoinLetterCost, 65535));
        b.score += kJoinLetterCost;
    }
    set_type(handle, param.recogType);
    return 1;
#endif
}

HWR_NAMESPACE_END

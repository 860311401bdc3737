// Candidate string generation: the word's blocks recognised incrementally, merge preference applied
// once per block, deferred-stroke letters offered to their blocks, the DP and its best paths, and the
// candidate list filled from the dictionary, prefix completion and the raw best paths.
#include <algorithm>

#include "cursive.h"
#include "sentence_state.h"
#include "word_stages.h"
#include "word_strings.h"

// Turns a word's segments into a list of candidate strings, reusing block results from earlier
// calls. Each block carries a state: up to 1 it still needs recognition, 2 means recognised, 3
// means merge preference has been applied to its score. GetCandidateStr searches for the
// segmentation, so recognition, merge preference, deferred letters and the DP must run in that
// order, each reading the scores left by the one before. GetCandidateStrByBox and
// GetCandidateStrByCand already know the segmentation and write a single path into bestPaths[0].
// All three then fill candidates from the paths and fall back to last_resort.
HWR_NAMESPACE_BEGIN
namespace {

// Score that bars a block. It lies above the 9999 limit for merge preference, and ReCalScore stops
// lengthening a block when it meets it.
constexpr int kImpossible = 30000;
constexpr int kResultCandidates = 10;
#if HWR_IS_ENGLISH
// The widest reference letter the width rule of merge preference measures blocks by, in tenths of the
// word's small-letter height. The mean stroke box stands for a letter only while the strokes are
// letters; in joined writing a stroke is a run of letters, and a block across a pen lift that held two
// or three letters stayed below the rule's reach. Measured on real joined words of one writer (two data
// files of different seeds) and the synthetic print, script and hand-drawn words: 12 and 13 cost
// hand-print words, 20 gained less.
constexpr int kLetterWidthOfSmallHeight = 15;
#endif

int stroke_of(const WordSegParam& param, int segment) {
    return param.segments[segment].stroke;
}

// Bars every block from this start with length fromLength or more. The state goes back to 0 so
// that a later call, with more segments present, recognises the block if it has become permitted.
void mark_impossible(WordSegParam& param, int first, int fromLength) {
    for (int L = fromLength; L <= kBlockRows; ++L) {
        const int x = block_index(first, L);
        param.blockState[x] = 0;
        param.blocks[x].score = kImpossible;
    }
}

// Distance of a block's best candidate times its length; an empty block counts 32767 per segment.
int32_t top_cost(const WordSegParam& param, int x) {
    const SegBlock& b = param.blocks[x];
    const int L = block_length(x);
    return b.candCount == 0 ? 32767 * L : L * static_cast<int32_t>(b.candDist[0]);
}

// Prices a path from the blocks' best distances alone, without the merge preference held in their
// scores. An entry flagged combined covers three segments from its first one and takes the
// cheapest of whole, 1+2 and 2+1: a whole at distance 60 costs 180, while a single at 40 plus a
// pair at 50 costs 140, so 140 is added.
int32_t best_path_cost(const WordSegParam& param, const WordPath& path) {
    int32_t cost = 0;
    for (int i = 0; i < path.blockCount; ++i) {
        const int x = path.blocks[i];
        if (path.combined[i] == 0) {
            cost += top_cost(param, x);
            continue;
        }
        const int s = block_first(x);
        const int32_t three = top_cost(param, block_index(s, 3));
        const int32_t split12 = top_cost(param, block_index(s, 1)) + top_cost(param, block_index(s + 1, 2));
        const int32_t split21 = top_cost(param, block_index(s, 2)) + top_cost(param, block_index(s + 2, 1));
        cost += std::min({three, split12, split21});
    }
    return cost;
}

// Guarantees a candidate when the fillers produced none but a path exists. The all-zero selectors
// pick the first candidate of each block.
void last_resort(WordSegParam& param) {
    if (param.candidateCount != 0 || param.bestPathCount <= 0) return;
    const WordPath& p = param.bestPaths[0];
    int16_t selectors[kSegColumns] = {};
    InsertPathToResult(param, p.blocks, selectors, param.bestPathCost, 256, p.blockCount, 0, 3);
}

// Boxes are left, top, right, bottom, inclusive. The width must exceed one and a half times the
// height: 16 by 10 passes, 15 by 10 does not.
bool wide(const int16_t* b) {
    return 10 * (b[2] - b[0] + 1) > 15 * (b[3] - b[1] + 1);
}
bool tall(const int16_t* b) {
    return 10 * (b[3] - b[1] + 1) > 15 * (b[2] - b[0] + 1);
}
// Stricter than wide, and measured on differences without the added one: a bottom minus top of 2
// needs a right minus left of at least 9.
bool flat(const int16_t* b) {
    return b[2] - b[0] >= 3 * (b[3] - b[1]) + 3;
}

}  // namespace

// Keeps the block's list ordered by distance with no code twice, and returns the place taken, or
// -1 if nothing was inserted. Callers test for 0, meaning the letter is now the block's best. A
// 'j' also brings in an 'i' at the same distance; the place returned is that of the 'j' unless
// only the 'i' went in.
int16_t InsertResult(SegBlock& b, uint16_t code, uint16_t distance) {
    int16_t firstInsert = -1;
    const int passes = code == 'j' ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const uint16_t c = pass == 0 ? code : static_cast<uint16_t>('i');
        // In a full list 'j' may go no lower than 8, which leaves place 9 for the 'i' that
        // follows; otherwise the second pass could overwrite the 'j' just written.
        const int maxPlace = code == 'j' && pass == 0 ? 8 : 9;
        int n = std::min<int>(b.candCount, kResultCandidates);
        int found = -1;
        for (int i = 0; i < n; ++i)
            if (b.candCode[i] == c) {
                found = i;
                break;
            }
        if (found >= 0) {
            // A code already listed at an equal or smaller distance stays as it is. A worse entry
            // is taken out first, so the insertion below cannot create a duplicate.
            if (b.candDist[found] <= distance) continue;
            for (int j = found; j + 1 < n; ++j) {
                b.candCode[j] = b.candCode[j + 1];
                b.candVariant[j] = b.candVariant[j + 1];
                b.candDist[j] = b.candDist[j + 1];
                b.candRecord[j] = b.candRecord[j + 1];
            }
            --n;
            b.candCount = static_cast<uint16_t>(n);
        }
        int place = 0;
        while (place < n && b.candDist[place] <= distance)
            ++place;
        // A newcomer worse than everything in a full list still gets in, replacing the last entry.
        place = std::min(place, maxPlace);
        const int last = std::min(n, kResultCandidates - 1);
        for (int j = last; j > place; --j) {
            b.candCode[j] = b.candCode[j - 1];
            b.candVariant[j] = b.candVariant[j - 1];
            b.candDist[j] = b.candDist[j - 1];
            b.candRecord[j] = b.candRecord[j - 1];
        }
        b.candCode[place] = c;
        // Variant and record are set to -1 because this entry did not come from the recogniser's
        // own list.
        b.candVariant[place] = -1;
        b.candDist[place] = distance;
        b.candRecord[place] = -1;
        if (n < kResultCandidates) b.candCount = static_cast<uint16_t>(n + 1);
        if (firstInsert < 0) firstInsert = static_cast<int16_t>(place);
    }
    return firstInsert;
}

// Decides from the shapes of the stroke runs whether the segments may form one block. One run
// always may, more than four never, and two or three may unless the last two are flat and the last
// lies wholly left of the one before. Four runs must match one of the wide and tall patterns
// below.
int isLegalStrokeSeq(WordSegParam& param, int first, int count) {
    int16_t runFirst[5], runLength[5];
    const int groups = StrokeRuns(param, first, count, runFirst, runLength, 5);
    if (groups > 4) return 0;
    if (groups == 1) return 1;
    int16_t box[4][4];
    for (int g = 0; g < groups; ++g) {
        const CursiveSegment& s = param.segments[runFirst[g]];
        GetSegmentBoundBox(param, s.stroke, s.piece, runLength[g], box[g]);
    }
    const int16_t* lastBox = box[groups - 1];
    const int16_t* before = box[groups - 2];
    if (flat(lastBox) && flat(before) && before[0] > lastBox[2]) return 0;
    if (groups <= 3) return 1;
    const int16_t *G0 = box[0], *G1 = box[1], *G2 = box[2], *G3 = box[3];
    if (wide(G0) && wide(G1) && wide(G2) && wide(G3)) return 1;
    if (tall(G0) && wide(G1) && wide(G2) && wide(G3)) return 1;
    if (tall(G0) && wide(G1) && wide(G2) && tall(G3)) return 1;
    // The two remaining patterns, where one pair of runs overlaps and encloses the other
    // horizontally, are accepted only at the start of the word.
    if (first != 0) return 0;
    auto overlap = [](const int16_t* a, const int16_t* b) {
        return std::min(a[2], b[2]) > std::max(a[0], b[0]);
    };
    auto inside = [](const int16_t* a, const int16_t* b, const int16_t* c) {
        const int lo = std::min(a[0], b[0]), hi = std::max(a[2], b[2]);
        return c[0] > lo && c[2] < hi;
    };
    if (wide(G0) && wide(G1) && tall(G2) && tall(G3) && overlap(G0, G1) && inside(G0, G1, G2) &&
        inside(G0, G1, G3))
        return 1;
    if (tall(G0) && tall(G1) && wide(G2) && wide(G3) && overlap(G2, G3) && inside(G2, G3, G0) &&
        inside(G2, G3, G1))
        return 1;
    return 0;
}

// Walks each start through growing lengths and stops at the first forbidden one, barring all
// longer blocks too. Blocks already in state 2 or 3 keep their results, which is what makes
// repeated calls incremental.
void RecogCombBlock(WordSegParam& param, int first, int last) {
    for (int i = first; i <= last; ++i) {
        for (int L = 1; L <= kBlockRows; ++L) {
            const int e = i + L - 1;
            bool stop = e > last;
            // When the next segment belongs to an earlier stroke, even the single-segment block is
            // barred, so nothing can start here.
            if (!stop && L == 1 && i < last && stroke_of(param, i + 1) < stroke_of(param, i)) {
                mark_impossible(param, i, 1);
                break;
            }
            if (!stop && L >= 2 && !isLegalStrokeSeq(param, i, L)) stop = true;
            // Stroke numbers may not fall inside a block. The check starts at i + 1 because the
            // first pair was settled by the test at length 1.
            for (int j = i + 1; !stop && j < e; ++j)
                if (stroke_of(param, j + 1) < stroke_of(param, j)) stop = true;
            if (!stop && param.deferMultiCount > 0)
                for (int d = 0; d < param.deferCount && d < kMaxDeferRecords; ++d) {
                    const DeferStroke& D = param.deferStrokes[d];
                    // A block may not end on the last segment of a taken deferred stroke's range
                    // while also containing the whole range.
                    if (D.taken && D.minOrder >= i && D.maxOrder == e) stop = true;
                }
            if (!stop && L >= 2 && !isLegalMergeSegment(param, i, L)) stop = true;
            if (stop) {
                mark_impossible(param, i, L);
                break;
            }
            const int x = block_index(i, L);
            if (param.blockState[x] <= 1) {
                RecogBlock(param, i, L, &param.blocks[x]);
                param.blockState[x] = 2;
            }
        }
    }
}

void ReCalScore(WordSegParam& param, int first, int last) {
#if HWR_IS_ENGLISH
    // 1024 stands for no measured width; it is passed on as it is and skips the small-letter cap
    // below.
    int W = 1024;
    int sum = 0, counted = 0;
    for (int j = first; j <= last && first <= last; ++j) {
        const int S = stroke_of(param, j);
        bool whole = true;
        for (int k = 0; k < param.segmentCount && whole; ++k)
            whole = k == j || stroke_of(param, k) != S;
        const SegBlock& b = param.blocks[block_index(j, 1)];
        // Only confidently read segments that are a whole stroke are averaged, and the narrow
        // letters listed below are left out since they would pull the mean down.
        if (!whole || b.candCount == 0 || b.candDist[0] > 170) continue;
        const uint16_t c = b.candCode[0];
        if (c == 'C' || c == 'I' || c == 'J' || c == 'c' || c == 'i' || c == 'j' || c == 'l') continue;
        sum += b.right - b.left + 1;
        ++counted;
    }
    if (counted > 0 && param.segmentCount >= 2) {
        const int m = sum / counted;
        // With a mean of 30 the limit is 50: an average stroke of 40 gives W = 40, while one of 60
        // in a word of up to four segments gives 46.
        if (Avg_Stroke_Width < 5 * m / 3 || param.segmentCount > 4)
            W = std::max<int>(Avg_Stroke_Width, m);
        else
            W = static_cast<int>(Avg_Stroke_Width * 0.78);
    } else if (bAllowDiff != 0 && param.segmentCount >= 2) {
        W = 8 * Avg_Stroke_Width / 5;
    }
    if (W != 1024)
        if (const int small = WordSmallLetterHeight(param); small > 0)
            W = std::min(W, std::max(small * kLetterWidthOfSmallHeight / 10, 1));
#endif
    // Blocks starting up to three segments earlier are visited too, but only at lengths that reach
    // first: with first = 5 and i = 3 the length starts at 3.
    for (int i = std::max(first - 3, 0); i <= last; ++i) {
        for (int L = i < first ? first - i + 1 : 1; L <= kBlockRows && i + L - 1 <= last; ++L) {
            const int x = block_index(i, L);
            SegBlock& b = param.blocks[x];
            if (b.score == kImpossible) break;
            if (param.blockState[x] == 2 && b.score <= 9999) {
#if HWR_IS_ENGLISH
                isFavorMerge(param, i, L, &b, static_cast<int16_t>(W));
#else
                isFavorMerge(param, i, L, &b);
#endif
                // State 3 keeps a later call from applying the preference to the same score a
                // second time.
                param.blockState[x] = 3;
            }
        }
    }
}

// Offers the letters completed by deferred strokes to their blocks and returns the lowest target
// segment where one became the best candidate, or 32767 if none did. It runs after ReCalScore, so
// the score it writes is the plain distance.
int16_t InsertDeferStrokeResult(WordSegParam& param) {
    int16_t r = 32767;
    if (param.deferCount <= 0) return r;
    for (int d = 0; d < param.deferCount && d < kMaxDeferRecords; ++d) {
        const DeferStroke& D = param.deferStrokes[d];
        if (!D.taken || D.targetCount < 1) continue;
        for (int t = 0; t < D.targetCount && t < kDeferTargets; ++t) {
            const int b = D.targets[t].order;
            if (b < 0 || b >= param.segmentCount) continue;
            const uint16_t c = static_cast<uint16_t>(D.targets[t].code);
            const uint16_t dist = static_cast<uint16_t>(D.targets[t].distance);
            SegBlock& one = param.blocks[block_index(b, 1)];
            if (InsertResult(one, c, dist) == 0) {
                one.score = dist;
                r = std::min<int16_t>(r, static_cast<int16_t>(b));
            }
            // When the previous segment is a piece of the same stroke, the letter may also fit the
            // pair, provided that piece looks like a lead-in to it.
            if (b <= 0 || stroke_of(param, b - 1) != stroke_of(param, b)) continue;
            const CursiveSegment& seg = param.segments[b];
            const int p = seg.piece;
            int16_t box[4], se[4], box1[4];
            GetSegmentBoundBox(param, seg.stroke, p - 1, 1, box);
            if (!GetSegmentStartEnd(param, seg.stroke, p - 1, 1, se)) continue;
            const int dx = (box[2] - box[0] + 1) / 10, dy = (box[3] - box[1] + 1) / 10;
            // The piece starts at the bottom left of its box and ends near the top, each within a
            // tenth of the box: a rising entry stroke.
            bool offer = se[0] < box[0] + dx && se[1] > box[3] - dy && se[3] < box[1] + dy;
            // Otherwise the stroke's first piece qualifies if it runs right and down to its lowest
            // point and is less than half as high as the next piece: 14 against 30 passes, 15 does
            // not.
            if (!offer && p == 1 && se[0] < se[2] && se[1] < se[3] && se[3] == box[3]) {
                GetSegmentBoundBox(param, seg.stroke, 1, 1, box1);
                offer = 10 * (box[3] - box[1] + 1) < 5 * (box1[3] - box1[1] + 1);
            }
            if (!offer) continue;
            SegBlock& two = param.blocks[block_index(b - 1, 2)];
            if (InsertResult(two, c, dist) == 0) {
                two.score = dist;
                r = std::min<int16_t>(r, static_cast<int16_t>(b));
            }
        }
    }
    return r;
}

int16_t GetCandidateStr(WordSegParam& param, int, int) {
    const int n = param.segmentCount;
    param.candidateCount = 0;
    if (n <= 0 || n >= kSegColumns) return 0;
    const int H = n - (n - 1) / 2;
    int k = 0;
    while (k < n && param.blocks[block_index(k, 1)].score != 0)
        ++k;
    // Work restarts three segments before the first moved one, or before the first whose single
    // block has score 0, because earlier blocks can reach into the changed ink. A first moved
    // segment of 8 gives a = 5.
    int a = (param.firstMovedSegment >= 0 ? param.firstMovedSegment : k) - 3;
    a = std::max(a, 0);
#if HWR_IS_ENGLISH
    if (bAllowDiff != 0) hwr::structure::install_recognition_struct(0, 0, param.strokeCount);
#endif
    RecogCombBlock(param, a, n - 1);
    ReCalScore(param, a, n - 1);
    int start = a;
    // A deferred letter can change a block before a, so the DP must restart from there; the 32767
    // returned for no change leaves a in force.
    if (k > 0 && param.deferMultiCount > 0) start = std::min<int>(InsertDeferStrokeResult(param), a);
    ComputeDPMatrix(param, start, n - 1);
    param.bestPathCount = GetBestPath(param, param.dpMatrix, param.dpColumns, n, H, param.bestPaths);
    param.bestPathCost = param.bestPathCount > 0 ? best_path_cost(param, param.bestPaths[0]) : 0;
    param.candidateCount = 0;
    FillDictStrToResult(param, param.bestPaths);
    if (param.candidateCount == 0) FillPrefixStrToResult(param, param.bestPaths);
    bool rawPaths = true;
#if !HWR_IS_ENGLISH
    if (param.strokeCount > 0) {
        // Raw paths are dropped for heavily cut writing: from four strokes on, at most 2.5
        // segments per stroke are allowed, so 4 strokes may have 10 segments but not 11. A stroke
        // cut more than three times also rules them out.
        rawPaths = param.strokeCount < 4 || 10 * n <= 25 * param.strokeCount;
        for (int s = 0; s < param.strokeCount && s < kWordStrokes && rawPaths; ++s)
            rawPaths = param.strokeCuts[s].cutCount <= 3;
    }
#endif
    if (rawPaths) FillBestPathToResult(param, param.bestPaths);
    last_resort(param);
    return param.candidateCount;
}

// boxes holds the stroke count of each box and ends at -1. Counts of 2, 1, 3 give blocks starting
// at segments 0, 2 and 3. With a negative firstChanged, all earlier block results are kept.
int16_t GetCandidateStrByBox(WordSegParam& param, const int16_t* boxes, int firstChanged) {
    // Boxed writing is not cut: every stroke is one segment.
    int boxCount = 0, segments = 0;
    while (boxCount < kSegColumns && boxes[boxCount] != -1)
        segments += boxes[boxCount++];
    segments = std::min(segments, kSegColumns - 1);
    for (int i = 0; i < segments; ++i)
        param.segments[i] = {static_cast<int16_t>(i), 0};
    param.segmentCount = static_cast<int16_t>(segments);
    param.candidateCount = 0;
    if (segments == 0) return 0;

    WordPath& path = param.bestPaths[0];
    param.bestPathCount = 1;
    path.blockCount = 0;
    int firstSegmentChanged = -1;
    for (int b = 0, s = 0; b < boxCount; s += boxes[b], ++b) {
        // An empty box, one with more strokes than a block can hold, or one past the segment limit
        // ends the path, which then covers only the boxes before it.
        if (boxes[b] < 1 || boxes[b] > kBlockRows || s + boxes[b] > segments) break;
        if (b == firstChanged) firstSegmentChanged = s;
        path.blocks[path.blockCount] = static_cast<int16_t>(block_index(s, boxes[b]));
        path.combined[path.blockCount] = 0;
        ++path.blockCount;
    }
    if (firstChanged >= 0) {
        // Everything from the changed box on must be recognised again, both the box blocks and the
        // single-segment blocks of their strokes.
        for (int b = firstChanged; b < path.blockCount; ++b)
            param.blockState[path.blocks[b]] = 0;
        for (int s = std::max(firstSegmentChanged, 0); s < segments && firstSegmentChanged >= 0; ++s)
            param.blockState[block_index(s, 1)] = 0;
    }
    int32_t cost = 0;
    for (int b = 0; b < path.blockCount; ++b) {
        const int x = path.blocks[b];
        if (param.blockState[x] <= 1) {
            RecogBlock(param, block_first(x), block_length(x), &param.blocks[x]);
            param.blockState[x] = 2;
        }
        cost += block_length(x) * static_cast<int32_t>(param.blocks[x].candDist[0]);
    }
    path.cost = cost;
    param.bestPathCost = cost;
    FillDictStrToResult(param, param.bestPaths);
    if (param.candidateCount == 0) FillPrefixStrToResult(param, param.bestPaths);
    FillBestPathToResult(param, param.bestPaths);
    last_resort(param);
    return param.candidateCount;
}

// Takes one block per segment with the candidates already in it and recognises nothing, so the
// caller must have filled those lists. Unlike the other two entries it does not try prefix
// completion.
int16_t GetCandidateStrByCand(WordSegParam& param) {
    const int n = std::min<int>(param.segmentCount, kSegColumns - 1);
    WordPath& path = param.bestPaths[0];
    param.bestPathCount = 1;
    path.blockCount = static_cast<int16_t>(n);
    int32_t cost = 0;
    for (int i = 0; i < n; ++i) {
        path.blocks[i] = static_cast<int16_t>(i);
        path.combined[i] = 0;
        cost += param.blocks[i].candDist[0];
    }
    path.cost = cost;
    param.bestPathCost = cost;
    param.candidateCount = 0;
    FillDictStrToResult(param, param.bestPaths);
    FillBestPathToResult(param, param.bestPaths);
    last_resort(param);
    return param.candidateCount;
}

HWR_NAMESPACE_END

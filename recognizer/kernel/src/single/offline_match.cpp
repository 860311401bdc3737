// Off-line feature recognition: the coarse-to-fine L1 search over the packed 4-bit template features of
// every enabled template group, giving the template candidates of the matcher.
#include <hwrfeature/features.h>
#include <hwrkernel/writing_codes.h>

#include <algorithm>
#include <cstring>

#include "single.h"

HWR_NAMESPACE_BEGIN
namespace {

using hwr::layout::NumberingId;
namespace tmpl = hwr::tmpl;

constexpr int kChunk = 4096;
constexpr int kMaxRanges = 64;
// Candidates the ordering passes over at once when none of them costs less than the place it settles.
constexpr int kOrderRun = 32;

struct Range {
    uint32_t first;
    uint32_t count;
};

}  // namespace

// The stroke range (mn, mx, in and out) that group g of mask groupMask is searched with, from the range the
// character's own strokes gave (orig). A group that leaves the bounds unchanged keeps what the previous
// group left.
void InitializeStrokeBoundByType(const EngineState& st, int g, uint32_t groupMask, const StrokeRange& orig,
                                 int& mn, int& mx) {
    const int e = orig.strokeCount;
    const int B = st.active.strokeGroupBound;
    const int special = static_cast<int>(numbering(st, hwr::layout::kGroupSingleBound));
    const bool kana = (groupMask & (HWR_TYPE_HIRAGANA | HWR_TYPE_KATAKANA)) != 0;
    auto tail = [&] {
        mn = e < 3 ? 1 : e - 1;
        mx = e + 1;
    };
    switch (st.f.langId) {
        case 1:
        case 2:
            if (g == B || g == special) {
                if (kEnglishBuild && st.f.langId == 1) {
                    mn = 1;
                    mx = 4;
                } else {
                    mn = mx = e;
                }
            } else if (kana) {
                tail();
            } else if (g >= 12) {
                mn = st.f.langId == 1 ? orig.minStrokes : 1;
                mx = orig.maxStrokes;
            }
            break;
        case 3:
            if (kana)
                tail();
            else if (g >= B)
                mn = mx = e;
            break;
        case 4:
            if (groupMask & HWR_TYPE_KOREAN) {
                mn = e < 4 ? 1 : e - 2;
            } else if (kana) {
                tail();
            } else if (g < B) {
                mn = orig.minStrokes;
                mx = orig.maxStrokes;
            } else {
                mn = mx = e;
            }
            break;
        default:
            if (g == B) mn = mx = e;
            break;
    }
}

namespace {

void add_range(Range* ranges, int& n, uint32_t first, uint32_t count) {
    // Ranges longer than a chunk are split, so that chunks cut cleanly between ranges.
    while (count > 0 && n < kMaxRanges) {
        const uint32_t c = std::min<uint32_t>(count, kChunk);
        ranges[n++] = {first, c};
        first += c;
        count -= c;
    }
}

// The 4-bit L1 distance of template `index` from the input over packed bytes [from, from + 8).
int slice_distance(const EngineState& st, const uint8_t (*rows)[256], uint32_t index, int from) {
    int d = 0;
    for (int j = from; j < from + 8; ++j)
        d += rows[j][st.active.subTables[j].base[index]];
    return d;
}

int histogram_cut(uint16_t* hist, int values, int target) {
    int cumulative = 0;
    for (int v = 0; v < values; ++v) {
        cumulative += hist[v];
        if (cumulative >= target) return v;
    }
    return values;
}

}  // namespace

// The exchange passes over the candidates, for places 0 .. first - 1 only: pass i swaps place i with each
// later candidate that costs less than it, in turn. A pass settles its own place and leaves the earlier
// ones alone, so the places it settles are those the whole ordering gives. The walk passes over a run of
// kOrderRun candidates at once when none of them costs less than place i: same swaps, same order, ties
// included.
void OrderFirstCandidates(OfflineCandidate* c, int count, int first) {
    if (first <= 0 || count <= 1) return;
    first = std::min(first, count);
    // The least cost of each run of kOrderRun candidates (a whole run only).
    const int runs = std::min(count, kMaxOfflineCandidates) / kOrderRun;
    uint16_t least[kMaxOfflineCandidates / kOrderRun + 1];
    auto measure = [&](int run) {
        uint16_t m = 0xFFFF;
        for (int k = run * kOrderRun; k < (run + 1) * kOrderRun; ++k)
            m = std::min(m, c[k].cost);
        least[run] = m;
    };
    for (int run = 0; run < runs; ++run)
        measure(run);
    for (int i = 0; i < first; ++i) {
        int j = i + 1;
        while (j < count) {
            const int run = j / kOrderRun;
            if (j % kOrderRun == 0 && run < runs && least[run] >= c[i].cost) {
                j += kOrderRun;  // no candidate of the run costs less than place i: no swap in it
                continue;
            }
            if (c[j].cost < c[i].cost) {
                std::swap(c[i], c[j]);
                if (run < runs) measure(run);
            }
            ++j;
        }
    }
}

bool CheckAddPenity(EngineState& st, int32_t seq) {
    if (st.f.recogType < 0x100) return false;
    const int lang = st.f.langId;
    if (lang == 28) {
        auto areaTable = [&]() -> const DataView& {
            switch (st.writingArea) {
                case 932:
                    return st.areaTables[0];
                case 949:
                    return st.areaTables[1];
                case 936:
                    return st.areaTables[2];
                case 950:
                    return st.areaTables[3];
                case 1024:
                    return st.areaTables[4];
                default:
                    return st.areaTables[5];
            }
        };
        if (seq < st.active.penaltySeqHigh) return areaTable().u8(static_cast<uint32_t>(seq)) != 0;
        if (seq < st.active.hmmSeqLimit) return false;
        return st.areaTables[5].u8(static_cast<uint32_t>(seq)) != 0;
    }
    if (lang >= 1 && lang <= 4) {
        const uint16_t code = st.seqCode.word(static_cast<uint32_t>(seq));
        const DataView& list = st.penaltyCodeList;
        for (uint32_t i = 0; i < list.words(); ++i) {
            const uint16_t c = list.word(i);
            if (c == 0xFFFF) break;
            if (c == code) return true;
        }
    }
    return false;
}

int16_t offline_match(EngineState& st) {
    const DataView& t = st.f.templateTable;
    // A template table too short for its fixed blocks, or code tables too short for the projection,
    // cannot give features.
    if (!t.has(0, tmpl::kProjectionWeights) || !st.f.activeTables[0].has(0, 512 * kFeatureDims) ||
        !st.f.activeTables[1].has(0, 448 * kFeatureDims))
        return 0;
    StrokeRange range;
    if (compute_feature(st.f, range) == 0) return 0;
    st.featuresReady = 1;
    hwr::inspect::MatchTrace& trace = st.trace;
    trace.strokeCount = range.strokeCount;
    trace.minStrokes = range.minStrokes;
    trace.maxStrokes = range.maxStrokes;
    trace.sizeClass = st.f.charSizeClass;
    trace.charWidth = st.f.charWidth;
    trace.charHeight = st.f.charHeight;
    return recog(st, range.minStrokes, range.maxStrokes, range.strokeCount);
}

// The coarse-to-fine search: the template ranges of every enabled group within its stroke bounds, the
// coarse stage on the first eight packed bytes chunk by chunk, five refinement stages, the ordering and the
// records. Returns the number of records.
int16_t recog(EngineState& st, int minStrokes, int maxStrokes, int strokeCount) {
    const DataView& t = st.f.templateTable;
    StrokeRange range;
    range.minStrokes = static_cast<int16_t>(minStrokes);
    range.maxStrokes = static_cast<int16_t>(maxStrokes);
    range.strokeCount = static_cast<int16_t>(strokeCount);
    Range ranges[kMaxRanges];
    int nr = 0;
    int mn = range.minStrokes, mx = range.maxStrokes;
    const uint32_t type = st.f.recogType;
    for (uint32_t g = 0; g < tmpl::kGroupCount; ++g) {
        const uint32_t mask = t.u32(tmpl::kGroupTypeMask + 4 * g);
        // A one-stroke letter may be an apostrophe-like mark even where symbols were not asked for: one
        // symbol template joins every symbol group's search, where the file holds one (a file of letters
        // alone numbers it past its templates).
        const uint32_t symbol = numbering(st, hwr::layout::kSeqLetterSymbol);
        if (!(type & HWR_TYPE_SYMBOL) && type < 0x100 && (type & 3) && (mask & HWR_TYPE_SYMBOL) &&
            range.strokeCount == 1 && st.active.subTables[0].has(symbol, 1))
            add_range(ranges, nr, symbol, 1);
        InitializeStrokeBoundByType(st, static_cast<int>(g), mask, range, mn, mx);
        const int limit = t.i8(tmpl::kGroupStrokeLimit + g);
        if ((st.requestedType & mask) == 0 || mn >= limit) continue;
        const int lo = std::max(mn, 1), hi = std::min(mx, limit - 1);
        if (hi < 1 || lo - 1 >= static_cast<int>(tmpl::kGroupIndexEntries) ||
            hi >= static_cast<int>(tmpl::kGroupIndexEntries))
            continue;
        const uint32_t block = tmpl::kGroupStrokeIndex + 80 * g;
        const int first = t.i16(block + 2 * (lo - 1)), last = t.i16(block + 2 * hi);
        if (first >= 0 && last > first)
            add_range(ranges, nr, static_cast<uint32_t>(first), static_cast<uint32_t>(last - first));
    }
    uint32_t N = 0;
    uint64_t top = 0;
    for (int r = 0; r < nr; ++r) {
        N += ranges[r].count;
        top = std::max<uint64_t>(top, static_cast<uint64_t>(ranges[r].first) + ranges[r].count);
    }
    if (N == 0) return 0;
    // Every sub-table must hold a byte for each template searched; a short table gives no candidates.
    for (int j = 0; j < kSubTables; ++j)
        if (!st.active.subTables[j].has(0, top)) return 0;

    uint8_t rows[kPackedBytes][256];
    for (int j = 0; j < kPackedBytes; ++j)
        compute_cost(rows[j], st.f.packedFeatures[j]);

    const bool myinkCheck = kEnglishBuild && st.f.langId == 1 && type >= 0x80;
    // The joined forms take part only where a word recogniser reads the letters of a word. The character
    // set's letters begin after its Chinese tiers, whose numbers the alphanumeric set's templates share in
    // the writing-code table.
    const bool joinedFormsOut = !(st.recogMode & 0x40);
    const uint32_t joinedFrom = type <= 0x7F ? 0 : numbering(st, hwr::layout::kSeqMainCodeFrom);
    const uint32_t myinkBase = numbering(st, hwr::layout::kMyinkBase);
    const uint32_t chunks = (N + kChunk - 1) / kChunk;
    const int keepTarget = static_cast<int>(kMaxOfflineCandidates / chunks);
    int T = 255;
    int C = 0;
    // Walk the ranges chunk by chunk.
    int r = 0;
    uint32_t inRange = 0;
    for (uint32_t c = 0; c < chunks; ++c) {
        struct Pos {
            int r;
            uint32_t at;
        } start{r, inRange};
        int n = 0;
        std::memset(st.distHist, 0, sizeof(st.distHist));
        while (n < kChunk && r < nr) {
            const uint32_t index = ranges[r].first + inRange;
            const int d = slice_distance(st, rows, index, 0);
            st.chunkDist[n++] = static_cast<uint8_t>(d);
            ++st.distHist[d];
            if (++inRange >= ranges[r].count) {
                ++r;
                inRange = 0;
            }
        }
        // The chunk keeps about its share of the candidate room; the cut only tightens from chunk to chunk.
        const int k = histogram_cut(st.distHist, 241, keepTarget);
        T = std::min(T, static_cast<int>(static_cast<uint8_t>(k - 1)));
        int rr = start.r;
        uint32_t at = start.at;
        for (int i = 0; i < n; ++i) {
            const uint32_t index = ranges[rr].first + at;
            if (++at >= ranges[rr].count) {
                ++rr;
                at = 0;
            }
            if (st.chunkDist[i] > T || C >= kMaxOfflineCandidates) continue;
            if (myinkCheck && index >= myinkBase && st.myinkCheckCodes.u8(index - myinkBase) == 0) continue;
            if (joinedFormsOut && index >= joinedFrom && st.seqAltCode.has(2 * index, 2) &&
                st.seqAltCode.word(index) == hwr::layout::kJoinedFormWritingCode)
                continue;
            int penalty = 0;
            // Templates of characters outside the writing area's code set, and those of the penalised range,
            // start a little behind.
            if (CheckAddPenity(st, static_cast<int32_t>(index)))
                penalty = 16;
            else if (st.active.penaltySeqLow <= static_cast<int>(index) &&
                     static_cast<int>(index) < st.active.penaltySeqHigh)
                penalty = 8;
            st.offlineCands[C++] = {static_cast<uint16_t>(st.chunkDist[i] + penalty),
                                    static_cast<uint16_t>(index)};
        }
    }

    for (int stage = 1; stage < 6; ++stage) {
        const int from = stage * 8;
        // Few candidates are all kept; otherwise each stage keeps about the better half, never fewer than the
        // records.
        if (C <= kMaxRecords) {
            for (int i = 0; i < C; ++i)
                st.offlineCands[i].cost = static_cast<uint16_t>(
                    st.offlineCands[i].cost + slice_distance(st, rows, st.offlineCands[i].index, from));
            continue;
        }
        // The stage's distances, once each (the chunk's distances are no longer needed).
        std::memset(st.distHist, 0, sizeof(st.distHist));
        for (int i = 0; i < C; ++i) {
            st.chunkDist[i] = static_cast<uint8_t>(slice_distance(st, rows, st.offlineCands[i].index, from));
            ++st.distHist[st.chunkDist[i]];
        }
        const int k = histogram_cut(st.distHist, 241, std::max(C / 2, kMaxRecords));
        T = T + k - 1;
        int kept = 0;
        for (int i = 0; i < C; ++i) {
            OfflineCandidate cand = st.offlineCands[i];
            const int d = st.chunkDist[i];
            if (cand.cost + d > T) continue;
            cand.cost = static_cast<uint16_t>(cand.cost + d);
            st.offlineCands[kept++] = cand;
        }
        C = kept;
    }

    // Only the records and the top list are read: the ordering stops there.
    OrderFirstCandidates(st.offlineCands, C, std::min(C, std::max(kMaxRecords, kOfflineTop)));

    const int R = std::min(C, kMaxRecords);
    // The alphanumeric set's costs are put on one scale by the best template's own mean and spread.
    if (type <= 0x7F && R > 0) {
        const DataView& norm = st.active.offlineNormTable;
        const uint32_t best = st.offlineCands[0].index;
        const int m = norm.i16(4 * best);
        int s = norm.i16(4 * best + 2);
        if (s <= 0) s = 1;
        for (int i = 0; i < R; ++i) {
            const int v = std::max((st.offlineCands[i].cost - m) * 25 / s + 150, 50);
            st.offlineCands[i].cost = static_cast<uint16_t>(v);
        }
    }
    for (int i = 0; i < R; ++i) {
        MatchCandidate& rec = st.records[i];
        rec.offlineCost = static_cast<int16_t>(st.offlineCands[i].cost);
        rec.seq = st.offlineCands[i].index;
    }
    const int topCount = std::min(C, kOfflineTop);
    for (int i = 0; i < topCount; ++i)
        st.offlineTop[i] = st.offlineCands[i];
    st.offlineTopCount = static_cast<int16_t>(topCount);
    return static_cast<int16_t>(R);
}

HWR_NAMESPACE_END

// HMM rescoring of the template candidates: the character's trajectory becomes a sequence of direction
// symbols, aligned against each candidate's left-to-right model; pre-classification gives every candidate
// a table-driven score and its model reference. The alignment cost is blended with the off-line cost, and
// the language rules adjust the order by how common a character is. Every read of the model, component,
// codebook and cluster tables is bounds-checked: a read outside its table leaves the records to the
// matcher's own totals.
#include <hwrfeature/geometry.h>
#include <hwrfeature/trajectory.h>

#include <algorithm>

#include "setup/setup.h"
#include "single.h"

HWR_NAMESPACE_BEGIN

// The two orders of the HMM stage: by model (first component, then state count), so that records starting
// with one component follow each other and reuse its first alignment column, and by HMM cost (ties by seq)
// once the costs are known. Three-way
// comparisons rather than differences, so any value keeps the order strict.
int sort_function1(const void* a, const void* b) {
    const auto& x = *static_cast<const MatchCandidate*>(a);
    const auto& y = *static_cast<const MatchCandidate*>(b);
    if (x.firstComponent != y.firstComponent) return x.firstComponent < y.firstComponent ? -1 : 1;
    return x.minSymbols < y.minSymbols ? -1 : x.minSymbols > y.minSymbols ? 1 : 0;
}
int sort_function8(const void* a, const void* b) {
    const auto& x = *static_cast<const MatchCandidate*>(a);
    const auto& y = *static_cast<const MatchCandidate*>(b);
    if (x.hmmCost != y.hmmCost) return x.hmmCost < y.hmmCost ? -1 : 1;
    return x.seq < y.seq ? -1 : x.seq > y.seq ? 1 : 0;
}

namespace {

namespace L = hwr::layout;

constexpr int32_t kNoAlignment = 0x7FFFFF;
constexpr int32_t kUnreached = 0x3FFFFFFF;
constexpr int kMaxSymbols = 248;
constexpr int kMaxModelComponents = 127;

struct Model {
    int states = 0;  // S: the fewest symbols the model aligns
    int count = 0;   // C: components
    uint32_t components[kMaxModelComponents];
};

// The model of `seq`; false when its index entry lies outside the tables.
bool read_model(const EngineState& st, int32_t seq, Model& m) {
    if (seq < 0 || !st.hmmSeqOffset.has(4 * static_cast<uint64_t>(seq), 4)) return false;
    const int64_t w = 2 * static_cast<int64_t>(seq) + st.hmmSeqOffset.i32(4 * static_cast<uint64_t>(seq));
    if (w < 0 || !st.hmmModelIndex.has(2 * static_cast<uint64_t>(w), 2)) return false;
    const uint16_t head = st.hmmModelIndex.word(static_cast<uint64_t>(w));
    m.states = head & 0xFF;
    m.count = (head >> 8) & 0x7F;
    for (int j = 0; j < m.count; ++j) {
        const uint64_t at = static_cast<uint64_t>(w) + 1 + static_cast<uint64_t>(j / 2);
        if (!st.hmmModelIndex.has(2 * at, 2)) return false;
        const uint16_t word = st.hmmModelIndex.word(at);
        m.components[j] = j % 2 == 0 ? (word & 0x3FFu) : st.connectorBase + ((word >> 10) & 0x1Fu);
    }
    return true;
}

// Where component c lies in hmmModels: its state count and first byte; false outside the tables.
bool component_at(const EngineState& st, uint32_t c, int& states, uint64_t& at) {
    if (!st.hmmComponentOffset.has(2 * static_cast<uint64_t>(c), 2)) return false;
    at = 34 * static_cast<uint64_t>(st.hmmComponentOffset.word(c)) + c;
    if (!st.hmmModels.has(at, 1)) return false;
    states = st.hmmModels.u8(at);
    return st.hmmModels.has(at, 1 + 34 * static_cast<uint64_t>(states));
}

uint16_t gb_seq(const EngineState& st, int32_t seq) {
    return st.big2GbkSeqMap.word(static_cast<uint16_t>(seq));
}

bool in_common_list(const EngineState& st, int32_t seq) {
    const uint16_t key = static_cast<uint16_t>(seq);
    if (key == 0) return st.commonBigInCommonGb.words() > 0 && st.commonBigInCommonGb.word(0) == 0;
    const DataView& v = st.commonBigInCommonGb;
    return BiSearchWords(static_cast<int>(v.words()), 1, &key, [&](uint64_t i) { return v.word(i); }) >= 0;
}

// The common-traditional tier and the GB-common test of the rare/common rules.
bool common_traditional(const EngineState& st, int32_t seq) {
    return seq <= static_cast<int32_t>(numbering(st, L::kSeqClassBothHigh)) && in_common_list(st, seq);
}
bool gb_common(const EngineState& st, int32_t seq) {
    return gb_seq(st, seq) < numbering(st, L::kGbTierCommon) || common_traditional(st, seq);
}

int rank_penalty(const DataView& table, int32_t seq) {
    const int32_t last = static_cast<int32_t>(table.size / 8) - 1;
    int32_t idx = 0;
    if (last >= 0 && BiSearch_Penalty(table, seq, 0, last, &idx) == 1)
        return table.i32(8 * static_cast<uint32_t>(idx) + 4);
    return 16;
}

// Penalty of a rank tier: 0, 16, 4, 32, 40 below the five bounds; `none` for values past them.
int tier_penalty(const EngineState& st, uint32_t v, int none) {
    if (v < numbering(st, L::kGbTierCommon)) return 0;
    if (v < numbering(st, L::kGbTierSecond)) return 16;
    if (v < numbering(st, L::kGbTierThird)) return 4;
    if (v < numbering(st, L::kGbTierFourth)) return 32;
    if (v < numbering(st, L::kGbTierFifth)) return 40;
    return none;
}

uint8_t myink_code(const EngineState& st, int32_t seq) {
    const int64_t i = static_cast<int64_t>(seq) - numbering(st, L::kMyinkBase);
    return i >= 0 ? st.myinkCheckCodes.u8(static_cast<uint64_t>(i)) : 0;
}

bool mode_class_gb(const EngineState& st) {
    return st.modeClass == 1 || st.modeClass == 4;
}

bool blend_wanted(const EngineState& st, int32_t A) {
    if (st.f.langId != 1) return false;
    const int s = static_cast<int16_t>(st.recordedStrokeCount.word(static_cast<uint16_t>(A)));
    if (s - st.f.charStrokeCount < 2 * s / 3 || s < 6) return false;
    const int32_t firstRare = static_cast<int32_t>(numbering(st, L::kSeqClassBothHigh)) + 1;
    if (kEnglishBuild) return A < firstRare || (mode_class_gb(st) && myink_code(st, A) == 4);
    if (mode_class_gb(st)) return gb_common(st, A);
    return A < firstRare;
}

int agreement_bonus(const EngineState& st, const MatchCandidate* recs, int n) {
    if (st.offlineTopCount > 0 && st.offlineTop[0].index == recs[0].seq) return -30;
    for (int i = 0; i < std::min<int>(6, st.offlineTopCount); ++i)
        for (int j = 0; j < std::min(3, n); ++j)
            if (st.offlineTop[i].index == recs[j].seq) return 0;
    return 30;
}

void language_rules(EngineState& st, MatchCandidate* recs, int n) {
    const int lang = st.f.langId;
    if (lang == 1 && n >= 2) {
        const int32_t A = recs[0].seq, B = recs[1].seq;
        const int32_t lastCommon = static_cast<int32_t>(numbering(st, L::kSeqClassBothHigh));
        if (kEnglishBuild) {
            if (mode_class_gb(st)) {
                const uint8_t a = myink_code(st, A), b = myink_code(st, B);
                if (A > lastCommon && (a == 8 || a == 16 || a == 32) && (B <= lastCommon || b == 1 || b == 4))
                    recs[0].total = static_cast<int16_t>(recs[0].total + rank_penalty(st.penaltyForGb, B));
            }
            for (int i = 1; i < n; ++i)
                recs[i].total = static_cast<int16_t>(recs[i].total + class_penalty(st, recs[i].seq));
        } else {
            const int32_t mainFrom = static_cast<int32_t>(numbering(st, L::kSeqMainCodeFrom));
            if (mode_class_gb(st)) {
                const bool exempt =
                    A >= mainFrom && A <= static_cast<int32_t>(numbering(st, L::kSeqExtensionLastRare));
                const bool rare = !exempt && gb_seq(st, A) >= numbering(st, L::kGbTierCommon) &&
                                  (A > lastCommon || !in_common_list(st, A));
                if (rare && gb_common(st, B))
                    recs[0].total = static_cast<int16_t>(recs[0].total + rank_penalty(st.penaltyForGb, B));
            } else if (B <= lastCommon && A > lastCommon && A < mainFrom) {
                recs[0].total = static_cast<int16_t>(recs[0].total + rank_penalty(st.penaltyForB5, B));
            }
            for (int i = 1; i < n; ++i) {
                int p;
                if (mode_class_gb(st)) {
                    const uint16_t g = gb_seq(st, recs[i].seq);
                    p = gb_common(st, recs[i].seq) ? 0 : tier_penalty(st, g, g == 0xFFFF ? 40 : 0);
                } else {
                    p = class_penalty(st, recs[i].seq);
                }
                recs[i].total = static_cast<int16_t>(recs[i].total + p);
            }
        }
    } else if (lang == 2 && !kEnglishBuild) {
        for (int i = 0; i < n; ++i)
            recs[i].total = static_cast<int16_t>(
                recs[i].total + tier_penalty(st, static_cast<uint32_t>(std::max(recs[i].seq, 0)), 0));
    } else {
        return;
    }
    order(recs, n);
}

}  // namespace

int preclass_match(EngineState& st, const point_type* points, int m, const uint8_t* ids, MatchCandidate* recs,
                   int n) {
    if (n <= 0) return 0;
    PreclassFeatures pf;
    preclass_features(points, m, ids, pf);
    uint8_t code[kTrajFeatures + kImageFeatures];
    for (int a = 0; a < kTrajFeatures; ++a)
        if (!quantizedata(pf.traj[a], 1, 8, st.trajCodebooks, 2ull * a * kCodewords * 8, kCodewords,
                          &code[a]))
            return 0;
    for (int f = 0; f < kImageFeatures; ++f)
        if (!quantizedata(pf.image[f], 1, 16, st.imageCodebooks, 2ull * f * kCodewords * 16, kCodewords,
                          &code[kTrajFeatures + f]))
            return 0;
    const uint64_t limit = static_cast<uint64_t>(std::max(st.active.hmmSeqLimit, 0));
    const uint64_t block = limit + 8192;
    for (int i = 0; i < n; ++i) {
        const uint16_t s = static_cast<uint16_t>(recs[i].seq);
        int32_t sum = 0;
        for (int f = 0; f < kTrajFeatures + kImageFeatures; ++f) {
            const DataView& t = f < kTrajFeatures ? st.trajClusters : st.imageClusters;
            const uint64_t base = block * static_cast<uint64_t>(f < kTrajFeatures ? f : f - kTrajFeatures);
            const uint64_t rowAt = base + limit + 256ull * code[f];
            if (!t.has(base + s, 1) || !t.has(rowAt, 256)) return 0;
            sum += t.u8(rowAt + t.u8(base + s));
        }
        recs[i].preclassCost = static_cast<int16_t>(sum);
        Model model;
        if (!read_model(st, recs[i].seq, model)) return 0;
        recs[i].minSymbols = static_cast<int16_t>(model.states);
        recs[i].firstComponent = model.count > 0 ? static_cast<uint16_t>(model.components[0]) : 0;
    }
    st.preclassBase = 4 * recs[0].preclassCost;
    std::sort(recs, recs + n,
              [](const MatchCandidate& a, const MatchCandidate& b) { return sort_function1(&a, &b) < 0; });
    return n;
}

int32_t character_distance(const EngineState& st, const uint8_t* q, int k, int32_t seq, bool sameFirst,
                           int32_t* column, bool* ok) {
    Model model;
    if (!read_model(st, seq, model)) {
        *ok = false;
        return kNoAlignment;
    }
    if (k < model.states || k <= 0 || model.count == 0) return kNoAlignment;
    // Where each component lies, and the states of the whole model: every state reads one symbol at least,
    // so state i (counted over the model) is first reached before symbol i and must be left by symbol
    // k - 1 - (states after it). Cells outside that band are unreached or lead nowhere; they are not
    // worked out, except in the first component, whose column may serve another model of another length.
    int componentStates[kMaxModelComponents];
    uint64_t componentAt[kMaxModelComponents];
    int total = 0;
    for (int j = 0; j < model.count; ++j) {
        if (!component_at(st, model.components[j], componentStates[j], componentAt[j])) {
            *ok = false;
            return kNoAlignment;
        }
        total += componentStates[j];
    }
    if (k < total) return kNoAlignment;
    // col[t]: the cheapest way to be in the current state before reading symbol t.
    int32_t col[kMaxSymbols + 1];
    std::fill(col, col + k, kUnreached);
    // The emissions of the current and of the last entered state over the symbols, read once per state
    // rather than twice per symbol: the alignment's inner loop then touches only these rows.
    int32_t rows[2][kMaxSymbols];
    int32_t* emit = rows[0];
    int32_t* lastEmit = rows[1];
    bool started = false;  // a state has been entered
    int lastAdvance = 0;   // the cost of leaving the last entered state
    int index = 0;         // of the current state over the model
    for (int j = 0; j < model.count; ++j) {
        const int states = componentStates[j];
        // component_at checked the component's 1 + 34 x states bytes: the state count, 32 emissions per
        // state (symbols are codewords below 32), then the stay and the advance cost of each state.
        const uint8_t* comp = st.hmmModels.base + componentAt[j];
        const auto enter = [&](int s, int from, int to) {
            const uint8_t* row = comp + 1 + 32 * s;
            for (int t = from; t <= to; ++t)
                emit[t] = 4 * row[q[t]];
        };
        if (j == 0 && sameFirst) {
            std::copy(column, column + k, col);
            if (states > 0) {
                started = true;
                enter(states - 1, 0, k - 1);
                std::swap(emit, lastEmit);
                lastAdvance = comp[1 + 33 * states + states - 1];
            }
            index += states;
            continue;
        }
        for (int s = 0; s < states; ++s, ++index) {
            const int stay = comp[1 + 32 * states + s];
            const int last = j == 0 ? k - 1 : k - total + index;  // the band's last symbol
            if (!started) {
                enter(s, 0, last);
                col[0] = 0;
                for (int t = 1; t <= last; ++t)
                    col[t] = std::min(kUnreached, col[t - 1] + stay + emit[t - 1]);
                started = true;
            } else {
                // In place: before is the previous state's cell t - 1, col[t - 1] already this state's.
                enter(s, index - 1, last);
                int32_t before = col[index - 1];
                col[index - 1] = kUnreached;
                for (int t = index; t <= last; ++t) {
                    const int32_t fromStay = col[t - 1] + stay + emit[t - 1];
                    const int32_t fromAdvance = before + lastAdvance + lastEmit[t - 1];
                    before = col[t];
                    col[t] = std::min({kUnreached, fromStay, fromAdvance});
                }
            }
            std::swap(emit, lastEmit);
            lastAdvance = comp[1 + 33 * states + s];
        }
        if (j == 0) std::copy(col, col + k, column);
    }
    if (!started || col[k - 1] >= kUnreached) return kNoAlignment;
    const int32_t d = col[k - 1] + lastAdvance + lastEmit[k - 1];
    return std::min(d, kNoAlignment);
}

int character_match(EngineState& st, int k, const uint8_t* symbols, MatchCandidate* recs, int n, bool* ok) {
    int32_t column[kMaxSymbols + 1];
    int32_t previous = -1;
    for (int i = 0; i < n; ++i) {
        MatchCandidate& r = recs[i];
        const bool same = previous >= 0 && r.firstComponent == previous;
        const int32_t d = character_distance(st, symbols, k, r.seq, same, column, ok);
        if (!*ok) return 0;
        if (d == kNoAlignment) {
            r.hmmDistance = kNoAlignment / k;
            r.hmmCost = 500;
            previous = -1;
        } else {
            r.hmmDistance = d / k;
            r.hmmCost =
                static_cast<int16_t>(std::clamp((d - st.preclassBase + 4 * r.preclassCost) / k, 100, 500));
            previous = r.firstComponent;
        }
    }
    std::sort(recs, recs + n,
              [](const MatchCandidate& a, const MatchCandidate& b) { return sort_function8(&a, &b) < 0; });
    const bool blended = blend_wanted(st, recs[0].seq);
    const int b = agreement_bonus(st, recs, n);
    for (int i = 0; i < n; ++i) {
        MatchCandidate& r = recs[i];
        const int o = r.offlineCost, h = r.hmmCost;
        int t = 0;
        if (blended) {
            const double den = 0.7 * h + 0.3 * o;
            t = den != 0 ? static_cast<int>(2.0 * o * h / den) : 0;
        } else {
            t = o + h != 0 ? 4 * o * h / (o + h) : 0;
        }
        if (st.f.langId == 3) t += class_penalty(st, r.seq);
        r.total = static_cast<int16_t>(t + b);
    }
    return n;
}

int16_t hmm_match(EngineState& st, int count) {
    const int n = std::min(count, kMaxRecords);
    if (n <= 0) return 0;
    point_type smooth[kMaxTrajectoryPoints];
    uint8_t evenIds[kMaxTrajectoryPoints];
    bool pastLimit = false;
    const int m = prepare_trajectory(st.f.workPoints, smooth, evenIds, &pastLimit);
    if (m < 6) {
        st.trace.hmmSkipped = pastLimit;
        return 0;
    }

    MatchCandidate recs[kMaxRecords + 1];
    std::copy(st.records, st.records + n, recs);
    const int32_t savedBase = st.preclassBase;
    if (preclass_match(st, smooth, m, evenIds, recs, n) <= 0) {
        st.preclassBase = savedBase;
        return 0;
    }
    point_type work[249];
    uint8_t symbols[kMaxSymbols];
    const int k = get_qvector(st.directionCodebook, smooth, m, work, symbols);
    bool ok = true;
    if (k <= 0 || character_match(st, k, symbols, recs, n, &ok) <= 0 || !ok) {
        st.preclassBase = savedBase;
        return 0;
    }
    order(recs, n);
    language_rules(st, recs, n);
    std::copy(recs, recs + n, st.records);
    st.trace.hmmRan = 1;
    return static_cast<int16_t>(n);
}

HWR_NAMESPACE_END

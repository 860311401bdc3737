// Template matching: resampling, the off-line match, rescoring (HMM where it runs, fixed penalties where
// it does not), ordering, the special-case rules and the filling of the candidate list, followed by the
// user's records.
#include <hwrfeature/geometry.h>
#include <hwrfeature/point_list.h>

#include <algorithm>

#include "adaptation/adaptation.h"
#include "single.h"

HWR_NAMESPACE_BEGIN
namespace {

namespace L = hwr::layout;

// Class bits of a seq from a (count, bits, bounds) table; false when no range holds it.
bool class_lookup(const DataView& bits, const DataView& bounds, uint32_t count, int32_t seq, uint32_t* out) {
    for (uint32_t k = 0; k < count; ++k) {
        if (!bounds.has(2 * (k + 1), 2)) return false;
        if (seq < bounds.word(k + 1)) {
            *out = bits.u32(4 * k);
            return true;
        }
    }
    return false;
}

int16_t recorded_strokes(const EngineState& st, int32_t seq) {
    return static_cast<int16_t>(st.recordedStrokeCount.word(static_cast<uint32_t>(seq)));
}

void penalty_rescore(EngineState& st, int n) {
    for (int i = 0; i < n; ++i)
        st.records[i].total =
            static_cast<int16_t>(st.records[i].offlineCost + class_penalty(st, st.records[i].seq));
}

void fallback_totals(EngineState& st, int n, int factorNum, int factorDen) {
    for (int i = 0; i < n; ++i) {
        st.records[i].hmmCost = 500;
        st.records[i].total = static_cast<int16_t>(st.records[i].offlineCost * factorNum / factorDen);
    }
}

// Split rescoring of languages 1 and 2: templates below the HMM limit are rescored by HMM, the others
// keep off-line totals with a fixed penalty.
int split_rescore(EngineState& st, int n) {
    MatchCandidate A[kMaxRecords + 1], B[kMaxRecords + 1];
    int na = 0, nb = 0;
    for (int i = 0; i < n; ++i) {
        if (st.records[i].seq < st.active.hmmSeqLimit && na < 128) {
            A[na++] = st.records[i];
        } else {
            B[nb] = st.records[i];
            B[nb++].hmmCost = 500;
        }
    }
    const int32_t L = st.f.langId == 1 ? static_cast<int32_t>(numbering(st, L::kSeqExtendedLang1))
                                       : static_cast<int32_t>(numbering(st, L::kSeqExtendedLang2));
    for (int i = 0; i < nb; ++i) {
        MatchCandidate& b = B[i];
        const int rs = recorded_strokes(st, b.seq);
        if (na > 0 && b.seq >= L && 3 * st.f.charStrokeCount < 2 * rs && rs >= 6)
            b.total = static_cast<int16_t>(2 * b.offlineCost);
        else
            b.total = static_cast<int16_t>(b.offlineCost * 3 / 2);
        if (kEnglishBuild) b.total = static_cast<int16_t>(b.total + 128);
    }
    int count = n, h = 0;
    if (na > 0) {
        for (int i = 0; i < na; ++i)
            st.records[i] = A[i];
        count = na;
        h = hmm_match(st, na);
    }
    if (h == 0) fallback_totals(st, count, 3, 2);
    if (nb == 0) return na > 0 ? count : n;
    if (!kEnglishBuild) {
        int p = 128;
        if (st.f.langId == 1 && h > 0) {
            order(st.records, h);
            order(B, nb);
            int a = -1;
            for (int i = 0; i < h; ++i)
                if (st.records[i].seq <= static_cast<int32_t>(numbering(st, L::kSeqClassBothHigh))) {
                    a = i;
                    break;
                }
            int32_t idx = 0;
            const int32_t last = static_cast<int32_t>(st.penaltyForB5Hk.size / 8) - 1;
            if (a >= 0 && B[0].total < st.records[a].total &&
                B[0].seq >= static_cast<int32_t>(numbering(st, L::kSeqExtendedLang1)) && last >= 0 &&
                BiSearch_Penalty(st.penaltyForB5Hk, st.records[a].seq, 0, last, &idx) == 1)
                p = st.penaltyForB5Hk.i32(8 * idx + 4);
        }
        for (int i = 0; i < nb; ++i)
            B[i].total = static_cast<int16_t>(B[i].total + p);
    }
    // Where the HMM could not run (no trajectory: too many points or strokes) the HMM list keeps its
    // off-line totals and B follows it; it does not take the HMM list's place.
    const int kept = h > 0 ? h : (na > 0 ? count : 0);
    for (int i = 0; i < nb; ++i)
        st.records[kept + i] = B[i];
    return kept + nb;
}

// The sketch measures of the confusable-pair rule.
bool comput_second_stroke(const EngineState& st, int mode) {
    const uint8_t* s = st.f.sketchPoints;
    int i = 0;
    int minX = 255, maxX = 0, minY = 255, maxY = 0, segs = 0, len = 0;
    int px = -1, py = -1;
    for (; i < 29 && s[2 * i] != 0xFF; ++i) {
        const int x = s[2 * i], y = s[2 * i + 1];
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        if (px >= 0) {
            ++segs;
            len += long_length(px, py, x, y);
        }
        px = x;
        py = y;
    }
    if (maxX - minX <= 6 && segs <= 2 && len >= 35 && minY <= 15 && maxY >= 40) return mode == 1;
    if (len >= 10 && maxY > 31) return false;
    ++i;
    int rising = 0, falling = 0, tail = 0;
    bool phaseOne = true;
    px = -1;
    for (; i < 29 && s[2 * i] != 0xFF; ++i) {
        const int x = s[2 * i], y = s[2 * i + 1];
        if (px >= 0) {
            const int d = dir0_8(px, py, x, y), l = long_length(px, py, x, y);
            if (phaseOne) {
                if (d <= 2) rising += l;
                if (d == 5 || d == 6) falling += l;
                if (falling > 14) phaseOne = false;
            } else if (d <= 2 || d == 7) {
                tail += l;
            }
        }
        px = x;
        py = y;
    }
    if (mode == 1) return rising < 5 || (rising < 14 && tail < 5) || falling < 4;
    if (st.f.charStrokeCount >= 4) {
        ++i;
        int third = 255;
        for (; i < 29 && s[2 * i] != 0xFF; ++i)
            third = std::min<int>(third, s[2 * i + 1]);
        if (third > 18) return false;
    }
    return falling > 8 && rising > 5 && tail > 5;
}

int list_index(const DataView& list, uint16_t seq) {
    for (uint32_t i = 0; i < list.words(); ++i) {
        const uint16_t v = list.word(i);
        if (v == 0) break;
        if (v == seq) return static_cast<int>(i);
    }
    return -1;
}

void chk_392_11(EngineState& st) {
    if (st.candCount <= 0 || st.f.sketchLength > 29) return;
    int16_t score;
    const int16_t d = st.cand[0].score;
    if (d > 0) {
        score = static_cast<int16_t>(d - 1);
    } else {
        for (int i = 0; i < st.candCount; ++i)
            ++st.cand[i].score;
        score = d;
    }
    const DataView& t = st.f.templateTable;
    const DataView listA = t.from(hwr::tmpl::kConfusableListA), listB = t.from(hwr::tmpl::kConfusableListB);
    const uint16_t s = static_cast<uint16_t>(st.cand[0].source);
    auto present = [&](uint16_t seq) {
        for (int i = 0; i < st.candCount; ++i)
            if (static_cast<uint16_t>(st.cand[i].source) == seq) return true;
        return false;
    };
    int partner = -1;
    int i = list_index(listB, s);
    if (i >= 0 && st.f.charStrokeCount >= 3) {
        const uint16_t p = listA.word(static_cast<uint32_t>(i));
        if (present(p) && comput_second_stroke(st, 0)) partner = p;
    } else if ((i = list_index(listA, s)) >= 0 && st.f.charStrokeCount >= 3) {
        const uint16_t p = listB.word(static_cast<uint32_t>(i));
        if (present(p) && comput_second_stroke(st, 1)) partner = p;
    }
    if (partner < 0) return;
    st.candSource = partner;
    put_in_result_buffer(st, 0, score);
}

// The trace of this match: the settings it runs with; the records follow once they are ordered.
void start_trace(EngineState& st) {
    const FeatureWork& f = st.f;
    hwr::inspect::MatchTrace& t = st.trace;
    t = {};
    t.type = f.recogType;
    t.alnumSet = f.recogType <= 127;
    t.inputCut = static_cast<uint8_t>(f.inputCut != 0);
    t.hmmSeqLimit = st.active.hmmSeqLimit;
    t.writeWidth = f.writeWidth;
    t.writeHeight = f.writeHeight;
}

void trace_records(EngineState& st, int n) {
    hwr::inspect::MatchTrace& t = st.trace;
    const DataView& codes = t.alnumSet ? st.seqCodeAlnum : st.seqCode;
    t.count = static_cast<int16_t>(std::min(n, hwr::inspect::kTraceRecords));
    for (int i = 0; i < t.count; ++i) {
        const MatchCandidate& r = st.records[i];
        t.records[i] = {r.seq,         codes.word(static_cast<uint32_t>(r.seq)),
                        r.offlineCost, r.preclassCost,
                        r.hmmCost,     r.total};
    }
}

}  // namespace

bool less_candidate(const MatchCandidate& a, const MatchCandidate& b) {
    return a.total < b.total || (a.total == b.total && a.seq < b.seq);
}

// The exchange sort every ordering of the matcher uses.
void order(MatchCandidate* recs, int n) {
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (less_candidate(recs[j], recs[i])) std::swap(recs[i], recs[j]);
}

int class_penalty(const EngineState& st, int32_t seq) {
    const uint16_t key = static_cast<uint16_t>(seq);
    for (uint32_t i = 0; i < st.classPenaltyCount && st.classPenalties.has(8 * i, 8); ++i)
        if (st.classPenalties.i32(8 * i) > key) return st.classPenalties.i16(8 * i + 4);
    return 0;
}

int16_t BiSearch_Penalty(const DataView& table, int32_t key, int32_t lo, int32_t hi, int32_t* index) {
    int32_t mid = (lo + hi) / 2;
    for (;;) {
        *index = mid;
        if (lo > hi) return -1;
        const int32_t seq = table.i32(8 * static_cast<uint32_t>(mid));
        if (seq == key) return 1;
        if (seq > key)
            hi = mid - 1;
        else
            lo = mid + 1;
        const int32_t next = (lo + hi) >> 1;
        if (next == mid) return -1;
        mid = next;
    }
}

int16_t new_match(EngineState& st) {
    FeatureWork& f = st.f;
    st.requestedType = f.recogType;
    start_trace(st);
    resample_work_points(f);
    st.featuresReady = 0;
    st.offlineTopCount = 0;
    int n = offline_match(st);
    // Until HMM scores a record, it has no HMM distance.
    for (int i = 0; i < n; ++i)
        st.records[i].hmmDistance = 0x7FFFFFFF;
    if (st.featuresReady == 0) return st.candCount;
    st.trace.featuresReady = 1;
    std::copy(f.featureVector96, f.featureVector96 + kFeatureDims, st.trace.features);
    // Whether the off-line stage put the promoted template first is kept: the rescoring may move it down, and
    // it is lifted back below.
    const bool firstWas588 =
        f.langId == 1 && n > 0 && st.records[0].seq == static_cast<int32_t>(numbering(st, L::kSeqPromoted));
    const bool lang12 = f.langId == 1 || (f.langId == 2 && !kEnglishBuild);
    // Rescoring: penalties alone without HMM data or for the alphanumeric set of languages 1 and 2, HMM for
    // the other languages, and the split rescoring for the character set of languages 1 and 2.
    if (st.hmmEnabled == 0 || ((f.langId == 1 || f.langId == 2) && f.recogType <= 0xFF)) {
        penalty_rescore(st, n);
    } else if (!lang12) {
        if (f.recogType < 0x100 || hmm_match(st, n) == 0) fallback_totals(st, n, 2, 1);
    } else {
        n = split_rescore(st, n);
    }
    order(st.records, n);
    trace_records(st, n);

    // A one-stroke } close behind 了 is remembered, so the final rules can read the brace as 了.
    if (f.charStrokeCount == 1) {
        st.closeBracketFlag = 0;
        // Only a leading "}" can set the flag; "]" and "了" end the scan as well.
        const uint16_t first = n > 0 ? st.seqCode.word(static_cast<uint32_t>(st.records[0].seq)) : 0;
        if (first == '}') {
            for (int i = 1; i < n && i <= 4; ++i)
                if (st.seqCode.word(static_cast<uint32_t>(st.records[i].seq)) == 0x4E86 &&
                    (st.records[i].hmmDistance < st.records[0].hmmDistance ||
                     st.records[i].offlineCost - st.records[0].offlineCost <= 29)) {
                    st.closeBracketFlag = 1;
                    break;
                }
        }
    }
    const int32_t promoted = static_cast<int32_t>(numbering(st, L::kSeqPromoted));
    // The promoted template keeps the lead it had when a template beyond the HMM range took it.
    if (firstWas588 && n >= 2 && st.records[0].seq >= st.active.hmmSeqLimit) {
        for (int i = 1; i < n; ++i)
            if (st.records[i].seq == promoted) {
                MatchCandidate r = st.records[i];
                for (int k = i; k > 0; --k)
                    st.records[k] = st.records[k - 1];
                st.records[0] = r;
                st.records[0].total = st.records[1].total;
                break;
            }
    }

    // The character set lists its records as they are; the alphanumeric set lets no symbol lead: symbols
    // ahead of the first non-symbol get its score.
    if (f.recogType >= 0x100) {
        for (int i = 0; i < n; ++i) {
            st.candSource = st.records[i].seq;
            class_lookup(st.typeClassBits, st.typeClassBounds, st.typeClassCount, st.records[i].seq,
                         &st.candTypeBits);
            put_in_result_buffer(st, 0, st.records[i].total);
        }
    } else {
        uint32_t bits[kMaxRecords + 1];
        int i0 = -1;
        for (int i = 0; i < n; ++i) {
            const int32_t seq = st.records[i].seq;
            if (f.langId == 5)
                class_lookup(st.typeClassBits, st.typeClassBounds, st.typeClassCount, seq, &st.candTypeBits);
            else if (f.langId == 29) {
                if (f.recogType & (HWR_TYPE_LOWER | HWR_TYPE_UPPER | HWR_TYPE_DIGIT | HWR_TYPE_SYMBOL))
                    class_lookup(st.typeClassBits, st.typeClassBounds,
                                 std::min<uint32_t>(st.typeClassCount, 4), seq, &st.candTypeBits);
            } else {
                class_lookup(st.alnumClassBits, st.alnumClassBounds, st.alnumClassCount, seq,
                             &st.candTypeBits);
            }
            bits[i] = st.candTypeBits;
            uint32_t alnumBits = 0;
            class_lookup(st.alnumClassBits, st.alnumClassBounds, st.alnumClassCount, seq, &alnumBits);
            if (i0 < 0 && !(alnumBits & HWR_TYPE_SYMBOL)) i0 = i;
        }
        const int16_t D = i0 >= 0 ? st.records[i0].total : 0;
        for (int i = 0; i < n; ++i) {
            st.candSource = st.records[i].seq;
            st.candTypeBits = bits[i];
            put_in_result_buffer(st, 0, i0 >= 0 && i < i0 ? D : st.records[i].total);
        }
    }
    if (f.langId == 1 || f.langId == 2) chk_392_11(st);

    // The user's learnt strings and records, and the built-in ones, compete with the templates within eight
    // times the last score.
    st.admitScore = st.candCount > 0 ? st.cand[st.candCount - 1].score : 20000;
    const int32_t t = st.candCount > 0 ? 8 * st.admitScore : 160000;
    st.candSource = -1;
    st.candAux = -1;
    match_learn_database(st, t);
    if (st.aiEnabled == 1) match_ai_database(st, t);
    if (st.recogMode & 0x40) ai_match_multi(st);
    if (n > 0 && f.langId == 1 && (f.recogType & HWR_TYPE_CHINESE_CHAR)) UseHidingAIRecord(st, t);

    if (f.recogType >= 0x100 && st.candCount > 0 && st.cand[0].score <= 249) {
        const int16_t raise = static_cast<int16_t>(250 - st.cand[0].score);
        for (int i = 0; i < st.candCount; ++i)
            st.cand[i].score = static_cast<int16_t>(st.cand[i].score + raise);
        st.admitScore = static_cast<int16_t>(st.admitScore + raise);
    }
    return st.candCount;
}

HWR_NAMESPACE_END

// The user's learn strings and AI records, and the data file's built-in records, competing with the
// templates for places in the candidate list: each compares the character's 96 features with a stored
// vector by city-block distance and offers a candidate whose score beats the list's admission score.
#include <hwrfeature/feature_work.h>

#include <algorithm>
#include <cstdlib>

#include "adaptation.h"
#include "ai_records.h"
#include "candidates/candidates.h"
#include "learn_records.h"

HWR_NAMESPACE_BEGIN
namespace {

// The distance to `stored`, or false once it reaches `limit`.
bool city_block(const EngineState& st, const uint8_t* stored, int32_t limit, int32_t& distance) {
    int32_t sum = 0;
    for (int k = 0; k < kFeatureDims; ++k) {
        sum += std::abs(st.f.featureVector96[k] - stored[k]);
        if (sum >= limit) return false;
    }
    distance = sum;
    return true;
}

int16_t i16_at(const uint8_t* p) {
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

}  // namespace

void match_learn_database(EngineState& st, int32_t limit) {
    if (st.learnBuf == nullptr || st.f.recogType < 0x100) return;
    uint64_t end = 0;
    st.learnCount =
        static_cast<int16_t>(walk_learn_records(st, end, [](int, const LearnRecordAt&) { return true; }));
    walk_learn_records(st, end, [&](int, const LearnRecordAt& r) {
        const uint8_t* p = st.learnBuf + r.at;
        const int n = static_cast<int>(r.stringBytes / 2);
        st.learnSeqLen = static_cast<int16_t>(n);
        for (int i = 0; i < n; ++i)
            st.learnSeq[i] = static_cast<uint16_t>((p[4 + 2 * i] << 8) | p[5 + 2 * i]);
        const uint16_t code = n == 1 ? st.learnSeq[0] : 0xFFFF;
        st.candTypeBits = 0x80000000u;
        int32_t d = 0;
        if (city_block(st, p + 4 + r.stringBytes, limit, d) && d / 8 < st.admitScore)
            put_in_result_buffer(st, code, static_cast<int16_t>(d / 8));
        return true;
    });
    st.candSource = -1;
    st.candAux = -1;
}

void match_ai_database(EngineState& st, int32_t limit) {
    if (st.aiBuf == nullptr) return;
    st.aiCount = static_cast<int16_t>(ai_record_count(st));
    for (int i = 0; i < st.aiCount; ++i) {
        const uint8_t* r = ai_record(st, i);
        st.candAux = static_cast<int16_t>(i);
        uint32_t bits = static_cast<uint32_t>(static_cast<int32_t>(i16_at(r + ai::kClass)));
        if ((bits & 0x78) && (st.f.recogType & 0x700))
            bits |= 0x700;
        else if (bits == 0)
            bits = 0x10000;
        st.candTypeBits = bits;
        const int hits = r[ai::kHits], misses = r[ai::kMisses];
        if ((st.f.featStrokeCount >= 5 && (bits & 0x3)) || (st.f.featStrokeCount >= 3 && (bits & 0x4)) ||
            misses >= 6 || (bits & st.f.recogType) == 0)
            continue;
        int32_t d = 0;
        if (!city_block(st, r + ai::kFeatures, limit, d)) continue;
        const int score = std::max(0, 4 * misses - 2 * hits + d / 8);
        if (score < st.admitScore)
            put_in_result_buffer(st, static_cast<uint16_t>(i16_at(r + ai::kCode)),
                                 static_cast<int16_t>(score));
    }
    st.candAux = -1;
}

void UseHidingAIRecord(EngineState& st, int32_t limit) {
    st.candAux = -1;
    st.candSource = -1;
    const DataView& v = st.builtinRecords;
    const uint32_t groupOne = std::min<uint32_t>(v.u32(0), kBuiltinGroupOne);
    const uint32_t groupTwo = std::min<uint32_t>(v.u32(4), kBuiltinGroupTwo);
    constexpr uint64_t kRecords = 8, kRecord = 98;
    uint64_t sources = kRecords + kRecord * (groupOne + groupTwo);
    for (uint32_t i = 0; i < groupOne + groupTwo; ++i) {
        const bool second = i >= groupOne;
        // The sources of a group-2 record follow the records: a count, then the seqs.
        uint64_t sourceAt = 0;
        uint32_t sourceCount = 0;
        if (second) {
            sourceCount = v.has(sources, 2) ? v.u16(sources) : 0;
            sourceAt = sources + 2;
            sources = sourceAt + 2ull * sourceCount;
        }
        const uint64_t at = kRecords + kRecord * i;
        if (!v.has(at, kRecord)) break;
        const bool eligible = (st.f.charStrokeCount < 15 || second) && (!second || (st.recogMode & 0x12));
        if (!eligible) continue;
        st.candSource = v.u16(at);
        if (second && !kEnglishBuild && !(st.f.recogType & 0x40000)) continue;
        int32_t d = 0;
        if (!city_block(st, v.base + at + 2, limit, d)) continue;
        int32_t f = d / 8;
        if (!second) {
            if ((st.f.recogType & 0x200) && f < st.admitScore)
                put_in_result_buffer(st, 0, static_cast<int16_t>(f));
            continue;
        }
        if (!(st.f.recogType & 0x800) || !(st.recogMode & 0x12) || f >= st.admitScore) continue;
        if (st.candCount > 0)
            for (uint32_t k = 0; k < sourceCount; ++k)
                if (v.u16(sourceAt + 2 * k) == static_cast<uint16_t>(st.cand[0].source)) {
                    f = st.cand[0].score + 1;
                    break;
                }
        put_in_result_buffer(st, 0, static_cast<int16_t>(f));
    }
    st.candSource = -1;
}

HWR_NAMESPACE_END

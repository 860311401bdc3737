// Multi-character AI records (one piece of ink standing for a string of 2 to 5 letters, in their own
// 65,536-byte file of 114-byte records) and shape AI (similarities of ink to a caller's AI records). The
// walks stay inside the first 550 (600) records, and appends go after the counted records.
#include <hwrfeature/point_list.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "adaptation.h"
#include "ai_records.h"
#include "candidates/candidates.h"
#include "setup/setup.h"

// Matches ink against stored records by comparing 96 feature bytes, and maintains the
// multi-character records used for this. AI_Adjust_multi either blends new ink into a similar
// record or appends one; the hit and miss calls adjust a record, and do_ai_regress_multi drops
// poor ones. Matching sets candSource, candAux and candTypeBits in the state before it calls a put
// function, which copies them into the sorted list st.cand and moves admitScore, the score a later
// record has to beat. Multi-character candidates carry a record index instead of their string, so
// they are meaningful only while the records stay in place.
HWR_NAMESPACE_BEGIN

inline constexpr int kMultiRecordBytes = 114;
// 550 records end at 10 + 550 * 114 = 62,710, inside the 65,536-byte file.
inline constexpr int kMultiMaxRecords = 550;
inline constexpr int kMultiListLimit = 20;

namespace {

namespace mr {
// Five 16-bit codes fill bytes 4 to 13, and the 96 features fill bytes 18 to 113, the end of the
// record.
constexpr int kHits = 0, kMisses = 1, kWeight = 2, kStrokes = 3, kCodes = 4, kType = 14, kVariant = 16,
              kFeatures = 18;
}

uint16_t multi_get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
void multi_put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Read from the buffer on each call, as the caller owns it, and capped so that an index below the
// count stays inside the file.
int multi_count(const EngineState& st) {
    return st.maiBuf ? std::min<int>(multi_get16(st.maiBuf + 6), kMultiMaxRecords) : 0;
}
uint8_t* multi_record(EngineState& st, int i) {
    return st.maiBuf + kAiHeader + static_cast<size_t>(i) * kMultiRecordBytes;
}
// The size in the file leaves out the header while maiUsed includes it: 2 records give 228 and
// 238. Needs a buffer, since it writes without a check.
void set_multi_count(EngineState& st, int n) {
    multi_put16(st.maiBuf + 6, static_cast<uint32_t>(n));
    multi_put16(st.maiBuf + 8, static_cast<uint32_t>(n * kMultiRecordBytes));
    st.maiCount = static_cast<int16_t>(n);
    st.maiUsed = static_cast<uint16_t>(kAiHeader + n * kMultiRecordBytes);
}

// The record's string, 0-terminated.
void record_string(const uint8_t* r, uint16_t out[6]) {
    for (int k = 0; k < 5; ++k)
        out[k] = multi_get16(r + mr::kCodes + 2 * k);
    out[5] = 0;
}

// Bit 0x10 takes precedence over 0x20, so mode 0x30 gives 12. With neither set, bits 2 and 3 pass
// through as 0, 4, 8 or 12.
uint16_t multi_variant_of(uint32_t mode) {
    if (mode & 0x10) return 12;
    if (mode & 0x20) return 8;
    return static_cast<uint16_t>(mode & 0xC);
}

// Widens a record's type bits before they are tested against recogType. A record with type 0 gets
// bit 0x10000 and so matches only when recogType has that bit.
uint32_t candidate_bits(const EngineState& st, uint32_t bits) {
    if ((bits & 0x78) && (st.f.recogType & 0x700)) return bits | 0x700;
    if (bits == 0) return 0x10000;
    return bits;
}

// Compacts the kept records in their old order. Records after a dropped one get lower indexes, so
// indexes a caller noted earlier no longer fit.
template <typename Drop>
int remove_multi(EngineState& st, Drop drop) {
    const int n = multi_count(st);
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        uint8_t* r = multi_record(st, i);
        if (drop(r)) continue;
        if (kept != i) std::memmove(multi_record(st, kept), r, kMultiRecordBytes);
        ++kept;
    }
    set_multi_count(st, kept);
    return n - kept;
}

// Puts `entry` at place i of a list of at most 20, over its own earlier place j (j = count: a new entry);
// returns the new count, or -1 when place i is past the list.
int place_entry(EngineState& st, int count, int i, int j, const CandidateEntry& entry) {
    // In a full list a new entry takes over the last place, so entry 19 falls off when the others
    // shift down.
    if (j == count) {
        if (count < kMultiListLimit)
            ++count;
        else
            j = kMultiListLimit - 1;
    }
    if (i >= kMultiListLimit) return -1;
    // Only the entries from i to j - 1 move, which closes the gap left by the entry's earlier
    // place; those beyond j stay put.
    for (int k = j; k > i; --k)
        st.cand[k] = st.cand[k - 1];
    st.cand[i] = entry;
    st.candCount = static_cast<int16_t>(count);
    return count;
}

bool same_multi(EngineState& st, const CandidateEntry& c, const uint16_t* codes) {
    // A source of -2 marks entries whose aux is a multi-character record index; the bounds are
    // tested before that record is read.
    if (c.source != -2 || c.aux < 0 || c.aux >= multi_count(st)) return false;
    uint16_t s[6];
    record_string(multi_record(st, c.aux), s);
    return wStrCmp(s, codes) == 0;
}

}  // namespace

// Validates a caller's point list and closes it with (-1, 0); the entries counted, or -1 for fewer than 2.
int close_point_list(point_type* p) {
    int n = 0;
    // An entry with x = -2 ends the list and is not counted; the entry (-1, 0) ends it and is
    // counted. Without either, the list is taken to end at kWorkPointCapacity.
    while (n < kWorkPointCapacity) {
        if (p[n].x == -2) break;
        ++n;
        if (p[n - 1].x == -1 && p[n - 1].y == 0) break;
    }
    if (n < 2) return -1;
    // The closing mark replaces an entry and never extends the array: the last counted one, or the
    // one before it if its x is already -1.
    if (p[n - 2].x == -1)
        p[n - 2] = {-1, 0};
    else
        p[n - 1] = {-1, 0};
    return n;
}

// Returns 0 for equal and 1 for different, with no ordering. Upper case is folded for ASCII and
// for codes 0xC0 to 0xDD, so 0x41 equals 0x61 and 0xC9 equals 0xE9. Both strings need a closing 0.
int wStrCmp(const uint16_t* a, const uint16_t* b) {
    auto fold = [](uint16_t c) -> uint16_t {
        return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDD) ? static_cast<uint16_t>(c + 0x20) : c;
    };
    for (int i = 0;; ++i) {
        if (fold(a[i]) != fold(b[i])) return 1;
        if (a[i] == 0) return 0;
    }
}

int wStrLen(const uint16_t* s) {
    int n = 0;
    while (s[n] != 0)
        ++n;
    return n;
}

int local_compute_offline_cost(const uint8_t* a, const uint8_t* b, int32_t limit) {
    int32_t sum = 0;
    for (int i = 0; i < kFeatureDims; ++i) {
        sum += std::abs(a[i] - b[i]);
        // 96 differences of at most 255 add up to 24,480, so 0x7FFF cannot be mistaken for a real
        // distance.
        if (sum >= limit) return 0x7FFF;
    }
    return sum;
}

// Fills all 114 bytes but leaves the record count to the caller. The stroke count and features
// come from the state, which must still hold those of the ink.
void insert_AI_record_multi(EngineState& st, uint8_t* r, uint16_t typeBits, const uint16_t* codes,
                            uint16_t variant) {
    r[mr::kHits] = 0;
    r[mr::kMisses] = 0;
    r[mr::kWeight] = 1;
    r[mr::kStrokes] = static_cast<uint8_t>(st.f.charStrokeCount);
    bool ended = false;
    for (int k = 0; k < 5; ++k) {
        // Once the closing 0 is seen, `codes` is not read again and the remaining places are
        // filled with 0, so a short string needs no padding.
        ended = ended || codes[k] == 0;
        multi_put16(r + mr::kCodes + 2 * k, ended ? 0 : codes[k]);
    }
    multi_put16(r + mr::kType, typeBits);
    multi_put16(r + mr::kVariant, variant);
    std::memcpy(r + mr::kFeatures, st.f.featureVector96, kFeatureDims);
}

// Returns 1 when a record has taken in the ink and 0 when the caller has to append one. The
// variant is not compared, and a blended record keeps its old one. A string may have several
// records if its inks differ enough.
int find_existing_AI_record_multi(EngineState& st, uint16_t typeBits, const uint16_t* codes,
                                  uint16_t variant) {
    st.maiCount = static_cast<int16_t>(multi_count(st));
    for (int i = 0; i < st.maiCount; ++i) {
        uint8_t* r = multi_record(st, i);
        uint16_t s[6];
        record_string(r, s);
        if (wStrCmp(s, codes) != 0 || multi_get16(r + mr::kType) != typeBits ||
            r[mr::kStrokes] != st.f.charStrokeCount)
            continue;
        // A record with 5 or more misses is rewritten from the new ink with its counters cleared,
        // however far apart the features are.
        if (r[mr::kMisses] >= 5) {
            insert_AI_record_multi(st, r, typeBits, codes, variant);
            return 1;
        }
        if (compute_offline_cost(st, r + mr::kFeatures, 32767) <= 3000) {
            // The weight stops at 11, so new ink keeps a share of at least one twelfth.
            if (r[mr::kWeight] <= 10) ++r[mr::kWeight];
            const int w = r[mr::kWeight];
            for (int k = 0; k < kFeatureDims; ++k) {
                // A rounded mean in which the old value counts w times. With an old value of 100,
                // ink of 130 and a weight just raised to 2, it is (1 + 130 + 200) / 3 = 110.
                const int v = ((w + 1) / 2 + st.f.featureVector96[k] + r[mr::kFeatures + k] * w) / (w + 1);
                r[mr::kFeatures + k] = static_cast<uint8_t>(std::min(255, v));
            }
            return 1;
        }
    }
    return 0;
}

int AI_Adjust_multi(EngineState& st, const uint16_t* codes, uint32_t mode, const point_type* points) {
    int L = 0;
    // Stops at 6 codes, enough to tell that the string is too long without reading further.
    while (L < 6 && codes[L] != 0)
        ++L;
    if (L < 2 || L > 5) return HWR_ERR_NO_DATA;
    if (st.maiBuf == nullptr || st.aiEnabled == 0) return HWR_ERR_TYPE;
    st.maiCount = static_cast<int16_t>(multi_count(st));
    // Tested before the search, so a full file also turns away ink that an existing record could
    // have taken in.
    if (st.maiCount >= kMultiMaxRecords) return HWR_ERR_AI_FULL;
    const uint16_t variant = multi_variant_of(mode);
    // The stroke count of the ink, which compute_96feature's reset clears.
    int16_t strokes = 0;
    if (compute_96feature(st, points, &strokes) == 0) {
        reset_recognition(st);
        return HWR_ERR_NO_DATA;
    }
    // Both the search and the insertion read the stroke count from the state, so it has to be put
    // back before them.
    st.f.charStrokeCount = strokes;
    if (find_existing_AI_record_multi(st, 1, codes, variant) == 0) {
        const int n = st.maiCount;
        insert_AI_record_multi(st, multi_record(st, n), 1, codes, variant);
        set_multi_count(st, n + 1);
    }
    reset_recognition(st);
    return HWR_OK;
}

namespace {

// Finds the record only if the string at `index` is still the expected one, so an index gone stale
// after a removal does not change a record of another string.
uint8_t* multi_target(EngineState& st, const uint16_t* codes, int index) {
    if (st.maiBuf == nullptr || st.aiEnabled == 0 || codes == nullptr) return nullptr;
    st.maiCount = static_cast<int16_t>(multi_count(st));
    if (index < 0 || index >= st.maiCount) return nullptr;
    int L = 0;
    while (L < 6 && codes[L] != 0)
        ++L;
    if (L > 5) return nullptr;
    uint8_t* r = multi_record(st, index);
    uint16_t s[6];
    record_string(r, s);
    return wStrCmp(s, codes) == 0 ? r : nullptr;
}

}  // namespace

void SetAIHitEx_multi(EngineState& st, const uint16_t* codes, int index, const point_type* points) {
    uint8_t* r = multi_target(st, codes, index);
    if (r == nullptr) return;
    // Hits stop at 50. The hit counts even when the ink yields no features; then the stored
    // features stay as they are.
    if (r[mr::kHits] <= 49) ++r[mr::kHits];
    if (compute_96feature(st, points) != 0) merge_AI_feature(st, r + mr::kWeight, r + mr::kFeatures);
}

void VerifyAIHitEx_multi(EngineState& st, const uint16_t* codes, int index, const point_type* points) {
    uint8_t* r = multi_target(st, codes, index);
    if (r == nullptr) return;
    // Misses stop at 49, and from 6 on ai_match_multi passes over the record.
    if (r[mr::kMisses] < 49) ++r[mr::kMisses];
    if (compute_96feature(st, points) != 0) moveaway_AI_feature(st, r + mr::kWeight, r + mr::kFeatures);
}

int do_ai_regress_multi(EngineState& st) {
    if (st.maiBuf == nullptr || multi_count(st) <= 0) return 0;
    int removed = 0;
    // Each pass is stricter and runs only while 300 or more records remain; the first runs
    // whatever the count. A record with 10 hits and 3 misses survives m = 5 and 4 and goes at m =
    // 3.
    for (int m = 5; m >= 1; --m) {
        removed += remove_multi(
            st, [&](const uint8_t* r) { return r[mr::kHits] < r[mr::kMisses] || r[mr::kMisses] >= m; });
        if (multi_count(st) < 300) break;
    }
    return removed;
}

void put_in_result_buffer_multi(EngineState& st, const uint16_t* codes, int16_t score) {
    int count = std::max<int>(st.candCount, 0);
    int i = 0;
    // Lower scores are better and come first; equal scores keep their order. If the string is
    // already listed with a score at least as good, nothing changes.
    for (; i < count && st.cand[i].score <= score; ++i)
        if (same_multi(st, st.cand[i], codes)) return;
    // Looks for the same string with a worse score, to be replaced. With scores 10, 40 and 70, the
    // string at 70 and a new score of 20, i is 1 and j is 2: 40 moves to the third place and the
    // count stays 3.
    int j = i;
    while (j < count && !same_multi(st, st.cand[j], codes))
        ++j;
    if (j == count) {
        if (count < kMultiListLimit)
            ++count;
        else
            j = kMultiListLimit - 1;
    }
    if (i >= kMultiListLimit) return;
    for (int k = j; k > i; --k)
        st.cand[k] = st.cand[k - 1];
    st.cand[i] =
        CandidateEntry{0xFFFE, score, static_cast<int16_t>(st.candSource), st.candAux, st.candTypeBits};
    st.candCount = static_cast<int16_t>(count);
    // Until the list is full the threshold stays at 20000; after that a newcomer has to beat the
    // worst entry.
    st.admitScore = count >= kMultiListLimit ? st.cand[count - 1].score : 20000;
}

// Adds to the list as it stands: candCount and admitScore must be set beforehand, since they are
// not reset here as in MatchAIRecord.
void ai_match_multi(EngineState& st) {
    st.candSource = -2;
    if (st.maiBuf != nullptr) {
        st.maiCount = static_cast<int16_t>(multi_count(st));
        // The limit is kept in 32 bits: as a 16-bit value, 12 x 20,000 would wrap negative and cut every
        // distance at its first byte.
        const int32_t limit = 12 * static_cast<int32_t>(st.admitScore);
        for (int i = 0; i < st.maiCount; ++i) {
            uint8_t* r = multi_record(st, i);
            st.candAux = static_cast<int16_t>(i);
            const uint32_t bits = candidate_bits(st, multi_get16(r + mr::kType));
            st.candTypeBits = bits;
            if (r[mr::kMisses] > 5 || (bits & st.f.recogType) == 0 || r[mr::kStrokes] != st.f.charStrokeCount)
                continue;
            // Each miss adds 4 and each hit takes off 2, with 0 as the floor. A distance of 2400
            // with 1 miss and 10 hits gives 4 + 200 - 20 = 184.
            const int score =
                std::max(0, 4 * r[mr::kMisses] + compute_offline_cost(st, r + mr::kFeatures, limit) / 12 -
                                2 * r[mr::kHits]);
            if (score < st.admitScore) {
                uint16_t s[6];
                record_string(r, s);
                put_in_result_buffer_multi(st, s, static_cast<int16_t>(score));
            }
        }
    }
    st.candAux = -1;
}

void put_in_result_buffer_for_shape_AI(EngineState& st, uint16_t code, int16_t score) {
    int count = std::max<int>(st.candCount, 0);
    const int16_t source = static_cast<int16_t>(st.candSource);
    // The record index is part of the comparison, so two records of the same code can both be
    // listed.
    auto same = [&](const CandidateEntry& c) {
        return c.code == code && c.source == source && c.aux == st.candAux;
    };
    int i = 0;
    // Here higher scores are better, so the list runs downward and the threshold is 0 until it is
    // full.
    for (; i < count && st.cand[i].score >= score; ++i)
        if (same(st.cand[i])) return;
    int j = i;
    while (j < count && !same(st.cand[j]))
        ++j;
    count = place_entry(st, count, i, j, CandidateEntry{code, score, source, st.candAux, st.candTypeBits});
    if (count < 0) return;
    st.admitScore = count >= kMultiListLimit ? st.cand[count - 1].score : 0;
}

// Gives 0 to 100, with 80 at distance 2000 (q = 250). Every 35 below that adds 4, reaching 100 at
// q = 75; every 35 above takes off 5.
int shape_score(int32_t distance) {
    const int q = distance / 8;
    const double x = std::abs(q - 250) / 35.0;
    if (q < 250) return std::min(100, static_cast<int>(x * 20.0 / 5.0 + 80.0));
    return std::max(0, static_cast<int>(x * 80.0 * -0.0625 + 80.0));
}

void MatchAIRecord(EngineState& st, const uint8_t* features) {
    st.admitScore = 0;
    st.candCount = 0;
    st.candSource = -1;
    const int n = ai_record_count(st);
    for (int i = 0; i < n; ++i) {
        const uint8_t* r = ai_record(st, i);
        st.candAux = static_cast<int16_t>(i);
        const uint32_t bits = candidate_bits(st, multi_get16(r + ai::kClass));
        st.candTypeBits = bits;
        if (r[ai::kMisses] > 5 || (bits & st.f.recogType) == 0) continue;
        int32_t d = 0;
        for (int k = 0; k < kFeatureDims; ++k) {
            d += std::abs(features[k] - r[ai::kFeatures + k]);
            // Distances beyond 4095 become 0x7FFF, which scores 0 and so never passes the
            // threshold. At 4095 the score is still 42, so listed entries do not fall below that.
            if (d > 4095) {
                d = 0x7FFF;
                break;
            }
        }
        const int score = shape_score(d);
        if (score > st.admitScore)
            put_in_result_buffer_for_shape_AI(st, multi_get16(r + ai::kCode), static_cast<int16_t>(score));
    }
    st.candAux = -1;
}

// Writes six values per candidate, five codes and the record index, for at most 10 candidates,
// then 0xFFFF: up to 61 values. `n` must not exceed the entries filled in st.cand. A negative
// candCount gives just the end mark.
void write_multi_candidates(EngineState& st, int n, uint16_t* out) {
    int w = 0;
    if ((st.candCount & 0x8000) == 0) {
        for (int i = 0; i < std::min(n, 10); ++i) {
            const CandidateEntry& c = st.cand[i];
            uint16_t codes[6] = {c.code, 0, 0, 0, 0, 0};
            if (c.code == 0xFFFE && c.aux >= 0 && c.aux < multi_count(st))
                record_string(multi_record(st, c.aux), codes);
            for (int k = 0; k < 5; ++k)
                out[w++] = codes[k];
            out[w++] = static_cast<uint16_t>(c.aux);
        }
    }
    out[w] = 0xFFFF;
}

HWR_NAMESPACE_END

using namespace hwr::HWR_BUILD_NS;

extern "C" {

uint16_t HWR_EXPORT(QZHWRBuildAIRecord_Multi)(HWRData* handle, const uint16_t* codes, uint32_t mode,
                                              const point_type* points) {
    if (uint16_t s = handle_status(handle)) return s;
    if (codes == nullptr) return HWR_ERR_NO_DATA;
    return static_cast<uint16_t>(AI_Adjust_multi(*state_of(handle), codes, mode, points));
}
void HWR_EXPORT(QZHWREnhanceRecordEx_Multi)(HWRData* handle, const uint16_t* codes, int16_t index,
                                            const point_type* points) {
    if (handle_status(handle) != 0) return;
    SetAIHitEx_multi(*state_of(handle), codes, index, points);
}
void HWR_EXPORT(QZHWRReduceRecordEx_Multi)(HWRData* handle, const uint16_t* codes, int16_t index,
                                           const point_type* points) {
    if (handle_status(handle) != 0) return;
    VerifyAIHitEx_multi(*state_of(handle), codes, index, points);
}
uint16_t HWR_EXPORT(QZHWRDo_AI_Regress_Multi)(HWRData* handle) {
    if (uint16_t s = handle_status(handle)) return s;
    if (handle->pInternalDict == nullptr) return HWR_ERR_NO_DATA;
    do_ai_regress_multi(*state_of(handle));
    return HWR_OK;
}
// Closes `points` in place, so the caller's list may change. `out` receives code, record index and
// score for up to 20 candidates and then a 0, so it needs room for 61 values.
uint16_t HWR_EXPORT(QZHWRRecognize_ShapeAI)(HWRData* handle, const uint8_t* records, point_type* points,
                                            int16_t* out) {
    if (uint16_t s = handle_status(handle)) return s;
    if (points == nullptr) return HWR_ERR_NO_INPUT;
    if (out == nullptr) return HWR_ERR_NO_OUTPUT;
    // A file without records, or with more than an AI file can hold, is refused.
    const int count = records ? multi_get16(records + 6) : 0;
    if (count == 0 || count > kAiMaxRecords) return HWR_ERR_FAILED;
    if (close_point_list(points) < 0) return HWR_ERR_FAILED;
    EngineState& st = *state_of(handle);
    // MatchAIRecord reads its records through the state, so the caller's file stands in for the
    // engine's own until both fields are put back at the end.
    uint8_t* const savedBuf = st.aiBuf;
    const int16_t savedCount = st.aiCount;
    st.aiBuf = const_cast<uint8_t*>(records);
    st.aiCount = static_cast<int16_t>(count);
    int w = 0;
    uint8_t record[kAiRecordBytes];
    // Only the feature bytes of this scratch record are used, hence code and class 0. Ink without
    // features gives an empty list and still HWR_OK.
    if (RetrieveAIFeature(st, points, record, 0, 0) == 0) {
        MatchAIRecord(st, record + ai::kFeatures);
        for (int i = 0; i < st.candCount; ++i) {
            out[w++] = static_cast<int16_t>(st.cand[i].code);
            out[w++] = st.cand[i].aux;
            out[w++] = st.cand[i].score;
        }
    }
    out[w] = 0;
    reset_recognition(st);
    st.aiBuf = savedBuf;
    st.aiCount = savedCount;
    return HWR_OK;
}

}  // extern "C"

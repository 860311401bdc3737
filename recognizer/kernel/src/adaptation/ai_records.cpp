// AI records: built from the user's ink, strengthened and weakened by the user's choices, aged out when
// weak, and verified at set-up (setup/user_files.cpp). Every walk stays inside the first 600 records, so
// a header written by someone else cannot move a read or a write past the buffer.
#include "ai_records.h"

#include <hwrfeature/features.h>
#include <hwrfeature/point_list.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "candidates/candidates.h"
#include "codes/code_convert.h"
#include "setup/setup.h"

HWR_NAMESPACE_BEGIN
namespace {

uint16_t ai_get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
void ai_put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// The header and the engine's counters after the file holds `count` records.
void set_count(EngineState& st, int count) {
    ai_put16(st.aiBuf + 6, static_cast<uint32_t>(count));
    ai_put16(st.aiBuf + 8, static_cast<uint32_t>(count * kAiRecordBytes));
    st.aiCount = static_cast<int16_t>(count);
    st.aiUsed = static_cast<uint16_t>(kAiHeader + count * kAiRecordBytes);
}

void fresh_record(EngineState& st, uint8_t* r, uint16_t cls, uint16_t code, uint16_t variant) {
    r[ai::kHits] = 0;
    r[ai::kMisses] = 0;
    r[ai::kWeight] = 1;
    r[3] = 0;
    ai_put16(r + ai::kCode, code);
    ai_put16(r + ai::kClass, cls);
    ai_put16(r + ai::kVariant, variant);
    std::memcpy(r + ai::kFeatures, st.f.featureVector96, kFeatureDims);
}

bool never_learnt(uint16_t c) {
    switch (c) {
        case 0x4E00:
        case 0x7C:
        case 0x22:
        case 0x27:
        case 0x31:
        case 0x3A:
        case 0x3B:
        case 0x5C:
        case 0x5F:
        case 0x60:
            return true;
        default:
            return c >= 0x2C && c <= 0x2F;
    }
}

uint16_t ai_variant_of(uint32_t mode) {
    if (mode & 0x10) return 12;
    if (mode & 0x20) return 8;
    return static_cast<uint16_t>(mode & 0xC);
}

bool usable(const EngineState& st) {
    return st.aiBuf != nullptr && st.aiEnabled != 0;
}

// The record `index` when the file holds it, for hit and miss calls.
uint8_t* counted_record(EngineState& st, int index) {
    if (!usable(st)) return nullptr;
    st.aiCount = static_cast<int16_t>(ai_record_count(st));
    if (index < 0 || index >= st.aiCount) return nullptr;
    return ai_record(st, index);
}

void add_hit(uint8_t* r) {
    if (r[ai::kHits] <= 9) ++r[ai::kHits];
}
void add_miss(uint8_t* r) {
    if (r[ai::kMisses] < 9) ++r[ai::kMisses];
}

bool code_matches(const uint8_t* r, uint16_t code) {
    return code == 0xFFFF || ai_get16(r + ai::kCode) == code;
}

// Removes the records for which `drop` holds, closing the gaps; returns how many went.
template <typename Drop>
int remove_records(EngineState& st, Drop drop) {
    const int n = ai_record_count(st);
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        uint8_t* r = ai_record(st, i);
        if (drop(r)) continue;
        if (kept != i) std::memmove(ai_record(st, kept), r, kAiRecordBytes);
        ++kept;
    }
    set_count(st, kept);
    return n - kept;
}

}  // namespace

int ai_record_count(const EngineState& st) {
    if (st.aiBuf == nullptr) return 0;
    return std::min<int>(ai_get16(st.aiBuf + 6), kAiMaxRecords);
}

uint8_t* ai_record(EngineState& st, int index) {
    return st.aiBuf + kAiHeader + static_cast<size_t>(index) * kAiRecordBytes;
}

int32_t compute_offline_cost(const EngineState& st, const uint8_t* vector, int32_t limit) {
    int32_t sum = 0;
    for (int i = 0; i < kFeatureDims; ++i) {
        sum += std::abs(st.f.featureVector96[i] - vector[i]);
        if (sum >= limit) return 0x7FFF;
    }
    return sum;
}

int compute_96feature(EngineState& st, const point_type* points, int16_t* strokes) {
    if (points == nullptr || insert_rawdata(st.f, points) != 0) return 0;
    CheckMappingArrayByType(st);
    resample_work_points(st.f);
    StrokeRange range;
    int result = compute_feature(st.f, range);
    const int s = range.strokeCount;
    if (st.f.simplePointTotal < (s < 4 ? 2 : 8)) result = 0;
    if (strokes) *strokes = st.f.charStrokeCount;
    reset_recognition(st);
    return result;
}

int RetrieveAIFeature(EngineState& st, const point_type* points, uint8_t* record, uint16_t code,
                      uint16_t cls) {
    const int result = compute_96feature(st, points) != 0 ? 0 : -1;
    if (result == 0) fresh_record(st, record, cls, code, 0);
    reset_recognition(st);
    return result;
}

int AI_Adjust(EngineState& st, uint16_t code, uint32_t mode, const point_type* points) {
    if (!usable(st)) return HWR_ERR_TYPE;
    if (code == 0) return HWR_ERR_NO_DATA;
    st.aiCount = static_cast<int16_t>(ai_record_count(st));
    if (st.aiCount >= kAiMaxRecords) return HWR_ERR_AI_FULL;
    const uint16_t variant = ai_variant_of(mode);
    if (compute_96feature(st, points) == 0) {
        reset_recognition(st);
        return HWR_ERR_NO_DATA;
    }
    const uint32_t t = get_char_type(code);
    const uint16_t c = static_cast<uint16_t>(t & 0xFFFF);
    if (never_learnt(c)) return HWR_ERR_NO_DATA;
    const uint16_t cls = (st.f.recogType & ~0x10000u) == 0 ? 0 : static_cast<uint16_t>(t >> 16);
    if (find_existing_AI_record(st, cls, c, variant) == 0) {
        // The next record goes after the counted ones, whatever the used field claims.
        const int n = st.aiCount;
        fresh_record(st, ai_record(st, n), cls, c, variant);
        set_count(st, n + 1);
    }
    reset_recognition(st);
    return HWR_OK;
}

int find_existing_AI_record(EngineState& st, uint16_t cls, uint16_t code, uint16_t variant) {
    st.aiCount = static_cast<int16_t>(ai_record_count(st));
    for (int i = 0; i < st.aiCount; ++i) {
        uint8_t* r = ai_record(st, i);
        if (ai_get16(r + ai::kCode) != code || ai_get16(r + ai::kClass) != cls) continue;
        if (r[ai::kMisses] > 4) {
            fresh_record(st, r, cls, code, variant);
            return 1;
        }
        if (compute_offline_cost(st, r + ai::kFeatures, 32767) <= 3000) {
            add_hit(r);
            merge_AI_feature(st, r + ai::kWeight, r + ai::kFeatures);
            return 1;
        }
    }
    return 0;
}

void merge_AI_feature(EngineState& st, uint8_t* weight, uint8_t* features) {
    const int w = *weight;
    for (int i = 0; i < kFeatureDims; ++i) {
        const int v = ((w + 1) / 2 + st.f.featureVector96[i] + features[i] * w) / (w + 1);
        features[i] = static_cast<uint8_t>(std::min(255, v));
    }
    if (w <= 9) *weight = static_cast<uint8_t>(w + 1);
}

void moveaway_AI_feature(EngineState& st, uint8_t* weight, uint8_t* features) {
    if (*weight <= 9) ++*weight;
    for (int i = 0; i < kFeatureDims; ++i) {
        const int f = features[i], x = st.f.featureVector96[i];
        const int v = x < f ? std::min(255, f + (f - x) / 10) : std::max(0, f - (x - f) / 10);
        features[i] = static_cast<uint8_t>(v);
    }
}

void insert_AI_record(EngineState& st, uint8_t* destination, uint16_t cls, uint16_t code, uint16_t variant) {
    fresh_record(st, destination, cls, code, variant);
}

void Append_AI_record(EngineState& st, uint8_t* destination, const uint8_t* source) {
    if (st.aiBuf == nullptr) return;
    std::memmove(destination, source, kAiRecordBytes);
    const int n = ai_record_count(st);
    if (n < kAiMaxRecords) set_count(st, n + 1);
}

int AppendAIRecord(EngineState& st, const uint8_t* record) {
    if (st.aiBuf == nullptr || record == nullptr) return HWR_ERR_FAILED;
    st.aiCount = static_cast<int16_t>(ai_record_count(st));
    // A full file, or a weight that verification would cut the file at, is refused.
    if (st.aiCount >= kAiMaxRecords || ai_get16(record + ai::kWeight) > 10) return HWR_ERR_FAILED;
    for (int i = 0; i < st.aiCount; ++i) {
        const uint8_t* r = ai_record(st, i);
        if (ai_get16(r + ai::kCode) == ai_get16(record + ai::kCode) &&
            std::memcmp(r + ai::kFeatures, record + ai::kFeatures, kFeatureDims) == 0)
            return HWR_ERR_FAILED;
    }
    std::memcpy(ai_record(st, st.aiCount), record, kAiRecordBytes);
    set_count(st, st.aiCount + 1);
    return HWR_OK;
}

int RemoveAIRecordByCode(EngineState& st, uint16_t code) {
    if (st.aiBuf == nullptr) return 0;
    return remove_records(st, [&](const uint8_t* r) { return ai_get16(r + ai::kCode) == code; });
}

int do_ai_regress(EngineState& st) {
    if (st.aiBuf == nullptr || ai_record_count(st) <= 0) return 0;
    int removed = 0;
    for (int m = 5; m >= 1; --m) {
        removed += remove_records(st, [&](const uint8_t* r) {
            return ai_get16(r + ai::kClass) != 0 && (r[ai::kHits] < r[ai::kMisses] || r[ai::kMisses] >= m);
        });
        if (ai_record_count(st) < 300) break;
    }
    return removed;
}

int SetAIMode(EngineState& st, int mode) {
    st.aiEnabled = mode != 0 ? 1 : 0;
    return st.aiEnabled;
}

int GetAIMode(const EngineState& st) {
    return st.aiEnabled;
}

void SetAIHit(EngineState& st, int index) {
    if (uint8_t* r = counted_record(st, index)) add_hit(r);
}
void VerifyAIHit(EngineState& st, int index) {
    if (uint8_t* r = counted_record(st, index)) add_miss(r);
}
void SetAIHit2(EngineState& st, uint16_t code, int index) {
    uint8_t* r = counted_record(st, index);
    if (r && ai_get16(r + ai::kCode) == code) add_hit(r);
}
void VerifyAIHit2(EngineState& st, uint16_t code, int index) {
    uint8_t* r = counted_record(st, index);
    if (r && ai_get16(r + ai::kCode) == code) add_miss(r);
}
void SetAIHitEx(EngineState& st, uint16_t code, int index, const point_type* points) {
    uint8_t* r = counted_record(st, index);
    if (r == nullptr || !code_matches(r, code)) return;
    add_hit(r);
    if (compute_96feature(st, points) != 0) merge_AI_feature(st, r + ai::kWeight, r + ai::kFeatures);
}
void VerifyAIHitEx(EngineState& st, uint16_t code, int index, const point_type* points) {
    uint8_t* r = counted_record(st, index);
    if (r == nullptr || !code_matches(r, code)) return;
    add_miss(r);
    if (compute_96feature(st, points) != 0) moveaway_AI_feature(st, r + ai::kWeight, r + ai::kFeatures);
}

HWR_NAMESPACE_END

using namespace hwr::HWR_BUILD_NS;

extern "C" {

uint16_t HWR_EXPORT(QZHWRBuildAIRecord)(HWRData* handle, uint16_t code, uint32_t mode,
                                        const point_type* points) {
    if (uint16_t s = handle_status(handle)) return s;
    return static_cast<uint16_t>(AI_Adjust(*state_of(handle), code, mode, points));
}
uint16_t HWR_EXPORT(QZHWRRemoveAIRecord)(HWRData* handle, uint16_t code) {
    if (uint16_t s = handle_status(handle)) return s;
    RemoveAIRecordByCode(*state_of(handle), code);
    return HWR_OK;
}
uint16_t HWR_EXPORT(QZHWREnhanceRecord)(HWRData* handle, int16_t index) {
    if (uint16_t s = handle_status(handle)) return s;
    SetAIHit(*state_of(handle), index);
    return HWR_OK;
}
uint16_t HWR_EXPORT(QZHWRReduceRecord)(HWRData* handle, int16_t index) {
    if (uint16_t s = handle_status(handle)) return s;
    VerifyAIHit(*state_of(handle), index);
    return HWR_OK;
}
uint16_t HWR_EXPORT(QZHWREnhanceRecord2)(HWRData* handle, uint16_t code, int16_t index) {
    if (uint16_t s = handle_status(handle)) return s;
    SetAIHit2(*state_of(handle), code, index);
    return HWR_OK;
}
uint16_t HWR_EXPORT(QZHWRReduceRecord2)(HWRData* handle, uint16_t code, int16_t index) {
    if (uint16_t s = handle_status(handle)) return s;
    VerifyAIHit2(*state_of(handle), code, index);
    return HWR_OK;
}
uint16_t HWR_EXPORT(QZHWREnhanceRecordEx)(HWRData* handle, uint16_t code, int16_t index,
                                          const point_type* points) {
    if (uint16_t s = handle_status(handle)) return s;
    SetAIHitEx(*state_of(handle), code, index, points);
    return HWR_OK;
}
uint16_t HWR_EXPORT(QZHWRReduceRecordEx)(HWRData* handle, uint16_t code, int16_t index,
                                         const point_type* points) {
    if (uint16_t s = handle_status(handle)) return s;
    VerifyAIHitEx(*state_of(handle), code, index, points);
    return HWR_OK;
}
uint16_t HWR_EXPORT(QZHWRGetAIRecordCount)(HWRData* handle, int16_t* count) {
    if (uint16_t s = handle_status(handle)) return s;
    EngineState& st = *state_of(handle);
    st.aiCount = static_cast<int16_t>(ai_record_count(st));
    if (count) *count = st.aiCount;
    return HWR_OK;
}
uint16_t HWR_EXPORT(QZHWRQueryExistingAIRecord)(HWRData* handle, int16_t index, uint8_t* out) {
    if (uint16_t s = handle_status(handle)) return s;
    EngineState& st = *state_of(handle);
    if (st.aiBuf == nullptr || out == nullptr || index < 0 || index >= ai_record_count(st))
        return HWR_ERR_FAILED;
    std::memcpy(out, ai_record(st, index), kAiRecordBytes);
    return HWR_OK;
}
uint16_t HWR_EXPORT(QZHWRAppendExistingAIRecord)(HWRData* handle, const uint8_t* record) {
    if (uint16_t s = handle_status(handle)) return s;
    return static_cast<uint16_t>(AppendAIRecord(*state_of(handle), record));
}
uint16_t HWR_EXPORT(QZHWRDo_AI_Regress)(HWRData* handle) {
    if (uint16_t s = handle_status(handle)) return s;
    if (handle->pInternalDict == nullptr) return HWR_ERR_NO_DATA;
    do_ai_regress(*state_of(handle));
    return HWR_OK;
}

}  // extern "C"

// The AI file in the caller's 65,536-byte buffer: a 10-byte header (magic, record count, bytes used) and
// up to 600 records of 106 bytes (hits, misses, weight, 0, code, class, variant, 96 feature bytes).
#pragma once

#include "../engine_state.h"

HWR_NAMESPACE_BEGIN

inline constexpr int kAiHeader = 10;
inline constexpr int kAiRecordBytes = 106;
inline constexpr int kAiMaxRecords = 600;

namespace ai {
inline constexpr int kHits = 0, kMisses = 1, kWeight = 2, kCode = 4, kClass = 6, kVariant = 8, kFeatures = 10;
}

// Features of the ink into featureVector96; non-zero when there are features. Resets the recognition state.
// `strokes`, when given, receives the character's stroke count before the reset.
int compute_96feature(EngineState& st, const point_type* points, int16_t* strokes = nullptr);
// City-block distance of the character's 96 features (featureVector96) to a record's, 0x7FFF once it
// reaches `limit`.
int32_t compute_offline_cost(const EngineState& st, const uint8_t* vector, int32_t limit);
// A fresh record (no hits or misses, weight 1, variant 0) of `code` and `cls` with the ink's features:
// 0, or -1 without features (the record untouched). Resets the recognition state.
int RetrieveAIFeature(EngineState& st, const point_type* points, uint8_t* record, uint16_t code,
                      uint16_t cls);
int AI_Adjust(EngineState& st, uint16_t code, uint32_t mode, const point_type* points);
int find_existing_AI_record(EngineState& st, uint16_t cls, uint16_t code, uint16_t variant);
void merge_AI_feature(EngineState& st, uint8_t* weight, uint8_t* features);
void moveaway_AI_feature(EngineState& st, uint8_t* weight, uint8_t* features);
void insert_AI_record(EngineState& st, uint8_t* destination, uint16_t cls, uint16_t code, uint16_t variant);
void Append_AI_record(EngineState& st, uint8_t* destination, const uint8_t* source);
int AppendAIRecord(EngineState& st, const uint8_t* record);
int RemoveAIRecordByCode(EngineState& st, uint16_t code);
int do_ai_regress(EngineState& st);
int SetAIMode(EngineState& st, int mode);
int GetAIMode(const EngineState& st);
// Hits (SetAIHit*) and misses (VerifyAIHit*) on record `index`; the 2 forms only for a record of `code`, the
// Ex forms (code 0xFFFF: any record) also move its features toward or away from `points`.
void SetAIHit(EngineState& st, int index);
void VerifyAIHit(EngineState& st, int index);
void SetAIHit2(EngineState& st, uint16_t code, int index);
void VerifyAIHit2(EngineState& st, uint16_t code, int index);
void SetAIHitEx(EngineState& st, uint16_t code, int index, const point_type* points);
void VerifyAIHitEx(EngineState& st, uint16_t code, int index, const point_type* points);
// The header's record count, at most 600; 0 without an AI buffer.
int ai_record_count(const EngineState& st);
uint8_t* ai_record(EngineState& st, int index);

HWR_NAMESPACE_END

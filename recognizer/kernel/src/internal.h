// Internal functions of one kernel build, shared between its source files.
#pragma once

#include "engine_state.h"

HWR_NAMESPACE_BEGIN

// Candidate list (candidates.cpp).
void reset_recognition(EngineState& st);
void put_in_result_buffer(EngineState& st, uint16_t code, int16_t score);
void put_in_result_buffer_with_type(EngineState& st, uint16_t code, uint32_t typeBits, int16_t score);
int discard_duplicate(int count, CandidateEntry* list);
void bind_candidate_sink(EngineState& st);

// Data file (install.cpp).
int install_recognition(EngineState& st, const uint8_t* data);
int init_install_recognition(EngineState& st, const uint8_t* data);
int CheckMappingArrayByType(EngineState& st);
// Status of a handle's checks: 6 no handle, 7 no work memory, 2 rejected data, else 0.
uint16_t handle_status(HWRData* handle);

// Set-up (setup.cpp).
void set_recognition_mode_and_type(EngineState& st, uint32_t mode, uint32_t type);
void set_recognition_mode(EngineState& st, uint32_t mode);
void set_real_recognition_type(EngineState& st);
void set_segmentation_mode(EngineState& st, int flags, int size);
void set_deta(EngineState& st, int deta);
void set_writing_size(EngineState& st, int width, int height);

// User files (user_files.cpp).
int CheckAIVersion(EngineState& st);
int Create90AIFile(EngineState& st);
int Check90AIFile(EngineState& st);
int Verify90AIRecord(EngineState& st);
void Verify90AIRecord_multi(EngineState& st);
int CheckLearnVer(EngineState& st);
int CreateLearnA1File(EngineState& st);
int CreateLearnA0File(EngineState& st);
int VerifyLearnA1Record(EngineState& st);
int VerifyLearnA0Record(EngineState& st);
void PrepareAI(EngineState& st);

// Matching (offline_match.cpp, match.cpp, pipeline.cpp).
int16_t offline_match(EngineState& st);
bool CheckAddPenity(EngineState& st, int32_t seq);
int16_t new_match(EngineState& st);
int32_t compute_offline_cost(const EngineState& st, const uint8_t* vector, int32_t limit);
int16_t BiSearch_Penalty(const DataView& table, int32_t key, int32_t lo, int32_t hi, int32_t* index);
void small_sub(EngineState& st);
bool not_user_font(const EngineState& st, uint16_t code);

// Later stages, neutral until they land (standin_*.cpp).
int16_t hmm_match(EngineState& st, int count);
void final_adjust1(EngineState& st);
void some_tune(EngineState& st);
void match_learn_database(EngineState& st, int32_t limit);
void match_ai_database(EngineState& st, int32_t limit);
void UseHidingAIRecord(EngineState& st, int32_t limit);
void ai_match_multi(EngineState& st);

// Code conversion (code_convert.cpp).
uint32_t get_char_type(uint16_t code);
int find_symbol_code(uint16_t code, const uint16_t* list);
uint16_t transfer_symbol(uint16_t code);
uint16_t FilterGesture(uint16_t code);
int transfer_code(EngineState& st, int n, CandidateEntry* list);
int final_tune(EngineState& st, int n, CandidateEntry* list);
int insert_result(EngineState& st, int i, int n, CandidateEntry* list, uint16_t code, uint32_t typeBits);
uint16_t find_hira(EngineState& st, uint16_t code);
uint16_t find_kata(EngineState& st, uint16_t code);
int ConvertB5ToGB(const uint16_t* src, uint16_t* dst, int n);
int ConvertGBToB5(const uint16_t* src, uint16_t* dst, int n);

// Recognition (recognize.cpp).
const RecogResultRecord& sub(EngineState& st, uint32_t type, uint32_t mode, const point_type* points);
const RecogResultRecord& continuous_sub(EngineState& st, uint32_t type, uint32_t mode, uint16_t previous,
                                        const point_type* points);
void segment_one_stroke(EngineState& st, uint32_t type, uint32_t mode, const point_type* points);
// Gesture shortcut, code transfer, duplicate removal and the candidate limit after small_sub; returns the
// number of candidates (for a learnt string, its length, with candCount carrying bit 15).
int finish_candidates(EngineState& st);
// Converts a type-2 page result into the caller's item list and stroke boxes.
void ExtractPageResult(HWRData* handle, const int16_t* page, int pageWords, int16_t* result, int resultWords,
                       tagStructBoundBox* boxes);

// Page recognition (page_recognition.cpp): all ink as one line, or a page cut into lines first (region and
// beautified ink optional).
int16_t SegmentOnLineTime(HWRData* handle, int mode, point_type* points, int, void*, int16_t* buffer,
                          int capacity, int resultType);
int16_t SegmentPage(HWRData* handle, int mode, point_type* points, const int32_t* region,
                    point_type* beautified, int16_t* buffer, int capacity, int resultType);

// The English word recogniser, neutral until it lands (standin_english_word.cpp).
int16_t Segment(HWRData* handle, int16_t first, int16_t last, int16_t* out);
int16_t SegmentByBox(HWRData* handle, const int16_t* strokeCounts, int16_t count, int16_t mode, int16_t* out);
int16_t RecogSentence(HWRData* handle, int16_t strokes, int16_t* out);
uint16_t StringAI(HWRData* handle, const int16_t* items);
int16_t GetPrefixStringA(HWRData* handle, const uint16_t* prefix, uint16_t* out, int16_t max);
int16_t GetCorrectPrefixStringA(HWRData* handle, const uint16_t* word, uint16_t* out, int16_t max,
                                int16_t limit);
int16_t UserDictRegression(HWRData* handle);
int16_t UserDictAdd(HWRData* handle, const uint16_t* word);

// Exported helpers nothing in the library calls (helpers.cpp).
int SetCandCount(EngineState& st, int n);
int SetCountry(EngineState& st, uint32_t country);
int CheckCountrySetting();
int find_simple_code(const EngineState& st, uint16_t code);
int code_compare(const void* a, const void* b);
bool OnlyAlphabetsGesturesOn(const EngineState& st);
void mybubble(void* base, int n, int size, int (*compare)(const void*, const void*));
int sort_function9(const void* a, const void* b);
int sort_function_offline_cost(const void* a, const void* b);
int sort_function_hmm_cost(const void* a, const void* b);
int sort_func_by_seq_id(const void* a, const void* b);
int sort_func_by_total_cost(const void* a, const void* b);
point_type* FillPoint(int x0, int y0, int x1, int y1, point_type* out);
int ResamplePoint(const point_type* in, int count, point_type* out);
int GenerateReasonableInk(EngineState& st, const point_type* in, int count, point_type* out);

// Services shared with the English word recogniser (services.cpp).
uint8_t* GetSegMemPointer(HWRData* handle);
void ResetSegment(HWRData* handle);
const uint8_t* GetConstantPointer(HWRData* handle, const char* name);
void ResetRecognitionForZorvik(HWRData* handle);
int isEng(uint16_t code);
int isNum(uint16_t code);
int isSymbol(uint16_t code);
int isChinese(uint16_t code);
int isSameShape(uint16_t code, uint16_t reference);
int isSameShapeUpLo(uint16_t code);
// Bisection over n records of `width` words, `word_at(i)` the i-th word; a key word of 0 matches any word.
// The record the search reaches first, or -1.
template <typename WordAt>
int BiSearchWords(int n, int width, const uint16_t* key, WordAt word_at) {
    int lo = 0, hi = n - 1;
    int mid = (n - 1) >> 1;
    if (width < 1) return mid;
    for (;;) {
        if (hi < lo) return -1;
        int cmp = 0;
        for (int k = 0; k < width && cmp == 0; ++k) {
            if (key[k] == 0) continue;
            const uint16_t v = word_at(static_cast<uint64_t>(mid) * width + k);
            cmp = key[k] < v ? -1 : key[k] > v ? 1 : 0;
        }
        if (cmp == 0) return mid;
        if (cmp < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
        const int next = (lo + hi) >> 1;
        if (next == mid) return -1;
        mid = next;
    }
}
int BiSearch(const uint16_t* table, int n, int width, const uint16_t* key);
int dif_dir(int a, int b);

HWR_NAMESPACE_END

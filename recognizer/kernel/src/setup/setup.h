// Set-up stage of one kernel build: installation of the data file, the handle's set-up, the user files and
// the services the English word recogniser asks of the kernel.
#pragma once

#include "../engine_state.h"

HWR_NAMESPACE_BEGIN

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
int SetArea(EngineState& st, int32_t area);
// Bytes of work memory a handle of this build needs, and that set-up clears (ram_size.cpp).
int64_t GetRAMSize();

// User files (user_files.cpp). The learn file's header: A1 (version 101) in the plain build, A0 (version 100)
// in the English build.
struct LearnLayout {
    size_t magicSize, countAt, usedAt, freeAt, header;
    uint32_t freshFree;
};
inline constexpr LearnLayout kA1{6, 6, 8, 12, 16, 524272};
inline constexpr LearnLayout kA0{4, 4, 6, 10, 14, 524274};
inline constexpr const LearnLayout& kLearnLayout = kEnglishBuild ? kA0 : kA1;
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

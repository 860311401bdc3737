// Services shared with the English word recogniser: the segmentation memory, the data tables it asks for
// by name, the reset of its recognition state, character-class tests, the bisection search over code
// tables and the circular difference of directions.
#include <cstring>

#include "setup.h"

HWR_NAMESPACE_BEGIN

uint8_t* GetSegMemPointer(HWRData* handle) {
    if (handle == nullptr || handle->pPrivate == nullptr) return nullptr;
    return state_of(handle)->segMem;
}

void ResetSegment(HWRData* handle) {
    if (uint8_t* m = GetSegMemPointer(handle)) std::memset(m, 0, kSegMemSize);
}

const uint8_t* GetConstantPointer(HWRData* handle, const char* name) {
    if (handle == nullptr || handle->pPrivate == nullptr || name == nullptr) return nullptr;
    const EngineState& st = *state_of(handle);
    if (st.dataState != DataState::kInstalled) return nullptr;
    if (std::strcmp(name, "DictEng") == 0) {
        // The dictionary's searches bound every read by the table's own length word, so that word must
        // not reach past the file.
        const uint32_t length = st.dictEng.u32(0);
        return length >= 4 && st.dictEng.has(0, length) ? st.dictEng.base : nullptr;
    }
    if (std::strcmp(name, "seq_mapping") == 0) return st.seqAltCode.base;
    return nullptr;
}

void ResetRecognitionForZorvik(HWRData* handle) {
    if (handle == nullptr || handle->pPrivate == nullptr) return;
    EngineState& st = *state_of(handle);
    st.recogResult.count = 0;
    std::memset(st.recogResult.codes, 0, sizeof(st.recogResult.codes));
    std::memset(st.recogResult.types, 0, sizeof(st.recogResult.types));
    st.f.lastPoint = 0;
    st.f.rawStrokeCount = 0;
    st.f.boxCount = 0;
}

int isEng(uint16_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? 1 : 0;
}

int isNum(uint16_t c) {
    return c >= '0' && c <= '9' ? 1 : 0;
}

int isSymbol(uint16_t c) {
    if (c == 0) return 0;
    if (c == 0xFFFF) return kEnglishBuild ? 1 : 0;
    if (isEng(c) || isNum(c)) return 0;
    if (c >= 0x3400 && c <= 0xFAFF) return 0;
    static const uint16_t kRadicals[] = {0x2E81, 0x2E84, 0x2E88, 0x2E8B, 0x2E8C, 0x2E97, 0x2EA7,
                                         0x2EAA, 0x2EAE, 0x2EB3, 0x2EB6, 0x2EB7, 0x2EBB, 0x2ECA};
    for (uint16_t r : kRadicals)
        if (c == r) return 0;
    if ((c >= 0x3041 && c <= 0x3093) || (c >= 0x30A1 && c <= 0x30F6)) return 0;
    return 1;
}

int isChinese(uint16_t c) {
    if (c == 0 || isNum(c) || isEng(c)) return 0;
    return isSymbol(c) ? 0 : 1;
}

int isSameShape(uint16_t code, uint16_t ref) {
    auto lower = [](uint16_t c) -> uint16_t {
        return c >= 'A' && c <= 'Z' ? static_cast<uint16_t>(c + 0x20) : c;
    };
    auto roundish = [](uint16_t c) { return c == '0' || c == 'o' || c == 'O' || c == u'○' || c == u'。'; };
    if (roundish(ref)) return roundish(code) ? 1 : 0;
    if (ref == '1' || ref == 'l') return code == '1' || code == 'l' ? 1 : 0;
    static const char kCased[] = "ckpsvwxz";
    const uint16_t lr = lower(ref);
    for (const char* p = kCased; *p; ++p)
        if (lr == static_cast<uint16_t>(*p)) return lower(code) == lr ? 1 : 0;
    return code == ref ? 1 : 0;
}

int isSameShapeUpLo(uint16_t c) {
    static const char kAlike[] = "CKOPSUVWXZckopsuvwxz";
    for (const char* p = kAlike; *p; ++p)
        if (c == static_cast<uint16_t>(*p)) return 1;
    return 0;
}

int BiSearch(const uint16_t* table, int n, int width, const uint16_t* key) {
    return BiSearchWords(n, width, key, [table](uint64_t i) { return table[i]; });
}

int dif_dir(int a, int b) {
    int d = a > b ? a - b : b - a;
    return d > 32 ? 64 - d : d;
}

HWR_NAMESPACE_END

// The caller's user files as initialisation checks them: the AI file, the multi-character AI file and the
// learn file are recognised by their magics (from the data file), created afresh when foreign, and cut
// back to their last sound record. A buffer whose magic the data file lacks is left untouched and unused.
#include <cstring>

#include "setup.h"

HWR_NAMESPACE_BEGIN
namespace {

constexpr int kMaxAiRecords = 600;
constexpr int kAiRecordSize = 106;
constexpr uint32_t kAiMaxUsed = kMaxAiRecords * kAiRecordSize + 10;
constexpr int kMaxMultiRecords = 550;
constexpr char kMultiMagic[6] = {'A', 'M', '1', '0', 'E', 'N'};

uint16_t get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
void put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool has_magic(const DataView& magic, size_t n) {
    return magic.has(0, n);
}
bool starts_with(const uint8_t* buf, const DataView& magic, size_t n) {
    return buf && has_magic(magic, n) && std::memcmp(buf, magic.base, n) == 0;
}

int create_learn(EngineState& st, const LearnLayout& l, const DataView& magic, int version) {
    if (st.learnBuf == nullptr || !has_magic(magic, l.magicSize) || st.learnBufLen < l.header) return 0;
    uint8_t* b = st.learnBuf;
    std::memcpy(b, magic.base, l.magicSize);
    put16(b + l.countAt, 0);
    put32(b + l.usedAt, static_cast<uint32_t>(l.header));
    put32(b + l.freeAt, l.freshFree);
    st.learnCount = 0;
    st.learnUsed = l.header;
    return version;
}

int verify_learn(EngineState& st, const LearnLayout& l, const DataView& magic, bool setFree) {
    if (st.learnBuf == nullptr || st.learnBufLen < l.header) return 0;
    uint8_t* b = st.learnBuf;
    const uint32_t L = st.learnBufLen;
    const uint16_t count = get16(b + l.countAt);
    if (count >= 32767) {
        if (has_magic(magic, l.magicSize)) std::memcpy(b, magic.base, l.magicSize);
        put16(b + l.countAt, 0);
        put32(b + l.usedAt, static_cast<uint32_t>(l.header));
        put32(b + l.freeAt, setFree ? L - static_cast<uint32_t>(l.header) : l.freshFree);
        st.learnCount = 0;
        st.learnUsed = l.header;
        return 0;
    }
    uint64_t pos = l.header;
    int good = 0;
    for (; good < count; ++good) {
        if (pos + 4 > L) break;
        const uint32_t a = get16(b + pos), pairs = get16(b + pos + 2);
        const uint64_t size = a + 2ull * pairs + 100;
        if (a < 2 || a > 1024 || pairs < 2 || pairs > 510 || pos + size > L) break;
        pos += size;
    }
    if (good < count || setFree) {
        put16(b + l.countAt, static_cast<uint32_t>(good));
        put32(b + l.usedAt, static_cast<uint32_t>(pos));
        if (setFree) put32(b + l.freeAt, static_cast<uint32_t>(L - pos));
    }
    st.learnCount = static_cast<int16_t>(good);
    st.learnUsed = pos;
    return good;
}

}  // namespace

int CheckAIVersion(EngineState& st) {
    return starts_with(st.aiBuf, st.aiMagic, 6) ? 90 : 0;
}

int Create90AIFile(EngineState& st) {
    if (st.aiBuf == nullptr || !has_magic(st.aiMagic, 6)) return 0;
    std::memcpy(st.aiBuf, st.aiMagic.base, 6);
    put16(st.aiBuf + 6, 0);
    put16(st.aiBuf + 8, 0);
    st.aiCount = 0;
    st.aiUsed = 10;
    return 90;
}

int Check90AIFile(EngineState& st) {
    if (!starts_with(st.aiBuf, st.aiMagic, 6)) return 0;
    return get16(st.aiBuf + 6) <= kMaxAiRecords && get16(st.aiBuf + 8) < 65520 ? 1 : 0;
}

int Verify90AIRecord(EngineState& st) {
    if (st.aiBuf == nullptr || !has_magic(st.aiMagic, 6)) return 0;
    uint8_t* b = st.aiBuf;
    const uint16_t count = get16(b + 6), used = get16(b + 8);
    if (starts_with(b, st.aiMagic, 6) && count <= kMaxAiRecords && used <= kAiMaxUsed) {
        int i = 0;
        for (; i < count; ++i)
            if (get16(b + 10 + i * kAiRecordSize + 2) > 10) break;
        if (i < count) {
            put16(b + 6, static_cast<uint32_t>(i));
            put16(b + 8, static_cast<uint32_t>(i * kAiRecordSize));
            st.aiUsed = static_cast<uint16_t>(i * kAiRecordSize + 10);
        } else {
            st.aiUsed = static_cast<uint16_t>(used + 10);
        }
        st.aiCount = static_cast<int16_t>(i);
        return i;
    }
    Create90AIFile(st);
    return 0;
}

void PrepareAI(EngineState& st) {
    st.aiCount = 0;
    if (st.aiBuf == nullptr) return;
    if (!has_magic(st.aiMagic, 6)) {
        st.aiBuf = nullptr;  // no magic to recognise or write the file by
        return;
    }
    if (CheckAIVersion(st) != 90) Create90AIFile(st);
    st.aiCount = static_cast<int16_t>(Verify90AIRecord(st));
}

void Verify90AIRecord_multi(EngineState& st) {
    uint8_t* b = st.maiBuf;
    if (b == nullptr) return;
    const uint16_t count = get16(b + 6), used = get16(b + 8);
    if (std::memcmp(b, kMultiMagic, 6) == 0 && count <= kMaxMultiRecords && used <= kAiMaxUsed) {
        st.maiCount = static_cast<int16_t>(count);
        st.maiUsed = static_cast<uint16_t>(used + 10);
        return;
    }
    std::memcpy(b, kMultiMagic, 6);
    put16(b + 6, 0);
    put16(b + 8, 0);
    st.maiCount = 0;
    st.maiUsed = 10;
}

int CheckLearnVer(EngineState& st) {
    const uint8_t* b = st.learnBuf;
    if (b == nullptr || st.learnBufLen < 6) return 0;
    if (starts_with(b, st.learn90Magic, 4)) return 90;
    if (starts_with(b, st.learnA0Magic, 4)) return 100;
    if (starts_with(b, st.learnA1Magic, 6)) return 101;
    return 0;
}

int CreateLearnA1File(EngineState& st) {
    return create_learn(st, kA1, st.learnA1Magic, 101);
}
int CreateLearnA0File(EngineState& st) {
    return create_learn(st, kA0, st.learnA0Magic, 100);
}
int VerifyLearnA1Record(EngineState& st) {
    return verify_learn(st, kA1, st.learnA1Magic, true);
}
int VerifyLearnA0Record(EngineState& st) {
    return verify_learn(st, kA0, st.learnA0Magic, false);
}

HWR_NAMESPACE_END

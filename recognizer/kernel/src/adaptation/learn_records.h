// Learn-string records in the caller's learn buffer: {u16 string bytes a, u16 ink pairs b, a bytes of
// big-endian codes, 96 AI features, b (x, y) byte pairs of normalised ink}, after the header of the
// build's layout (setup.h).
#pragma once

#include <algorithm>

#include "setup/setup.h"

HWR_NAMESPACE_BEGIN

inline constexpr int kLearnMaxPairs = 510;
inline constexpr int kLearnMaxStringBytes = 1024;

// A sound record the walk reached: where it starts and its fields.
struct LearnRecordAt {
    uint64_t at;
    uint32_t stringBytes, pairs;
    uint64_t size() const { return stringBytes + 2ull * pairs + 100; }
};

// Walks the records of the file, stopping at the header's count, the used length, the buffer's length and
// the first record that is not sound; calls `visit(index, record)` until it returns false. Returns the
// number of records walked and sets `end` to where the last one ends.
template <typename Visit>
int walk_learn_records(const EngineState& st, uint64_t& end, Visit visit) {
    const LearnLayout& l = kLearnLayout;
    end = l.header;
    const uint8_t* b = st.learnBuf;
    if (b == nullptr || st.learnBufLen < l.header) return 0;
    auto get16 = [&](uint64_t at) { return static_cast<uint32_t>(b[at] | (b[at + 1] << 8)); };
    const uint32_t count = get16(l.countAt);
    const uint64_t used =
        static_cast<uint64_t>(get16(l.usedAt)) | (static_cast<uint64_t>(get16(l.usedAt + 2)) << 16);
    const uint64_t limit = std::min<uint64_t>(st.learnBufLen, used);
    int n = 0;
    for (uint64_t pos = l.header; n < static_cast<int>(count) && pos + 4 <= limit; ++n) {
        const LearnRecordAt r{pos, get16(pos), get16(pos + 2)};
        if (r.stringBytes < 2 || r.stringBytes > kLearnMaxStringBytes || r.pairs < 2 ||
            r.pairs > kLearnMaxPairs || pos + r.size() > limit)
            break;
        if (!visit(n, r)) return n;
        pos += r.size();
        end = pos;
    }
    return n;
}

void CalLearnFileSize(EngineState& st);
int SetDBFromData(EngineState& st, int n, const uint16_t* codes, const point_type* points);
int GetLearnCount(EngineState& st);
HWRLearnRecord GetLearnRecord(EngineState& st, int index);
int DeleteDatabase(EngineState& st, int index);
// 1 when the record's string was changed, 0 when the index is not a record, -1 when the new string does
// not fit.
int SetLearnCode(EngineState& st, int index, int n, const uint16_t* codes);
// Converts an A0 learn file to A1: 1 when converted; 0 always, the conversion is not provided.
int ConvertLrnA0ToLrnA1(EngineState& st);
// The ink of the character in normPoints, thinned to at most kLearnMaxPairs pairs; returns the pairs.
int learn_ink(const uint8_t* normPoints, uint8_t* out);

HWR_NAMESPACE_END

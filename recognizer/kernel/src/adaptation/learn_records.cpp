// Learn-string records: built from the user's ink and string, listed, re-stringed and deleted. Every walk
// stops at the header's count, the used length and the buffer's length, and the free space is always the
// buffer's length less what the records use, so a file written by someone else cannot move a write past
// the buffer.
#include "learn_records.h"

#include <hwrfeature/normalize.h>
#include <hwrfeature/point_list.h>

#include <cstring>

#include "ai_records.h"
#include "candidates/candidates.h"

// Adds, reads, re-strings and removes variable-length records packed end to end in the caller's
// learn buffer. No table of offsets is kept, so a record is found by walking from the header, and
// its index drops by one when an earlier record is deleted. Operations that change the used length
// first call CalLearnFileSize, which takes learnCount and learnUsed from the walk, then move or
// write record bytes, and finish with set_header, which brings header and state into step. The
// exported functions check the handle and pointers before passing on to these.
HWR_NAMESPACE_BEGIN
namespace {

void learn_put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The header after the file holds `count` records ending at `end`.
void set_header(EngineState& st, int count, uint64_t end) {
    // `end` must not exceed learnBufLen: the free space is an unsigned difference and would wrap
    // to a huge value.
    const LearnLayout& l = kLearnLayout;
    learn_put16(st.learnBuf + l.countAt, static_cast<uint32_t>(count));
    put32(st.learnBuf + l.usedAt, end);
    put32(st.learnBuf + l.freeAt, st.learnBufLen - end);
    st.learnCount = static_cast<int16_t>(count);
    st.learnUsed = end;
}

bool find_record(const EngineState& st, int index, LearnRecordAt& out, uint64_t& end) {
    bool found = false;
    // The visitor returns true even after the match, so the walk runs on and `end` is the end of
    // the last sound record, not of the one found.
    walk_learn_records(st, end, [&](int i, const LearnRecordAt& r) {
        if (i == index) {
            out = r;
            found = true;
        }
        return true;
    });
    return found && index >= 0;
}

// Codes are stored high byte first, unlike the little-endian lengths and header fields: 0x4E2D
// becomes 4E 2D.
void write_codes(uint8_t* p, int n, const uint16_t* codes) {
    for (int i = 0; i < n; ++i) {
        p[2 * i] = static_cast<uint8_t>(codes[i] >> 8);
        p[2 * i + 1] = static_cast<uint8_t>(codes[i]);
    }
}

}  // namespace

// The count comes from the walk, not from the header, so an unsound record ends the file here and
// the next append starts where that record began. Without a buffer the count is 0 and the used
// length is the bare header.
void CalLearnFileSize(EngineState& st) {
    uint64_t end = kLearnLayout.header;
    st.learnCount =
        static_cast<int16_t>(walk_learn_records(st, end, [](int, const LearnRecordAt&) { return true; }));
    st.learnUsed = end;
}

int GetLearnCount(EngineState& st) {
    CalLearnFileSize(st);
    return st.learnCount;
}

int learn_ink(const uint8_t* normPoints, uint8_t* out) {
    // The ink ends at the pair FF 00, or after 1024 pairs if no such pair comes first; a pair FF
    // FF is a gap between strokes.
    int b = 0;
    while (b < 1024 && !(normPoints[2 * b] == 0xFF && normPoints[2 * b + 1] == 0x00))
        ++b;
    auto is_gap = [&](int i) { return normPoints[2 * i] == 0xFF && normPoints[2 * i + 1] == 0xFF; };
    // Keep every step-th point of each stroke, its last point and the stroke gaps.
    for (int step = 1;; ++step) {
        int kept = 0, inStroke = 0;
        for (int i = 0; i < b; ++i) {
            const bool last = i + 1 == b || is_gap(i + 1);
            // inStroke is the point's position in its stroke, counted from 0 and restarted by each
            // gap, so a stroke's first point is kept at every step. A stroke of 10 points at step
            // 4 keeps positions 0, 4, 8 and 9.
            const bool keep = is_gap(i) || inStroke % step == 0 || last;
            inStroke = is_gap(i) ? 0 : inStroke + 1;
            if (!keep) continue;
            if (kept < kLearnMaxPairs) {
                out[2 * kept] = normPoints[2 * i];
                out[2 * kept + 1] = normPoints[2 * i + 1];
            }
            // Counting goes on past the limit while writing stops, so the test below sees the true
            // total and can try a coarser step, which overwrites `out` from the start.
            ++kept;
        }
        // One stroke of 700 points without gaps keeps 700 at step 1, then 350 plus the last point,
        // 351, at step 2. Once the step exceeds b, strokes are down to their end points and no
        // larger step can help, so the ink is cut at the limit.
        if (kept <= kLearnMaxPairs || step > b) return std::min(kept, kLearnMaxPairs);
    }
}

int SetDBFromData(EngineState& st, int n, const uint16_t* codes, const point_type* points) {
    if (st.learnBuf == nullptr || n <= 0) return 3;
    if (compute_96feature(st, points) == 0) return 3;
    uint8_t features[kFeatureDims];
    // The features are copied to a local array because the reset and the second pass over the ink
    // work on the same state.
    std::memcpy(features, st.f.featureVector96, kFeatureDims);
    reset_recognition(st);
    if (insert_rawdata(st.f, points) != 0 || normalize_point(st.f) != 0) {
        reset_recognition(st);
        return 3;
    }
    uint8_t ink[2 * kLearnMaxPairs];
    const int b = learn_ink(st.f.normPoints, ink);
    const int m = std::min(n, HWR_MAX_SEQUENCE);
    // 100 is the 4 bytes of lengths plus the 96 features: 3 codes and 40 pairs take 6 + 80 + 100 =
    // 186 bytes.
    const uint64_t s = 2ull * m + 2ull * b + 100;
    CalLearnFileSize(st);
    // Fewer than 2 pairs would be a record the walk stops at, hiding whatever follows it. The used
    // length is compared with the buffer first because the subtraction is unsigned; a buffer
    // shorter than the header fails there.
    if (b < 2 || st.learnUsed > st.learnBufLen || st.learnBufLen - st.learnUsed < s) {
        reset_recognition(st);
        return 3;
    }
    uint8_t* r = st.learnBuf + st.learnUsed;
    learn_put16(r, static_cast<uint32_t>(2 * m));
    learn_put16(r + 2, static_cast<uint32_t>(b));
    write_codes(r + 4, m, codes);
    std::memcpy(r + 4 + 2 * m, features, kFeatureDims);
    std::memcpy(r + 100 + 2 * m, ink, 2 * static_cast<size_t>(b));
    // The header is updated last, so the record counts only once its bytes are in place.
    set_header(st, st.learnCount + 1, st.learnUsed + s);
    reset_recognition(st);
    return 0;
}

HWRLearnRecord GetLearnRecord(EngineState& st, int index) {
    HWRLearnRecord out{};
    // A codeCount of -1 tells the caller that there is no such record.
    out.codeCount = -1;
    LearnRecordAt r{};
    uint64_t end = 0;
    if (!find_record(st, index, r, end)) return out;
    const uint8_t* p = st.learnBuf + r.at;
    out.codeCount = static_cast<int16_t>(r.stringBytes / 2);
    out.pointCount = static_cast<int16_t>(r.pairs);
    for (uint32_t i = 0; i < r.stringBytes / 2; ++i)
        out.codes[i] = static_cast<int16_t>((p[4 + 2 * i] << 8) | p[5 + 2 * i]);
    out.width = 64;
    out.height = 64;
    std::memcpy(out.ink, p + 100 + r.stringBytes, 2ull * r.pairs);
    // The last pair is always handed out as FF FF, whatever the record holds there. The walk
    // guarantees at least 2 pairs, so the index cannot go negative.
    out.ink[2 * (r.pairs - 1)] = 0xFF;
    out.ink[2 * (r.pairs - 1) + 1] = 0xFF;
    return out;
}

int DeleteDatabase(EngineState& st, int index) {
    LearnRecordAt r{};
    uint64_t end = 0;
    if (!find_record(st, index, r, end)) return 0;
    CalLearnFileSize(st);
    const uint64_t s = r.size(), used = st.learnUsed;
    uint8_t* p = st.learnBuf + r.at;
    // Closes the hole by moving the later records down. With a record of 186 bytes at 300 and 900
    // used, 414 bytes move from 486 to 300, bytes 714 to 899 are cleared, and 714 becomes the used
    // length.
    std::memmove(p, p + s, used - r.at - s);
    std::memset(st.learnBuf + used - s, 0, s);
    set_header(st, st.learnCount - 1, used - s);
    return 1;
}

int SetLearnCode(EngineState& st, int index, int n, const uint16_t* codes) {
    LearnRecordAt r{};
    uint64_t end = 0;
    if (!find_record(st, index, r, end)) return 0;
    // `n` must be at least 1, which the exported function checks: a string of 0 bytes would make
    // the walk stop at this record and lose the ones after it.
    const int m = std::min(n, HWR_MAX_SEQUENCE);
    const int64_t a = r.stringBytes, a2 = 2 * m;
    uint8_t* p = st.learnBuf + r.at;
    if (a2 == a) {
        write_codes(p + 4, m, codes);
        return 1;
    }
    CalLearnFileSize(st);
    const int64_t used = static_cast<int64_t>(st.learnUsed);
    const int64_t freeBytes = static_cast<int64_t>(st.learnBufLen) - used;
    // Growth must be strictly smaller than the free space. Nothing has been written yet, so a
    // refusal leaves the file unchanged; a shorter string gives a negative difference and passes.
    if (a2 - a >= freeBytes) return -1;
    const int64_t tail = static_cast<int64_t>(r.at) + 4 + a;  // end of the old string
    // Moves this record's features and ink together with the later records. Going from 3 to 5
    // codes shifts them up 4 bytes, and this must happen before write_codes, which would otherwise
    // overwrite the first features.
    std::memmove(p + 4 + a2, p + 4 + a, static_cast<size_t>(used - tail));
    if (a2 < a) std::memset(st.learnBuf + used + (a2 - a), 0, static_cast<size_t>(a - a2));
    learn_put16(p, static_cast<uint32_t>(a2));
    write_codes(p + 4, m, codes);
    set_header(st, st.learnCount, static_cast<uint64_t>(used + (a2 - a)));
    return 1;
}

int ConvertLrnA0ToLrnA1(EngineState&) {
    return 0;
}

HWR_NAMESPACE_END

using namespace hwr::HWR_BUILD_NS;

extern "C" {

uint16_t HWR_EXPORT(QZHWRBuildLearnRecord)(HWRData* handle, int16_t n, const uint16_t* codes,
                                           const point_type* points) {
    if (uint16_t s = handle_status(handle)) return s;
    if (codes == nullptr) return HWR_ERR_NO_STRING;
    if (points == nullptr) return HWR_ERR_NO_INPUT;
    return SetDBFromData(*state_of(handle), n, codes, points) == 0 ? HWR_OK : HWR_ERR_LEARN_NOT_ADDED;
}
uint16_t HWR_EXPORT(QZHWRGetLearnRecordCount)(HWRData* handle, int16_t* count) {
    if (uint16_t s = handle_status(handle)) return s;
    if (count == nullptr) return HWR_ERR_NO_OUTPUT;
    *count = static_cast<int16_t>(GetLearnCount(*state_of(handle)));
    return HWR_OK;
}
uint16_t HWR_EXPORT(QZHWRGetLearnRecord)(HWRData* handle, int16_t index, HWRLearnRecord* out) {
    if (uint16_t s = handle_status(handle)) return s;
    if (out == nullptr) return HWR_ERR_NO_OUTPUT;
    *out = GetLearnRecord(*state_of(handle), index);
    return HWR_OK;
}
uint16_t HWR_EXPORT(QZHWRDeleteLearnRecord)(HWRData* handle, int16_t index) {
    if (uint16_t s = handle_status(handle)) return s;
    return DeleteDatabase(*state_of(handle), index) ? HWR_OK : HWR_ERR_NO_LEARN_RECORD;
}
// A string longer than HWR_MAX_SEQUENCE is refused here, whereas building a record cuts it to that
// length.
uint16_t HWR_EXPORT(QZHWRUpdateLearnStringInRecord)(HWRData* handle, int16_t index, int16_t n,
                                                    const uint16_t* codes) {
    if (uint16_t s = handle_status(handle)) return s;
    if (codes == nullptr) return HWR_ERR_NO_STRING;
    if (n < 1 || n > HWR_MAX_SEQUENCE) return HWR_ERR_STRING_LENGTH;
    // A string that does not fit leaves the record as it was, and says so.
    return SetLearnCode(*state_of(handle), index, n, codes) == 1 ? HWR_OK : HWR_ERR_NO_LEARN_RECORD;
}
uint16_t HWR_EXPORT(QZHWRConvertLearnFile)(HWRData* handle) {
    if (uint16_t s = handle_status(handle)) return s;
    return ConvertLrnA0ToLrnA1(*state_of(handle)) ? HWR_OK : HWR_ERR_NOT_CONVERTED;
}

}  // extern "C"

// Recognition of one character: one character, one after a previous code, and strokes appended for a page;
// the kernel's exported entries over a handle are in entry/handle_entries.cpp.
#include <hwrfeature/point_list.h>
#include <hwrfeature/raw_input.h>

#include <algorithm>
#include <memory>
#include <new>

#include "setup/setup.h"
#include "single.h"

HWR_NAMESPACE_BEGIN
namespace {

// A fixed signature of three successive characters; the fourth is then offered first.
constexpr uint16_t kSignatureTriggers[3] = {0x5929, 0x5730, 0x4EBA};  // 天 地 人
constexpr uint16_t kSignatureFourth = 0x548C;                         // 和

uint32_t adjusted_type(uint32_t type) {
    return (!(type & HWR_TYPE_SYMBOL) && (type & HWR_TYPE_CHINESE)) ? type | 0x78 : type;
}

void clear_result(EngineState& st) {
    st.recogResult.count = 0;
    st.candCount = 0;
}

void copy_result(EngineState& st, int n) {
    RecogResultRecord& r = st.recogResult;
    const bool sequence = (st.candCount & 0x8000) != 0;
    if (sequence) {
        for (int i = 0; i < n && i < HWR_MAX_SEQUENCE; ++i)
            r.codes[i] = st.cand[i].code;
        r.count = st.candCount;
        return;
    }
    int shift = 0;
    if (st.seqState == 3) {
        if (st.f.recogType & HWR_TYPE_CHINESE) {
            r.codes[0] = kSignatureFourth;
            r.types[0] = 0x200;
            r.auxes[0] = -1;
            r.scores[0] = 100;
            shift = 1;
        }
        st.seqState = 0;
    } else if (n > 0) {
        const uint16_t first = st.cand[0].code;
        if (first == kSignatureTriggers[st.seqState])
            ++st.seqState;
        else
            st.seqState = first == kSignatureTriggers[0] ? 1 : 0;
    }
    for (int i = 0; i + shift < n; ++i) {
        r.codes[i + shift] = st.cand[i].code;
        r.types[i + shift] = st.cand[i].typeBits;
        r.auxes[i + shift] = st.cand[i].aux;
        r.scores[i + shift] = st.cand[i].score;
    }
    r.count = st.candCount;
}

}  // namespace

int finish_candidates(EngineState& st) {
    if (st.candCount > 0 && (st.cand[0].typeBits & HWR_TYPE_GESTURE)) {
        const uint16_t g = FilterGesture(st.cand[0].code);
        if (g != 0) {
            st.cand[0].code = g;
            st.candCount = 1;
            return 1;
        }
    }
    int n = transfer_code(st, st.candCount, st.cand);
    if (n < 0) {
        n = -n;
        st.candCount = static_cast<int16_t>(n | 0x8000);
        return n;
    }
    if (n > 0 && st.cand[0].typeBits == HWR_TYPE_GESTURE && FilterGesture(st.cand[0].code) != 0) n = 1;
    n = discard_duplicate(n, st.cand);
    n = std::min<int>(n, st.candLimit);
    st.candCount = static_cast<int16_t>(n);
    return n;
}

const RecogResultRecord& sub(EngineState& st, uint32_t type, uint32_t mode, const point_type* points) {
    const uint32_t saved = st.f.recogType;
    st.callerType = type;
    set_recognition_mode_and_type(st, mode, adjusted_type(type));
    if (insert_rawdata(st.f, points) != 0) {
        clear_result(st);
    } else {
        small_sub(st);
        const int n = finish_candidates(st);
        if (n == 0) {
            if (st.f.recogType & HWR_TYPE_CHINESE) {
                st.recogResult.count = 1;
                st.recogResult.codes[0] = 0xFF1F;
                st.recogResult.types[0] = (st.f.recogType & HWR_TYPE_DIGIT) ? 0x400 : 0x200;
                st.recogResult.scores[0] = 1000;
                st.recogResult.auxes[0] = -1;
            } else {
                st.recogResult.count = 0;
            }
        } else {
            if (st.f.langId != 3)
                st.prevCode =
                    (st.cand[0].typeBits & HWR_TYPE_CHINESE) ? static_cast<int16_t>(st.cand[0].code) : 0;
            copy_result(st, n);
        }
    }
    st.f.recogType = saved;
    reset_recognition(st);
    return st.recogResult;
}

const RecogResultRecord& continuous_sub(EngineState& st, uint32_t type, uint32_t mode, uint16_t previous,
                                        const point_type* points) {
    if (previous != 0) st.prevCode = static_cast<int16_t>(previous);
    return sub(st, type, mode, points);
}

void segment_one_stroke(EngineState& st, uint32_t type, uint32_t mode, const point_type* points) {
    const uint32_t saved = st.f.recogType;
    st.callerType = type;
    set_recognition_mode_and_type(st, mode, adjusted_type(type));
    append_strokes(st.f, points);
    st.f.recogType = saved;
}

HWR_NAMESPACE_END

// The engine's sorted candidate list: insertion with the symbol gate, duplicate removal and the reset of
// the recognition state between inputs.
#include "candidates.h"

HWR_NAMESPACE_BEGIN

void reset_recognition(EngineState& st) {
    st.admitScore = 20000;
    st.candCount = 0;
    st.f.charStrokeCount = 0;
    st.f.rawStrokeCount = 0;
    st.f.boxCount = 0;
    st.f.lastPoint = 0;
}

void put_in_result_buffer(EngineState& st, uint16_t code, int16_t score) {
    if ((st.candTypeBits & HWR_TYPE_SYMBOL) != 0 && (st.callerType & HWR_TYPE_SYMBOL) == 0) {
        const uint16_t effective =
            code != 0 ? code : st.seqCodeClass0.word(static_cast<uint32_t>(st.candSource));
        if (effective != 0x3005) return;
    }
    const int16_t source = static_cast<int16_t>(st.candSource);
    int count = st.candCount;
    if (count < 0) count = 0;
    int i = 0;
    for (; i < count && st.cand[i].score <= score; ++i)
        if (st.cand[i].code == code && st.cand[i].source == source) return;
    int j = i;
    while (j < count && !(st.cand[j].code == code && st.cand[j].source == source))
        ++j;
    if (j == count) {
        if (count < kCandLimit)
            ++count;
        else
            j = kCandLimit - 1;
    }
    if (i >= kCandLimit) return;
    for (int k = j; k > i; --k)
        st.cand[k] = st.cand[k - 1];
    st.cand[i] = CandidateEntry{code, score, source, st.candAux, st.candTypeBits};
    st.candCount = static_cast<int16_t>(count);
    if (code == 0xFFFF) {
        const int n = st.learnSeqLen < 0                  ? 0
                      : st.learnSeqLen > HWR_MAX_SEQUENCE ? HWR_MAX_SEQUENCE
                                                          : st.learnSeqLen;
        for (int k = 0; k < n; ++k)
            st.acceptedSeq[k] = st.learnSeq[k];
        st.acceptedSeqLen = static_cast<int16_t>(n);
    }
    st.admitScore = st.candCount >= kCandLimit ? st.cand[st.candCount - 1].score : 20000;
}

void put_in_result_buffer_with_type(EngineState& st, uint16_t code, uint32_t typeBits, int16_t score) {
    if ((st.f.recogType & typeBits) != 0 && score < st.admitScore) {
        st.candTypeBits = typeBits;
        put_in_result_buffer(st, code, score);
    }
}

int discard_duplicate(int count, CandidateEntry* list) {
    for (int j = 0; j < count; ++j) {
        for (int k = j + 1; k < count;) {
            if (list[k].code == 0xFFFF || (list[k].code == list[j].code && list[k].code != 0xFFFE)) {
                for (int m = k; m + 1 < count; ++m)
                    list[m] = list[m + 1];
                --count;
            } else {
                ++k;
            }
        }
    }
    return count;
}

namespace {

void sink_offer(void* context, uint16_t code, uint32_t typeBits, int16_t score) {
    put_in_result_buffer_with_type(*static_cast<EngineState*>(context), code, typeBits, score);
}

void sink_rescale(void* context, int strokes) {
    EngineState& st = *static_cast<EngineState*>(context);
    for (int i = 0; i < st.candCount; ++i)
        st.cand[i].score = static_cast<int16_t>(st.cand[i].score * 3 / 2 + (6 - 2 * strokes));
}

}  // namespace

void bind_candidate_sink(EngineState& st) {
    st.f.sink.context = &st;
    st.f.sink.offer = sink_offer;
    st.f.sink.rescale = sink_rescale;
}

HWR_NAMESPACE_END

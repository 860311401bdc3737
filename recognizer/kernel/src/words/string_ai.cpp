// Word learning: after the user confirmed the letters of a word just read, each letter that its block
// offered below a different first candidate is learnt from the block's ink (a new adaptive record, or a
// hit on the record that produced it), and the record behind the wrong first candidate is weakened.
#include <hwrkernel/hwr_api.h>

#include <algorithm>
#include <vector>

#include "cursive.h"
#include "string_ai.h"
#include "word_stages.h"

HWR_NAMESPACE_BEGIN
namespace {

constexpr int kItemWords = 6;
constexpr int kMaxItems = 80;
constexpr int kCodes = 5;

const AdaptationCalls kKernelCalls = {
    HWR_EXPORT(QZHWRBuildAIRecord),         HWR_EXPORT(QZHWRDo_AI_Regress),
    HWR_EXPORT(QZHWREnhanceRecordEx),       HWR_EXPORT(QZHWRReduceRecordEx),
    HWR_EXPORT(QZHWRBuildAIRecord_Multi),   HWR_EXPORT(QZHWRDo_AI_Regress_Multi),
    HWR_EXPORT(QZHWREnhanceRecordEx_Multi), HWR_EXPORT(QZHWRReduceRecordEx_Multi),
};
const AdaptationCalls* calls = &kKernelCalls;

struct Item {
    int first, count;
    uint16_t codes[kCodes + 1];
    int codeCount;
};

bool is_multi(uint16_t code) {
    return code >= 256 && code <= 1055;
}

// The letters of multi-letter entry `code` as 16-bit codes ended by 0; their number.
int multi_codes(const WordSegParam& param, uint16_t code, uint16_t out[kCodes + 1]) {
    const char* s = param.multiLetterStrings[code - 256];
    int n = 0;
    for (; n < kCodes && s[n] != 0; ++n)
        out[n] = static_cast<uint8_t>(s[n]);
    out[n] = 0;
    return n;
}

// Reads the list; false when it does not describe a segmentation of this word (a count outside 1..4,
// more segments than the word has, or no end within 80 entries).
bool read_items(const int16_t* list, int segments, Item* items, int* count) {
    int at = 0;
    for (int i = 0; i <= kMaxItems; ++i) {
        const int16_t* e = list + kItemWords * i;
        if (e[0] == -1) {
            *count = i;
            return true;
        }
        if (i == kMaxItems || e[0] < 1 || e[0] > kBlockRows || at + e[0] > segments) return false;
        Item& it = items[i];
        it.first = at;
        it.count = e[0];
        it.codeCount = 0;
        for (int k = 0; k < kCodes && e[1 + k] != 0; ++k)
            it.codes[it.codeCount++] = static_cast<uint16_t>(e[1 + k]);
        it.codes[it.codeCount] = 0;
        at += e[0];
    }
    return false;
}

}  // namespace

void SetAdaptationCalls(const AdaptationCalls* c) {
    calls = c != nullptr ? c : &kKernelCalls;
}

uint16_t StringAI(HWRData* handle, const int16_t* list) {
    if (list == nullptr || GetSegMemPointer(handle) == nullptr) return 0;
    WordSegParam param;
    SetParam(param, handle, state_of(handle)->f.rawStrokeCount);
    const int segments = CountCutSegments(param);
    Item items[kMaxItems];
    int count = 0;
    if (segments <= 0 || !read_items(list, segments, items, &count)) return 0;

    for (int i = 0; i < count; ++i) {
        const Item& it = items[i];
        if (it.codeCount > 0 && it.codes[0] == '\'') break;
        const SegBlock& b = param.blocks[block_index(it.first, it.count)];
        const int n = std::min<int>(b.candCount, kBlockCandidates);
        if (n <= 0 || it.codeCount == 0) continue;
        int v = -1;
        const bool multi = it.codeCount > 1;
        for (int j = 0; j < n && v < 0; ++j) {
            if (!multi) {
                if (b.candCode[j] == it.codes[0]) v = j;
            } else if (is_multi(b.candCode[j])) {
                uint16_t s[kCodes + 1];
                const int len = multi_codes(param, b.candCode[j], s);
                bool same = len == it.codeCount;
                for (int k = 0; same && k < len; ++k)
                    same = s[k] == it.codes[k];
                if (same) v = j;
            }
        }
        if (v <= 0) continue;
        if (!multi && isSameShape(b.candCode[v], b.candCode[0])) continue;
        if (!get_segment_data(param, it.first, it.count)) continue;
        // The record calls run their own feature code over the kernel's work buffers: learn from a copy.
        const point_type* work = engine(param).f.workPoints;
        int len = 0;
        while (len < kWorkPointCapacity && !(work[len].x == -1 && work[len].y == 0))
            ++len;
        std::vector<point_type> copy(work, work + std::min(len + 1, kWorkPointCapacity));
        copy.back() = {-1, 0};
        const point_type* ink = copy.data();

        if (b.candRecord[v] < 0) {
            if (multi) {
                if (calls->buildMulti(handle, it.codes, 1, ink) == 1) {
                    calls->regressMulti(handle);
                    calls->buildMulti(handle, it.codes, 1, ink);
                }
            } else if (calls->build(handle, it.codes[0], 1, ink) == 1) {
                calls->regress(handle);
                calls->build(handle, it.codes[0], 1, ink);
            }
        } else if (multi) {
            calls->enhanceMulti(handle, it.codes, b.candRecord[v], ink);
        } else {
            calls->enhance(handle, it.codes[0], b.candRecord[v], ink);
        }
        if (b.candRecord[0] >= 0) {
            if (is_multi(b.candCode[0])) {
                uint16_t s[kCodes + 1];
                multi_codes(param, b.candCode[0], s);
                calls->reduceMulti(handle, s, b.candRecord[0], ink);
            } else {
                calls->reduce(handle, b.candCode[0], b.candRecord[0], ink);
            }
        }
    }
    return 1;
}

HWR_NAMESPACE_END

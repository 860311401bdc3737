// The rule passes that correct a line's best path after the line's dynamic programming and before its
// result is dumped, run in their order; a watcher set with SetLineTrace sees the path after each pass.
#include <hwrkernel/line_trace.h>

#include <algorithm>
#include <iterator>

#include "lines/path_access.h"

HWR_NAMESPACE_BEGIN
namespace {

struct Pass {
    const char* name;
    void (*run)(LineParam&);
};

void report(LineParam& rec, const char* name) {
    void* context = nullptr;
    const hwr::LineTraceFn fn = hwr::GetLineTrace(&context);
    if (fn == nullptr) return;
    uint16_t codes[kMaxBlocks];
    const int n = std::clamp<int>(path_count(rec), 0, kMaxBlocks);
    for (int i = 0; i < n; ++i)
        codes[i] = pos_code(rec, i);
    fn(context, name, codes, n);
}

template <auto Fn>
void pass(LineParam& rec) {
    Fn(rec);
}

void run_passes(LineParam& rec, const Pass* passes, int n) {
    for (int k = 0; k < n; ++k) {
        passes[k].run(rec);
        report(rec, passes[k].name);
    }
}

}  // namespace

int PostProcess(LineParam& rec) {
    // A pass's name as the trace shows it: the English build's passes carry its suffix.
#define HWR_PASS(fn) \
    { kEnglishBuild ? #fn "_eng" : #fn, pass<fn> }
    static constexpr Pass kLeading[] = {
        HWR_PASS(MergeBySpcCodeSeq), HWR_PASS(MergeBySingleStroke), HWR_PASS(MergeByEngBtwChi),
        HWR_PASS(MergeByTouchBlock), HWR_PASS(SplitNumber),
    };
    // The passes between the splits and the Japanese merges; the English line has only the single-character
    // merge of them.
#if HWR_IS_ENGLISH
    static constexpr Pass kMiddle[] = {HWR_PASS(MergeIfSingleChar)};
#else
    static constexpr Pass kMiddle[] = {
        HWR_PASS(MergeBySpcCodeSeqOnLine),
        HWR_PASS(MergeIfSingleChar),
        HWR_PASS(SplitSymbol),
        HWR_PASS(SplitOne),
        HWR_PASS(MergeBySpcMergeCodeOnLine),
    };
#endif
    static constexpr Pass kJapanese[] = {
        HWR_PASS(MergeJapRTPoint),
        HWR_PASS(MergeSmallBlock),
        HWR_PASS(CheckJapRTPoint),
        HWR_PASS(MergeFlatChar),
    };
    static constexpr Pass kClosing[] = {HWR_PASS(Understanding)};
#undef HWR_PASS
    run_passes(rec, kLeading, static_cast<int>(std::size(kLeading)));
    run_passes(rec, kMiddle, static_cast<int>(std::size(kMiddle)));
    if (rec.pageType == 3 && !line_is_vertical(rec))
        run_passes(rec, kJapanese, static_cast<int>(std::size(kJapanese)));
    run_passes(rec, kClosing, static_cast<int>(std::size(kClosing)));
    return 1;
}

HWR_NAMESPACE_END

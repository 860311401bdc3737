// The rule passes that correct a line's best path after the line's dynamic programming and before its
// result is dumped, run in their order; a watcher set with SetLineTrace sees the path after each pass.
#include <hwrkernel/line_trace.h>

#include <algorithm>
#include <iterator>

#include "path_access.h"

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

void run_passes(LineParam& rec, const Pass* passes, int n) {
    for (int k = 0; k < n; ++k) {
        passes[k].run(rec);
        report(rec, passes[k].name);
    }
}

}  // namespace

int PostProcess(LineParam& rec) {
    static constexpr Pass kPasses[] = {
        {kEnglishBuild ? "MergeBySpcCodeSeq_eng" : "MergeBySpcCodeSeq", MergeBySpcCodeSeq},
        {kEnglishBuild ? "MergeBySingleStroke_eng" : "MergeBySingleStroke", MergeBySingleStroke},
        {kEnglishBuild ? "SplitNumber_eng" : "SplitNumber", SplitNumber},
    };
    // Passes that the English line does without.
    static constexpr Pass kPlainOnly[] = {
        {"SplitSymbol", SplitSymbol},
        {"SplitOne", SplitOne},
    };
    run_passes(rec, kPasses, static_cast<int>(std::size(kPasses)));
    if (!kEnglishBuild) run_passes(rec, kPlainOnly, static_cast<int>(std::size(kPlainOnly)));
    return 1;
}

HWR_NAMESPACE_END

// The process-wide watcher of the line rule passes.
#include <hwrkernel/line_trace.h>

namespace hwr {
namespace {
LineTraceFn traceFn = nullptr;
void* traceContext = nullptr;
}  // namespace

void SetLineTrace(LineTraceFn fn, void* context) {
    traceFn = fn;
    traceContext = context;
}

LineTraceFn GetLineTrace(void** context) {
    *context = traceContext;
    return traceFn;
}

}  // namespace hwr

// A watcher of the line rule passes for tools and tests: after each pass of a line the kernel (either
// build) reports the pass's name and the line's best path as its chosen codes. Process-wide, like the
// kernel's other state; null (the default) reports nothing.
#pragma once

#include <cstdint>

namespace hwr {

using LineTraceFn = void (*)(void* context, const char* pass, const uint16_t* codes, int count);

void SetLineTrace(LineTraceFn fn, void* context);
LineTraceFn GetLineTrace(void** context);

}  // namespace hwr

// NSObject(Wait): waits until a condition holds while the main loop keeps serving its queue, so a window
// stays live while something it waits for finishes.
#pragma once

#include <functional>

namespace foundation {

struct NSObjectWait {
    // Asks the condition; while it answers false, lets the main loop run for 0.001 s (off the main thread:
    // sleeps that long) and asks again. No time limit: the condition must come true.
    static void waitBlock(const std::function<bool()>& condition);
    // waitBlock on the main thread; from another thread, blocks until the wait on the main thread is done.
    static void waitBlockOnMainThread(const std::function<bool()>& condition);
};

}  // namespace foundation

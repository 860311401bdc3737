// NSObject(Wait).
#include "foundation/ns_object_wait.h"

#include <chrono>
#include <thread>

#include "foundation/ns_thread_additions.h"
#include "platform/main_loop.h"

namespace foundation {

// Polls a condition with pauses of about a millisecond until it holds, with no time limit. On the
// main thread the pause runs the main loop, so that work queued there can still make the condition
// true.
void NSObjectWait::waitBlock(const std::function<bool()>& condition) {
    while (!condition()) {
        if (NSThread::isMainThread())
            platform::MainLoop::main().runFor(0.001);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void NSObjectWait::waitBlockOnMainThread(const std::function<bool()>& condition) {
    if (NSThread::isMainThread()) {
        waitBlock(condition);
        return;
    }
    platform::MainLoop::main().postAndWait([&] { waitBlock(condition); });
}

}  // namespace foundation

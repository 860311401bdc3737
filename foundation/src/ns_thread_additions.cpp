// NSThread over std::thread, and its cooperative-cancellation additions.
#include "foundation/ns_thread_additions.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/main_loop.h"

namespace foundation {

// Runs a function on a detached std::thread and tracks its progress. The handle and the running
// thread share this State, so it outlives whichever goes first. The started and finished flags are
// guarded by mu, and the end of the body is announced through cv. Cancellation is only an atomic
// flag: the body has to poll it, for instance with checkCancel, and return by itself.
struct NSThread::State {
    std::function<void()> body;
    std::atomic<bool> cancelled{false};
    mutable std::mutex mu;
    mutable std::condition_variable cv;
    bool started = false;
    bool finished = false;
};

NSThread::NSThread(std::function<void()> body) : state_(std::make_shared<State>()) {
    state_->body = std::move(body);
}

void NSThread::start() {
    {
        std::lock_guard<std::mutex> lock(state_->mu);
        // A second start does nothing, even after the body has finished, so the body runs at most
        // once.
        if (state_->started) return;
        state_->started = true;
    }
    std::thread([s = state_] {
        // The body runs without the lock, so other threads can query the state meanwhile.
        if (s->body) s->body();
        std::lock_guard<std::mutex> lock(s->mu);
        s->finished = true;
        s->cv.notify_all();
    }).detach();
}

void NSThread::cancel() {
    state_->cancelled = true;
}
bool NSThread::isCancelled() const {
    return state_->cancelled;
}
bool NSThread::isExecuting() const {
    std::lock_guard<std::mutex> lock(state_->mu);
    return state_->started && !state_->finished;
}
bool NSThread::isFinished() const {
    std::lock_guard<std::mutex> lock(state_->mu);
    return state_->finished;
}

void NSThread::waitUntilFinished() const {
    std::unique_lock<std::mutex> lock(state_->mu);
    // A thread that was never started counts as done here; otherwise the caller would block with
    // nobody to wake it.
    state_->cv.wait(lock, [&] { return !state_->started || state_->finished; });
}

bool NSThread::isMainThread() {
    return platform::MainLoop::main().isLoopThread();
}

// The sleep paces a polling loop, so each call costs the caller about 10 ms.
bool NSThreadAdditions::checkCancel(const NSThread& thread) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return thread.isCancelled();
}

// Requests the stop and allows a short grace period. The body may still be running on return;
// waitUntilFinished waits for its real end.
void NSThreadAdditions::terminate(NSThread& thread) {
    if (thread.isFinished()) return;
    thread.cancel();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void NSThreadAdditions::waitWithTimeInterval(double seconds) {
    if (NSThread::isMainThread()) {
        platform::MainLoop::main().runFor(seconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds > 0 ? seconds : 0));
}

}  // namespace foundation

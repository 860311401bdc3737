// NSThread and NSThread(Additions): a worker thread with a cooperative cancel request. The body polls
// `checkCancel` between steps and ends by itself once cancel was asked; `terminate` asks from outside.
// The thread runs detached over shared state, so dropping the NSThread object never blocks or kills it.
#pragma once

#include <functional>
#include <memory>

namespace foundation {

class NSThread {
  public:
    explicit NSThread(std::function<void()> body);
    NSThread(const NSThread&) = delete;
    NSThread& operator=(const NSThread&) = delete;

    void start();
    void cancel();
    bool isCancelled() const;
    bool isExecuting() const;
    bool isFinished() const;
    // Blocks until the body has returned (at once when it never started).
    void waitUntilFinished() const;

    // Whether the calling thread runs the program's main loop.
    static bool isMainThread();

  private:
    struct State;
    std::shared_ptr<State> state_;
};

struct NSThreadAdditions {
    // Sleeps 0.01 s, then answers whether the thread was asked to cancel.
    static bool checkCancel(const NSThread& thread);
    // When the thread has not finished: asks it to cancel and sleeps 0.01 s.
    static void terminate(NSThread& thread);
    // On the main thread runs the main loop for that long, so queued work and timers go on; elsewhere
    // sleeps.
    static void waitWithTimeInterval(double seconds);
};

}  // namespace foundation

// MainLoop: the main queue of a program. Jobs posted from any thread run one at a time, in the order they
// were posted, on the thread that runs the loop; timers fire there too, in the order of their fire times.
// A desktop toolkit's events come in through an event source that the loop serves between its jobs, so
// one thread and one loop run everything.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class MainLoop;

// A one-shot or repeating timer. Invalidating it (from any thread) stops further firings.
class Timer {
  public:
    void invalidate();
    bool isValid() const;
    double interval() const { return interval_; }

  private:
    friend class MainLoop;
    Timer(MainLoop* loop, double interval, bool repeats, std::function<void()> fn)
        : loop_(loop), interval_(interval), repeats_(repeats), fn_(std::move(fn)) {}
    MainLoop* loop_;
    double interval_;
    bool repeats_;
    std::function<void()> fn_;
    bool valid_ = true;  // guarded by the loop's mutex
};
using TimerPtr = std::shared_ptr<Timer>;

// Events from outside the loop's own queue (a toolkit's window events). The loop hands them out between its
// jobs and waits on the source instead of sleeping when it has nothing to do.
class LoopEventSource {
  public:
    virtual ~LoopEventSource() = default;
    // Handles the events that are ready, without waiting; answers whether any was handled.
    virtual bool dispatchPending() = 0;
    // Waits until events are ready (and handles them), `until` passes or wake() is called; answers whether
    // any was handled.
    virtual bool waitAndDispatch(std::chrono::steady_clock::time_point until) = 0;
    // Ends a wait early; called from any thread.
    virtual void wake() = 0;
};

class MainLoop {
  public:
    using Clock = std::chrono::steady_clock;

    MainLoop();
    ~MainLoop();
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    // The program's main queue, made on first use.
    static MainLoop& main();

    // Queues a job; it runs on the loop thread after every job posted before it.
    void post(std::function<void()> job);
    // Queues a job and blocks until it has run. On the loop thread the job runs at once.
    void postAndWait(std::function<void()> job);

    // A timer that first fires `seconds` from now; a repeating one then fires every `seconds`.
    TimerPtr scheduleTimer(double seconds, bool repeats, std::function<void()> fn);

    // Runs jobs and timers until stop() is called.
    void run();
    // Runs until `done` answers true (checked after every job and timer) or the time-out passes; answers
    // whether `done` became true.
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds);
    // Runs for the given time.
    void runFor(double seconds);
    // Runs every job that is ready now, without waiting; answers how many ran (timers included).
    int drain();
    void stop();

    // Whether the calling thread is the one that runs (or last ran, or made) this loop.
    bool isLoopThread() const;
    // No job is queued and no valid timer is pending.
    bool isIdle() const;
    std::size_t pendingTimerCount() const;

    // Serves `source` from now on (null: none); set on the loop thread while the loop is not running.
    void setEventSource(std::shared_ptr<LoopEventSource> source);

  private:
    struct TimerEntry {
        Clock::time_point due;
        std::uint64_t seq;
        TimerPtr timer;
    };
    friend class Timer;

    // Runs one ready job or due timer, waiting until `deadline` for one; false when none ran.
    bool step(Clock::time_point deadline, bool wait);
    void pushTimer(TimerEntry e);
    void notify();

    mutable std::mutex mu_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    std::vector<TimerEntry> timers_;  // a heap ordered by (due, seq)
    std::uint64_t timerSeq_ = 0;
    bool stopRequested_ = false;
    std::thread::id thread_;
    std::shared_ptr<LoopEventSource> source_;  // written under mu_ on the loop thread
};

}  // namespace platform

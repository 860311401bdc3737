// The main queue: a job queue and a timer heap under one mutex, served by whichever thread runs the loop.
#include "platform/main_loop.h"

#include <algorithm>

#include "wait_for_job.h"

namespace platform {

namespace {
bool laterTimer(const auto& a, const auto& b) {
    if (a.due != b.due) return a.due > b.due;
    return a.seq > b.seq;
}
}  // namespace

void Timer::invalidate() {
    std::lock_guard<std::mutex> lock(loop_->mu_);
    valid_ = false;
}

bool Timer::isValid() const {
    std::lock_guard<std::mutex> lock(loop_->mu_);
    return valid_;
}

MainLoop::MainLoop() : thread_(std::this_thread::get_id()) {}
MainLoop::~MainLoop() = default;

MainLoop& MainLoop::main() {
    static MainLoop* loop = new MainLoop();  // never destroyed: callbacks may still post during exit
    return *loop;
}

void MainLoop::post(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mu_);
        jobs_.push_back(std::move(job));
    }
    notify();
}

void MainLoop::notify() {
    cv_.notify_all();
    std::shared_ptr<LoopEventSource> source;
    {
        std::lock_guard<std::mutex> lock(mu_);
        source = source_;
    }
    if (source) source->wake();
}

void MainLoop::setEventSource(std::shared_ptr<LoopEventSource> source) {
    std::lock_guard<std::mutex> lock(mu_);
    source_ = std::move(source);
}

void MainLoop::postAndWait(std::function<void()> job) {
    runAndWait(
        isLoopThread(), [this](std::function<void()> queued) { post(std::move(queued)); }, job);
}

TimerPtr MainLoop::scheduleTimer(double seconds, bool repeats, std::function<void()> fn) {
    if (seconds < 0) seconds = 0;
    TimerPtr t(new Timer(this, seconds, repeats, std::move(fn)));
    auto due =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    {
        std::lock_guard<std::mutex> lock(mu_);
        pushTimer({due, timerSeq_++, t});
    }
    notify();
    return t;
}

void MainLoop::pushTimer(TimerEntry e) {
    timers_.push_back(std::move(e));
    std::push_heap(timers_.begin(), timers_.end(), laterTimer<TimerEntry, TimerEntry>);
}

bool MainLoop::step(Clock::time_point deadline, bool wait) {
    // Desktop events that are ready go first, so that a busy queue never starves the windows; a job or
    // timer follows them in the same step, so that windows that are never idle (a drawing that asks for
    // the next) do not starve the queue either.
    const bool dispatched = source_ && source_->dispatchPending();
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
        // Invalidated timers leave the heap without firing.
        while (!timers_.empty() && !timers_.front().timer->valid_) {
            std::pop_heap(timers_.begin(), timers_.end(), laterTimer<TimerEntry, TimerEntry>);
            timers_.pop_back();
        }
        auto now = Clock::now();
        bool timerDue = !timers_.empty() && timers_.front().due <= now;
        // A due timer goes before jobs posted after it fell due; otherwise jobs go first, in order.
        if (!jobs_.empty() && !timerDue) {
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            return true;
        }
        if (timerDue) {
            std::pop_heap(timers_.begin(), timers_.end(), laterTimer<TimerEntry, TimerEntry>);
            TimerEntry e = std::move(timers_.back());
            timers_.pop_back();
            TimerPtr t = e.timer;
            if (t->repeats_) {
                e.due +=
                    std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(t->interval_));
                if (e.due < now) e.due = now;
                e.seq = timerSeq_++;
                pushTimer(std::move(e));
            } else {
                t->valid_ = false;
            }
            lock.unlock();
            t->fn_();
            return true;
        }
        if (dispatched) return true;
        if (!wait || stopRequested_) return false;
        auto until = deadline;
        if (!timers_.empty() && timers_.front().due < until) until = timers_.front().due;
        if (now >= deadline) return false;
        if (source_) {
            lock.unlock();
            std::shared_ptr<LoopEventSource> source = source_;
            if (source->waitAndDispatch(until)) return true;
            lock.lock();
            continue;
        }
        cv_.wait_until(lock, until);
    }
}

void MainLoop::run() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        thread_ = std::this_thread::get_id();
        stopRequested_ = false;
    }
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mu_);
            if (stopRequested_) break;
        }
        step(Clock::now() + std::chrono::hours(24), true);
    }
    std::lock_guard<std::mutex> lock(mu_);
    stopRequested_ = false;
}

bool MainLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
    {
        std::lock_guard<std::mutex> lock(mu_);
        thread_ = std::this_thread::get_id();
        stopRequested_ = false;
    }
    auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(timeoutSeconds));
    while (!done()) {
        {
            std::lock_guard<std::mutex> lock(mu_);
            if (stopRequested_) {
                stopRequested_ = false;
                break;
            }
        }
        if (Clock::now() >= deadline) break;
        step(deadline, true);
    }
    return done();
}

void MainLoop::runFor(double seconds) {
    runUntil([] { return false; }, seconds);
}

int MainLoop::drain() {
    int n = 0;
    while (step(Clock::now(), false))
        ++n;
    return n;
}

void MainLoop::stop() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        stopRequested_ = true;
    }
    notify();
}

bool MainLoop::isLoopThread() const {
    std::lock_guard<std::mutex> lock(mu_);
    return thread_ == std::this_thread::get_id();
}

bool MainLoop::isIdle() const {
    std::lock_guard<std::mutex> lock(mu_);
    if (!jobs_.empty()) return false;
    for (const auto& t : timers_)
        if (t.timer->valid_) return false;
    return true;
}

std::size_t MainLoop::pendingTimerCount() const {
    std::lock_guard<std::mutex> lock(mu_);
    std::size_t n = 0;
    for (const auto& t : timers_)
        n += t.timer->valid_ ? 1 : 0;
    return n;
}

}  // namespace platform

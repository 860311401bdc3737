// SerialQueue worker and the global background queue.
#include "platform/serial_queue.h"

#include "wait_for_job.h"

namespace platform {

SerialQueue::SerialQueue(std::string label) : label_(std::move(label)) {
    worker_ = std::thread([this] { work(); });
}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        quit_ = true;
    }
    cv_.notify_all();
    worker_.join();
}

void SerialQueue::async(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mu_);
        jobs_.push_back(std::move(job));
    }
    cv_.notify_all();
}

void SerialQueue::sync(std::function<void()> job) {
    runAndWait(
        isCurrent(), [this](std::function<void()> queued) { async(std::move(queued)); }, job);
}

void SerialQueue::waitUntilEmpty() {
    std::unique_lock<std::mutex> lock(mu_);
    idleCv_.wait(lock, [&] { return jobs_.empty() && !running_; });
}

void SerialQueue::work() {
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
        cv_.wait(lock, [&] { return quit_ || !jobs_.empty(); });
        if (jobs_.empty()) {
            if (quit_) return;
            continue;
        }
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        running_ = true;
        lock.unlock();
        job();
        lock.lock();
        running_ = false;
        if (jobs_.empty()) idleCv_.notify_all();
    }
}

void dispatchGlobalAsync(std::function<void()> job) {
    std::thread(std::move(job)).detach();
}

}  // namespace platform

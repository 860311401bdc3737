// SerialQueue: a private queue with its own worker thread; jobs run one at a time in submission order.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

class SerialQueue {
  public:
    explicit SerialQueue(std::string label = {});
    // Finishes every queued job, then joins the worker.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& label() const { return label_; }
    void async(std::function<void()> job);
    // Queues a job and waits for it; on the queue's own thread it runs at once.
    void sync(std::function<void()> job);
    // Waits until every job queued so far has run.
    void waitUntilEmpty();
    bool isCurrent() const { return std::this_thread::get_id() == worker_.get_id(); }

  private:
    void work();
    std::string label_;
    std::mutex mu_;
    std::condition_variable cv_;
    std::condition_variable idleCv_;
    std::deque<std::function<void()>> jobs_;
    bool running_ = false;
    bool quit_ = false;
    std::thread worker_;
};

// Runs a job on a shared background thread pool (the platform's global queues).
void dispatchGlobalAsync(std::function<void()> job);

}  // namespace platform

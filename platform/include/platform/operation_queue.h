// OperationQueue: operations that can be cancelled while queued or running. With the default limit of one,
// operations run one at a time in the order they were added, on the queue's worker thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

class Operation {
  public:
    explicit Operation(std::function<void(const Operation&)> body) : body_(std::move(body)) {}
    virtual ~Operation() = default;
    // Long operations poll this and return early once it is set.
    bool isCancelled() const { return cancelled_.load(); }
    void cancel() { cancelled_.store(true); }
    bool isFinished() const { return finished_.load(); }

  protected:
    Operation() = default;
    virtual void main() {
        if (body_) body_(*this);
    }

  private:
    friend class OperationQueue;
    std::function<void(const Operation&)> body_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> finished_{false};
};
using OperationPtr = std::shared_ptr<Operation>;

class OperationQueue {
  public:
    OperationQueue();
    // Cancels nothing: waits for the queued operations, then joins the worker.
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    // Only one concurrent operation is supported; the setter is kept for callers that state it.
    void setMaxConcurrentOperationCount(int n) { (void)n; }
    int maxConcurrentOperationCount() const { return 1; }

    void addOperation(OperationPtr op);
    OperationPtr addOperation(std::function<void(const Operation&)> body);
    // Marks every queued and running operation cancelled; queued ones are skipped when their turn comes.
    void cancelAllOperations();
    void waitUntilAllOperationsAreFinished();
    std::size_t operationCount() const;

  private:
    void work();
    mutable std::mutex mu_;
    std::condition_variable cv_;
    std::condition_variable idleCv_;
    std::deque<OperationPtr> ops_;
    OperationPtr running_;
    bool quit_ = false;
    std::thread worker_;
};

}  // namespace platform

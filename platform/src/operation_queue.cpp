// OperationQueue worker.
#include "platform/operation_queue.h"

namespace platform {

OperationQueue::OperationQueue() {
    worker_ = std::thread([this] { work(); });
}

OperationQueue::~OperationQueue() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        quit_ = true;
    }
    cv_.notify_all();
    worker_.join();
}

void OperationQueue::addOperation(OperationPtr op) {
    {
        std::lock_guard<std::mutex> lock(mu_);
        ops_.push_back(std::move(op));
    }
    cv_.notify_all();
}

OperationPtr OperationQueue::addOperation(std::function<void(const Operation&)> body) {
    auto op = std::make_shared<Operation>(std::move(body));
    addOperation(op);
    return op;
}

void OperationQueue::cancelAllOperations() {
    std::lock_guard<std::mutex> lock(mu_);
    for (auto& op : ops_)
        op->cancel();
    if (running_) running_->cancel();
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
    std::unique_lock<std::mutex> lock(mu_);
    idleCv_.wait(lock, [&] { return ops_.empty() && !running_; });
}

std::size_t OperationQueue::operationCount() const {
    std::lock_guard<std::mutex> lock(mu_);
    return ops_.size() + (running_ ? 1 : 0);
}

void OperationQueue::work() {
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
        cv_.wait(lock, [&] { return quit_ || !ops_.empty(); });
        if (ops_.empty()) {
            if (quit_) return;
            continue;
        }
        running_ = std::move(ops_.front());
        ops_.pop_front();
        OperationPtr op = running_;
        lock.unlock();
        if (!op->isCancelled()) op->main();
        op->finished_.store(true);
        lock.lock();
        running_.reset();
        if (ops_.empty()) idleCv_.notify_all();
    }
}

}  // namespace platform

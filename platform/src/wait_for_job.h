// Private: running a job on another queue's thread and waiting until it has run, the waiting half of
// MainLoop::postAndWait and SerialQueue::sync.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

namespace platform {

// Runs `job` at once when the caller is already on the queue's thread (waiting for itself would never
// end); otherwise hands it to `post`, which queues it there, and blocks until it has run.
inline void runAndWait(bool onQueueThread, const std::function<void(std::function<void()>)>& post,
                       const std::function<void()>& job) {
    if (onQueueThread) {
        job();
        return;
    }
    std::mutex doneMu;
    std::condition_variable doneCv;
    bool done = false;
    post([&] {
        job();
        std::lock_guard<std::mutex> lock(doneMu);
        done = true;
        doneCv.notify_all();
    });
    std::unique_lock<std::mutex> lock(doneMu);
    doneCv.wait(lock, [&] { return done; });
}

}  // namespace platform

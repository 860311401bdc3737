// The reopen requests' bookkeeping, and the instances without a bus and for tests.
#include "platform/application_instance.h"

namespace platform {

std::function<void()> ReopenRequests::take() {
    std::lock_guard<std::mutex> lock(mu_);
    if (!handler_) pending_ = true;
    return handler_;
}

std::function<void()> ReopenRequests::set(std::function<void()> handler) {
    std::lock_guard<std::mutex> lock(mu_);
    handler_ = std::move(handler);
    if (!handler_ || !pending_) return nullptr;
    pending_ = false;
    return handler_;
}

bool SoleApplicationInstance::reopenRunningInstance(NSErrorPtr* error) {
    if (error)
        *error = NSError::make(
            "DBus", 2, {{NSLocalizedDescriptionKey, "without a session bus no other instance is reached"}});
    return false;
}

bool RecordingApplicationInstance::reopenRunningInstance(NSErrorPtr* error) {
    if (!another_) return SoleApplicationInstance().reopenRunningInstance(error);
    ++sent_;
    return true;
}

void RecordingApplicationInstance::setReopenHandler(std::function<void()> handler) {
    if (auto run = requests_.set(std::move(handler))) run();
}

void RecordingApplicationInstance::deliverReopen() {
    if (auto run = requests_.take()) run();
}

}  // namespace platform

// Matching and the process-wide choice of HID backend.
#include <mutex>

#include "platform/hid_device.h"

namespace platform {

// A negative field is a wildcard: with vendorId 5 and the rest -1, every device of vendor 5
// matches.
bool HidMatch::matches(const HidDeviceInfo& info) const {
    return (vendorId < 0 || vendorId == info.vendorId) && (productId < 0 || productId == info.productId) &&
           (usage < 0 || usage == info.usage) && (usagePage < 0 || usagePage == info.usagePage);
}

namespace {
// Function-local statics are built on first use, so calls during static initialisation work too.
std::mutex& backendMutex() {
    static std::mutex mu;
    return mu;
}
std::shared_ptr<HidBackend>& installedBackend() {
    static std::shared_ptr<HidBackend> backend;
    return backend;
}
}  // namespace

std::shared_ptr<HidBackend> hidBackend() {
    std::lock_guard<std::mutex> lock(backendMutex());
    auto& b = installedBackend();
    // Creation happens under the lock, so racing first callers share one backend. Installing null
    // brings the default back here.
    if (!b) b = makeHidapiBackend();
    return b;
}

std::shared_ptr<HidBackend> setHidBackend(std::shared_ptr<HidBackend> backend) {
    std::lock_guard<std::mutex> lock(backendMutex());
    // Handing back the old backend lets the caller restore it later.
    auto previous = std::move(installedBackend());
    installedBackend() = std::move(backend);
    return previous;
}

}  // namespace platform

// The HID reader's input thread: poll for the device while none is open, read reports while one is.
#include "hid_manager.h"

#include <algorithm>

#include "platform/diagnostics.h"
#include "platform/thread_priority.h"

namespace paddriver {

// Keeps at most one matching HID device open and passes its reports to a delegate from a thread of
// its own. The thread polls for a device while none is open, reads while one is, and falls back to
// polling when a read fails. Device and buffer are guarded by deviceMu_, the stop flag by stopMu_,
// and the delegate is called with neither lock held. It must therefore be ready for calls from the
// input thread.
HIDManager::HIDManager(std::int32_t vendorID, std::int32_t productID, std::int32_t usage,
                       std::int32_t usagePage, std::shared_ptr<platform::HidBackend> backend,
                       HIDManagerTiming timing, HIDRawDataDelegate* delegate)
    : match_{vendorID, productID, usage, usagePage},
      backend_(backend ? std::move(backend) : platform::hidBackend()),
      timing_(timing),
      _rawDataDelegate(delegate) {
    // A failed start is only reported; the thread still goes on polling.
    if (!backend_->start()) platform::reportDiagnostic("IOHIDManagerOpen failed.");
    // A device opened here is not announced through devicePlugInOut; only those found later by the
    // thread are.
    for (const auto& info : backend_->enumerate(match_))
        if (connect2Devices(info)) break;
    inputThread = std::thread([this] { threadRoutine(); });
}

// The flag is set under the lock so that the thread cannot miss the wake-up between testing it and
// going to sleep. Joining comes before closing, and a read in progress has to return first. Must
// not run on the input thread, which cannot join itself.
HIDManager::~HIDManager() {
    {
        std::lock_guard<std::mutex> lock(stopMu_);
        isStopInput = true;
    }
    stopCv_.notify_all();
    if (inputThread.joinable()) inputThread.join();
    closeDevice();
}

void HIDManager::setRawDataDelegate(HIDRawDataDelegate* delegate) {
    _rawDataDelegate.store(delegate);
}

// The returned pointer shares ownership, so the device object outlives a closeDevice on the input
// thread.
std::shared_ptr<platform::HidDevice> HIDManager::getLastConnectDeviceRef() const {
    std::lock_guard<std::mutex> lock(deviceMu_);
    return _connectHidDevRef;
}

bool HIDManager::connect2Devices(const platform::HidDeviceInfo& device) {
    std::lock_guard<std::mutex> lock(deviceMu_);
    if (_connectHidDevRef) return false;
    auto opened = backend_->open(device);
    if (!opened) {
        // insert reports true only for a new path, so repeated polling gives one message per
        // device. A later success erases the path, and a new failure is reported again.
        if (failedPaths_.insert(device.path).second)
            platform::reportDiagnostic("QZHidPad: cannot open " + device.path +
                                       " (is access to it granted?)");
        return false;
    }
    failedPaths_.erase(device.path);
    _ReportMaxBufferSize = static_cast<std::int64_t>(opened->maxInputReportSize());
    _ReportBuffer =
        std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(_ReportMaxBufferSize));
    _connectHidDevRef = std::move(opened);
    return true;
}

void HIDManager::closeDevice() {
    std::lock_guard<std::mutex> lock(deviceMu_);
    _connectHidDevRef.reset();
    _ReportBuffer.reset();
    _ReportMaxBufferSize = 0;
}

void HIDManager::postRawData(const std::uint8_t* report, std::int32_t length) {
    if (auto* d = _rawDataDelegate.load()) d->rawDataReceive(report, length);
}

void HIDManager::postPlugInOutCallback(bool pluggedIn) {
    if (auto* d = _rawDataDelegate.load()) d->devicePlugInOut(pluggedIn);
}

bool HIDManager::lookForDevice() {
    for (const auto& info : backend_->enumerate(match_))
        if (connect2Devices(info)) return true;
    return false;
}

void HIDManager::threadRoutine() {
    platform::raiseCurrentThreadPriority();
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(stopMu_);
            if (isStopInput) return;
        }
        // Local copies let the read run without holding deviceMu_, so other threads can fetch the
        // device meanwhile.
        std::shared_ptr<platform::HidDevice> device;
        std::shared_ptr<std::vector<std::uint8_t>> buffer;
        {
            std::lock_guard<std::mutex> lock(deviceMu_);
            device = _connectHidDevRef;
            buffer = _ReportBuffer;
        }
        if (!device) {
            if (lookForDevice()) {
                postPlugInOutCallback(true);
                continue;
            }
            std::unique_lock<std::mutex> lock(stopMu_);
            // The predicate ends the wait at once if stop was already set, and ignores spurious
            // wake-ups.
            stopCv_.wait_for(lock, std::chrono::duration<double>(timing_.pollInterval),
                             [this] { return isStopInput; });
            continue;
        }
        int n = device->read(buffer->data(), buffer->size(), timing_.readTimeoutMs);
        // Zero means no report arrived; the loop then comes round to test the stop flag.
        if (n > 0) {
            // Never passes on a length beyond the buffer, even if the read returns a larger one.
            postRawData(buffer->data(), std::min(n, static_cast<int>(buffer->size())));
        } else if (n < 0) {
            // Closed before the callback, so a delegate asking for the device at that point gets
            // null.
            closeDevice();
            postPlugInOutCallback(false);
            // A device that fails every read must not be reopened at full speed.
            std::unique_lock<std::mutex> lock(stopMu_);
            stopCv_.wait_for(lock, std::chrono::duration<double>(timing_.pollInterval),
                             [this] { return isStopInput; });
        }
    }
}

}  // namespace paddriver

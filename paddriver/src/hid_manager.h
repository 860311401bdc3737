// HIDManager: finds the one device that matches a vendor, product, usage and usage page, opens it and reads
// its input reports on a dedicated input thread, handing each report and each plug event to its raw-data
// delegate on that thread. Plugging in is found by looking for the device every poll interval while none
// is open; a failing read counts as the device's removal.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "paddriver/touch_pad.h"
#include "platform/hid_device.h"

namespace paddriver {

struct HIDManagerTiming {
    double pollInterval = 0.5;
    int readTimeoutMs = 50;
};

class HIDManager {
  public:
    // Connects a matching device that is present now, so that the caller sees it connected on return, and
    // starts the input thread. A delegate given here hears every event, even one in the first moments.
    HIDManager(std::int32_t vendorID, std::int32_t productID, std::int32_t usage, std::int32_t usagePage,
               std::shared_ptr<platform::HidBackend> backend = nullptr, HIDManagerTiming timing = {},
               HIDRawDataDelegate* delegate = nullptr);
    // Ends the input thread (no delegate call after this returns) and closes the device.
    ~HIDManager();
    HIDManager(const HIDManager&) = delete;
    HIDManager& operator=(const HIDManager&) = delete;

    void setRawDataDelegate(HIDRawDataDelegate* delegate);
    // The connected device, or null. Holding the answer keeps the device object usable (its calls fail
    // once it is gone).
    std::shared_ptr<platform::HidDevice> getLastConnectDeviceRef() const;
    // Opens and remembers a device; false when one is connected already or it cannot be opened.
    bool connect2Devices(const platform::HidDeviceInfo& device);
    void closeDevice();

    void postRawData(const std::uint8_t* report, std::int32_t length);
    void postPlugInOutCallback(bool pluggedIn);

  private:
    void threadRoutine();
    // The matching callback's stand-in: connects a newly listed device; answers whether one connected.
    bool lookForDevice();

    platform::HidMatch match_;
    std::shared_ptr<platform::HidBackend> backend_;
    HIDManagerTiming timing_;

    mutable std::mutex deviceMu_;  // guards the connected device and the report buffer
    std::shared_ptr<platform::HidDevice> _connectHidDevRef;
    std::int64_t _ReportMaxBufferSize = 0;
    std::shared_ptr<std::vector<std::uint8_t>> _ReportBuffer;  // shared with a read in progress
    std::set<std::string> failedPaths_;                        // reported once, retried quietly

    std::atomic<HIDRawDataDelegate*> _rawDataDelegate{nullptr};

    std::mutex stopMu_;
    std::condition_variable stopCv_;
    bool isStopInput = false;
    std::thread inputThread;
};

}  // namespace paddriver

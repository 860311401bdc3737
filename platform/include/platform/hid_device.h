// HID devices: what the pad driver needs of a USB HID device and of the service that finds them. The
// system backend is hidapi over hidraw; tests and demos put their own backend (a pad emulator) in its
// place. hidapi has no plug-in callbacks, so owners find plugging and unplugging by polling enumerate()
// and treat a failing read as a removal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct HidDeviceInfo {
    std::string path;  // identifies the device while it stays plugged in
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t usagePage = 0;
    std::uint16_t usage = 0;
    std::string product;
};

// The four matching values of a device search; a negative value matches anything.
struct HidMatch {
    std::int32_t vendorId = -1;
    std::int32_t productId = -1;
    std::int32_t usage = -1;
    std::int32_t usagePage = -1;
    bool matches(const HidDeviceInfo& info) const;
};

// Largest input report a reader must be ready for: the hidraw driver's own buffer limit. hidapi cannot
// tell a device's report size, and a smaller buffer would silently cut reports.
inline constexpr std::size_t kHidMaxInputReportSize = 4096;

// One opened device. read() is meant for one thread (the device's input thread); the feature-report
// calls may come from another thread at the same time.
class HidDevice {
  public:
    virtual ~HidDevice() = default;
    virtual const HidDeviceInfo& info() const = 0;

    // Waits up to timeoutMs for one input report and copies at most `capacity` bytes of it (report ID
    // first when the device numbers its reports). Answers the length, 0 on time-out, -1 when the device
    // failed or went away.
    virtual int read(std::uint8_t* buffer, std::size_t capacity, int timeoutMs) = 0;
    // buffer[0] holds the report ID; answers the bytes written (report ID included) or -1.
    virtual int sendFeatureReport(const std::uint8_t* data, std::size_t length) = 0;
    // buffer[0] holds the report ID on entry; answers the bytes read (report ID included) or -1.
    virtual int getFeatureReport(std::uint8_t* buffer, std::size_t length) = 0;
    // The buffer size a reader should use for this device's input reports.
    virtual std::size_t maxInputReportSize() const { return kHidMaxInputReportSize; }
};

// Finds and opens devices (the part of a HID manager that does not depend on a run loop).
class HidBackend {
  public:
    virtual ~HidBackend() = default;
    // Prepares the backend; false when the system HID service cannot be used.
    virtual bool start() { return true; }
    virtual std::vector<HidDeviceInfo> enumerate(const HidMatch& match) = 0;
    // Null when the device cannot be opened (gone, or no permission).
    virtual std::shared_ptr<HidDevice> open(const HidDeviceInfo& info) = 0;
};

// The hidapi (hidraw) backend.
std::shared_ptr<HidBackend> makeHidapiBackend();

// The backend that new pad objects use: the hidapi backend unless a program or test installed another.
std::shared_ptr<HidBackend> hidBackend();
// Installs a backend (null restores the hidapi one); answers the previous one.
std::shared_ptr<HidBackend> setHidBackend(std::shared_ptr<HidBackend> backend);

}  // namespace platform

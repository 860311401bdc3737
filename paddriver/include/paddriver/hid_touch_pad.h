// HIDTouchPad: what the pad classes of both controller families share: the HID reader and its plug events,
// the key states, reports handed to the main queue, the calibration window's modal run and the erase
// command. A family's class supplies the decoding of its reports through the hooks below.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "paddriver/qz_hid_pad_options.h"
#include "paddriver/touch_pad.h"

namespace platform {
class HidDevice;
}

namespace paddriver {

class HIDManager;
class PadMainQueue;
class CalibrationWindowController;
struct PadCalibrationSpec;

class HIDTouchPad : public TouchPad, public HIDRawDataDelegate {
  public:
    ~HIDTouchPad() override;
    HIDTouchPad(const HIDTouchPad&) = delete;
    HIDTouchPad& operator=(const HIDTouchPad&) = delete;

    bool IsDeviceOpened() override;
    bool OpenDevice() override;
    bool SetPadCommand(std::uint16_t command) override;
    CalibrationResult Calibration(const TipImages& tipImages) override;
    void setDelegate(TouchPadReportDelegate* delegate) override;

    void rawDataReceive(const std::uint8_t* report, std::int32_t length) override;
    // A plug-in opens the device again, a removal cancels a calibration; the delegate hears both.
    void devicePlugInOut(bool pluggedIn) override;

    // Reports dropped unread: shorter than a report, or before the device was opened.
    std::uint64_t droppedReportCount() const { return dropped_.load(); }
    // The open calibration window, or null (main thread).
    CalibrationWindowController* calibrationWindow() const { return calibrationWndCtrl; }
    // The bounds in use, for tools and tests; the raw range before the device was first opened.
    void currentBounds(std::int64_t& minX, std::int64_t& maxX, std::int64_t& minY, std::int64_t& maxY) const;

  protected:
    // A report as its family reads it.
    struct DecodedReport {
        std::uint8_t status = 0;
        std::int64_t rawX = 0, rawY = 0;
        std::int64_t pressure = 0;
    };

    explicit HIDTouchPad(std::int32_t reportLength);
    // Starts the HID reader and opens a device that is connected already: last in the constructor of the
    // family's class, once its hooks can run.
    void startReading(std::uint32_t vendorID, std::uint32_t productID, std::int32_t usagePage,
                      const QZHidPadOptions& options);
    // Ends the input thread: first in the destructor of the family's class, so that no report reaches a pad
    // whose decoding state is being destroyed.
    void stopReading();

    mutable std::mutex stateMu_;  // the decoding state of the family's class, shared with the input thread

  private:
    // Reports the pad sends for its own purposes; they change no state. Called without the lock.
    virtual bool isControlReport(const std::uint8_t* report) const;
    // The hooks below run under stateMu_. The handshake and stored bounds of a new connection:
    virtual void openDecoding(platform::HidDevice& device) = 0;
    // A report of at least reportLength bytes, once the device is open.
    virtual DecodedReport decodeReport(const std::uint8_t* report) = 0;
    // Clamps, filters and lays out a position; false when the report delivers nothing.
    virtual bool adjustPosition(bool pen, std::uint64_t flags, std::int64_t& x, std::int64_t& y) = 0;
    // An adjusted position scaled to 0..65535.
    virtual void scalePosition(std::int64_t& x, std::int64_t& y) const = 0;
    virtual const PadCalibrationSpec& calibrationSpec() const = 0;
    // New calibrated bounds; nothing before the device was first opened.
    virtual void applyBounds(std::int64_t minX, std::int64_t maxX, std::int64_t minY, std::int64_t maxY) = 0;
    // False before the device was first opened.
    virtual bool boundsInUse(std::int64_t& minX, std::int64_t& maxX, std::int64_t& minY,
                             std::int64_t& maxY) const = 0;

    void handlePlug(bool pluggedIn);

    const std::int32_t reportLength_;
    PadKeyStates keys_;
    std::unique_ptr<HIDManager> hidManager;
    std::shared_ptr<PadMainQueue> mainQueue_;  // holds m_pointReportDelegate
    CalibrationWindowController* calibrationWndCtrl = nullptr;
    bool decodingReady_ = false;  // made by OpenDevice for the current connection
    bool calibrating_ = false;
    std::atomic<std::uint64_t> dropped_{0};
};

}  // namespace paddriver

// ElanTouchPad: the pad with the Elan controller (pad type 0). Positions travel scrambled with a seed
// agreed at every opening; they are descrambled, clamped to the calibrated bounds, held back two reports
// by a tremor filter, scaled to 0..65535 and delivered on the main queue. The pad reports no pressure.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "paddriver/elan_protocol.h"
#include "paddriver/qz_hid_pad_options.h"
#include "paddriver/touch_pad.h"

class HIDManager;
class ElanIC_Converter;
class ElanIC_DataHandler;
class PadMainQueue;
class CalibrationWindowController;

inline constexpr std::uint32_t kElanVendorID = 0x1267;
inline constexpr std::uint32_t kElanProductID = 0x0701;
inline constexpr std::int32_t kElanUsagePage = 0x0D;

class ElanTouchPad final : public TouchPad, public HIDRawDataDelegate {
  public:
    ElanTouchPad(std::uint32_t vendorID, std::uint32_t productID);  // initWithVID:withPID:
    ElanTouchPad(std::uint32_t vendorID, std::uint32_t productID, const QZHidPadOptions& options);
    // Main thread; ends the input thread first, so no report reaches a released pad.
    ~ElanTouchPad() override;

    bool IsDeviceOpened() override;
    bool OpenDevice() override;
    bool SetPadCommand(std::uint16_t command) override;
    CalibrationResult Calibration(const TipImages& tipImages) override;
    void setDelegate(TouchPadReportDelegate* delegate) override;

    void rawDataReceive(const std::uint8_t* report, std::int32_t length) override;
    void devicePlugInOut(bool pluggedIn) override;

    // Reports dropped unread: shorter than a report, or before the device was opened.
    std::uint64_t droppedReportCount() const { return dropped_.load(); }
    // The open calibration window, or null (main thread).
    CalibrationWindowController* calibrationWindow() const { return calibrationWndCtrl; }
    // The seed of the current opening and the bounds in use, for tools and tests.
    std::uint8_t currentSeed() const;
    void currentBounds(std::int64_t& minX, std::int64_t& maxX, std::int64_t& minY, std::int64_t& maxY) const;

  private:
    void handlePlug(bool pluggedIn);

    PadKeyStates keys_;
    std::unique_ptr<HIDManager> hidManager;
    std::unique_ptr<ElanIC_DataHandler> m_ElanDataHandler;
    std::unique_ptr<ElanIC_Converter> m_ElanICConverter;
    std::shared_ptr<PadMainQueue> mainQueue_;  // holds m_pointReportDelegate
    CalibrationWindowController* calibrationWndCtrl = nullptr;

    ElanProtocol protocol_;
    mutable std::mutex stateMu_;  // the decoding state above, shared with the input thread
    bool decodingReady_ = false;  // made by OpenDevice for the current connection
    bool calibrating_ = false;
    std::atomic<std::uint64_t> dropped_{0};
};

// MosArtTouchPad: the pad with the MosArt controller (pad type 1). Every report arrives enciphered; bytes 1
// to 16 are deciphered, the position clamped to the calibrated bounds and scaled to 0..65535, and every
// report is delivered on the main queue with its pressure. Unlike the Elan pad it is not filtered.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "paddriver/mosart_protocol.h"
#include "paddriver/qz_hid_pad_options.h"
#include "paddriver/touch_pad.h"
#include "paddriver/tvox_aes128.h"

class HIDManager;
class MosArtIC_Converter;
class MosArtIC_DataHandler;
class PadMainQueue;
class CalibrationWindowController;

inline constexpr std::uint32_t kMosArtVendorID = 0x062A;
inline constexpr std::uint32_t kMosArtProductID = 0x19B5;
inline constexpr std::int32_t kMosArtUsagePage = 0xFF19;

class MosArtTouchPad final : public TouchPad, public HIDRawDataDelegate {
  public:
    MosArtTouchPad(std::uint32_t vendorID, std::uint32_t productID);  // initWithVID:withPID:
    MosArtTouchPad(std::uint32_t vendorID, std::uint32_t productID, const QZHidPadOptions& options);
    // Main thread; ends the input thread first, so no report reaches a released pad.
    ~MosArtTouchPad() override;

    bool IsDeviceOpened() override;
    bool OpenDevice() override;
    bool SetPadCommand(std::uint16_t command) override;
    CalibrationResult Calibration(const TipImages& tipImages) override;
    void setDelegate(TouchPadReportDelegate* delegate) override;

    void rawDataReceive(const std::uint8_t* report, std::int32_t length) override;
    // Passed on like the Elan pad's: a plug-in opens the device again, a removal cancels a calibration.
    void devicePlugInOut(bool pluggedIn) override;

    // Reports dropped unread: shorter than a report, or before the device was opened.
    std::uint64_t droppedReportCount() const { return dropped_.load(); }
    // The open calibration window, or null (main thread).
    CalibrationWindowController* calibrationWindow() const { return calibrationWndCtrl; }
    void currentBounds(std::int64_t& minX, std::int64_t& maxX, std::int64_t& minY, std::int64_t& maxY) const;

  private:
    void handlePlug(bool pluggedIn);

    PadKeyStates keys_;
    std::unique_ptr<HIDManager> hidManager;
    std::unique_ptr<MosArtIC_Converter> m_MosArtICConverter;
    std::unique_ptr<MosArtIC_DataHandler> m_MosArtDataHandler;
    std::shared_ptr<PadMainQueue> mainQueue_;  // holds m_pointReportDelegate
    CalibrationWindowController* calibrationWndCtrl = nullptr;
    TVoxAes128_Aes128 m_Aes128;

    MosArtProtocol protocol_;
    mutable std::mutex stateMu_;  // the decoding state above, shared with the input thread
    bool decodingReady_ = false;  // made by OpenDevice for the current connection
    bool calibrating_ = false;
    std::atomic<std::uint64_t> dropped_{0};
};

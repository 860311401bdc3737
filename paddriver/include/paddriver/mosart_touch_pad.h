// MosArtTouchPad: the pad with the MosArt controller (pad type 1). Every report arrives enciphered; bytes 1
// to 16 are deciphered, the position clamped to the calibrated bounds and scaled to 0..65535, and every
// report is delivered on the main queue with its pressure. Unlike the Elan pad it is not filtered.
#pragma once

#include <cstdint>
#include <memory>

#include "paddriver/hid_touch_pad.h"
#include "paddriver/mosart_protocol.h"
#include "paddriver/qz_hid_pad_options.h"
#include "paddriver/tvox_aes128.h"

namespace paddriver {

class MosArtIC_Converter;
class MosArtIC_DataHandler;

inline constexpr std::uint32_t kMosArtVendorID = 0x062A;
inline constexpr std::uint32_t kMosArtProductID = 0x19B5;
inline constexpr std::int32_t kMosArtUsagePage = 0xFF19;

class MosArtTouchPad final : public HIDTouchPad {
  public:
    MosArtTouchPad(std::uint32_t vendorID, std::uint32_t productID);  // initWithVID:withPID:
    MosArtTouchPad(std::uint32_t vendorID, std::uint32_t productID, const QZHidPadOptions& options);
    // Main thread; ends the input thread first, so no report reaches a released pad.
    ~MosArtTouchPad() override;

  private:
    void openDecoding(platform::HidDevice& device) override;
    DecodedReport decodeReport(const std::uint8_t* report) override;
    bool adjustPosition(bool pen, std::uint64_t flags, std::int64_t& x, std::int64_t& y) override;
    void scalePosition(std::int64_t& x, std::int64_t& y) const override;
    const PadCalibrationSpec& calibrationSpec() const override;
    void applyBounds(std::int64_t minX, std::int64_t maxX, std::int64_t minY, std::int64_t maxY) override;
    bool boundsInUse(std::int64_t& minX, std::int64_t& maxX, std::int64_t& minY,
                     std::int64_t& maxY) const override;

    std::unique_ptr<MosArtIC_Converter> m_MosArtICConverter;
    std::unique_ptr<MosArtIC_DataHandler> m_MosArtDataHandler;
    TVoxAes128_Aes128 m_Aes128;
    MosArtProtocol protocol_;
};

}  // namespace paddriver

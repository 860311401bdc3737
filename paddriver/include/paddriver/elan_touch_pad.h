// ElanTouchPad: the pad with the Elan controller (pad type 0). Positions travel scrambled with a seed
// agreed at every opening; they are descrambled, clamped to the calibrated bounds, held back two reports
// by a tremor filter, scaled to 0..65535 and delivered on the main queue. The pad reports no pressure.
#pragma once

#include <cstdint>
#include <memory>

#include "paddriver/elan_protocol.h"
#include "paddriver/hid_touch_pad.h"
#include "paddriver/qz_hid_pad_options.h"

namespace paddriver {

class ElanIC_Converter;
class ElanIC_DataHandler;

inline constexpr std::uint32_t kElanVendorID = 0x1267;
inline constexpr std::uint32_t kElanProductID = 0x0701;
inline constexpr std::int32_t kElanUsagePage = 0x0D;

class ElanTouchPad final : public HIDTouchPad {
  public:
    ElanTouchPad(std::uint32_t vendorID, std::uint32_t productID);  // initWithVID:withPID:
    ElanTouchPad(std::uint32_t vendorID, std::uint32_t productID, const QZHidPadOptions& options);
    // Main thread; ends the input thread first, so no report reaches a released pad.
    ~ElanTouchPad() override;

    // The seed of the current opening, for tools and tests.
    std::uint8_t currentSeed() const;

  private:
    bool isControlReport(const std::uint8_t* report) const override;
    void openDecoding(platform::HidDevice& device) override;
    DecodedReport decodeReport(const std::uint8_t* report) override;
    bool adjustPosition(bool pen, std::uint64_t flags, std::int64_t& x, std::int64_t& y) override;
    void scalePosition(std::int64_t& x, std::int64_t& y) const override;
    const PadCalibrationSpec& calibrationSpec() const override;
    void applyBounds(std::int64_t minX, std::int64_t maxX, std::int64_t minY, std::int64_t maxY) override;
    bool boundsInUse(std::int64_t& minX, std::int64_t& maxX, std::int64_t& minY,
                     std::int64_t& maxY) const override;

    std::unique_ptr<ElanIC_DataHandler> m_ElanDataHandler;
    std::unique_ptr<ElanIC_Converter> m_ElanICConverter;
    ElanProtocol protocol_;
};

}  // namespace paddriver

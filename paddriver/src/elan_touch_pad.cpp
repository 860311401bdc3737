// The Elan pad's decoding: the handshake and stored bounds at opening, descrambling, the bounds and tremor
// filter, and scaling.
#include "paddriver/elan_touch_pad.h"

#include "elan_ic_converter.h"
#include "elan_ic_data_handler.h"
#include "pad_calibration.h"
#include "platform/user_defaults.h"

namespace paddriver {

// Decodes Elan reports with two helpers: a converter that descrambles positions and a data handler
// that clamps, filters and rotates them. openDecoding creates both, agrees on a seed and loads the
// bounds, and must have run before decodeReport, adjustPosition or scalePosition, which use the
// helpers unchecked. Both helpers carry state from one report to the next, so reports have to pass
// through in order.
ElanTouchPad::ElanTouchPad(std::uint32_t vendorID, std::uint32_t productID)
    : ElanTouchPad(vendorID, productID,
                   QZHidPadOptions::fromUserDefaults(platform::UserDefaults::standardUserDefaults())) {}

ElanTouchPad::ElanTouchPad(std::uint32_t vendorID, std::uint32_t productID, const QZHidPadOptions& options)
    : HIDTouchPad(8), protocol_(options.elan) {
    // Started last, when protocol_ already holds the options that openDecoding needs.
    startReading(vendorID, productID, kElanUsagePage, options);
}

ElanTouchPad::~ElanTouchPad() {
    // Reading has to stop while the helpers still exist; members are destroyed only after this
    // body.
    stopReading();
}

std::uint8_t ElanTouchPad::currentSeed() const {
    std::lock_guard<std::mutex> lock(stateMu_);
    // Answers 0 before the first opening, though 0 can also be a real seed.
    return m_ElanICConverter ? m_ElanICConverter->seed() : 0;
}

bool ElanTouchPad::isControlReport(const std::uint8_t* report) const {
    const std::uint8_t status = report[1];
    return (status & 0x10) || status == 0x06 || status == 0x07;
}

void ElanTouchPad::openDecoding(platform::HidDevice& device) {
    // The helpers are kept when a device is opened again, so a layout set on the handler survives
    // while seed and bounds are renewed.
    if (!m_ElanDataHandler) m_ElanDataHandler = std::make_unique<ElanIC_DataHandler>();
    if (!m_ElanICConverter) m_ElanICConverter = std::make_unique<ElanIC_Converter>(protocol_);
    m_ElanICConverter->SetICInitData(device);
    std::int64_t minX, maxX, minY, maxY;
    m_ElanICConverter->GetBoundaryXY(device, minX, maxX, minY, maxY);
    m_ElanDataHandler->SetXYBoundary(minX, maxX, minY, maxY);
}

HIDTouchPad::DecodedReport ElanTouchPad::decodeReport(const std::uint8_t* report) {
    std::uint16_t rawX = 0, rawY = 0;
    m_ElanICConverter->GetRawX(rawX, rawY, report);
    return {report[1], rawX, rawY, 0};  // the pad reports no pressure
}

bool ElanTouchPad::adjustPosition(bool pen, std::uint64_t flags, std::int64_t& x, std::int64_t& y) {
    return m_ElanDataHandler->HandleData(pen, static_cast<std::uint32_t>(flags), x, y);
}

void ElanTouchPad::scalePosition(std::int64_t& x, std::int64_t& y) const {
    std::int32_t w, h;
    m_ElanDataHandler->GetRealLayoutHW(w, h);
    // The whole-number factor is taken first: an extent of 1023 gives 64, so position 1023 becomes
    // 65472. Neither extent may be zero.
    x = (65535 / w) * x;
    y = (65535 / h) * y;
}

const PadCalibrationSpec& ElanTouchPad::calibrationSpec() const {
    return kElanCalibration;
}

void ElanTouchPad::applyBounds(std::int64_t minX, std::int64_t maxX, std::int64_t minY, std::int64_t maxY) {
    // Before the first opening there is no handler and the bounds are dropped; openDecoding sets
    // them from the pad.
    if (m_ElanDataHandler) m_ElanDataHandler->SetXYBoundary(minX, maxX, minY, maxY);
}

bool ElanTouchPad::boundsInUse(std::int64_t& minX, std::int64_t& maxX, std::int64_t& minY,
                               std::int64_t& maxY) const {
    if (!m_ElanDataHandler) return false;
    minX = m_ElanDataHandler->minX();
    maxX = m_ElanDataHandler->maxX();
    minY = m_ElanDataHandler->minY();
    maxY = m_ElanDataHandler->maxY();
    return true;
}

}  // namespace paddriver

// The MosArt pad's decoding: the cipher and stored bounds at opening, deciphering, the clamp to the bounds,
// and scaling.
#include "paddriver/mosart_touch_pad.h"

#include <cstring>

#include "mosart_ic_converter.h"
#include "mosart_ic_data_handler.h"
#include "pad_calibration.h"
#include "platform/user_defaults.h"

namespace paddriver {

// Turns 17-byte enciphered reports into positions scaled to 0..65535. openDecoding prepares the
// cipher and reads the stored bounds; after that the base class takes each report through
// decodeReport, adjustPosition and scalePosition, in that order and under its lock. A finished
// calibration swaps the bounds through applyBounds without a new opening.
MosArtTouchPad::MosArtTouchPad(std::uint32_t vendorID, std::uint32_t productID)
    : MosArtTouchPad(vendorID, productID,
                     QZHidPadOptions::fromUserDefaults(platform::UserDefaults::standardUserDefaults())) {}

MosArtTouchPad::MosArtTouchPad(std::uint32_t vendorID, std::uint32_t productID,
                               const QZHidPadOptions& options)
    : HIDTouchPad(17), protocol_(options.mosArt) {
    // Started here and not in the base constructor: it can call openDecoding at once, which needs
    // this class's overrides and protocol_.
    startReading(vendorID, productID, kMosArtUsagePage, options);
}

MosArtTouchPad::~MosArtTouchPad() {
    // Ends the input thread while the overrides and the cipher and bounds members still exist; the
    // base destructor would be too late.
    stopReading();
}

void MosArtTouchPad::openDecoding(platform::HidDevice& device) {
    m_Aes128.Init(protocol_.key.data(), static_cast<std::int32_t>(protocol_.key.size()),
                  protocol_.reductionByte);
    // Both helpers survive a reconnection; the bounds are read afresh at each opening.
    if (!m_MosArtICConverter) m_MosArtICConverter = std::make_unique<MosArtIC_Converter>();
    if (!m_MosArtDataHandler) m_MosArtDataHandler = std::make_unique<MosArtIC_DataHandler>();
    std::int64_t minX, maxX, minY, maxY;
    m_MosArtICConverter->getBoundaryXY(device, minX, maxX, minY, maxY);
    m_MosArtDataHandler->setXYBoundary(minX, maxX, minY, maxY);
}

HIDTouchPad::DecodedReport MosArtTouchPad::decodeReport(const std::uint8_t* report) {
    // Deciphered in a copy: the report buffer belongs to the HID reader.
    std::uint8_t block[16];
    // Skips the first byte. The base class has already checked for 17 bytes, so the 16 copied here
    // are present.
    std::memcpy(block, report + 1, sizeof block);
    m_Aes128.Decrypt(block, sizeof block);
    // Coordinates are low byte first: 0x34, 0x12 gives 0x1234, or 4660.
    return {block[0], block[1] | block[2] << 8, block[3] | block[4] << 8, block[5]};
}

bool MosArtTouchPad::adjustPosition(bool, std::uint64_t, std::int64_t& x, std::int64_t& y) {
    return m_MosArtDataHandler->adjustRawXY(x, y);
}

void MosArtTouchPad::scalePosition(std::int64_t& x, std::int64_t& y) const {
    std::int32_t w, h;
    m_MosArtDataHandler->getRealLayoutHW(w, h);
    // For a width of 4096, x = 4096 gives 65535 and x = 2048 gives 32767, the fraction being cut
    // off. The extents are at least 1, so the division is defined.
    x = static_cast<std::int64_t>(static_cast<double>(x) * (65535.0 / w));
    y = static_cast<std::int64_t>(static_cast<double>(y) * (65535.0 / h));
}

const PadCalibrationSpec& MosArtTouchPad::calibrationSpec() const {
    return kMosArtCalibration;
}

void MosArtTouchPad::applyBounds(std::int64_t minX, std::int64_t maxX, std::int64_t minY, std::int64_t maxY) {
    if (m_MosArtDataHandler) m_MosArtDataHandler->setXYBoundary(minX, maxX, minY, maxY);
}

bool MosArtTouchPad::boundsInUse(std::int64_t& minX, std::int64_t& maxX, std::int64_t& minY,
                                 std::int64_t& maxY) const {
    if (!m_MosArtDataHandler) return false;
    minX = m_MosArtDataHandler->minX();
    maxX = m_MosArtDataHandler->maxX();
    minY = m_MosArtDataHandler->minY();
    maxY = m_MosArtDataHandler->maxY();
    return true;
}

}  // namespace paddriver

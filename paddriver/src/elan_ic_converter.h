// ElanIC_Converter: the Elan pad's side of the handshake that agrees on a seed, the stored calibration
// bounds, and the descrambling of a report's position with the map of the current stroke.
#pragma once

#include <cstdint>

#include "paddriver/elan_protocol.h"
#include "platform/hid_device.h"

namespace paddriver {

class ElanIC_Converter {
  public:
    explicit ElanIC_Converter(const ElanProtocol& protocol) : protocol_(protocol) {}

    // Offers a seed through feature report 2 until the pad echoes it or the protocol's time bound passes;
    // goes on with the seed either way. Answers whether the pad echoed.
    bool SetICInitData(platform::HidDevice& device);
    // Reads feature report 4; 0..1023 on both axes when it fails or holds the not-calibrated markers.
    void GetBoundaryXY(platform::HidDevice& device, std::int64_t& minX, std::int64_t& maxX,
                       std::int64_t& minY, std::int64_t& maxY);
    // Descrambles one report (at least 8 bytes) and follows the stroke's case key.
    void GetRawX(std::uint16_t& rawX, std::uint16_t& rawY, const std::uint8_t* buffer);

    void ConvertCase0(std::uint16_t& x, std::uint16_t& y, const std::uint8_t* buffer) const;
    void ConvertCase1(std::uint16_t& x, std::uint16_t& y, const std::uint8_t* buffer) const;
    void ConvertCase2(std::uint16_t& x, std::uint16_t& y, const std::uint8_t* buffer) const;
    void ConvertCase3(std::uint16_t& x, std::uint16_t& y, const std::uint8_t* buffer) const;

    std::uint8_t seed() const { return m_byInit; }
    std::uint8_t caseKey() const { return m_AL; }
    std::uint8_t nextCaseKey() const { return m_NextAL; }
    // Starts a connection with a known seed (the handshake does this with a fresh one).
    void resetWithSeed(std::uint8_t seed);

  private:
    void convertWithFamily(int family, std::uint16_t& x, std::uint16_t& y, const std::uint8_t* buffer) const;

    ElanProtocol protocol_;
    std::uint8_t m_byInit = 0;
    std::uint8_t m_NextAL = 0;
    std::uint8_t m_AL = 0;
    bool m_bPrevPenDown = false;
    std::uint16_t m_DownX = 0, m_DownY = 0;
    std::uint16_t m_UpX = 0, m_UpY = 0;
};

}  // namespace paddriver

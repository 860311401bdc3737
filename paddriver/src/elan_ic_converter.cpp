// Handshake, stored bounds and descrambling of the Elan pad.
#include "elan_ic_converter.h"

#include <chrono>
#include <thread>

#include "pad_calibration.h"

namespace paddriver {

namespace {
// Seconds between 1970-01-01 and the platform's reference date, 2001-01-01 00:00:00 UTC.
constexpr std::int64_t kReferenceDateOffset = 978307200;

// Takes the low byte of the seconds since 2001, so values repeat every 256 seconds. Unix time
// 978307500 gives 300, and 300 & 0xFF is 44.
std::uint8_t freshSeed() {
    auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    return static_cast<std::uint8_t>((seconds - kReferenceDateOffset) & 0xFF);
}
}  // namespace

// Clearing the pen flag makes the next report with the pen down count as the start of a stroke,
// even if the pen was down before the reset.
void ElanIC_Converter::resetWithSeed(std::uint8_t seed) {
    m_byInit = seed;
    m_NextAL = elanFirstCaseKey(protocol_, seed);
    // Reports before the first stroke (keys, hovering) use the first key as well.
    m_AL = m_NextAL;
    m_bPrevPenDown = false;
    m_DownX = m_DownY = m_UpX = m_UpY = 0;
}

bool ElanIC_Converter::SetICInitData(platform::HidDevice& device) {
    std::uint8_t seed = freshSeed();
    const std::uint8_t offer[2] = {0x02, seed};
    // Measured on the steady clock, so a change of the system time cannot stretch or cut the wait.
    // The test comes after an exchange, which means at least one offer is made even with a timeout
    // of zero.
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(protocol_.handshakeTimeout);
    bool echoed = false;
    for (;;) {
        device.sendFeatureReport(offer, sizeof offer);
        std::uint8_t answer[2] = {0x02, 0};
        int n = device.getFeatureReport(answer, sizeof answer);
        // The length check matters for seed 0: answer[1] starts as 0 and would match without any
        // reply.
        if (n >= 2 && answer[1] == seed) {
            echoed = true;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::duration<double>(protocol_.handshakePause));
    }
    resetWithSeed(seed);
    return echoed;
}

void ElanIC_Converter::GetBoundaryXY(platform::HidDevice& device, std::int64_t& minX, std::int64_t& maxX,
                                     std::int64_t& minY, std::int64_t& maxY) {
    std::uint8_t report[5] = {0x04, 0, 0, 0, 0};
    int n = device.getFeatureReport(report, sizeof report);
    padStoredBounds(kElanCalibration, report, n, minX, maxX, minY, maxY);
}

// The family picks a block of maps and the low four bits of the case key pick one inside it:
// family 2 with key 0xEE gives map 2 * 16 + 14 = 46. Position data starts at byte 2, and source
// nibbles up to 11 reach byte 7, hence the eight-byte minimum.
void ElanIC_Converter::convertWithFamily(int family, std::uint16_t& x, std::uint16_t& y,
                                         const std::uint8_t* buffer) const {
    const auto& map = protocol_.nibbleMaps[family * kElanMapsPerFamily + (m_AL & 0x0F)];
    elanApplyNibbleMap(map, buffer + 2, x, y);
}

void ElanIC_Converter::ConvertCase0(std::uint16_t& x, std::uint16_t& y, const std::uint8_t* buffer) const {
    convertWithFamily(0, x, y, buffer);
}
void ElanIC_Converter::ConvertCase1(std::uint16_t& x, std::uint16_t& y, const std::uint8_t* buffer) const {
    convertWithFamily(1, x, y, buffer);
}
void ElanIC_Converter::ConvertCase2(std::uint16_t& x, std::uint16_t& y, const std::uint8_t* buffer) const {
    convertWithFamily(2, x, y, buffer);
}
void ElanIC_Converter::ConvertCase3(std::uint16_t& x, std::uint16_t& y, const std::uint8_t* buffer) const {
    convertWithFamily(3, x, y, buffer);
}

void ElanIC_Converter::GetRawX(std::uint16_t& rawX, std::uint16_t& rawY, const std::uint8_t* buffer) {
    bool pen = (buffer[1] & 0x80) != 0;
    bool penDownEdge = pen && !m_bPrevPenDown;
    bool penUpEdge = !pen && m_bPrevPenDown;
    // The new key takes effect before the pen-down report is decoded, so a whole stroke uses one
    // map. Hovering reports after a stroke still use that stroke's key.
    if (penDownEdge) m_AL = m_NextAL;
    // The family comes from the seed's low two bits and stays fixed until the next reset; seed
    // 0x2B selects family 3.
    switch (m_byInit & 0x03) {
        case 0:
            ConvertCase0(rawX, rawY, buffer);
            break;
        case 1:
            ConvertCase1(rawX, rawY, buffer);
            break;
        case 2:
            ConvertCase2(rawX, rawY, buffer);
            break;
        default:
            ConvertCase3(rawX, rawY, buffer);
            break;
    }
    if (penDownEdge) {
        m_DownX = rawX;
        m_DownY = rawY;
    } else if (penUpEdge) {
        m_UpX = rawX;
        m_UpY = rawY;
        // The next key depends on the raw start and end of the stroke, before any clamping or
        // filtering. It waits in m_NextAL until the pen comes down again.
        m_NextAL =
            elanNextCaseKey(protocol_, elanChecksum(protocol_, m_DownX, m_DownY, m_UpX, m_UpY), m_byInit);
    }
    // Updated last, because both edges above compare against the previous report.
    m_bPrevPenDown = pen;
}

}  // namespace paddriver

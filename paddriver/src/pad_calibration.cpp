// Corner zones and the stored bounds report, in both directions.
#include "pad_calibration.h"

#include <algorithm>

namespace paddriver {

// Converts between bounds in raw units and the four margin bytes kept in the pad. Margins are
// counted in steps of 2 raw units, except the lower-right y margin, which uses maxYDivisor.
// padCalibrationBounds checks two taps and encodes them; padStoredBounds decodes a report.
bool padCalibrationBounds(const PadCalibrationSpec& spec, const CalibrationPoint& upperLeft,
                          const CalibrationPoint& lowerRight, PadCalibrationBounds& out) {
    auto minX = static_cast<std::int64_t>(upperLeft.x), minY = static_cast<std::int64_t>(upperLeft.y);
    auto maxX = static_cast<std::int64_t>(lowerRight.x), maxY = static_cast<std::int64_t>(lowerRight.y);
    if (minX < 0 || minY < 0 || minX > spec.firstCornerMax || minY > spec.firstCornerMax) return false;
    if (maxX < spec.secondCornerMin || maxY < spec.secondCornerMin || maxX > spec.rawMax ||
        maxY > spec.rawMax)
        return false;
    // MosArt taps (101, 60) and (4000, 3900) give 50, 30, 48 and 49. Read back, they are (100, 60)
    // and (4000, 3900): the division drops the odd unit.
    std::int64_t bytes[4] = {minX / 2, minY / 2, (spec.rawMax - maxX) / 2,
                             (spec.rawMax - maxY) / spec.maxYDivisor};
    // A MosArt x of 3584 passes the zone check but gives 512 / 2 = 256, one too many for a byte.
    for (auto b : bytes)
        if (b > 255) return false;
    out.minX = minX;
    out.minY = minY;
    out.maxX = maxX;
    out.maxY = maxY;
    out.report = {0x04, static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>(bytes[1]),
                  static_cast<std::uint8_t>(bytes[2]), static_cast<std::uint8_t>(bytes[3])};
    return true;
}

bool padStoredBounds(const PadCalibrationSpec& spec, const std::uint8_t* report, int length,
                     std::int64_t& minX, std::int64_t& maxX, std::int64_t& minY, std::int64_t& maxY) {
    // Set first, so the outputs are usable on a false return too.
    minX = minY = 0;
    maxX = maxY = spec.rawMax;
    if (!report || length < 5) return false;
    if (report[1] == 0x33 || report[2] == 0xCC || report[3] == 0x55 || report[4] == 0xAA) return false;
    minX = 2 * report[1];
    minY = 2 * report[2];
    maxX = std::min(spec.rawMax, spec.rawMax - 2 * report[3]);
    maxY = std::min(spec.rawMax, spec.rawMax - spec.maxYDivisor * report[4]);
    return true;
}

}  // namespace paddriver

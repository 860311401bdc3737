// The calibration steps that both controller families share: the corner zones of the two taps and the
// bytes of the bounds report (feature report 4) that stores the result in the pad.
#pragma once

#include <array>
#include <cstdint>

#include "paddriver/calibration_window_controller.h"

namespace paddriver {

struct PadCalibrationSpec {
    std::int64_t rawMax;           // largest raw position on both axes
    std::int64_t firstCornerMax;   // upper-left tap: x and y at most this
    std::int64_t secondCornerMin;  // lower-right tap: x and y at least this
    std::int64_t maxYDivisor;      // the lower-right y margin is stored divided by this (x's by 2)
};

inline constexpr PadCalibrationSpec kElanCalibration{1023, 255, 768, 2};
inline constexpr PadCalibrationSpec kMosArtCalibration{4096, 400, 3072, 4};

struct PadCalibrationBounds {
    std::int64_t minX, minY, maxX, maxY;
    std::array<std::uint8_t, 5> report;  // 0x04 and the four stored bytes
};

// False when a point lies outside its corner zone, beyond the raw range, or so far inside that its stored
// byte would not fit in 0..255 (a MosArt lower-right x below 3585 or y of 3072): such a calibration could
// not be stored as it is applied.
bool padCalibrationBounds(const PadCalibrationSpec& spec, const CalibrationPoint& upperLeft,
                          const CalibrationPoint& lowerRight, PadCalibrationBounds& out);

// Bounds from a stored bounds report (ID, four bytes): false when the report is short or not calibrated
// (a byte holds its marker 0x33, 0xCC, 0x55, 0xAA), and then the caller uses 0..rawMax.
bool padStoredBounds(const PadCalibrationSpec& spec, const std::uint8_t* report, int length,
                     std::int64_t& minX, std::int64_t& maxX, std::int64_t& minY, std::int64_t& maxY);

}  // namespace paddriver

// MosArtIC_Converter: reads the MosArt pad's stored calibration bounds.
#pragma once

#include <cstdint>

#include "platform/hid_device.h"

namespace paddriver {

class MosArtIC_Converter {
  public:
    // Feature report 4; 0..4096 on both axes when it fails or holds the not-calibrated markers.
    void getBoundaryXY(platform::HidDevice& device, std::int64_t& minX, std::int64_t& maxX,
                       std::int64_t& minY, std::int64_t& maxY);
};

}  // namespace paddriver

// The MosArt pad's stored bounds report.
#include "mosart_ic_converter.h"

#include "pad_calibration.h"

namespace paddriver {

// The byte count from reading feature report 4 goes straight to padStoredBounds, whose length
// check turns a failed or short read into the defaults.
void MosArtIC_Converter::getBoundaryXY(platform::HidDevice& device, std::int64_t& minX, std::int64_t& maxX,
                                       std::int64_t& minY, std::int64_t& maxY) {
    std::uint8_t report[5] = {0x04, 0, 0, 0, 0};
    int n = device.getFeatureReport(report, sizeof report);
    padStoredBounds(kMosArtCalibration, report, n, minX, maxX, minY, maxY);
}

}  // namespace paddriver

// Processor and system facts for the About panel.
#include "windows/cp_system_information.h"

namespace tolvane {

std::string CPSystemInformation::brandString(const Info& info) {
    std::string brand = info.processorBrand();
    const auto at = brand.find("CPU ");
    if (at != std::string::npos) brand.replace(at, 4, "\nCPU =");
    return brand;
}

std::string CPSystemInformation::machineType(const Info& info) {
    return info.machineModel();
}

std::int64_t CPSystemInformation::busfrenquency(const Info& info) {
    return info.processorFrequencyHz();
}

std::int64_t CPSystemInformation::processorClockSpeed(const Info& info) {
    return info.processorFrequencyHz();
}

std::int64_t CPSystemInformation::processorClockSpeedInMHz(const Info& info) {
    return processorClockSpeed(info) / 1000000;
}

std::string CPSystemInformation::operatingSystemString(const Info& info) {
    return info.operatingSystemName();
}

std::string CPSystemInformation::systemVersionString(const Info& info) {
    return info.operatingSystemVersion();
}

std::string CPSystemInformation::processNameString() {
    return platform::SystemInformation::processName();
}

std::uint64_t CPSystemInformation::physicalMemory(const Info& info) {
    return info.physicalMemory();
}

}  // namespace tolvane

// CPSystemInformation: the processor and system facts of the About panel, from the running system (or the
// system information given, for tests).
#pragma once

#include <cstdint>
#include <string>

#include "platform/system_information.h"

namespace tolvane {

struct CPSystemInformation {
    using Info = platform::SystemInformation;
    // The processor's name with its first "CPU " replaced by "\nCPU =".
    static std::string brandString(const Info& info = Info());
    static std::string machineType(const Info& info = Info());
    static std::int64_t busfrenquency(const Info& info = Info());
    // Hz; 0 when unknown.
    static std::int64_t processorClockSpeed(const Info& info = Info());
    static std::int64_t processorClockSpeedInMHz(const Info& info = Info());
    static std::string operatingSystemString(const Info& info = Info());
    static std::string systemVersionString(const Info& info = Info());
    static std::string processNameString();
    static std::uint64_t physicalMemory(const Info& info = Info());
};

}  // namespace tolvane

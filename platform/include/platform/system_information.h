// System information for the About panel: the processor, the machine model, the operating system and the
// memory, read from /proc/cpuinfo, /sys/class/dmi/id, /etc/os-release and /proc/meminfo under a root folder
// ("/" on a running system; tests give a folder of their own). Missing facts read as "" or 0.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class SystemInformation {
  public:
    explicit SystemInformation(std::string root = "/") : root_(std::move(root)) {}

    // The processor's name ("model name", or on other machines "Processor", "Hardware", "cpu model").
    std::string processorBrand() const;
    // The machine's model (the DMI product name).
    std::string machineModel() const;
    // The processor's clock ("cpu MHz" of the first processor) in Hz.
    std::int64_t processorFrequencyHz() const;
    // The entries of os-release (/etc/os-release, else /usr/lib/os-release) in file order, values unquoted.
    std::vector<std::pair<std::string, std::string>> operatingSystemRelease() const;
    // NAME of os-release ("Linux" without one) and its VERSION (else VERSION_ID, else PRETTY_NAME).
    std::string operatingSystemName() const;
    std::string operatingSystemVersion() const;
    // MemTotal of /proc/meminfo in bytes; on the running system the page count when that is missing.
    std::uint64_t physicalMemory() const;

    // The running program's name (its executable's file name).
    static std::string processName();

  private:
    std::string read(const std::string& relative) const;
    std::string root_;
};

// The user's locale as an identifier like "en_SG": LC_ALL, else LC_MESSAGES, else LANG, with the encoding
// and modifier cut off; "en_US_POSIX" for the C and POSIX locales and when none is set.
std::string currentLocaleIdentifier();

}  // namespace platform

// How a pad manager is set up: which HID backend it reads, the protocol values of both controller
// families, and the timing of the HID reader. QZHidPadManager(type) reads the protocol values from the
// program's user defaults under the keys below; a key that is absent or does not hold a value of its form
// leaves the driver's default (and a bad value is reported as a diagnostic).
#pragma once

#include <memory>

#include "paddriver/elan_protocol.h"
#include "paddriver/mosart_protocol.h"
#include "platform/hid_device.h"

namespace platform {
class UserDefaults;
}

namespace paddriver {

inline constexpr const char* kKeyNameElanNibbleMaps = "keyNameElanNibbleMaps";  // string: 64 maps
inline constexpr const char* kKeyNameElanChecksum = "keyNameElanChecksum";      // string: 25 numbers
inline constexpr const char* kKeyNameElanSeedFold = "keyNameElanSeedFold";      // string: 6 numbers
inline constexpr const char* kKeyNameMosArtKey = "keyNameMosArtKey";            // string: 32 hex digits
inline constexpr const char* kKeyNameMosArtReductionByte = "keyNameMosArtReductionByte";  // integer 0..255

struct QZHidPadOptions {
    std::shared_ptr<platform::HidBackend> backend;  // null: platform::hidBackend()
    ElanProtocol elan = ElanProtocol::defaults();
    MosArtProtocol mosArt = MosArtProtocol::defaults();
    double devicePollInterval = 0.5;  // seconds between looks for a plugged-in pad
    int readTimeoutMs = 50;           // how long one read waits, which bounds how late teardown is seen

    static QZHidPadOptions fromUserDefaults(const platform::UserDefaults& defaults);
};

}  // namespace paddriver

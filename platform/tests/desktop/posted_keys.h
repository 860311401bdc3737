// Key events as a program posts them, for the key sinks' tests.
#pragma once

#include "platform/key_events.h"

namespace posted_keys {

inline platform::KeyEvent down(std::uint16_t key, std::uint64_t flags = 0) {
    return {key, true, flags, platform::kHIDEventTap, platform::kEventSourceNone};
}
inline platform::KeyEvent up(std::uint16_t key, std::uint64_t flags = 0) {
    return {key, false, flags, platform::kHIDEventTap, platform::kEventSourceNone};
}

}  // namespace posted_keys

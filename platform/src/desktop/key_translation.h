// Private: turning posted key events into the desktop's key presses and releases (X11 keysyms), kept apart
// from X11 so the rules are tested without a display.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/key_events.h"

namespace platform {

// Keysyms used here (the X11 values).
inline constexpr std::uint32_t kKeysymSpace = 0x0020;
inline constexpr std::uint32_t kKeysymD = 0x0064;
inline constexpr std::uint32_t kKeysymV = 0x0076;
inline constexpr std::uint32_t kKeysymBackSpace = 0xFF08;
inline constexpr std::uint32_t kKeysymReturn = 0xFF0D;
inline constexpr std::uint32_t kKeysymDelete = 0xFFFF;
inline constexpr std::uint32_t kKeysymShiftL = 0xFFE1;
inline constexpr std::uint32_t kKeysymControlL = 0xFFE3;
inline constexpr std::uint32_t kKeysymAltL = 0xFFE9;

struct DesktopKeyAction {
    std::uint32_t keysym;
    bool press;
    bool operator==(const DesktopKeyAction&) const = default;
};

// Keeps what each key-down pressed, so its key-up releases exactly that (a key-up may carry other flags than
// its key-down).
class KeyTranslator {
  public:
    // The presses and releases for one event; `known` false (and nothing to do) for a virtual key that has no
    // desktop key here.
    std::vector<DesktopKeyAction> translate(const KeyEvent& event, bool* known = nullptr);

  private:
    std::map<std::uint16_t, std::vector<std::uint32_t>> held_;  // key -> keysyms pressed, in press order
};

// What a posting sink translates through: a virtual key without a desktop key is reported once and gives
// nothing to post.
class PostingKeyTranslator {
  public:
    std::vector<DesktopKeyAction> translate(const KeyEvent& event);

  private:
    KeyTranslator translator_;
    std::set<std::uint16_t> unmapped_;
};

// A uinput sink that writes its events to `fd` (taken) without making a device first: what a test reads back.
std::shared_ptr<KeyEventSink> makeUinputKeyEventSinkOnDescriptor(int fd);

}  // namespace platform

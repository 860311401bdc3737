// Posted key events: key presses sent to the front application as if typed. Events carry the virtual key
// codes and modifier flags of the system the applications were written for; the desktop backend turns them
// into the desktop's keys (X11 keysyms, and evdev key codes for a uinput keyboard): Command-V becomes the
// paste chord Control-V, the virtual keys 49, 51 and 36 become space, BackSpace and Return, and Control-D
// (forward delete there) becomes Delete.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ns_error.h"

namespace platform {

class Pasteboard;

// Virtual key codes.
inline constexpr std::uint16_t kVirtualKeyD = 2;
inline constexpr std::uint16_t kVirtualKeyV = 9;
inline constexpr std::uint16_t kVirtualKeyReturn = 36;
inline constexpr std::uint16_t kVirtualKeySpace = 49;
inline constexpr std::uint16_t kVirtualKeyDelete = 51;  // backspace

// Modifier flags of an event.
inline constexpr std::uint64_t kEventFlagMaskShift = 0x20000;
inline constexpr std::uint64_t kEventFlagMaskControl = 0x40000;
inline constexpr std::uint64_t kEventFlagMaskAlternate = 0x80000;
inline constexpr std::uint64_t kEventFlagMaskCommand = 0x100000;

// Where an event is posted (kept for callers and fakes; the desktop has one way in).
inline constexpr int kHIDEventTap = 0;
inline constexpr int kSessionEventTap = 1;
inline constexpr int kAnnotatedSessionEventTap = 2;

// The event source an event was made from: none, a private state, or the combined session state.
inline constexpr int kEventSourceNone = -1;
inline constexpr int kEventSourceStatePrivate = 0;
inline constexpr int kEventSourceStateCombinedSession = 1;

struct KeyEvent {
    std::uint16_t virtualKey = 0;
    bool keyDown = true;
    std::uint64_t flags = 0;
    int tap = kHIDEventTap;
    int sourceState = kEventSourceNone;
};

class KeyEventSink {
  public:
    virtual ~KeyEventSink() = default;
    virtual void post(const KeyEvent& event) = 0;
};

// Records every event, with the pasteboard's text at the moment it was posted when given a pasteboard, so
// tests can see what a paste would have pasted.
class RecordingKeyEventSink : public KeyEventSink {
  public:
    struct Posted {
        KeyEvent event;
        std::optional<std::string> pasteboardText;
    };
    explicit RecordingKeyEventSink(std::shared_ptr<Pasteboard> observed = nullptr)
        : observed_(std::move(observed)) {}
    void post(const KeyEvent& event) override;
    const std::vector<Posted>& posted() const { return posted_; }
    void clear() { posted_.clear(); }

  private:
    std::shared_ptr<Pasteboard> observed_;
    std::vector<Posted> posted_;
};

// Types into text output instead of a desktop: a paste chord writes the pasteboard's text, space, Return,
// BackSpace and Delete write " ", "\n", "\b" and "\x7f". Pasted images and other keys are described on the
// notes output. Outputs default to standard output and standard error.
class HeadlessKeyEventSink : public KeyEventSink {
  public:
    using Writer = std::function<void(const std::string&)>;
    explicit HeadlessKeyEventSink(std::shared_ptr<Pasteboard> pasteboard, Writer text = {},
                                  Writer notes = {});
    ~HeadlessKeyEventSink() override;
    void post(const KeyEvent& event) override;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// Posts through the XTest extension of the display in $DISPLAY. Null with `error` set when there is no
// display or it lacks XTest.
std::shared_ptr<KeyEventSink> makeXTestKeyEventSink(NSErrorPtr* error);

// Posts through a keyboard device made with uinput (`device`, /dev/uinput), which the Wayland compositor
// reads as it reads a real keyboard. Null with `error` set (saying why: no device, no permission) when the
// device cannot be made.
std::shared_ptr<KeyEventSink> makeUinputKeyEventSink(const std::string& device, NSErrorPtr* error);

// Posts through the desktop's RemoteDesktop portal on the session bus at `busAddress` (empty: the
// environment's): the portal's session is opened at the first key, when the desktop asks the user once.
// Null with `error` set when the bus has no RemoteDesktop portal.
std::shared_ptr<KeyEventSink> makePortalKeyEventSink(const std::string& busAddress, NSErrorPtr* error);

// The road keys take to the front program. On a Wayland session: a uinput keyboard, else the RemoteDesktop
// portal, else XTest through XWayland (which reaches only X11 programs); on X11: XTest. `said` is the line
// for standard error that names the road in use, or says plainly that none works and why.
struct KeyEventRoadOptions {
    bool wayland = false;
    std::string uinputDevice = "/dev/uinput";
    std::string busAddress;
    std::string display;  // for the message
};
struct KeyEventRoad {
    std::shared_ptr<KeyEventSink> sink;  // null when no road works
    std::string name;                    // "uinput", "portal", "xtest" or "none"
    std::string said;
};
KeyEventRoad chooseKeyEventRoad(const KeyEventRoadOptions& options);
// The options of this session, from $WAYLAND_DISPLAY, $XDG_SESSION_TYPE and $DISPLAY.
KeyEventRoadOptions keyEventRoadOptionsFromEnvironment(const std::string& busAddress);

}  // namespace platform

// What the pad driver hands to the application: pen reports (pen touching, position scaled to 0..65535 on
// both axes, key transitions, pressure) and plug events, always on the main queue.
#pragma once

#include <cstdint>

namespace paddriver {

// Key transitions of one pen report: a pressed and a released bit for each of the pad's five keys; 0 when
// no key changed. Several keys may change in one report.
enum TouchPadButtonFlag : std::uint64_t {
    kTouchPadButtonNone = 0,
    kTouchPadButtonLDown = 0x0002,
    kTouchPadButtonLUp = 0x0004,
    kTouchPadButtonMDown = 0x0008,
    kTouchPadButtonMUp = 0x0010,
    kTouchPadButtonRDown = 0x0020,
    kTouchPadButtonRUp = 0x0040,
    kTouchPadButtonClrDown = 0x0200,
    kTouchPadButtonClrUp = 0x0400,
    kTouchPadButtonExDown = 0x1000,
    kTouchPadButtonExUp = 0x2000,
};

class TouchPadReportDelegate {
  public:
    virtual ~TouchPadReportDelegate() = default;
    // pressure is 0..255 from a MosArt pad and always 0 from an Elan pad.
    virtual void PointReport(bool penTouching, std::int64_t pointX, std::int64_t pointY,
                             std::uint64_t buttonFlag, std::int64_t pressure) = 0;
    // YES when the pad was plugged in, NO when it was removed.
    virtual void HWPlugin(bool pluggedIn) = 0;
};

}  // namespace paddriver

// What the pad driver hands to the application: pen reports (pen touching, position scaled to 0..65535 on
// both axes, key transitions, pressure) and plug events, always on the main queue.
#pragma once

#include <cstdint>

// Key transitions of one pen report: a pressed and a released bit for each of the pad's five keys; 0 when
// no key changed. Several keys may change in one report.
enum TouchPadButtonFlag : std::uint64_t {
    TouchPadButtonNone = 0,
    TouchPadButtonLDown = 0x0002,
    TouchPadButtonLUp = 0x0004,
    TouchPadButtonMDown = 0x0008,
    TouchPadButtonMUp = 0x0010,
    TouchPadButtonRDown = 0x0020,
    TouchPadButtonRUp = 0x0040,
    TouchPadButtonClrDown = 0x0200,
    TouchPadButtonClrUp = 0x0400,
    TouchPadButtonExDown = 0x1000,
    TouchPadButtonExUp = 0x2000,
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

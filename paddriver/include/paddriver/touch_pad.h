// The protocols that join the pad manager, the pad controller classes and the HID reader, and the types
// they share.
#pragma once

#include <cstdint>

#include "paddriver/touch_pad_report_delegate.h"
#include "platform/value.h"

namespace paddriver {

// Result of a two-point calibration.
enum CalibrationResult : std::int32_t {
    kCalibrationResultCalibrated = 0,  // bounds applied and stored in the pad
    kCalibrationResultCancelled = 1,   // window closed, or not exactly two points given
    kCalibrationResultFailed = 2,  // already running, a point off its corner, or the pad refused the bounds
};

// The tip images of a calibration, one per point to tap. Each entry is whatever the window layer shows as
// an image (a resource path or an image object); the driver only counts and hands them on.
using TipImages = platform::Array;

// A pad controller class (one per controller family).
class TouchPad {
  public:
    virtual ~TouchPad() = default;
    virtual bool IsDeviceOpened() = 0;
    // The controller's own set-up of the connected device (handshake, stored bounds).
    virtual bool OpenDevice() = 0;
    // Command 1 erases the pad's own display; answers whether the pad accepted it.
    virtual bool SetPadCommand(std::uint16_t command) = 0;
    // Runs the calibration window modally on the main thread.
    virtual CalibrationResult Calibration(const TipImages& tipImages) = 0;
    virtual void setDelegate(TouchPadReportDelegate* delegate) = 0;
};

// From the HID reader to the pad class, on the reader's input thread.
class HIDRawDataDelegate {
  public:
    virtual ~HIDRawDataDelegate() = default;
    virtual void rawDataReceive(const std::uint8_t* report, std::int32_t length) = 0;
    virtual void devicePlugInOut(bool pluggedIn) = 0;
};

// The previous state of each pad key, kept by every pad class to find key transitions.
struct PadKeyStates {
    bool bPrevLDown = false;
    bool bPrevMDown = false;
    bool bPrevRDown = false;
    bool bPrevClrDown = false;
    bool bPrevExDown = false;
    bool bIsPenDown = false;  // kept for the layout of the key states; nothing reads it
};

// Status-byte bits of the pad keys and the pen, alike in both controller families.
inline constexpr std::uint8_t kPadStatusL = 0x01;
inline constexpr std::uint8_t kPadStatusM = 0x02;
inline constexpr std::uint8_t kPadStatusR = 0x04;
inline constexpr std::uint8_t kPadStatusEx = 0x20;
inline constexpr std::uint8_t kPadStatusClr = 0x40;
inline constexpr std::uint8_t kPadStatusKeys = 0x67;
inline constexpr std::uint8_t kPadStatusPen = 0x80;

// Updates the key states from a report's status byte and answers the report's TouchPadButtonFlag bits.
std::uint64_t padKeyTransitions(PadKeyStates& states, std::uint8_t status);

}  // namespace paddriver

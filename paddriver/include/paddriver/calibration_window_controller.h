// CalibrationWindowController: the modal window of a two-point calibration. It shows one tip image per point
// to tap, takes the points the pad hands it (raw pad units) and ends its modal run with 0 once every tip
// has its point, or with 1 when it is closed by hand. It is a window model: whatever shows windows (the
// application's window layer, or a test) learns of it through a CalibrationWindowObserver and closes it
// through performClose().
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "paddriver/touch_pad.h"

namespace paddriver {

struct CalibrationPoint {
    double x = 0;
    double y = 0;
};

class CalibrationWindowController;

// Told on the main thread when a calibration window opens, changes (new instruction or image) and closes.
class CalibrationWindowObserver {
  public:
    virtual ~CalibrationWindowObserver() = default;
    virtual void calibrationWindowDidOpen(CalibrationWindowController& window) = 0;
    virtual void calibrationWindowDidChange(CalibrationWindowController&) {}
    virtual void calibrationWindowDidClose(CalibrationWindowController&) {}
};

inline constexpr const char* kCalibrationWindowTitle = "Tablet calibration";
inline constexpr const char* kCalibrationFirstTip =
    "Please tap upper left red point on the tablet to calibrate.";
inline constexpr const char* kCalibrationNextTip =
    "Please tap lower right red point on the tablet to calibrate.";

class CalibrationWindowController {
  public:
    explicit CalibrationWindowController(TipImages tipImages);  // initWithTipsImage:
    ~CalibrationWindowController();
    CalibrationWindowController(const CalibrationWindowController&) = delete;
    CalibrationWindowController& operator=(const CalibrationWindowController&) = delete;

    // Shows the window and runs the main queue until the run ends; answers its code (0 or 1). Main thread.
    std::int32_t runModal();

    // Takes one point; once every tip image has its point the window closes and the run ends with 0.
    bool nextStep(CalibrationPoint point);
    const std::vector<CalibrationPoint>& getCalibrationPoints() const { return calibrationPoints_; }
    // The window is being closed by hand: the run ends with 1. Answers YES (the window may close).
    bool windowShouldClose();
    // What the window's close button does.
    void performClose();

    const TipImages& imgTips() const { return imgTips_; }
    const std::vector<CalibrationPoint>& calibrationPoints() const { return calibrationPoints_; }
    // The tip image on show (null before the window shows or when there is none).
    const platform::Value& tipsImageView() const { return tipsImageView_; }
    const std::string& calibrationTipsTextField() const { return calibrationTipsTextField_; }
    const std::string& windowTitle() const { return windowTitle_; }
    bool isVisible() const { return visible_; }

    // One observer for the process (null for none); the window layer installs it.
    static void setObserver(CalibrationWindowObserver* observer);
    // Looks up the window's texts in the program's localisation; the English literal when none is set.
    static void setLocalizer(std::function<std::string(const std::string&)> localizer);

  private:
    void awakeFromNib();
    void closeWithCode(std::int32_t code);

    TipImages imgTips_;
    std::vector<CalibrationPoint> calibrationPoints_;
    platform::Value tipsImageView_;
    std::string calibrationTipsTextField_;
    std::string windowTitle_;
    bool visible_ = false;
    bool running_ = false;
    bool ended_ = false;
    std::int32_t code_ = 1;
};

}  // namespace paddriver

// CalibrationWindowView: shows the pad driver's calibration window model as a window of the window model:
// its title, the tip to follow and the tip image, with the close box ending the calibration.
#pragma once

#include <memory>

#include "paddriver/calibration_window_controller.h"
#include "platform/image_view.h"
#include "platform/text_field.h"
#include "platform/window.h"

namespace tolvane {

class CalibrationWindowView : public paddriver::CalibrationWindowObserver {
  public:
    CalibrationWindowView();
    ~CalibrationWindowView() override;

    // Becomes the driver's observer and gives the calibration texts the program's localisation.
    void install();

    void calibrationWindowDidOpen(paddriver::CalibrationWindowController& controller) override;
    void calibrationWindowDidChange(paddriver::CalibrationWindowController& controller) override;
    void calibrationWindowDidClose(paddriver::CalibrationWindowController& controller) override;

    platform::Window& window() const { return *window_; }
    const platform::TextView& tip() const { return *tip_; }
    paddriver::CalibrationWindowController* controller() const { return controller_; }
    // How many calibration windows were shown so far.
    int openings() const { return openings_; }

  private:
    void show(paddriver::CalibrationWindowController& controller);

    platform::WindowPtr window_;
    std::shared_ptr<platform::TextView> tip_;  // wrapped by word in the window's width
    std::shared_ptr<platform::ImageView> image_;
    paddriver::CalibrationWindowController* controller_ = nullptr;
    int openings_ = 0;
};

}  // namespace tolvane

// TolvaneApplication: the objects that TolvaneMac's main interface file makes (the application delegate,
// the main window controller and the calibration window's view), started in their order: the delegate's
// defaults first, then the main window controller's launch, then the status menu, login item and updater.
#pragma once

#include <memory>

#include "app_delegate.h"
#include "mainwindow/main_window_controller.h"
#include "windows/calibration_window_view.h"

namespace tolvane {

class TolvaneApplication {
  public:
    explicit TolvaneApplication(MainWindowOptions options);
    ~TolvaneApplication();
    TolvaneApplication(const TolvaneApplication&) = delete;
    TolvaneApplication& operator=(const TolvaneApplication&) = delete;

    // Runs the start-up; the application may have been told to quit when it returns.
    void launch();

    AppDelegate& appDelegate() const { return *appDelegate_; }
    MainWindowController& mainWindowController() const { return *mainWindowController_; }
    CalibrationWindowView& calibrationView() const { return *calibrationView_; }

  private:
    platform::Application& application_;
    std::unique_ptr<CalibrationWindowView> calibrationView_;
    std::unique_ptr<MainWindowController> mainWindowController_;
    std::unique_ptr<AppDelegate> appDelegate_;
};

}  // namespace tolvane

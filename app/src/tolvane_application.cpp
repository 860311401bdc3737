// Making and starting the application's objects.
#include "tolvane_application.h"

namespace tolvane {

TolvaneApplication::TolvaneApplication(MainWindowOptions options)
    : application_(*options.application),
      calibrationView_(std::make_unique<CalibrationWindowView>()),
      mainWindowController_(std::make_unique<MainWindowController>(options)),
      appDelegate_(std::make_unique<AppDelegate>(*options.application, *mainWindowController_)) {}

TolvaneApplication::~TolvaneApplication() {
    appDelegate_.reset();
    mainWindowController_.reset();
    calibrationView_.reset();
}

void TolvaneApplication::launch() {
    calibrationView_->install();
    appDelegate_->awakeFromNib();
    mainWindowController_->awakeFromNib();
    if (application_.isTerminated()) return;
    appDelegate_->applicationDidFinishLaunching();
}

}  // namespace tolvane

// Making and starting the application's objects.
#include "tolvane_application.h"

#include "platform/desktop_services.h"

namespace tolvane {

TolvaneApplication::TolvaneApplication(MainWindowOptions options)
    : application_(*options.application),
      calibrationView_(std::make_unique<CalibrationWindowView>()),
      mainWindowController_(std::make_unique<MainWindowController>(options)),
      appDelegate_(std::make_unique<AppDelegate>(*options.application, *mainWindowController_)) {}

TolvaneApplication::~TolvaneApplication() {
    platform::desktopServices().instance->setReopenHandler(nullptr);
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
    // A later start of TolvaneMac asks this one to reopen: the memo panel shows.
    platform::desktopServices().instance->setReopenHandler(
        [this] { appDelegate_->applicationShouldHandleReopen(true); });
}

}  // namespace tolvane

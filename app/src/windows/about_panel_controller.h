// AboutPanelController: the About window: the application's name and version and a text block about the
// application, the system, the processor and the memory; "Report the error" opens a support e-mail with that
// text as its body.
#pragma once

#include <memory>
#include <string>

#include "platform/application.h"
#include "platform/button.h"
#include "platform/notification_center.h"
#include "platform/scroll_view.h"
#include "platform/text_field.h"
#include "platform/user_defaults.h"
#include "platform/window.h"
#include "windows/cp_system_information.h"

namespace tolvane {

// The name of the in-process notification that tells of changed user defaults.
inline constexpr const char* kUserDefaultsDidChangeNotification =
    platform::kUserDefaultsDidChangeNotification;

class AboutPanelController {
  public:
    explicit AboutPanelController(platform::Application& application,
                                  CPSystemInformation::Info info = CPSystemInformation::Info());
    ~AboutPanelController();
    AboutPanelController(const AboutPanelController&) = delete;
    AboutPanelController& operator=(const AboutPanelController&) = delete;

    platform::Window& window() const { return *window_; }

    void refreshHardwareInfo();
    void userDefaultChangedNotification(const platform::Notification&) { refreshHardwareInfo(); }

    std::string deviceInfomationFromUserDefaults() const;
    std::string operatingSystemVersion() const;
    std::string cpuInfo() const;
    std::string memoryInfo() const;
    // The support address for the region of the current locale.
    static std::string emailAddress(const std::string& localeIdentifier);
    std::string emailAddress() const;

    void contactUs();
    void onCloseButtonAction();

    const std::string& zavellLabel() const { return zavellLabel_->stringValue(); }
    const std::string& hardwareInfo() const { return hardwareInfoTextView_->string(); }
    platform::Button& errorReportButton() const { return *errorReportButton_; }

  private:
    platform::Application& application_;
    CPSystemInformation::Info info_;
    platform::WindowPtr window_;
    std::shared_ptr<platform::TextField> zavellLabel_;
    std::shared_ptr<platform::Button> errorReportButton_, closeButton_;
    std::shared_ptr<platform::ScrollView> hardwareInfoScrollView_;
    std::shared_ptr<platform::TextView> hardwareInfoTextView_;
    platform::NotificationCenter::Token observer_ = 0;
};

}  // namespace tolvane

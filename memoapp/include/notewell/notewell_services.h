// What NotewellMac's hub reaches outside itself, gathered so a test can hand it fakes: the clock and the
// pauses of the paste path, the timers, the program folder, the export folder, the workspace, user
// notifications, e-mail, and the running toolkit's version.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/application.h"
#include "platform/mail_composer.h"
#include "platform/main_loop.h"
#include "platform/user_defaults.h"
#include "platform/user_notifications.h"
#include "platform/value.h"
#include "platform/workspace.h"

namespace notewell {

inline constexpr const char* kNotewellBundleIdentifier = "com.quorvine.notewellmac";
inline constexpr const char* kNotewellDisplayName = "Quorvine Jotwall";
// The version --version prints.
inline constexpr const char* kNotewellShortVersion = "1.0.0";

// User-defaults keys of the two messaging clients of paste kind 4 (the desktop clients' WM_CLASS
// classes), and their values when unset.
inline constexpr const char* kMessagingClientKey1 = "PasteTarget.messagingClient1";
inline constexpr const char* kMessagingClientKey2 = "PasteTarget.messagingClient2";
inline constexpr const char* kDefaultMessagingClient1 = "TelegramDesktop";
inline constexpr const char* kDefaultMessagingClient2 = "Signal";

struct NotewellServices {
    platform::Application* application = nullptr;  // the running application; Application::shared()
    std::function<platform::Date()> now;           // the clock; Date::now
    std::function<void(double seconds)> sleep;     // a blocking pause of the main thread
    // A timer on the main run loop; the application's loop by default.
    std::function<platform::TimerPtr(double seconds, bool repeats, std::function<void()>)> scheduleTimer;
    std::string applicationsFolder;  // where the sibling programs lie; the executable's folder
    std::string exportFolder;        // per-user export folder; exportFolderPath() by default
    std::shared_ptr<platform::Workspace> workspace;                       // a RecordingWorkspace when null
    std::shared_ptr<platform::UserNotificationCenter> userNotifications;  // printed when null
    std::shared_ptr<platform::MailComposer> mail;                         // xdg-email when null
    platform::UserDefaults* defaults = nullptr;  // the calendar's and the paste targets'; the standard ones
    double appKitVersionNumber = 0;              // the toolkit's version; platform's when 0
    bool createCalendarWindow = true;            // tests of other paths leave the calendar library out

    // Fills every member left empty with its default.
    void fillDefaults();
};

}  // namespace notewell
